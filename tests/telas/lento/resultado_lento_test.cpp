// A whole local training match, then its result as the game API would serve it: two pending
// replies, then the map, shown by the result screen opened the way the lobby opens it.
#include "plataforma/navegador.h"
#include "plataforma/preferencias.h"
#include "plataforma/relogio.h"
#include "sim/src/partida.h"
#include "sim/src/placar.h"
#include "src/estado/estado.h"
#include "src/navegacao/navegacao.h"
#include "src/partida/sessao/fonte_local.h"
#include "src/rede/api.h"
#include "src/servicos/loadouts.h"
#include "src/telas/partida/fluxo_partida.h"
#include "src/telas/partida/treino_tela.h"
#include "src/telas/resultado/placar_fim.h"
#include "src/telas/resultado/tela_resultado.h"
#include "tests/apoio/esperar.h"
#include "tests/apoio/jogo_teste.h"
#include "tests/apoio/laco.h"
#include "tests/apoio/pontes_falsas.h"
#include "tests/apoio/resultado_servidor.h"
#include "tests/apoio/servidor_http_falso.h"
#include "tests/partida/apoio_treino.h"
#include "ui/kit/botao.h"
#include "ui/kit/feedback.h"

#include <QCoreApplication>
#include <QPointer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

// Plays a training match from the opening of the screen to its end, takes the simulation's own
// result when the end message passes, and serves it over a fake HTTP server to the result screen.
// The expected values come from that simulated result, since the test does not fix who wins. Time
// moves through a manual clock, and the two small coroutines here write their outcome into locals
// that the test polls. In this one the outer optional stays empty while the task runs, and an
// empty inner one means that it finished without a match end.
QCoro::Task<> guardarFim(QCoro::Task<std::optional<FimPartida>> t, std::optional<std::optional<FimPartida>>* fim)
{
    *fim = co_await std::move(t);
}

// Sets the flag only after the awaited task has finished, so a true value means the route was
// really closed. The flag must outlive the task.
QCoro::Task<> marcar(QCoro::Task<> t, bool* feito)
{
    co_await std::move(t);
    *feito = true;
}

} // namespace

TEST(ResultadoLento, TreinoAteOFimEOResultadoServidoDepoisDeDoisPendentes)
{
    PassosRapidos passos;
    Preferencias::instancia().esquecer();
    PreferenciasFalsas prefs;
    RelogioManualEscopo relogio;
    ServidorHttpFalso srv;
    srv.definirPrefixo(QStringLiteral("/tarvix/api/v1"));
    JogoDeTeste teste;
    // The API base carries the same prefix as the server, so the replies can be registered by
    // their short paths such as "/estado".
    teste.api.definirBase(srv.base() + QStringLiteral("/tarvix/api/v1"));
    teste.api.definirToken(QStringLiteral("tok"));
    teste.definirEstado({ { "perfil", { { "id", "j0" }, { "nome", "Lia" }, { "nivel", 7 } } } });
    srv.responder("GET", "/estado", ServidorHttpFalso::json(200, { { "perfil", { { "id", "j0" }, { "nome", "Lia" } } } }));
    // The registration below captures both counters by reference, so they are declared ahead of it
    // and it has to be replaced before they go out of scope.
    int vitorias = 0, derrotas = 0;
    // The results screen as the app registers it, with the outcome sound counted.
    registroTelas::registrar(QStringLiteral("TelaResultado"), [&](const PedidoTela& p) -> QWidget* {
        // Starts from the default steps and swaps only the sound, so the rest of the screen
        // behaves as it does in the app.
        TelaResultado::Passos passos = TelaResultado::passosPadrao();
        passos.tocarDesfecho = [&](bool venceu) { ++(venceu ? vitorias : derrotas); };
        return new TelaResultado(*p.jogo, p.argumentos.value(QStringLiteral("partida")).toString(), std::move(passos));
    });

    Loadouts loadouts; // outlives the window
    QWidget janela;
    auto* l = new QVBoxLayout(&janela);
    auto* nav = new Navegador;
    l->addWidget(nav);
    auto* base = new QWidget;
    nav->empilhar(new Rota(QStringLiteral("base"), base));
    janela.resize(1280, 720);
    janela.show();

    // The match, to its end.
    std::optional<std::optional<FimPartida>> fim;
    auto tarefa = guardarFim(abrirTreinoLocal(base, configDe("ruina", 2), loadouts, passos.passos()), &fim);
    // Depth 2 is the base route plus the training screen; the content of the top route can be cast
    // only once it is there.
    ASSERT_TRUE(ate([&] { return nav->profundidade() == 2; }));
    auto* treino = qobject_cast<TreinoTela*>(nav->topo()->conteudo());
    ASSERT_TRUE(treino);
    // The choice is locked before the loadout is declared ready; together they take the match out
    // of its selection phase and into "jogo".
    treino->enviarEscolha(Json { { "t", "travar" } });
    treino->enviarEscolha(Json { { "t", "pronto_loadout" } });
    ASSERT_TRUE(ate([&] { return treino->fase == QLatin1String("jogo"); }));
    Json resultadoSim;
    QObject ouvinte;
    // The result is read inside the listener because the match belongs to a screen that is gone by
    // the time the loop ends. The null check keeps the first end message if another one follows.
    treino->fonte()->mensagens().escutar(&ouvinte, [&](const Json& m) {
        if (m.value("t", "") == "fim" && resultadoSim.is_null())
            resultadoSim = sim::resultado(*treino->partida());
    });
    // Each pass of the loop moves the clock by one second, so a tempoMax() of 600 would allow 660
    // passes. The bound turns a match that never ends into a failed assertion instead of a hang.
    const int limite = int(treino->partida()->tempoMax()) + 60;
    // The screen goes with its route once the match is over, before the end is handed back.
    const QPointer<TreinoTela> viva(treino);
    for (int s = 0; s < limite && !fim; ++s) {
        relogio.relogio.avancar(1s);
        processar(6);
        // The pointer turns null when the screen is deleted. From then on the loop only keeps time
        // and events moving until the task hands back its end.
        if (!viva)
            continue;
        // The match waits on its end overlay until the player continues.
        if (auto* continuar = viva->findChild<BotaoTarvix*>(QStringLiteral("fim-continuar")); continuar && continuar->isVisible())
            continuar->tocar();
    }
    // Both levels must be filled: the task has finished, and it finished with a match end.
    ASSERT_TRUE(fim && *fim) << "the match never ended";
    ASSERT_TRUE(resultadoSim.is_object());
    ASSERT_TRUE(resultadoSim["vencedor"].is_number());

    // Its result, served after two pending replies.
    const Json mapa = resultadoDoCliente(resultadoSim, 0, QStringLiteral("treino"), QStringLiteral("ruina"));
    servirResultado(srv, QStringLiteral("treino"), mapa);
    bool fechou = false;
    auto aberto = marcar(Nav::resultado(base, teste.jogo, QStringLiteral("treino")), &fechou);
    ASSERT_TRUE(ate([&] { return nav->findChild<TelaResultado*>() != nullptr; }));
    auto* tela = nav->findChild<TelaResultado*>();
    ASSERT_TRUE(ate([&] { return tela->estado() == QLatin1String("pronto"); }));
    // Two pending replies and the one with the map make three requests; a fourth would mean that
    // polling went on after the result had arrived.
    EXPECT_EQ(srv.pedidosPara("GET", QStringLiteral("/partidas/treino/resultado")).size(), 3);
    // Either side may win, so the checks follow the served map: a win expects the counters at 1
    // and 0, a defeat at 0 and 1. Their sum of 1 also shows that the sound played once.
    const bool venceu = mapa["vitoria"].get<bool>();
    EXPECT_EQ(teste.jogo.ultimoResultado(), venceu ? QStringLiteral("vitoria") : QStringLiteral("derrota"));
    EXPECT_EQ(vitorias, venceu ? 1 : 0);
    EXPECT_EQ(derrotas, venceu ? 0 : 1);
    auto* placar = tela->findChild<PlacarFim*>();
    ASSERT_TRUE(placar);
    processar(6);
    // Rows are counted over all the columns, since the simulation lists its players without
    // splitting them by team.
    int linhas = 0;
    for (auto* c : placar->findChildren<ColunaPlacar*>())
        linhas += int(c->linhas().size());
    EXPECT_EQ(linhas, int(resultadoSim["jogadores"].size()));
    // Only bots played with the player: no honour prompt.
    relogio.relogio.avancar(TelaResultado::atrasoHonra);
    // The clock has just moved by the full honour delay, so a prompt that was due would open while
    // these events run.
    processar(6);
    EXPECT_FALSE(nav->findChild<QWidget*>(QStringLiteral("painel-honra")));

    // Closing the route lets the task started by Nav::resultado finish, which sets the flag. The
    // last outcome is kept only while the screen is open, hence the empty value checked next.
    fecharRota(tela);
    ASSERT_TRUE(ate([&] { return fechou; }));
    EXPECT_FALSE(teste.jogo.ultimoResultado());
    // Registers the screen again, because the test's factory refers to locals that end with this
    // function.
    registrarTelaResultado();
}
