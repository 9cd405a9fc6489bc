// The profile's history pages (queries, paging, a reply for an older filter) and the name
// change with its price.
#include "src/telas/conta/historico_perfil.h"
#include "src/telas/conta/tela_perfil.h"
#include "tests/apoio/esperar.h"
#include "tests/apoio/saida.h"
#include "tests/social/apoio_social.h"
#include "ui/kit/estados.h"
#include "ui/kit/feedback.h"
#include "ui/kit/formularios.h"
#include "ui/kit/toque.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {
using R = ServidorHttpFalso;

Json pagina(std::vector<Json> partidas, bool mais) { return { { "partidas", partidas }, { "mais", mais } }; }
Json partida(const char* id, Json em) { return { { "id", id }, { "em", em }, { "heroi", "kiro" }, { "modo", "ranqueada" }, { "resultado", "vitoria" } }; }

QStringList consultas(const SocialTeste& t)
{
    QStringList r;
    for (const auto& p : t.pedidos("GET", QStringLiteral("/perfil/historico")))
        r << p.consulta;
    return r;
}

// Runs a detached operation of the view and waits for its load to settle.
bool assentarCarga(HistoricoPerfil& h) { return ate([&] { return !h.carregando(); }); }
} // namespace

TEST(HistoricoPerfil, ConsultasEPaginas)
{
    struct Caso {
        const char* nome;
        std::optional<QString> jogador;
        Json primeira, segunda;
        std::function<void(HistoricoPerfil&)> acao;
        QString consulta2;
        std::vector<std::string> ids; // the list after both replies
        bool mais;
    };
    const Json m1 = partida("m1", "2026-01-01T10:00:00.000Z"), m2 = partida("m2", "2026-01-01T09:00:00.000Z");
    auto continuar = [](HistoricoPerfil& h) { [[maybe_unused]] auto x = h.carregar(true); };
    const Caso casos[] = {
        { "own next page: cursor of the last match, maps only, paging ends", std::nullopt, pagina({ m1, 7, "x" }, true), pagina({ m2 }, false), continuar,
            "filtro=todos&limite=20&antes=2026-01-01T10%3A00%3A00.000Z", { "m1", "m2" }, false },
        { "another's history on an empty list: id, no cursor, appended", QStringLiteral("a b/c"), pagina({}, true), pagina({ m1 }, true), continuar,
            "filtro=todos&limite=20&id=a+b%2Fc", { "m1" }, true },
        { "a numeric time is the cursor as written", std::nullopt, pagina({ partida("m1", 1700) }, true), pagina({ m2 }, false), continuar,
            "filtro=todos&limite=20&antes=1700", { "m1", "m2" }, false },
        { "a new filter loads its first page and replaces the list", std::nullopt, pagina({ m1 }, true), pagina({ m2 }, true),
            [](HistoricoPerfil& h) { h.definirFiltro(QStringLiteral("ranqueada")); }, "filtro=ranqueada&limite=20", { "m2" }, true },
    };
    for (const Caso& c : casos) {
        SocialTeste t;
        t.amb.srv.enfileirar("GET", "/perfil/historico", R::json(200, c.primeira));
        t.amb.srv.enfileirar("GET", "/perfil/historico", R::json(200, c.segunda));
        auto* h = new HistoricoPerfil(t.jogo, c.jogador, t.pagina);
        ASSERT_TRUE(assentarCarga(*h)) << c.nome;
        c.acao(*h);
        ASSERT_TRUE(h->carregando()) << c.nome;
        ASSERT_TRUE(assentarCarga(*h)) << c.nome;
        const QStringList q = consultas(t);
        ASSERT_EQ(q.size(), 2) << c.nome;
        EXPECT_EQ(q[0], c.jogador ? QStringLiteral("filtro=todos&limite=20&id=a+b%2Fc") : QStringLiteral("filtro=todos&limite=20")) << c.nome;
        EXPECT_EQ(q[1], c.consulta2) << c.nome;
        std::vector<std::string> ids;
        for (const Json& p : h->partidas())
            ids.push_back(json::texto(p, "id"));
        EXPECT_EQ(ids, c.ids) << c.nome;
        EXPECT_EQ(h->mais(), c.mais) << c.nome;
        EXPECT_EQ(h->findChild<QWidget*>(QStringLiteral("historico-carregar-mais")) != nullptr, c.mais) << c.nome;
        EXPECT_FALSE(h->temErro()) << c.nome;
    }
}

TEST(HistoricoPerfil, RespostaDeFiltroAntigoEDescartada)
{
    SocialTeste t;
    t.amb.srv.enfileirar("GET", "/perfil/historico", R::json(200, pagina({ partida("primeira", "2026-01-01T11:00:00.000Z") }, true)));
    t.amb.srv.enfileirar("GET", "/perfil/historico", R::json(200, pagina({ partida("velha", "2026-01-01T10:00:00.000Z") }, true)).reter());
    t.amb.srv.enfileirar("GET", "/perfil/historico", R::json(200, pagina({ partida("nova", "2026-01-01T09:00:00.000Z") }, false)));
    auto* h = new HistoricoPerfil(t.jogo, std::nullopt, t.pagina);
    ASSERT_TRUE(assentarCarga(*h));
    bool velhaChegou = false;
    auto marcar = [](QCoro::Task<> x, bool* f) -> QCoro::Task<> {
        co_await std::move(x);
        *f = true;
    };
    // A reload of "todos" is held while the player picks "ia".
    [[maybe_unused]] auto velha = marcar(h->carregar(), &velhaChegou);
    ASSERT_TRUE(t.amb.srv.esperarRetidas(1));
    h->definirFiltro(QStringLiteral("ia"));
    ASSERT_TRUE(ate([&] { return !h->carregando(); }));
    t.amb.srv.liberar();
    ASSERT_TRUE(ate([&] { return velhaChegou; }));
    ASSERT_EQ(h->partidas().size(), 1u);
    EXPECT_EQ(json::texto(h->partidas()[0], "id"), "nova");
    EXPECT_EQ(h->filtro(), QStringLiteral("ia"));
    EXPECT_FALSE(h->mais());
    EXPECT_FALSE(h->carregando());
    // A failure keeps the list and offers a retry.
    t.amb.srv.enfileirar("GET", "/perfil/historico", R::json(500, { { "codigo", "erro_interno" } }));
    [[maybe_unused]] auto x = h->carregar();
    ASSERT_TRUE(ate([&] { return h->temErro(); }));
    EXPECT_EQ(h->partidas().size(), 1u);
    EXPECT_FALSE(h->carregando());
    EXPECT_TRUE(h->findChild<EstadoErro*>());
}

TEST(TelaPerfil, TrocaDeNome)
{
    struct Caso {
        const char* nome;
        bool gratis;
        qint64 preco, saldo;
        QString entrada;
        const char* gasto; // the button pressed on the prismas panel, or none
        bool envia;
    };
    const Caso casos[] = {
        { "free: the trimmed name, no prismas panel", true, 100, 0, QStringLiteral("  Novo Nome "), nullptr, true },
        { "a price of 0 asks nothing", false, 0, 0, QStringLiteral("Novo"), nullptr, true },
        { "blanks send nothing", true, 0, 0, QStringLiteral("   "), nullptr, false },
        { "priced and confirmed", false, 100, 150, QStringLiteral("Novo"), "gasto-usar", true },
        { "short balance offers the store instead", false, 100, 10, QStringLiteral("Novo"), "gasto-cancelar", false },
    };
    for (const Caso& c : casos) {
        SocialTeste t;
        AcessoTesteJogo::definirEstado(t.jogo, Json { { "perfil", { { "id", "eu" }, { "nome", "Eu Mesmo" } } }, { "moedas", { { "prismas", c.saldo } } } });
        t.amb.srv.responder("GET", "/perfil/historico", R::json(200, pagina({}, false)));
        t.amb.srv.responder("GET", "/conta", R::json(200, { { "nomeTrocaGratis", c.gratis }, { "nomeTrocaPrismas", c.preco } }));
        t.amb.srv.responder("POST", "/perfil/nome", R::json(200, { { "moedas", { { "lumens", 5 }, { "prismas", 50 } } } }));
        t.amb.srv.responder("GET", "/estado", R::json(200, { { "perfil", { { "id", "eu" }, { "nome", "Novo Nome" } } } }));
        auto* tela = new TelaPerfil(t.jogo);
        t.nav.empilhar(new Rota(QStringLiteral("TelaPerfil"), tela));
        bool fim = false;
        auto marcar = [](QCoro::Task<> x, bool* f) -> QCoro::Task<> {
            co_await std::move(x);
            *f = true;
        };
        [[maybe_unused]] auto g = marcar(tela->trocarNome(), &fim);
        ASSERT_TRUE(ate([&] { return t.achar<CampoTarvix>(QStringLiteral("perfil-nome-campo")) != nullptr; })) << c.nome;
        auto* campo = t.achar<CampoTarvix>(QStringLiteral("perfil-nome-campo"));
        EXPECT_EQ(campo->texto(), QStringLiteral("Eu Mesmo")) << c.nome;
        EXPECT_EQ(campo->maxCaracteres(), 20);
        if (c.gratis && c.envia) {
            salvarPngTeste(t.foto(), QStringLiteral("social"), QStringLiteral("perfil_trocar_nome"));
        }
        campo->definirTexto(c.entrada);
        QTest::mouseClick(t.achar(QStringLiteral("perfil-nome-confirmar")), Qt::LeftButton);
        if (c.gasto) {
            ASSERT_TRUE(ate([&] { return t.achar(QString::fromLatin1(c.gasto)) != nullptr; })) << c.nome;
            EXPECT_EQ(t.achar(QStringLiteral("gasto-falta")) != nullptr, c.saldo < c.preco) << c.nome;
            QTest::mouseClick(t.achar(QString::fromLatin1(c.gasto)), Qt::LeftButton);
        }
        ASSERT_TRUE(ate([&] { return fim; })) << c.nome;
        const auto posts = t.pedidos("POST", QStringLiteral("/perfil/nome"));
        ASSERT_EQ(posts.size(), c.envia ? 1 : 0) << c.nome;
        if (c.envia) {
            EXPECT_EQ(json::texto(posts[0].json(), "nome"), ss(c.entrada.trimmed())) << c.nome;
            EXPECT_FALSE(json::texto(posts[0].json(), "requestId").empty()) << c.nome;
            EXPECT_TRUE(toastAtual()) << c.nome;
        }
    }
}

TEST(TelaPerfil, ImagemDoHistorico)
{
    SocialTeste t;
    std::vector<Json> partidas;
    const char* modos[] = { "ranqueada", "classica", "ia" };
    for (int i = 0; i < 6; ++i) {
        Json m = partida(("m" + std::to_string(i)).c_str(), "2026-01-0" + std::to_string(6 - i) + "T20:00:00.000Z");
        m["modo"] = modos[i % 3];
        m["resultado"] = i % 3 == 1 ? "derrota" : "vitoria";
        partidas.push_back(m);
    }
    t.amb.srv.responder("GET", "/perfil/historico", R::json(200, pagina(partidas, true)));
    auto* tela = new TelaPerfil(t.jogo);
    t.nav.empilhar(new Rota(QStringLiteral("TelaPerfil"), tela));
    ASSERT_TRUE(ate([&] { return !tela->historico()->carregando(); }));
    EXPECT_TRUE(t.achar(QStringLiteral("perfil-trocar-nome")));
    salvarPngTeste(t.foto(), QStringLiteral("social"), QStringLiteral("perfil_historico"));
}
