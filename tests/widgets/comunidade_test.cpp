// The community invite a caller already holds passes the same checks as a fetched one.
#include "src/comunidade.h"

#include <gtest/gtest.h>

namespace {

TEST(ConviteComunidade, DadoPeloChamadorPassaPelasMesmasRegras)
{
    struct Caso {
        const char* convite;
        bool aceito;
    };
    for (const Caso& c : {
             Caso { "https://drevik.gg/i/tarvix_BR-1", true },
             Caso { "http://drevik.gg/i/tarvix", false },
             Caso { "https://drevik.gg.mal.example/i/tarvix", false },
             Caso { "https://eu@drevik.gg/i/tarvix", false },
             Caso { "https://drevik.gg:8443/i/tarvix", false },
             Caso { "https://drevik.gg/i/tarvix?x=1", false },
             Caso { "https://drevik.gg/i/tar%2Fvix", false },
             Caso { "https://drevik.gg/outro/tarvix", false },
             Caso { "", false },
         }) {
        try {
            EXPECT_EQ(ComunidadeDrevik::conferirConvite(QString::fromLatin1(c.convite)).toString(), QString::fromLatin1(c.convite));
            EXPECT_TRUE(c.aceito) << c.convite;
        } catch (const ErroComunidade& e) {
            EXPECT_FALSE(c.aceito) << c.convite;
            EXPECT_EQ(e.codigo(), QStringLiteral("convite_drevik_invalido"));
        }
    }
}

} // namespace
