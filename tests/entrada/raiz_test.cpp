// The root against the scripted fake API server: which base screen a state shows, sign-out from
// any depth, Escape, push taps and frame telemetry.
#include "src/app/raiz.h"

#include "tests/entrada/apoio_raiz.h"

#include "plataforma/navegador.h"
#include "plataforma/preferencias.h"
#include "plataforma/relogio.h"
#include "sim/src/simulacao.h"
#include "src/casa/vinheta.h"
#include "src/estado/estado.h"
#include "src/l10n/i18n_central.h"
#include "src/navegacao/navegacao.h"
#include "src/partida/sessao/estado_cliente.h"
#include "src/partida/sessao/fonte_local.h"
#include "src/rede/api.h"
#include "src/telas/entrada/abertura.h"
#include "src/telas/entrada/registro_entrada.h"
#include "src/telas/lobby/registro.h"
#include "src/widgets/pacotes/registro_pacotes.h"
#include "src/telas/partida/jogo_tela.h"
#include "tests/apoio/esperar.h"
#include "tests/apoio/pontes_falsas.h"
#include "tests/apoio/servidor_http_falso.h"
#include "tests/apoio/tela_provisoria.h"
#include "tests/partida/config_treino.h"
#include "tests/partida/treino_na_tela.h"
#include "tests/apoio/laco.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QTest>

#include <gmock/gmock.h>

namespace {

using namespace std::chrono_literals;
using R = ServidorHttpFalso;

// Builds a minimal signed-in state: one profile and two balances. Only the profile id can vary, so
// two calls with different ids give states that differ in nothing else.
Json estadoDe(const char* id = "p1")
{
    Json e = Json::object();
    e["perfil"] = { { "id", id }, { "nome", "Ana" }, { "nivel", 7 } };
    e["moedas"] = { { "prismas", 120 }, { "lumens", 3400 } };
    return e;
}

// Fixture for the root tests. The base class is built first from the state document, then the body
// fills the screen registries, and only then is the root mounted: the splash is expected as the
// base right after construction, so its screen has to be registered by that time.
class RaizTeste : public ::testing::Test, protected RaizBase {
protected:
    RaizTeste()
        : RaizBase(estadoDe())
    {
        registrarTelasEntrada();
        registrarTelasPacotes();
        registrarTelasLobby();
        // This reset is a static call on something that outlives the fixture, so it runs before
        // each mount to give every test the same starting point, whatever test ran before it in
        // the process.
        VinhetaDaCasa::reiniciarExecucao();
        montarRaiz();
    }
    void entrar() { entrarComoConvidado(); }
    QString topo() const { return raiz->navegador()->topo()->nome(); }
};

TEST_F(RaizTeste, BaseSegueOEstado)
{
    // Nothing has been started yet, so the splash is the base. The sign-in is expected only after
    // the intro is reported over, the start has been awaited and the event loop has run.
    EXPECT_EQ(raiz->base(), QStringLiteral("Abertura"));
    jogo->fimDaIntro();
    esperar(jogo->iniciar());
    processar();
    EXPECT_EQ(raiz->base(), QStringLiteral("TelaEntrada"));
    entrar();
    EXPECT_EQ(raiz->base(), QStringLiteral("Lobby"));
    // The lobby takes the place of the sign-in instead of being stacked on it: a depth of 2 here
    // would leave the old base under the new one.
    EXPECT_EQ(raiz->navegador()->profundidade(), 1);

    // A fair-play block and then a conduct block: the conduct screen wins.
    srv.enfileirar("GET", "/estado", R::bruta(423, R"({"jogoLimpo": {"acao": "banida"}})", "application/json"));
    // The 423 reply may surface as an exception from the refresh. It is swallowed because the test
    // judges the block by the base screen, not by how the call ends.
    try {
        esperar(jogo->atualizar());
    } catch (...) {
    }
    processar();
    EXPECT_EQ(raiz->base(), QStringLiteral("TelaContaBloqueada"));
    srv.enfileirar("GET", "/estado", R::bruta(423, R"({"conduta_auto": {"pode_jogar": false, "casos": 2}})", "application/json"));
    try {
        esperar(jogo->atualizar());
    } catch (...) {
    }
    processar();
    // The fair-play block has to be still present here. Without this check the conduct screen
    // could show merely because the second reply cleared the first block, and the priority between
    // the two would go untested.
    ASSERT_TRUE(jogo->bloqueioJogoLimpo().has_value());
    EXPECT_EQ(raiz->base(), QStringLiteral("TelaCondutaAuto"));
}

TEST_F(RaizTeste, CadaInicioConstroiUmaAberturaEAvancaACenaUmaVez)
{
    // The splash marks its intro as pending while it is built; a second splash built from that
    // notice moved the scene counter twice per start, so every other scene never showed.
    processar();
    // Read as an optional, so a counter that was never written is told apart from one holding 0.
    const auto cena = [] { return Preferencias::instancia().inteiro(QStringLiteral("tx_cena_abertura")); };
    // The first splash leaves the counter at 0 and the next start leaves it at 1. With two
    // advances per start the values would be 1 and then 3, so both checks would fail.
    EXPECT_EQ(cena(), std::optional<qint64>(0));
    EXPECT_EQ(raiz->navegador()->profundidade(), 1);
    EXPECT_EQ(raiz->findChildren<Abertura*>().size(), 1);

    // The next start: the intro is pending again from the splash's own construction.
    jogo->fimDaIntro();
    // Only the root is destroyed. The game object and the preferences stay, so the counter stored
    // by the first splash is what the second one advances from.
    raiz.reset();
    montarRaiz();
    processar();
    EXPECT_EQ(cena(), std::optional<qint64>(1));
    EXPECT_EQ(raiz->findChildren<Abertura*>().size(), 1);
}

TEST_F(RaizTeste, SairDeQualquerProfundidadeVoltaAEntrada)
{
    entrar();
    ASSERT_EQ(raiz->base(), QStringLiteral("Lobby"));
    auto* nav = raiz->navegador();
    nav->empilhar(new Rota(QStringLiteral("Loja"), new QWidget));
    nav->empilhar(new Rota(QStringLiteral("Dialogo"), new QWidget, Rota::Tipo::Modal));
    processar();
    // The depth includes the base: lobby, shop page and dialog make 3. It is read from the root's
    // observable value here and again after sign-out, so that value must follow the navigator both
    // up and down.
    EXPECT_EQ(raiz->profundidade().valor(), 3);
    esperar(jogo->sair());
    processar();
    EXPECT_EQ(nav->profundidade(), 1);
    EXPECT_EQ(topo(), QStringLiteral("TelaEntrada"));
    EXPECT_EQ(raiz->profundidade().valor(), 1);
}

TEST_F(RaizTeste, EscapeEmPartidaNaoDesempilhaAPagina)
{
    entrar();
    auto* nav = raiz->navegador();
    nav->empilhar(new Rota(QStringLiteral("Loja"), new QWidget));
    // The top route is looked up at each press, so the key goes to whatever is on top at that
    // moment: the page, the dialog, then the page again.
    const auto escape = [&] {
        QKeyEvent e(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(nav->topo()->conteudo(), &e);
    };
    // With the match flag set, Escape leaves the lobby and the page in place (depth 2). The dialog
    // added next takes it to 3 and Escape back to 2; once the flag is cleared, the same key pops
    // the page and leaves 1.
    jogo->entrouEmPartida();
    escape();
    EXPECT_EQ(nav->profundidade(), 2);
    // A dialog over the match still closes.
    nav->empilhar(new Rota(QStringLiteral("Dialogo"), new QWidget, Rota::Tipo::Modal));
    escape();
    EXPECT_EQ(nav->profundidade(), 2);
    jogo->saiuDaPartida();
    escape();
    EXPECT_EQ(nav->profundidade(), 1);
}

// Escape in a training match, through the root: it closes the open panels, else opens the
// in-match menu; Escape again closes the menu's panel and the match goes on.
TEST_F(RaizTeste, EscapeEmPartidaFechaPaineisOuAbreOMenu)
{
    entrar();
    const sim::ConfigPartida cfg = configTreinoAegis(7, { 0, 5 });
    const Json roster = rosterDaConfig(cfg);
    sim::Simulacao partida(cfg);
    FonteLocal fonte(partida, roster);
    EstadoCliente estado(sim::arenaVale(), ConfigControles {}, 0, 0, JogadorSala::lerLista(roster), TP(QStringLiteral("pt")));
    auto* nav = raiz->navegador();
    auto* tela = new JogoTela(fonte, estado, false, QStringLiteral("treino"), QStringLiteral("aegis"), false, nullptr, true);
    nav->empilhar(new Rota(QStringLiteral("TreinoTela"), tela));
    // The match screen is pushed by hand, so the flag has to be raised by hand too.
    jogo->entrouEmPartida();
    processar();
    const auto escape = [&] {
        QKeyEvent e(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(tela, &e);
        processar();
    };
    struct Caso {
        const char* painel;
        PainelPartida aberto;
    };
    // One press must do one thing: close the open panel without also opening the menu or popping
    // the screen. The depth therefore stays at 2, lobby plus match, for every panel.
    for (const Caso c : { Caso { "loja", PainelPartida::loja }, Caso { "chat", PainelPartida::chat }, Caso { "placar", PainelPartida::placar } }) {
        SCOPED_TRACE(c.painel);
        tela->definirPainel(c.aberto, true);
        tela->reconstruir();
        escape();
        EXPECT_FALSE(tela->aberto(c.aberto));
        EXPECT_FALSE(tela->menuAberto());
        EXPECT_EQ(nav->profundidade(), 2);
    }
    // Nothing open: the menu pauses the match and shows its panel over it.
    escape();
    EXPECT_TRUE(tela->menuAberto());
    // The menu flag is checked at once, but its route is waited for, since it reaches the
    // navigator through later turns of the event loop.
    ASSERT_TRUE(ate([&] { return nav->profundidade() == 3; }));
    EXPECT_EQ(nav->topo()->nome(), QStringLiteral("config-partida"));
    QKeyEvent e(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // This press goes to the menu's own content, not to the match screen as the helper above does,
    // because the menu is now the top route.
    QApplication::sendEvent(nav->topo()->conteudo(), &e);
    ASSERT_TRUE(ate([&] { return !tela->menuAberto(); }));
    EXPECT_EQ(nav->profundidade(), 2);
    EXPECT_EQ(nav->topo()->conteudo(), tela);
    // The screen goes before the source and the state it reads.
    QPointer<JogoTela> guarda(tela);
    nav->desempilhar();
    // Popping the route may only schedule the deletion, and Qt can hold deferred deletes back
    // while a test function is still running. They are flushed by hand until the guarded pointer
    // turns null.
    ASSERT_TRUE(ate([&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return !guarda;
    }));
    jogo->saiuDaPartida();
}

TEST_F(RaizTeste, ToqueDeCorreioComIdNaoNumerico)
{
    // The mail screen lives in another suite: the double shows what the tap opened it with.
    TelasProvisorias correio({ QStringLiteral("TelaCorreio") });
    // Signed out: nothing opens.
    raiz->rotearToque({ { QStringLiteral("link"), QStringLiteral("correio") }, { QStringLiteral("mailId"), QStringLiteral("12") } });
    // Runs the loop before checking the depth, so that a screen opened late would be noticed.
    processar();
    EXPECT_EQ(raiz->navegador()->profundidade(), 1);
    entrar();
    // A mail id that is not a number does not block the tap: the mail screen still opens, but the
    // bad value must not be among its arguments.
    raiz->rotearToque({ { QStringLiteral("link"), QStringLiteral("correio") }, { QStringLiteral("mailId"), QStringLiteral("doze") } });
    ASSERT_TRUE(ate([&] { return raiz->navegador()->profundidade() == 2; }));
    QWidget* tela = raiz->navegador()->topo()->conteudo();
    EXPECT_EQ(topo(), QStringLiteral("TelaCorreio"));
    auto* args = tela->findChild<QLabel*>(QStringLiteral("provisoria-argumentos"));
    ASSERT_TRUE(args);
    EXPECT_FALSE(args->text().contains(QStringLiteral("doze")));
    raiz->navegador()->desempilhar();
    // The counterpart with a numeric id. It shows that the double does print an id it receives,
    // which gives the earlier check for absence its meaning.
    raiz->rotearToque({ { QStringLiteral("link"), QStringLiteral("correio") }, { QStringLiteral("mailId"), QStringLiteral("12") } });
    ASSERT_TRUE(ate([&] { return raiz->navegador()->profundidade() == 2; }));
    args = raiz->navegador()->topo()->conteudo()->findChild<QLabel*>(QStringLiteral("provisoria-argumentos"));
    ASSERT_TRUE(args);
    EXPECT_TRUE(args->text().contains(QStringLiteral("12")));
}

TEST_F(RaizTeste, TelemetriaSoComSessao)
{
    TarvixApp::enviarTelemetria(*jogo, { { "fps", 60 } }, raiz.get());
    processar();
    EXPECT_EQ(srv.pedidosPara("POST", QStringLiteral("/telemetria/quadros")).size(), 0);
    entrar();
    TarvixApp::enviarTelemetria(*jogo, { { "fps", 60 } }, raiz.get());
    // The target is counted from the requests already logged, as the sign-in has made its own. The
    // wait below then looks for the telemetry path itself.
    ASSERT_TRUE(srv.esperarPedidos(int(srv.pedidos().size()) + 1));
    ASSERT_TRUE(ate([&] { return srv.pedidosPara("POST", QStringLiteral("/telemetria/quadros")).size() == 1; }));
    const Json corpo = srv.pedidosPara("POST", QStringLiteral("/telemetria/quadros"))[0].json();
    EXPECT_EQ(json::inteiroOu(corpo, "fps", 0), 60);
    // The caller passed only the frame rate; the platform and screen fields were added on the way
    // out.
    EXPECT_EQ(json::texto(corpo, "plataforma"), "macOS");
    EXPECT_THAT(json::texto(corpo, "tela"), ::testing::MatchesRegex("[0-9]+x[0-9]+@[0-9]+\\.[0-9]"));
}

} // namespace
