// The public card: who it opens for, the id in its path, its actions by relation and viewer,
// and blocking from it.
#include "src/telas/social/perfil_publico.h"
#include "tests/apoio/clique.h"
#include "tests/apoio/esperar.h"
#include "tests/apoio/saida.h"
#include "tests/social/apoio_social.h"
#include "ui/kit/toque.h"

#include <gtest/gtest.h>

namespace {
using R = ServidorHttpFalso;
// It has no "amizade" field. The actions test adds one to a copy for each case, and the blocking
// test serves the card as it stands.
const Json cartaoLia = { { "jogador", { { "id", "lia" }, { "nome", "Lia" }, { "nivel", 24 }, { "pais", "BR" }, { "partidas", 310 }, { "vitorias", 171 }, { "mvps", 42 } } } };
} // namespace

// The first two calls must end with false on their own, and the empty request log shows that
// neither "eu" nor an empty id reached the server. The third is kept running instead of awaited,
// because only its request matters here.
TEST(PerfilPublico, ProprioIdNaoAbreEIdVaiCodificado)
{
    SocialTeste t;
    EXPECT_FALSE(esperar(abrirPerfilPublico(t.pagina, t.jogo, QStringLiteral("eu"))));
    EXPECT_FALSE(esperar(abrirPerfilPublico(t.pagina, t.jogo, QString())));
    EXPECT_TRUE(t.amb.srv.pedidos().isEmpty());
    std::optional<bool> r;
    // r is declared before g and so outlives it, which keeps the pointer handed over here valid
    // for as long as g exists.
    [[maybe_unused]] auto g = guardar(abrirPerfilPublico(t.pagina, t.jogo, QStringLiteral("a/b?c")), &r);
    ASSERT_TRUE(t.amb.srv.esperarPedidos(1));
    // A raw slash would split the id into two path segments and a raw question mark would start a
    // query. So "a/b?c" has to arrive as a%2Fb%3Fc, with the query left empty.
    EXPECT_EQ(t.amb.srv.pedidos()[0].caminho, prefixoApiTeste + QStringLiteral("/jogadores/a%2Fb%3Fc"));
    EXPECT_TRUE(t.amb.srv.pedidos()[0].consulta.isEmpty());
}

TEST(PerfilPublico, AcoesPorRelacaoEVisitante)
{
    struct Caso {
        const char* nome;
        const char* amizade;
        bool convidado;
        bool adicionar, convidar;
    };
    // The last two rows share the relation "amigos" and differ in the viewer alone: a guest loses
    // the invite that a friend would get, and gains no add button in its place.
    const Caso casos[] = { { "stranger", "nenhuma", false, true, false }, { "friend", "amigos", false, false, true }, { "guest viewer", "amigos", true, false, false } };
    for (const Caso& c : casos) {
        SocialTeste t(Json { { "id", "eu" }, { "convidado", c.convidado } });
        Json r = cartaoLia;
        r["jogador"]["amizade"] = c.amizade;
        t.amb.srv.responder("GET", "/jogadores/lia", R::json(200, r));
        std::optional<bool> fim;
        [[maybe_unused]] auto g = guardar(abrirPerfilPublico(t.pagina, t.jogo, QStringLiteral("lia")), &fim);
        // The block button is expected in each of the three cases, so its arrival marks the card
        // as built. Without this wait, the checks for missing buttons could pass on a card that is
        // still loading.
        ASSERT_TRUE(ate([&] { return t.achar(QStringLiteral("perfil-publico-bloquear")) != nullptr; })) << c.nome;
        EXPECT_EQ(t.achar(QStringLiteral("perfil-publico-adicionar")) != nullptr, c.adicionar) << c.nome;
        EXPECT_EQ(t.achar(QStringLiteral("perfil-publico-convidar")) != nullptr, c.convidar) << c.nome;
        EXPECT_TRUE(t.achar(QStringLiteral("perfil-publico-perfil")) && t.achar(QStringLiteral("perfil-publico-denunciar"))) << c.nome;
        if (QString::fromLatin1(c.nome) == QLatin1String("stranger")) {
            salvarPngTeste(t.foto(), QStringLiteral("social"), QStringLiteral("cartao_publico"));
        }
    }
}

TEST(PerfilPublico, BloquearFechaComVerdadeiro)
{
    SocialTeste t;
    t.amb.srv.responder("GET", "/jogadores/lia", R::json(200, cartaoLia));
    // The queued 500 serves the first try and the standing 200 the second, so one run covers both
    // the refusal and the success.
    t.amb.srv.enfileirar("POST", "/amigos/bloquear", R::json(500, { { "codigo", "erro_interno" } }));
    t.amb.srv.responder("POST", "/amigos/bloquear", R::json(200, { { "ok", true } }));
    std::optional<bool> fim;
    [[maybe_unused]] auto g = guardar(abrirPerfilPublico(t.pagina, t.jogo, QStringLiteral("lia")), &fim);
    ASSERT_TRUE(ate([&] { return t.achar(QStringLiteral("perfil-publico-bloquear")) != nullptr; }));
    // A refused block leaves the card open.
    for (int vez = 0; vez < 2; ++vez) {
        // The error toast of the first try may lie over the button.
        t.achar<AlvoToque>(QStringLiteral("perfil-publico-bloquear"))->tocar();
        ASSERT_TRUE(ate([&] { return t.achar(QStringLiteral("confirmar-sim")) != nullptr; }));
        clicarComMouse(t.achar(QStringLiteral("confirmar-sim")));
        // The target grows with the turn, one request and then two, so the second turn cannot be
        // satisfied by the first turn's request.
        ASSERT_TRUE(ate([&] { return int(t.pedidos("POST", QStringLiteral("/amigos/bloquear")).size()) == vez + 1; }));
        processar();
    }
    ASSERT_TRUE(ate([&] { return fim.has_value(); }));
    EXPECT_TRUE(*fim);
    // Index 1 is the accepted try; index 0 is the one answered with 500.
    EXPECT_EQ(t.pedidos("POST", QStringLiteral("/amigos/bloquear"))[1].json(), (Json { { "id", "lia" } }));
}
