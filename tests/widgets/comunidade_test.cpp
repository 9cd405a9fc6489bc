// The community invite a caller already holds passes the same checks as a fetched one.
#include "src/estado/comunidade.h"
#include "src/widgets/comunidade_drevik.h"

#include "plataforma/conclusao.h"
#include "plataforma/relogio.h"
#include "tests/apoio/esperar.h"

#include <gtest/gtest.h>

namespace {

// An accepted invite must come back unchanged, and a refused one must throw ErroComunidade with
// the invalid-invite code.
TEST(ConviteComunidade, DadoPeloChamadorPassaPelasMesmasRegras)
{
    struct Caso {
        const char* convite;
        bool aceito;
    };
    // After the valid first case, each case breaks one thing: scheme, host that merely starts with
    // the right name, user info, port, query, encoded slash, path prefix, and finally an empty
    // text.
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
        // Both paths check aceito, so a bad invite that returns normally fails here and a good one
        // that throws fails in the catch.
        try {
            EXPECT_EQ(ComunidadeDrevik::conferirConvite(QString::fromLatin1(c.convite)).toString(), QString::fromLatin1(c.convite));
            EXPECT_TRUE(c.aceito) << c.convite;
        } catch (const ErroComunidade& e) {
            EXPECT_FALSE(c.aceito) << c.convite;
            EXPECT_EQ(e.codigo(), QStringLiteral("convite_drevik_invalido"));
        }
    }
}

TEST(AbrirExterno, RespostaDoAbridorRecusaOuPrazo)
{
    RelogioManualEscopo tempo;
    QList<QUrl> abertas;
    const QUrl convite(QStringLiteral("https://drevik.gg/i/tarvix"));
    for (const bool aceita : { true, false }) {
        // Each round installs an opener with its own copy of aceita, and abrirExterno must pass
        // that answer through.
        definirAbridorExterno([&, aceita](QUrl u) -> QCoro::Task<bool> {
            abertas.append(u);
            co_return aceita;
        });
        EXPECT_EQ(esperar(abrirExterno(convite)), aceita);
    }
    EXPECT_EQ(abertas, (QList<QUrl> { convite, convite }));

    // A platform that never answers: a failure once the limit passes, not before.
    Conclusao<bool> nunca;
    // This result is never completed, so only the clock can end the wait.
    definirAbridorExterno([nunca](QUrl) -> QCoro::Task<bool> { co_return co_await nunca; });
    std::optional<bool> r;
    auto t = guardar(abrirExterno(convite), &r);
    // 7,999 ms leaves the call pending; one more makes 8,000 and it yields false.
    tempo.relogio.avancar(std::chrono::milliseconds(7'999));
    EXPECT_FALSE(ate([&] { return r.has_value(); }, 50));
    tempo.relogio.avancar(std::chrono::milliseconds(1));
    ASSERT_TRUE(ate([&] { return r.has_value(); }));
    EXPECT_FALSE(*r);
    // The opener outlives the test unless cleared.
    definirAbridorExterno(nullptr);
}

} // namespace
