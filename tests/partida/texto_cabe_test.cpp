/*
 * Checks that a text's size stays as it is when the text fits, shrinks when it does not, and never
 * goes below the given minimum, even if the text is then still too wide.
 */
#include "src/partida/hud/texto_cabe.h"

#include <gtest/gtest.h>

TEST(TextoCabe, EncolheAteCaberSemPassarDoMinimo)
{
    const EstiloTexto base = tituloEstilo(12.5, { .espaco = 0.8 });
    const QString curto = QStringLiteral("PRONTO"), longo = QStringLiteral("SELECIONANDO");
    const double w = larguraTexto(longo, base);
    EXPECT_EQ(estiloQueCabe(curto, base, w, 9.5).tamanho, 12.5); // already fits
    const EstiloTexto menor = estiloQueCabe(longo, base, 0.85 * w, 9.5);
    EXPECT_LT(menor.tamanho, 12.5);
    EXPECT_LE(larguraTexto(longo, menor), 0.85 * w);
    // A fifth of the width cannot be reached at 9.5, so the minimum wins over the fit.
    EXPECT_EQ(estiloQueCabe(longo, base, 0.2 * w, 9.5).tamanho, 9.5); // then the cut takes over
}
