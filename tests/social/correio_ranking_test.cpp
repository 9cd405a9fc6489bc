// The mail claim by status, one request for two taps, the letter id in the path, and the
// ranking's optional boards and scopes.
#include "src/estado/correio.h"
#include "src/telas/social/tela_correio.h"
#include "src/telas/social/tela_ranking.h"
#include "tests/apoio/esperar.h"
#include "tests/apoio/saida.h"
#include "tests/social/apoio_social.h"
#include "ui/kit/feedback.h"

#include <gtest/gtest.h>

namespace {
using R = ServidorHttpFalso;
// The id holds a slash and a question mark: unescaped in a path, they would add a segment and
// start a query.
const Json cartas = { { "cartas", Json::array({ { { "id", "c/1?x" }, { "titulo", "Presente da temporada" }, { "texto", "Obrigado por jogar!" },
                                          { "presente", Json::array({ { { "tipo", "moeda" }, { "id", "prismas" }, { "qtd", 50 } } }) } } }) } };
} // namespace

// Each status gets its own server and page. The claim is called directly on the screen, twice in a
// row, and the requests the server recorded then tell whether the second call sent anything.
TEST(TelaCorreio, StatusDoResgate)
{
    struct Caso {
        const char* status;
        bool festa;
    };
    // All three statuses come with HTTP 200 and the same balances, so the status field alone must
    // decide between the celebration and the toast.
    const Caso casos[] = { { "expired", false }, { "already_claimed", false }, { "ok", true } };
    for (const Caso& c : casos) {
        SocialTeste t;
        t.amb.srv.responder("GET", "/correio", R::json(200, cartas));
        t.amb.srv.responder("GET", "/estado", R::json(200, { { "perfil", { { "id", "eu" } } } }));
        // Returning nullopt leaves the request to the replies set above; without that the letter
        // list would not load and the claim button would not appear.
        t.amb.srv.aoPedir([&](const R::Pedido& p) -> std::optional<R::Resposta> {
            if (p.metodo == "POST" && p.caminho.endsWith(QLatin1String("/resgatar")))
                return R::json(200, { { "status", c.status }, { "antes", { { "prismas", 0 } } }, { "depois", { { "prismas", 50 } } } });
            return std::nullopt;
        });
        auto* tela = new TelaCorreio(t.jogo, QStringLiteral("c/1?x"));
        t.nav.empilhar(new Rota(QStringLiteral("TelaCorreio"), tela));
        ASSERT_TRUE(ate([&] { return t.achar(QStringLiteral("correio-resgatar-c/1?x")) != nullptr; })) << c.status;
        std::optional<bool> fim;
        // The task is taken by value so that it lives in the coroutine's own frame. The flag is a
        // plain pointer to a local of this round, so the round must not end before the claim does.
        auto marcar = [](QCoro::Task<> x, std::optional<bool>* f) -> QCoro::Task<> {
            co_await std::move(x);
            *f = true;
        };
        // A QCoro task starts running when called, so this claim is already under way when the
        // second call is made.
        [[maybe_unused]] auto g = marcar(tela->resgatar(Carta::ler(cartas["cartas"][0])), &fim);
        // A second tap while the first runs sends nothing.
        [[maybe_unused]] auto segundo = tela->resgatar(Carta::ler(cartas["cartas"][0]));
        // The two requests are the list load and one claim.
        ASSERT_TRUE(t.amb.srv.esperarPedidos(2));
        if (c.festa) {
            // The pop below takes whatever route is on top, so it has to wait for the celebration;
            // any earlier it would remove the mail screen.
            ASSERT_TRUE(ate([&] { return t.achar(QStringLiteral("festa-ok")) != nullptr || t.nav.rotas().size() > 2; })) << c.status;
            salvarPngTeste(t.foto(), QStringLiteral("social"), QStringLiteral("correio_festa"));
            t.nav.desempilhar();
        }
        ASSERT_TRUE(ate([&] { return fim.has_value(); })) << c.status;
        int posts = 0;
        for (const auto& p : t.amb.srv.pedidos())
            if (p.metodo == "POST" && p.caminho.contains(QLatin1String("/correio/"))) {
                ++posts;
                EXPECT_EQ(p.caminho, prefixoApiTeste + QStringLiteral("/correio/c%2F1%3Fx/resgatar"));
            }
        EXPECT_EQ(posts, 1) << c.status;
        EXPECT_FALSE(tela->ocupado());
        if (!c.festa)
            EXPECT_TRUE(toastAtual()) << c.status;
    }
    // The builder's path has no API prefix, while the path the server recorded above does.
    EXPECT_EQ(Correio::caminhoResgate(QStringLiteral("c/1?x")), QStringLiteral("/correio/c%2F1%3Fx/resgatar"));
}

TEST(TelaRanking, OpcoesDoServico)
{
    struct Caso {
        const char* nome;
        Json modos, servidores;
        bool at, ponte, servidor;
    };
    // A null Json stands for a service that fails: a 500 for the modes, a lost connection for the
    // servers. In the first case a missing key and an explicit false both count as off.
    const Caso casos[] = { { "tactics only", { { "arena_tatica", true } }, { { "mostrar_seletor", false } }, true, false, false },
        { "all", { { "arena_tatica", true }, { "ponte_caos", true } }, { { "mostrar_seletor", true } }, true, true, true },
        { "failures", nullptr, nullptr, false, false, false } };
    for (const Caso& c : casos) {
        SocialTeste t;
        t.amb.srv.responder("GET", "/ranking/modos", c.modos.is_null() ? R::json(500, { { "codigo", "x" } }) : R::json(200, c.modos));
        t.amb.srv.responder("GET", "/servidores", c.servidores.is_null() ? R::queda() : R::json(200, c.servidores));
        auto* tela = new TelaRanking(t.jogo);
        t.nav.empilhar(new Rota(QStringLiteral("TelaRanking"), tela));
        ASSERT_TRUE(t.amb.srv.esperarPedidos(2)) << c.nome;
        // That both requests arrived does not mean that their replies were read, so the options
        // are polled.
        ASSERT_TRUE(ate([&] {
            return tela->opcoes().arenaTatica == c.at && tela->opcoes().ponteCaos == c.ponte && tela->opcoes().servidor == c.servidor;
        })) << c.nome;
        // Where all options are expected off, the poll could pass before a reply is read; this
        // gives a late one time to show in the checks below.
        processar(20);
        EXPECT_EQ(tela->opcoes().arenaTatica, c.at) << c.nome;
        // The widget must exist in all three cases, as it is dereferenced here; the option changes
        // its visibility.
        EXPECT_EQ(t.achar(QStringLiteral("ranking-at"))->isVisible(), c.at) << c.nome;
        EXPECT_EQ(tiposRanking(tela->opcoes()).contains(QStringLiteral("ponte_caos")), c.ponte) << c.nome;
        EXPECT_EQ(tela->escopos().contains(QStringLiteral("servidor")), c.servidor) << c.nome;
        EXPECT_TRUE(t.achar(QStringLiteral("ranking_escopo"))) << c.nome;
        EXPECT_EQ(tela->tipo(), QStringLiteral("liga"));
        EXPECT_EQ(tela->escopo(), QStringLiteral("global"));
        EXPECT_EQ(tela->periodo(), QStringLiteral("temporada"));
        if (QLatin1String(c.nome) == QLatin1String("all"))
            salvarPngTeste(t.nav.grab().toImage(), QStringLiteral("social"), QStringLiteral("ranking"));
    }
    // The lists are compared in order: the server scope goes second, right after the global one.
    EXPECT_EQ(escoposRanking({ .servidor = true }), (QStringList { "global", "servidor", "amigos", "pais" }));
}
