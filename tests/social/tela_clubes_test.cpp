// The clubs screen: controls by role, who answers which entry, the search query, ticks, loads
// during actions, the leave button on the minors' rule, a refused create, and the pictures.
#include "src/estado/clubes.h"
#include "src/telas/social/tela_clubes.h"
#include "tests/apoio/clique.h"
#include "tests/apoio/esperar.h"
#include "tests/apoio/saida.h"
#include "tests/social/apoio_social.h"
#include "ui/kit/componentes.h"
#include "ui/kit/feedback.h"
#include "ui/kit/formularios.h"
#include "ui/kit/lista_preguicosa.h"
#include "ui/kit/toque.h"
#include "ui/tema/texto.h"

#include <QGuiApplication>
#include <QScrollBar>

#include <gtest/gtest.h>

namespace {
using R = ServidorHttpFalso;

// Everyone made here is online; the tests vary only the id, the name and the role.
Json membro(const char* id, const char* nome, const char* papel) { return { { "id", id }, { "nome", nome }, { "papel", papel }, { "presenca", "online" } }; }

// The viewer "eu" leads a club with one member of each role. One player waits to join it, and the
// search list holds another club, so a single reply fills several parts of the screen.
Json resumoLider()
{
    return { { "clube", { { "id", "c1" }, { "tag", "TVX" }, { "nome", "Vanguarda" }, { "emblema", "estrela" }, { "tamanho", 3 }, { "papel", "lider" },
                            { "membros", Json::array({ membro("eu", "Eu", "lider"), membro("o1", "Otto", "oficial"), membro("m1", "Mia", "membro") }) } } },
        { "entradas", Json::array({ { { "id", "c1" }, { "tag", "TVX" }, { "nome", "Vanguarda" }, { "jogador", "p9" }, { "jogador_nome", "Pietra" }, { "tipo", "pedido" } } }) },
        { "lista", Json::array({ { { "id", "c2" }, { "tag", "LUZ" }, { "nome", "Luzeiros" }, { "emblema", "e03" }, { "tamanho", 12 } } }) } };
}

// Adds the clubs' answers to the social scene. They are in place before abrir makes the screen,
// and a test can replace one by calling responder again for the same path.
struct Clube : SocialTeste {
    TelaClubes* tela = nullptr;
    explicit Clube(Json resumo = resumoLider(), Json perfil = { { "id", "eu" }, { "nome", "Eu" } })
        : SocialTeste(std::move(perfil))
    {
        // One load of the screen reads both this path and the ranking. Several tests hold the
        // ranking's reply to keep a load open after this part has been answered.
        amb.srv.responder("GET", "/clubes", R::json(200, resumo));
        amb.srv.responder("GET", "/clubes/ranking", R::json(200, { { "lista", Json::array({ { { "tag", "TVX" }, { "nome", "Vanguarda" }, { "vitorias", 41 } }, { { "tag", "LUZ" }, { "nome", "Luzeiros" }, { "vitorias", 17 } } }) } }));
    }
    void abrir()
    {
        tela = new TelaClubes(jogo);
        nav.empilhar(new Rota(QStringLiteral("TelaClubes"), tela));
        // Waiting for the end of the load matters as much as the data: tests take cargas() right
        // after this, and a load still running would spoil their count.
        ASSERT_TRUE(ate([&] { return tela->resumo().has_value() && !tela->recarregando(); }));
        processar();
    }
    // Each load asks for /clubes once, so this is the number of loads so far. Tests compare it
    // with an earlier value instead of a fixed number.
    int cargas() const { return int(pedidos("GET", QStringLiteral("/clubes")).size()); }
    // This hides the inherited foto() that takes the picture, so the call inside has to name the
    // base class.
    void foto(const QString& nome) { salvarPngTeste(SocialTeste::foto(), QStringLiteral("social"), nome); }
};

} // namespace

TEST(TelaClubes, ControlesPorPapel)
{
    struct Caso {
        const char *eu, *ele;
        bool mesmo;
        ControlesMembro c;
    };
    // The flags follow a rule each, in order: the first is off only for oneself, the second needs
    // a leader as the viewer, and the third needs a target of lower role. So an officer gets the
    // third over a member, but not over another officer or the leader.
    const Caso casos[] = {
        { "lider", "oficial", false, { true, true, true } },
        { "oficial", "oficial", false, { true, false, false } },
        { "oficial", "lider", false, { true, false, false } },
        { "oficial", "membro", false, { true, false, true } },
        { "lider", "lider", false, { true, true, false } },
        { "membro", "membro", false, { true, false, false } },
        { "lider", "lider", true, { false, false, false } },
    };
    for (const Caso& c : casos)
        EXPECT_EQ(controlesMembro(QString::fromLatin1(c.eu), QString::fromLatin1(c.ele), c.mesmo), c.c) << c.eu << " on " << c.ele << (c.mesmo ? " (self)" : "");
}

TEST(TelaClubes, QuemRespondeCadaEntrada)
{
    struct Caso {
        const char* tipo;
        const char* jogador;
        const char* papel;
        bool responde;
    };
    // An invitation is answered by the invited player alone, and not even a leader can do it for
    // someone else. A join request needs a role with power in the club, so a plain member cannot
    // answer it, nor can the player who made it. An unknown type is answered by nobody.
    const Caso casos[] = { { "convite", "eu", "", true }, { "convite", "outro", "lider", false }, { "pedido", "p9", "oficial", true }, { "pedido", "p9", "membro", false },
        { "pedido", "eu", "", false }, { "outro", "eu", "lider", false } };
    // The outer parentheses keep the macro from splitting its arguments at the commas inside the
    // braces.
    for (const Caso& c : casos)
        EXPECT_EQ((EntradaClube { .jogador = QString::fromLatin1(c.jogador), .tipo = QString::fromLatin1(c.tipo) }).respondidaPor(QStringLiteral("eu"), QString::fromLatin1(c.papel)), c.responde)
            << c.tipo << " " << c.jogador << " " << c.papel;
    // Outer spaces are cut and the inner one becomes "+", so "  a b " is sent as q=a+b.
    EXPECT_EQ(Clubes::caminhoResumo(QStringLiteral("  a b ")), QStringLiteral("/clubes?q=a+b"));
}

// Goes from the leader's view to a member's panel, the search and the ranking, in both languages.
// Before each picture it finds a widget that belongs to that view.
TEST(TelaClubes, LiderMembroBuscaERankingEmImagens)
{
    for (const char* lingua : { "pt", "ja" }) {
        Clube c;
        AcessoTesteJogo::definirLingua(c.jogo, QString::fromLatin1(lingua));
        c.abrir();
        ASSERT_TRUE(c.achar(QStringLiteral("clube-convidar")));
        EXPECT_TRUE(c.achar(QStringLiteral("clube-entrada-aceitar"))) << "a leader answers a join request";
        c.foto(QStringLiteral("clubes_lider_") + QLatin1String(lingua));
        // o1 is an officer, below the leader, so the panel has to offer both expelling and a
        // change of role.
        clicarComMouse(c.achar(QStringLiteral("clube-membro-o1")));
        ASSERT_TRUE(ate([&] { return c.achar(QStringLiteral("clube-membro-expulsar")) != nullptr; }));
        EXPECT_TRUE(c.achar(QStringLiteral("clube-membro-papel-oficial")));
        c.foto(QStringLiteral("clubes_painel_membro_") + QLatin1String(lingua));
        // The panel is closed before the tab changes; left open, it would cover the pictures that
        // follow.
        fecharRota(c.achar(QStringLiteral("clube-painel-membro")));
        processar();
        c.tela->trocarAba(1);
        ASSERT_TRUE(ate([&] { return c.achar(QStringLiteral("clube-achado-c2")) != nullptr; }));
        // Means something only because the wait above found club c2 in the list: the row is there,
        // without the button for joining it.
        EXPECT_FALSE(c.achar(QStringLiteral("clube-pedir"))) << "a member of a club asks no other";
        c.foto(QStringLiteral("clubes_buscar_") + QLatin1String(lingua));
        c.tela->trocarAba(2);
        // The number is the place in the ranking, as these entries carry no id. The reply has two
        // clubs, so the second row completes the list.
        ASSERT_TRUE(ate([&] { return c.achar(QStringLiteral("clube-ranking-2")) != nullptr; }));
        c.foto(QStringLiteral("clubes_ranking_") + QLatin1String(lingua));
    }
}

// After a refusal the form must come back with the text as it was typed, while the request itself
// carries the cleaned values.
TEST(TelaClubes, SemClubeFormRecusadoReabreComOQueFoiEscrito)
{
    Clube c(Json { { "clube", nullptr } });
    c.amb.srv.enfileirar("POST", "/clubes/criar", R::json(409, { { "codigo", "clube_nome_em_uso" } }));
    c.abrir();
    ASSERT_TRUE(c.achar(QStringLiteral("clube-sem")));
    c.foto(QStringLiteral("clubes_sem_clube"));
    c.achar<AlvoToque>(QStringLiteral("clube-criar"))->tocar();
    ASSERT_TRUE(ate([&] { return c.achar(QStringLiteral("clube-form-nome")) != nullptr; }));
    // The spaces around the name tell the two apart: the request must hold "Vanguarda" and the
    // reopened field " Vanguarda ".
    c.achar<CampoTarvix>(QStringLiteral("clube-form-nome"))->definirTexto(QStringLiteral(" Vanguarda "));
    c.achar<CampoTarvix>(QStringLiteral("clube-form-tag"))->definirTexto(QStringLiteral("TVX"));
    c.achar<AlvoToque>(QStringLiteral("clube-form-emblema-e05"))->tocar();
    processar();
    c.foto(QStringLiteral("clubes_form"));
    // The second form gives its field the same name as the first, so finding that name proves
    // nothing by itself. This pointer turns null when the first field dies, and the wait below
    // needs both signs.
    QPointer<QWidget> primeiro = c.achar(QStringLiteral("clube-form-nome"));
    c.achar<AlvoToque>(QStringLiteral("clube-form-confirmar"))->tocar();
    ASSERT_TRUE(ate([&] { return c.pedidos("POST", QStringLiteral("/clubes/criar")).size() == 1; }));
    EXPECT_EQ(c.pedidos("POST", QStringLiteral("/clubes/criar"))[0].json(), (Json { { "nome", "Vanguarda" }, { "tag", "TVX" }, { "emblema", "e05" } }));
    ASSERT_TRUE(ate([&] {
        processar(1);
        return !primeiro && c.achar(QStringLiteral("clube-form-nome")) != nullptr;
    }));
    EXPECT_EQ(c.achar<CampoTarvix>(QStringLiteral("clube-form-nome"))->texto(), QStringLiteral(" Vanguarda "));
    EXPECT_EQ(c.achar<CampoTarvix>(QStringLiteral("clube-form-tag"))->texto(), QStringLiteral("TVX"));
}

// The automatic reload must stay quiet while a panel covers the screen and while an action runs.
// When the action ends there is one load, not one for each tick skipped.
TEST(TelaClubes, TiquesPulamSobPainelEDuranteAcaoQueRecarregaDepois)
{
    Clube c;
    c.abrir();
    const int antes = c.cargas();
    // A panel over the screen: the tick does nothing.
    [[maybe_unused]] auto painel = abrirPainel(c.tela, [] { return new QWidget; });
    processar();
    // The clock is the scene's own, so fifteen seconds pass at once. The same step does start a
    // load in the next test, so an unchanged count here means that the tick was skipped.
    c.relogio.relogio.avancar(std::chrono::seconds(15));
    processar();
    EXPECT_EQ(c.cargas(), antes);
    c.nav.desempilhar();
    processar();
    // An action under way: ticks do nothing; it reloads once when it ends.
    c.amb.srv.responder("POST", "/clubes/sair", R::json(200, { { "ok", true } }).reter());
    std::optional<bool> fim;
    [[maybe_unused]] auto g = guardar(c.tela->acao([&c] { return Clubes(c.amb.api).sair(); }), &fim);
    ASSERT_TRUE(c.amb.srv.esperarRetidas(1));
    EXPECT_FALSE(c.achar<AlvoToque>(QStringLiteral("clube-sair"))->temAcao()) << "controls are off while an action runs";
    c.relogio.relogio.avancar(std::chrono::seconds(15));
    processar();
    EXPECT_EQ(c.cargas(), antes);
    c.amb.srv.liberar();
    // The action's end and the end of its reload are separate moments; the count is right only
    // after both.
    ASSERT_TRUE(ate([&] { return fim.has_value() && !c.tela->recarregando(); }));
    EXPECT_EQ(c.cargas(), antes + 1);
}

// Follows the reload through the background, another page on top and the removal of the screen in
// the middle of a load.
TEST(TelaClubes, TiquesSoEmPrimeiroPlanoNoTopoEEnquantoExiste)
{
    Clube c;
    c.abrir();
    const int antes = c.cargas();
    const auto tique = [&c] {
        c.relogio.relogio.avancar(std::chrono::seconds(15));
        processar();
    };
    // In the background: nothing; back in front: the next tick loads.
    emit qApp->applicationStateChanged(Qt::ApplicationInactive);
    tique();
    emit qApp->applicationStateChanged(Qt::ApplicationHidden);
    tique();
    EXPECT_EQ(c.cargas(), antes);
    emit qApp->applicationStateChanged(Qt::ApplicationActive);
    tique();
    // Exactly one more load: the two ticks spent in the background are not made up for on return.
    ASSERT_TRUE(ate([&] { return c.cargas() == antes + 1 && !c.tela->recarregando(); }));
    // Under another page: nothing.
    c.nav.empilhar(new Rota(QStringLiteral("outra"), new QWidget));
    processar();
    tique();
    EXPECT_EQ(c.cargas(), antes + 1);
    c.nav.desempilhar();
    processar();
    // Removed while a load waits: its reply lands on nothing, and no tick follows.
    c.amb.srv.responder("GET", "/clubes/ranking", R::json(200, { { "lista", Json::array() } }).reter());
    tique();
    ASSERT_TRUE(c.amb.srv.esperarRetidas(1));
    // Taking the page off may or may not destroy the screen. The guarded pointer covers both: if
    // the screen is already gone it is null, and deleting null does nothing.
    QPointer<TelaClubes> tela = c.tela;
    c.nav.desempilhar();
    delete tela.data();
    // Released only after the screen is gone, so that the reply comes back to a load without an
    // owner.
    c.amb.srv.liberar();
    processar();
    const int depois = c.cargas();
    for (int i = 0; i < 3; ++i)
        tique();
    EXPECT_EQ(c.cargas(), depois);
    // A last change of state with no screen left, to show that nothing still listens on its
    // behalf.
    emit qApp->applicationStateChanged(Qt::ApplicationActive);
    processar();
}

// The reload that an action asks for must neither be lost nor run alongside a load already open.
// It waits and then runs once.
TEST(TelaClubes, AcaoDuranteCargaRecarregaDepoisDela)
{
    Clube c;
    c.abrir();
    const int antes = c.cargas();
    c.amb.srv.responder("GET", "/clubes/ranking", R::json(200, { { "lista", Json::array() } }).reter());
    // This load has its clubs and waits for the ranking, so it already counts as one of the two
    // loads expected.
    [[maybe_unused]] auto carga = c.tela->carregar();
    ASSERT_TRUE(c.amb.srv.esperarRetidas(1));
    c.amb.srv.responder("POST", "/clubes/sair", R::json(200, { { "ok", true } }));
    std::optional<bool> fim;
    [[maybe_unused]] auto g = guardar(c.tela->acao([&c] { return Clubes(c.amb.api).sair(); }), &fim);
    // The action ends while the load is still held, so it does not wait for that load to finish.
    ASSERT_TRUE(ate([&] { return fim.has_value(); }));
    // The answer is replaced before the release; otherwise the load that follows would be held as
    // well and the wait below would fail.
    c.amb.srv.responder("GET", "/clubes/ranking", R::json(200, { { "lista", Json::array() } }));
    c.amb.srv.liberar();
    ASSERT_TRUE(ate([&] { return c.cargas() == antes + 2 && !c.tela->recarregando(); }));
    // One more round, so that a third load started by mistake would be in the count.
    processar();
    EXPECT_EQ(c.cargas(), antes + 2) << "the load asked for by the action runs after the one under way";
}

// A player whose club is closed to them still needs a way out: the error view itself offers the
// leave button, and a normal load follows once they have left.
TEST(TelaClubes, SoAmigosMostraSairEBuscaVaiComMais)
{
    Clube c;
    c.amb.srv.responder("GET", "/clubes", R::json(403, { { "codigo", "clube_so_amigos" } }));
    c.amb.srv.responder("POST", "/clubes/sair", R::json(200, { { "ok", true } }));
    // Made by hand instead of through abrir, which waits for a summary that a 403 does not bring.
    c.tela = new TelaClubes(c.jogo);
    c.nav.empilhar(new Rota(QStringLiteral("TelaClubes"), c.tela));
    ASSERT_TRUE(ate([&] { return c.achar(QStringLiteral("clubes-erro-sair")) != nullptr; }));
    c.foto(QStringLiteral("clubes_erro_sair"));
    c.achar<AlvoToque>(QStringLiteral("clubes-erro-sair"))->tocar();
    ASSERT_TRUE(ate([&] { return c.achar(QStringLiteral("confirmar-sim")) != nullptr; }));
    processar();
    // The reload after leaving may come within the same turn as the leave's reply.
    c.amb.srv.responder("GET", "/clubes", R::json(200, resumoLider()));
    c.achar<AlvoToque>(QStringLiteral("confirmar-sim"))->tocar();
    ASSERT_TRUE(ate([&] { return c.pedidos("POST", QStringLiteral("/clubes/sair")).size() == 1; }));
    // Leaving names no club: the body is an empty object.
    EXPECT_EQ(c.pedidos("POST", QStringLiteral("/clubes/sair"))[0].json(), Json::object());

    ASSERT_TRUE(ate([&] { return !c.tela->recarregando() && c.tela->resumo().has_value(); }));
    c.tela->definirBusca(QStringLiteral("a b"));
    esperar(c.tela->carregar());
    // The last request is the one to read, since the earlier loads in the log went out without the
    // search text.
    EXPECT_EQ(c.pedidos("GET", QStringLiteral("/clubes")).last().consulta, QStringLiteral("q=a+b"));
}

// Covers the staff tab: it opens on the permissions sent by the server, an edit sends the whole
// form, and dissolving sends much less.
TEST(TelaClubes, EquipeVeListaEForm)
{
    Clube c(resumoLider(), Json { { "id", "eu" }, { "papel_admin", "gm" } });
    c.amb.srv.responder("GET", "/admin/eu", R::json(200, { { "pode", { { "clubes", true }, { "clubes_editar", true } } } }));
    // The emblem "x" is unlike the ones used in the other clubs here, and the edit below has to
    // send it back untouched.
    c.amb.srv.responder("GET", "/admin/clubes", R::json(200, { { "lista", Json::array({ { { "id", "c9" }, { "tag", "OLD" }, { "nome", "Antigos" }, { "tamanho", 30 }, { "emblema", "x" } } }) } }));
    c.abrir();
    // The permissions are a reply of their own, outside the load that abrir waits for, so the tab
    // is opened only after they arrive.
    ASSERT_TRUE(ate([&] { return c.tela->podeVerClubes(); }));
    c.tela->trocarAba(3);
    ASSERT_TRUE(ate([&] { return c.achar(QStringLiteral("clube-admin-c9")) != nullptr; }));
    c.foto(QStringLiteral("clubes_equipe"));
    c.achar<AlvoToque>(QStringLiteral("clube-admin-c9"))->tocar();
    ASSERT_TRUE(ate([&] { return c.achar(QStringLiteral("clube-form-dissolver")) != nullptr; }));
    EXPECT_EQ(c.achar<CampoTarvix>(QStringLiteral("clube-form-nome"))->texto(), QStringLiteral("Antigos"));
    // The staff edit sends the club's id and the trimmed reason; dissolving asks first.
    c.amb.srv.responder("POST", "/admin/clubes/alterar", R::json(200, { { "ok", true } }));
    c.achar<CampoTarvix>(QStringLiteral("clube-form-tag"))->definirTexto(QStringLiteral(" NEW "));
    c.achar<CampoTarvix>(QStringLiteral("clube-form-motivo"))->definirTexto(QStringLiteral("  nome ofensivo "));
    c.achar<AlvoToque>(QStringLiteral("clube-form-confirmar"))->tocar();
    ASSERT_TRUE(ate([&] { return c.pedidos("POST", QStringLiteral("/admin/clubes/alterar")).size() == 1 && !c.tela->enviando(); }));
    // Only the tag and the reason were typed; the name and the emblem are sent as they were
    // loaded. The spaces around "NEW" and around the reason are gone.
    EXPECT_EQ(c.pedidos("POST", QStringLiteral("/admin/clubes/alterar"))[0].json(),
        (Json { { "nome", "Antigos" }, { "tag", "NEW" }, { "emblema", "x" }, { "clube", "c9" }, { "motivo", "nome ofensivo" } }));
    // Three conditions together: the load has ended, the form is closed and the row is back. A tap
    // made sooner could land on a row about to be replaced.
    ASSERT_TRUE(ate([&] {
        processar(1);
        return !c.tela->recarregando() && !c.achar(QStringLiteral("clube-form")) && c.achar(QStringLiteral("clube-admin-c9")) != nullptr;
    }));
    c.achar<AlvoToque>(QStringLiteral("clube-admin-c9"))->tocar();
    ASSERT_TRUE(ate([&] { return c.achar(QStringLiteral("clube-form-dissolver")) != nullptr; }));
    c.achar<CampoTarvix>(QStringLiteral("clube-form-motivo"))->definirTexto(QStringLiteral(" fim "));
    c.achar<AlvoToque>(QStringLiteral("clube-form-dissolver"))->tocar();
    ASSERT_TRUE(ate([&] { return c.achar(QStringLiteral("confirmar-sim")) != nullptr; }));
    processar();
    c.achar<AlvoToque>(QStringLiteral("confirmar-sim"))->tocar();
    ASSERT_TRUE(ate([&] { return c.pedidos("POST", QStringLiteral("/admin/clubes/alterar")).size() == 2; }));
    // The name, tag and emblem are left out when dissolving. The flag takes their place, next to
    // the club and the trimmed reason.
    EXPECT_EQ(c.pedidos("POST", QStringLiteral("/admin/clubes/alterar"))[1].json(), (Json { { "clube", "c9" }, { "motivo", "fim" }, { "dissolver", true } }));
}

// A leader assigning a role by mouse: the confirmation is titled with the button's own label,
// the role filled in ("Definir: Oficial"), and confirming sends the role.
TEST(TelaClubes, ConfirmarPapelComOPapelNoTitulo)
{
    Clube c;
    c.amb.srv.responder("POST", "/clubes/papel", R::json(200, { { "ok", true } }));
    c.abrir();
    clicarComMouse(c.achar(QStringLiteral("clube-membro-m1")));
    ASSERT_TRUE(ate([&] { return c.achar(QStringLiteral("clube-membro-papel-oficial")) != nullptr; }));
    clicarComMouse(c.achar(QStringLiteral("clube-membro-papel-oficial")));
    ASSERT_TRUE(ate([&] { return c.achar(QStringLiteral("confirmar-sim")) != nullptr; }));
    processar();
    // Only headers that would be seen with the page shown are collected. Exactly one must remain,
    // so the title checked belongs to the confirmation and not to a panel beneath it.
    QStringList titulos;
    for (CabecalhoPainel* cab : c.nav.findChildren<CabecalhoPainel*>())
        if (cab->isVisibleTo(&c.nav))
            titulos << cab->rotulo()->texto();
    ASSERT_EQ(titulos.size(), 1);
    // Compared in lower case, so the test depends on the words and not on how the header writes
    // its capitals.
    EXPECT_EQ(titulos.front().toLower(), QStringLiteral("definir: oficial"));
    c.foto(QStringLiteral("clubes_confirmar_papel"));
    clicarComMouse(c.achar(QStringLiteral("confirmar-sim")));
    ASSERT_TRUE(ate([&] { return !c.amb.srv.pedidosPara("POST", QStringLiteral("/clubes/papel")).isEmpty(); }));
    EXPECT_EQ(c.amb.srv.pedidosPara("POST", QStringLiteral("/clubes/papel")).front().json(), Json({ { "jogador", "m1" }, { "papel", "oficial" } }));
}

// Replies of thousands of clubs: each tab's list keeps its cap and makes only the rows near the
// view, the rest as it scrolls.
TEST(TelaClubes, ListasLongasFazemSoAsLinhasVistas)
{
    // Serves the search, ranking and staff lists alike. Ids are unique, tags repeat after T99 to
    // stay short, and wins fall from n to 1 so that the ranking arrives in order.
    const auto clubes = [](int n) {
        Json l = Json::array();
        for (int i = 0; i < n; ++i)
            l.push_back({ { "id", "k" + std::to_string(i) }, { "tag", "T" + std::to_string(i % 100) }, { "nome", "Clube " + std::to_string(i) }, { "tamanho", 5 }, { "vitorias", n - i } });
        return l;
    };
    Json resumo = resumoLider();
    resumo["lista"] = clubes(3'000);
    // The three members are replaced by 300 plain ones. The viewer is no longer among them, but
    // the club's own "papel" still says leader.
    resumo["clube"]["membros"] = Json::array();
    for (int i = 0; i < 300; ++i)
        resumo["clube"]["membros"].push_back(membro(("m" + std::to_string(i)).c_str(), "Membro", "membro"));
    resumo["entradas"] = Json::array();
    for (int i = 0; i < 1'000; ++i)
        resumo["entradas"].push_back({ { "id", "c1" }, { "tag", "TVX" }, { "nome", "Vanguarda" }, { "jogador", "p" + std::to_string(i) }, { "jogador_nome", "Pietra" }, { "tipo", "pedido" } });
    Clube c(resumo, Json { { "id", "eu" }, { "papel_admin", "gm" } });
    // Replaces the short ranking set by the constructor, and must come before abrir makes the
    // screen read it.
    c.amb.srv.responder("GET", "/clubes/ranking", R::json(200, { { "lista", clubes(3'000) } }));
    // Only viewing is granted here, which is enough for the staff tab to open and list the clubs.
    c.amb.srv.responder("GET", "/admin/eu", R::json(200, { { "pode", { { "clubes", true } } } }));
    c.amb.srv.responder("GET", "/admin/clubes", R::json(200, { { "lista", clubes(3'000) } }));
    c.nav.resize(1280, 720);
    c.abrir();
    ASSERT_TRUE(ate([&] { return c.tela->podeVerClubes(); }));
    struct Caso {
        int aba;
        const char* lista;
        int total; // the cap, plus the rows that are not clubs
    };
    // The first tab puts two capped lists, members and entries, in a single scrolling list, so its
    // total adds both caps. The other tabs have one cap each.
    const Caso casos[] = {
        { 0, "clubes-meu", 4 + int(Clubes::maximoMembros) + 1 + int(Clubes::maximoEntradas) },
        { 1, "clubes-achados", int(Clubes::maximoClubes) },
        { 2, "clubes-ranking", 1 + int(Clubes::maximoClubes) },
        { 3, "clubes-admin", int(Clubes::maximoClubesAdmin) },
    };
    for (const Caso& k : casos) {
        c.tela->trocarAba(k.aba);
        // A tab's load rebuilds the screen: the list is taken once it has settled.
        const auto lista = [&] { return c.achar<ListaPreguicosa>(QString::fromLatin1(k.lista)); };
        ASSERT_TRUE(ate([&] { return lista() && lista()->total() == k.total && !c.tela->recarregando(); })) << k.lista;
        processar(3);
        ASSERT_TRUE(lista()) << k.lista;
        EXPECT_LE(lista()->feitas(), 60) << k.lista;
        // The limit of 60 alone would prove little for a list whose cap is close to it; this shows
        // that some rows are still unmade.
        EXPECT_LT(lista()->feitas(), lista()->total()) << k.lista;
        // The list is looked up on each turn and may be missing for a moment if the screen is
        // rebuilt, so it is tested before use. As in the other long lists, 100 turns are the
        // limit.
        for (int i = 0; i < 100 && lista() && lista()->feitas() < lista()->total(); ++i) {
            lista()->verticalScrollBar()->setValue(lista()->verticalScrollBar()->maximum());
            processar(2);
        }
        ASSERT_TRUE(lista()) << k.lista;
        // After scrolling, every row up to the cap has been made, so the rows left out earlier
        // were only postponed.
        EXPECT_EQ(lista()->feitas(), lista()->total()) << k.lista;
    }
}
