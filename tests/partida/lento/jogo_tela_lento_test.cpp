// A whole local training match played through the match screen: a capture match on "gelo" with
// the target at its minimum, walked to by right clicks and a controller stick, under the manual
// clock and a hand-driven frame ticker, until the own team wins.
#include "plataforma/canais.h"
#include "plataforma/nomes_canais.h"
#include "plataforma/relogio.h"
#include "plataforma/ticker.h"
#include "sim/src/config_partida.h"
#include "sim/src/partida.h"
#include "sim/src/simulacao.h"
#include "src/partida/sessao/estado_cliente.h"
#include "src/telas/partida/fluxo_partida.h"
#include "src/partida/sessao/fonte_local.h"
#include "src/telas/partida/entrada_partida.h"
#include "src/telas/partida/jogo_tela.h"
#include "src/partida/mundo/som_partida.h"
#include "tests/apoio/laco.h"
#include "tests/apoio/pontes_falsas.h"
#include "tests/apoio/saida.h"
#include "ui/kit/botao.h"

#include <QMouseEvent>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QWidget>

#include <gtest/gtest.h>

using std::chrono::milliseconds;

namespace {

// Each quadro() advances the manual clock, runs the event loop and then hands the screen its frame
// time. Messages from the simulation reach EstadoCliente through FonteLocal, and the screen draws
// from that state. Stick events go in through the controls channel and clicks straight to the
// world layer, so the hero moves by the same input path as a player's. The loop stops when the
// client state has its end, and the test then compares the simulation, the screen, the recorded
// sounds and the saiu signal.
TEST(PartidaInteira, CapturaNoGeloAteAVitoria)
{
    PreferenciasFalsas prefs;
    RelogioManualEscopo relogio;
    sim::ConfigPartida c;
    c.arena = sim::arenaGelo();
    c.modo = "captura";
    c.treino = true;
    c.seed = 5;
    c.balanceamento.captura_alvo = 120; // the lowest target the balance data allows
    sim::JogadorCfg eu;
    eu.slot = 0;
    eu.time = 0;
    eu.nome = "Eu";
    eu.heroi = "aegis";
    c.jogadores.push_back(eu);
    sim::Simulacao partida(c);
    // Repeats slot, team, hero and name from the config above; the simulation reads one and the
    // client state the other, so change both together.
    const Json roster = Json::array({ Json { { "slot", 0 }, { "time", 0 }, { "heroi", "aegis" }, { "nome", "Eu" } } });
    FonteLocal fonte(partida, roster);
    EstadoCliente estado(sim::arenaGelo(), ConfigControles {}, 0, 0, JogadorSala::lerLista(roster), TP("pt"));
    QObject dono;
    // A message that makes receber throw ErroMensagem is dropped and the match goes on; another
    // type of exception would not be caught here.
    fonte.mensagens().escutar(&dono, [&estado](const Json& m) {
        try {
            estado.receber(m);
        } catch (const ErroMensagem&) {
        }
    });
    // The sound service as a recorder: which effects the match asked for.
    QStringList efeitos;
    SomPartida::saida().efeito = [&efeitos](const QString& arquivo, double, bool) { efeitos << arquivo; };
    SomPartida::saida().podeTocar = [] { return true; };
    SomPartida::saida().volumeEfeitos = [] { return 1.0; };
    // The hooks outlive this test and hold a reference to the local efeitos. The guard is declared
    // after that list and before the window, so the window is destroyed first, then the hooks are
    // restored, then the list goes.
    const auto restaurar = qScopeGuard([] { SomPartida::saida() = SomPartida::saidaPadrao(); });
    QWidget janela;
    janela.setLocale(QLocale(QStringLiteral("pt")));
    TickerQuadros::de(&janela)->definirManual(true);
    // The window owns the screen. Since fonte and estado are declared before the window, they are
    // still alive when it deletes the screen.
    auto* tela = new JogoTela(fonte, estado, false, QStringLiteral("treino"), QStringLiteral("aegis"), false, nullptr, true, &janela);
    tela->definirHzTela(60.0);
    janela.resize(1280, 720);
    tela->resize(1280, 720);
    janela.show();
    QSignalSpy saiu(tela, &JogoTela::saiu);
    QWidget* mundo = tela->camada(QStringLiteral("camada-mundo"));

    // Frame time in microseconds, separate from the manual clock: 16,667 here against 17 ms there,
    // so the clock gains 333 µs per frame.
    std::int64_t t = 0;
    const auto quadro = [&] {
        relogio.relogio.avancar(milliseconds(17));
        processar(1);
        t += 16'667;
        tela->aoQuadro(t);
    };
    const QPointF santuario(1500, 1400);
    const auto cliqueNoSantuario = [&] {
        // The screen point of the shrine under the present camera.
        const QPointF tela0(640, 360);
        // World to screen: the offset from the camera times the zoom, added to the window centre.
        // With the camera at (1000, 1400) and a total scale of 0.5, the shrine lands at (890,
        // 360).
        const QPointF p = tela0 + (santuario - QPointF(tela->camera().x(), tela->camera().y())) * tela->camera().escala() * tela->escalaUltAgora();
        // A shrine outside the view is clicked at the nearest point 20 px inside the window: x =
        // 2140 becomes 1260. The hero then walks roughly that way, and a later click corrects the
        // course.
        const QPointF dentro(std::clamp(p.x(), 20.0, 1260.0), std::clamp(p.y(), 20.0, 700.0));
        QMouseEvent e(QEvent::MouseButtonPress, dentro, dentro, Qt::RightButton, Qt::RightButton, Qt::NoModifier);
        QCoreApplication::sendEvent(mundo, &e);
    };

    // A nudge on the stick first, then walking by clicks until the hero stands on the shrine.
    CanalEventos(canais::controlesEventos).emitir(QVariantMap { { "tipo", "eixo" }, { "id", 1 }, { "eixo", "leftx" }, { "valor", 0.6 } });
    for (int i = 0; i < 30; ++i)
        quadro();
    // The stick goes back to zero before the clicks start, so that the two inputs do not pull
    // against each other.
    CanalEventos(canais::controlesEventos).emitir(QVariantMap { { "tipo", "eixo" }, { "id", 1 }, { "eixo", "leftx" }, { "valor", 0.0 } });
    int quadros = 0;
    // The cap is 24,000 frames, or 408 s on the manual clock, so a match that never ends fails at
    // the assert below instead of hanging.
    while (!estado.fim && quadros < 60 * 400) {
        const UnidadeR* meu = estado.ultimoMeu();
        // Clicks again just when no destination is pending and the hero is over 120 units away. At
        // (1400, 1340) the distance is about 117, so the hero is left to stand there.
        if (meu && !tela->entrada().destino() && std::hypot(meu->x - santuario.x(), meu->y - santuario.y()) > 120)
            cliqueNoSantuario();
        quadro();
        ++quadros;
    }
    ASSERT_TRUE(estado.fim) << "no end after " << quadros << " frames; points " << partida.estado().captura.pontos[0];
    EXPECT_EQ(partida.estado().vencedor, 0);
    EXPECT_TRUE(tela->venci());
    // A few frames past the end let the screen handle it, and would also expose a victory sound
    // played again on a later frame.
    for (int i = 0; i < 5; ++i)
        quadro();
    EXPECT_TRUE(tela->fimTratado());
    EXPECT_EQ(efeitos.count(QStringLiteral("sfx_vitoria.ogg")), 1);
    EXPECT_EQ(efeitos.count(QStringLiteral("sfx_derrota.ogg")), 0);
    EXPECT_FALSE(tela->podeEntradaDesktop());
    salvarPngTeste(janela.grab().toImage(), QStringLiteral("partida"), QStringLiteral("treino_captura_vitoria"));
    // The end overlay's CONTINUE is the way out.
    auto* continuar = tela->findChild<BotaoTarvix*>(QStringLiteral("fim-continuar"));
    ASSERT_TRUE(continuar);
    ASSERT_TRUE(continuar->isVisible());
    EXPECT_EQ(saiu.size(), 0) << "the screen waits for the player";
    const QPoint centro = continuar->rect().center();
    QMouseEvent aperta(QEvent::MouseButtonPress, centro, continuar->mapToGlobal(centro), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    // The release carries NoButton because Qt reports the buttons still held after the event.
    QMouseEvent solta(QEvent::MouseButtonRelease, centro, continuar->mapToGlobal(centro), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(continuar, &aperta);
    QCoreApplication::sendEvent(continuar, &solta);
    ASSERT_EQ(saiu.size(), 1);
    const FimPartida f = saiu[0][0].value<FimPartida>();
    EXPECT_EQ(f.partidaId, "treino");
    EXPECT_FALSE(f.online);
    EXPECT_EQ(f.venceu, true);
}

} // namespace
