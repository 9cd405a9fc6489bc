// The dialogue typewriter steps whole graphemes: joined emoji, surrogate pairs and kana.
#include "src/widgets/cena_dialogo.h"

#include <gtest/gtest.h>

namespace {

TEST(CenaDialogo, DigitaPorGrafema)
{
    const QString familia = QStringLiteral("👩‍👩‍👧");
    const QString texto = familia + QStringLiteral(" ok");
    EXPECT_EQ(fimDosGrafemas(texto).size(), 4) << "the family, the space and two letters";
    struct Caso {
        QString texto;
        qsizetype passos;
        QString visto;
    };
    for (const Caso& c : {
             Caso { texto, 0, {} },
             Caso { texto, 1, familia },
             Caso { texto, 2, familia + QLatin1Char(' ') },
             Caso { texto, 4, texto },
             Caso { texto, 99, texto },
             Caso { texto, -3, {} },
             Caso { QStringLiteral("𝄞a"), 1, QStringLiteral("𝄞") },
             Caso { QStringLiteral("やった"), 2, QStringLiteral("やっ") },
             Caso { QString(), 1, QString() },
         }) {
        EXPECT_EQ(textoDigitado(c.texto, c.passos), c.visto) << c.texto.toStdString() << " " << c.passos;
    }
}

} // namespace
