// Measuring text: what the kit measures for a text is room enough for the line breaker.
#include "ui/tema/texto.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(TextoKit, MedidaCabeNaPropriaLargura)
{
    // Spaced titles and glyphs whose ink passes their advance (Y, Ó, W) at sizes in use.
    const char* textos[] = { "REPLAY", "VITÓRIA", "WAVY", "Hello world", "リプレイ" };
    for (const char* t : textos)
        for (double espaco : { 0.0, 2.0, 4.0 })
            for (double tamanho : { 10.0, 13.0, 30.0 }) {
                const QString texto = QString::fromUtf8(t);
                const EstiloTexto estilo = tituloEstilo(tamanho, { .espaco = espaco });
                SCOPED_TRACE(QStringLiteral("%1 %2 %3").arg(texto).arg(espaco).arg(tamanho).toStdString());
                const double umaLinha = alturaLinhas(estilo);
                const double largura = std::ceil(larguraTexto(texto, estilo));
                EXPECT_EQ(medirTexto(texto, estilo, largura).height(), umaLinha);
                RotuloTarvix r(texto, estilo);
                EXPECT_EQ(r.heightForWidth(r.sizeHint().width()), int(std::ceil(umaLinha)));
            }
}
