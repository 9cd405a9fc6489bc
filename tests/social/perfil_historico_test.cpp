// The profile's history pages (queries, paging, a reply for an older filter), its rows, and the
// name change with its price.
#include "src/telas/social/perfil_historico.h"
#include "src/telas/social/tela_perfil.h"
#include "tests/apoio/esperar.h"
#include "tests/apoio/saida.h"
#include "tests/social/apoio_social.h"
#include "ui/kit/estados.h"
#include "ui/kit/feedback.h"
#include "ui/kit/formularios.h"
#include "ui/kit/toque.h"

#include <QResizeEvent>
#include <QTest>

#include <gtest/gtest.h>

namespace {
using R = ServidorHttpFalso;

Json pagina(std::vector<Json> partidas, bool mais) { return { { "partidas", partidas }, { "mais", mais } }; }
// The time is a Json and not a text because one case below sends it as a number.
Json partida(const char* id, Json em) { return { { "id", id }, { "em", em }, { "heroi", "kiro" }, { "modo", "ranqueada" }, { "vitoria", true } }; }

// The raw query strings in the order the requests were made, still encoded, since the encoding is
// part of what the tests compare.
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
    // Passing true asks for the next page, which is added to the list. The returned task is not
    // awaited; the test watches carregando() instead.
    auto continuar = [](HistoricoPerfil& h) { [[maybe_unused]] auto x = h.carregar(true); };
    // The cursor is the "em" of the last match kept: in the first case 7 and "x" are dropped, so
    // it comes from m1. With an empty list there is no cursor, even when a next page is asked for.
    // In the query a blank becomes "+", so the plus of an offset has to travel as %2B or it would
    // be read as a blank. A new filter starts again without a cursor.
    const Caso casos[] = {
        { "own next page: cursor of the last match, maps only, paging ends", std::nullopt, pagina({ m1, 7, "x" }, true), pagina({ m2 }, false), continuar,
            "filtro=todos&limite=20&antes=2026-01-01T10%3A00%3A00.000Z", { "m1", "m2" }, false },
        { "another's history on an empty list: id, no cursor, appended", QStringLiteral("a b/c"), pagina({}, true), pagina({ m1 }, true), continuar,
            "filtro=todos&limite=20&id=a+b%2Fc", { "m1" }, true },
        { "an offset's plus is encoded, not read as a blank", std::nullopt, pagina({ partida("m1", "2026-01-01T10:00:00+03:00") }, true), pagina({ m2 }, false),
            continuar, "filtro=todos&limite=20&antes=2026-01-01T10%3A00%3A00%2B03%3A00", { "m1", "m2" }, false },
        { "a numeric time is the cursor as written", std::nullopt, pagina({ partida("m1", 1700) }, true), pagina({ m2 }, false), continuar,
            "filtro=todos&limite=20&antes=1700", { "m1", "m2" }, false },
        { "a new filter loads its first page and replaces the list", std::nullopt, pagina({ m1 }, true), pagina({ m2 }, true),
            [](HistoricoPerfil& h) { h.definirFiltro(QStringLiteral("ranqueada")); }, "filtro=ranqueada&limite=20", { "m2" }, true },
    };
    for (const Caso& c : casos) {
        SocialTeste t;
        // Two replies are queued in order: the first for the load that the constructor starts, the
        // second for the action of the case.
        t.amb.srv.enfileirar("GET", "/perfil/historico", R::json(200, c.primeira));
        t.amb.srv.enfileirar("GET", "/perfil/historico", R::json(200, c.segunda));
        auto* h = new HistoricoPerfil(t.jogo, c.jogador, t.pagina);
        ASSERT_TRUE(assentarCarga(*h)) << c.nome;
        c.acao(*h);
        // The loading flag has to be set as soon as the action returns. Otherwise the wait on the
        // next line would end at once and the checks would run before the second reply.
        ASSERT_TRUE(h->carregando()) << c.nome;
        ASSERT_TRUE(assentarCarga(*h)) << c.nome;
        const QStringList q = consultas(t);
        ASSERT_EQ(q.size(), 2) << c.nome;
        // The id is sent only for another player's history; for the player's own the query has
        // none.
        EXPECT_EQ(q[0], c.jogador ? QStringLiteral("filtro=todos&limite=20&id=a+b%2Fc") : QStringLiteral("filtro=todos&limite=20")) << c.nome;
        EXPECT_EQ(q[1], c.consulta2) << c.nome;
        std::vector<std::string> ids;
        for (const PartidaHistorico& p : h->partidas())
            ids.push_back(ss(p.id));
        EXPECT_EQ(ids, c.ids) << c.nome;
        EXPECT_EQ(h->mais(), c.mais) << c.nome;
        // The button exists only while the server says there is more, so a finished list has no
        // widget to press.
        EXPECT_EQ(h->findChild<QWidget*>(QStringLiteral("historico-carregar-mais")) != nullptr, c.mais) << c.nome;
        EXPECT_FALSE(h->temErro()) << c.nome;
    }
}

TEST(HistoricoPerfil, RespostaDeFiltroAntigoEDescartada)
{
    SocialTeste t;
    t.amb.srv.enfileirar("GET", "/perfil/historico", R::json(200, pagina({ partida("primeira", "2026-01-01T11:00:00.000Z") }, true)));
    // Held back by the server until liberar() is called. The order of the three replies matters:
    // the constructor's load, the reload that turns old, then the load for the new filter.
    t.amb.srv.enfileirar("GET", "/perfil/historico", R::json(200, pagina({ partida("velha", "2026-01-01T10:00:00.000Z") }, true)).reter());
    t.amb.srv.enfileirar("GET", "/perfil/historico", R::json(200, pagina({ partida("nova", "2026-01-01T09:00:00.000Z") }, false)));
    auto* h = new HistoricoPerfil(t.jogo, std::nullopt, t.pagina);
    ASSERT_TRUE(assentarCarga(*h));
    // The filter already chosen asks for nothing.
    h->definirFiltro(QStringLiteral("todos"));
    EXPECT_FALSE(h->carregando());
    EXPECT_EQ(consultas(t).size(), 1);
    bool velhaChegou = false;
    // The task and the flag are parameters so that they live in the coroutine's own frame across
    // the wait. Captures would live in the lambda object instead.
    auto marcar = [](QCoro::Task<> x, bool* f) -> QCoro::Task<> {
        co_await std::move(x);
        *f = true;
    };
    // A reload of "todos" is held while the player picks "ia".
    [[maybe_unused]] auto velha = marcar(h->carregar(), &velhaChegou);
    // Wait until the server really holds this request. If the filter changed earlier, the two
    // requests could take each other's replies.
    ASSERT_TRUE(t.amb.srv.esperarRetidas(1));
    h->definirFiltro(QStringLiteral("ia"));
    // The new filter's load finishes while the old one is still held, so the old request does not
    // keep the view in its loading state.
    ASSERT_TRUE(ate([&] { return !h->carregando(); }));
    t.amb.srv.liberar();
    // Waits for the old task to end and not just for the release; only then has the late reply had
    // its chance to change the list.
    ASSERT_TRUE(ate([&] { return velhaChegou; }));
    ASSERT_EQ(h->partidas().size(), 1u);
    EXPECT_EQ(h->partidas()[0].id, QStringLiteral("nova"));
    EXPECT_EQ(h->filtro(), QStringLiteral("ia"));
    // The old reply said there was more and the new one said there was not, so this also shows
    // that the late page left the paging state alone.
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
    // The first row has a price of 100 and no balance, yet no panel opens, because the free change
    // comes before the price. In the last row 10 prismas do not cover 100, so the player can only
    // leave the panel and nothing is sent.
    const Caso casos[] = {
        { "free: the trimmed name, no prismas panel", true, 100, 0, QStringLiteral("  Novo Nome "), nullptr, true },
        { "a price of 0 asks nothing", false, 0, 0, QStringLiteral("Novo"), nullptr, true },
        { "blanks send nothing", true, 0, 0, QStringLiteral("   "), nullptr, false },
        { "priced and confirmed", false, 100, 150, QStringLiteral("Novo"), "gasto-usar", true },
        { "short balance offers the store instead", false, 100, 10, QStringLiteral("Novo"), "gasto-cancelar", false },
    };
    for (const Caso& c : casos) {
        SocialTeste t;
        // The name here is what the field must start with, and "prismas" is the balance weighed
        // against the price.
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
        // The name change waits for the player inside its dialogs, so it is started and left
        // running while the test presses the buttons. The flag tells when the whole flow has
        // ended.
        [[maybe_unused]] auto g = marcar(tela->trocarNome(), &fim);
        ASSERT_TRUE(ate([&] { return t.achar<CampoTarvix>(QStringLiteral("perfil-nome-campo")) != nullptr; })) << c.nome;
        auto* campo = t.achar<CampoTarvix>(QStringLiteral("perfil-nome-campo"));
        EXPECT_EQ(campo->texto(), QStringLiteral("Eu Mesmo")) << c.nome;
        EXPECT_EQ(campo->maxCaracteres(), 20);
        // Only the first row is both free and sent, so the picture is taken once.
        if (c.gratis && c.envia) {
            salvarPngTeste(t.foto(), QStringLiteral("social"), QStringLiteral("perfil_trocar_nome"));
        }
        campo->definirTexto(c.entrada);
        QTest::mouseClick(t.achar(QStringLiteral("perfil-nome-confirmar")), Qt::LeftButton);
        if (c.gasto) {
            ASSERT_TRUE(ate([&] { return t.achar(QString::fromLatin1(c.gasto)) != nullptr; })) << c.nome;
            // The notice of missing prismas appears exactly when the balance is below the price:
            // at 10 of 100, but not at 150.
            EXPECT_EQ(t.achar(QStringLiteral("gasto-falta")) != nullptr, c.saldo < c.preco) << c.nome;
            QTest::mouseClick(t.achar(QString::fromLatin1(c.gasto)), Qt::LeftButton);
        }
        // The flow must also end when nothing is sent. Waiting for it gives the count of zero
        // requests its meaning, as no request can still be on its way.
        ASSERT_TRUE(ate([&] { return fim; })) << c.nome;
        const auto posts = t.pedidos("POST", QStringLiteral("/perfil/nome"));
        ASSERT_EQ(posts.size(), c.envia ? 1 : 0) << c.nome;
        if (c.envia) {
            // The blanks around the name are removed before sending, so "  Novo Nome " arrives as
            // "Novo Nome".
            EXPECT_EQ(json::texto(posts[0].json(), "nome"), ss(c.entrada.trimmed())) << c.nome;
            EXPECT_FALSE(json::texto(posts[0].json(), "requestId").empty()) << c.nome;
            EXPECT_TRUE(toastAtual()) << c.nome;
        }
    }
}

TEST(HistoricoPerfil, LinhaDaPartida)
{
    SocialTeste t;
    struct Caso {
        const char* nome;
        Json partida;
        QString acessivel;
        int icones; // known items shown, of six slots
        bool honras;
    };
    // Nine items for six slots, with the first one repeated at the end.
    const Json itens9 = { "passos_eter", "lamina_fendida", "adaga_vento", "agulha_vazio", "arco_vendaval", "bastiao_basalto", "cetro_estelar", "brasa_viva", "passos_eter" };
    // In the second row 42 is no known item: it leaves an empty slot between the two icons, so
    // there are 2 icons and 4 empty slots. A "vitoria" of "sim" is not true and reads as a defeat.
    // An unknown hero is named by its id, a missing one by the default hero, and a missing date
    // leaves the label ending in a comma and a blank.
    const Caso casos[] = {
        { "a win as MVP, nine items show six, honours", { { "vitoria", true }, { "mvp", true }, { "heroi", "kiro" }, { "k", 5 }, { "d", 2 }, { "a", 9 }, { "em", "2026-03-05T14:07:00" }, { "itens", itens9 }, { "honras", 3 } },
            QStringLiteral("Vitória, MVP, Kiro, 5/2/9, 05/03/26 14:07"), 6, true },
        { "an unknown item keeps its slot empty; no honours at 0", { { "vitoria", "sim" }, { "heroi", "zz" }, { "k", 1.0 }, { "itens", { "passos_eter", 42, "adaga_vento" } }, { "honras", 0 } },
            QStringLiteral("Derrota, zz, 1.0/-/-, "), 2, false },
        { "nothing known: the default hero, a defeat", Json::object(), QStringLiteral("Derrota, Aegis Sol, -/-/-, "), 0, false },
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(LinhaHistorico::rotuloAcessivel(PartidaHistorico::ler(c.partida), QStringLiteral("pt")), c.acessivel);
        auto* linha = new LinhaHistorico(PartidaHistorico::ler(c.partida), t.jogo, t.pagina);
        EXPECT_EQ(linha->findChildren<QWidget*>(QStringLiteral("item-icone")).size(), c.icones);
        // Icons and empty slots together always make six, whatever the number of items sent.
        EXPECT_EQ(linha->findChildren<QWidget*>(QStringLiteral("item-vazio")).size(), 6 - c.icones);
        EXPECT_EQ(linha->findChild<QWidget*>(QStringLiteral("historico-honras")) != nullptr, c.honras);
        EXPECT_EQ(linha->findChild<QWidget*>(QStringLiteral("historico-mvp")) != nullptr, json::verdade(c.partida, "mvp"));
        // At every row width the result stays off the portrait.
        for (int largura : { 360, 600, 1010 }) {
            linha->resize(largura, 70);
            QResizeEvent ev(linha->size(), QSize()); // a hidden row gets its resize only when shown
            QCoreApplication::sendEvent(linha, &ev);
            const QWidget* retrato = linha->findChild<QWidget*>(QStringLiteral("historico-retrato"));
            const QWidget* res = linha->findChild<QWidget*>(QStringLiteral("historico-resultado"));
            ASSERT_TRUE(retrato && res);
            // Both positions are taken in the row's own coordinates; the widgets may sit in
            // different parents, and their plain geometries could not be compared.
            const QRect rr(retrato->mapTo(linha, QPoint()), retrato->size());
            const QRect rs(res->mapTo(linha, QPoint()), res->size());
            EXPECT_FALSE(rr.intersects(rs)) << largura;
        }
        // The page is the parent and would keep each row until the test ends, so it is removed
        // here before the next case.
        delete linha;
    }
    // A tap opens the match's detail.
    auto* linha = new LinhaHistorico(PartidaHistorico::ler({ { "id", "p9" } }), t.jogo, t.pagina);
    linha->resize(600, 70);
    QTest::mouseClick(linha, Qt::LeftButton);
    // The id of the match goes into the path. The request leaves some time after the click, hence
    // the wait.
    ASSERT_TRUE(ate([&] { return !t.pedidos("GET", QStringLiteral("/partidas/p9/detalhe")).isEmpty(); }));
}

TEST(TelaPerfil, ImagemDoHistorico)
{
    SocialTeste t;
    std::vector<Json> partidas;
    const char* modos[] = { "ranqueada", "classica", "ia" };
    // Six matches go through the three modes twice. Those at 1 and 4 are defeats, only the first
    // is an MVP, and the honours run 0, 1, 2, so the picture holds rows with and without each
    // mark.
    for (int i = 0; i < 6; ++i) {
        // The days run from 06 down to 01, newest first. The fixed "0" before the day works
        // because 6 - i stays between 1 and 6.
        Json m = partida(("m" + std::to_string(i)).c_str(), "2026-01-0" + std::to_string(6 - i) + "T20:00:00.000Z");
        m["modo"] = modos[i % 3];
        m["vitoria"] = i % 3 != 1;
        m["mvp"] = i == 0;
        m["k"] = 4 + i;
        m["d"] = 2;
        m["a"] = 7 + i;
        m["ouro"] = 9500 + 400 * i;
        // From 21:00 for the first match to 24:45 for the last, which is 1260 + 45 * 5 = 1485
        // seconds.
        m["duracao_s"] = 1260 + 45 * i;
        m["honras"] = i % 3;
        m["itens"] = Json { "passos_eter", "lamina_fendida", "adaga_vento", "agulha_vazio" };
        partidas.push_back(m);
    }
    t.amb.srv.responder("GET", "/perfil/historico", R::json(200, pagina(partidas, true)));
    // With 1 as the second argument the screen opens on the history; the cast of its view below
    // checks that. The reply has to be set before this point because the view starts loading as
    // soon as it is built.
    auto* tela = new TelaPerfil(t.jogo, 1);
    t.nav.empilhar(new Rota(QStringLiteral("TelaPerfil"), tela));
    auto* h = qobject_cast<HistoricoPerfil*>(tela->vista());
    ASSERT_TRUE(h);
    ASSERT_TRUE(ate([&] { return !h->carregando(); }));
    EXPECT_TRUE(t.achar(QStringLiteral("perfil-trocar-nome")));
    salvarPngTeste(t.foto(), QStringLiteral("social"), QStringLiteral("perfil_historico"));
}
