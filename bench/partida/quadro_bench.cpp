// One whole frame of the match screen at 1280 x 720 on a mid-match state: the frame step, the
// HUD rebuild (every 4th frame at 60 Hz) and the world and HUD painted into an image.
#include "plataforma/relogio.h"
#include "plataforma/ticker.h"
#include "sim/src/config_partida.h"
#include "sim/src/partida.h"
#include "sim/src/simulacao.h"
#include "sim/src/retrato.h"
#include "src/partida/sessao/estado_cliente.h"
#include "src/partida/sessao/fonte_local.h"
#include "src/telas/partida/jogo_tela.h"
#include "tests/partida/config_treino.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QThreadPool>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace {

sim::ConfigPartida config() { return configTreinoAegis(3, { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9 }); }

void QuadroInteiro(benchmark::State& st)
{
    RelogioManualEscopo relogio;
    sim::Simulacao partida(config());
    Json roster = Json::array();
    for (int s = 0; s < 10; ++s)
        roster.push_back(Json { { "slot", s }, { "time", s < 5 ? 0 : 1 }, { "heroi", "aegis" } });
    FonteLocal fonte(partida, roster);
    fonte.pausado = true;
    EstadoCliente estado(sim::arenaVale(), ConfigControles {}, 0, 0, JogadorSala::lerLista(roster), TP("pt"));
    // Five minutes in: waves, fights and effects on the field.
    for (int i = 0; i < 15 * 300; ++i) {
        partida.passo();
        if (i > 15 * 300 - 8)
            estado.receber(sim::retratoPara(partida.partida(), 0));
    }
    QWidget janela;
    TickerQuadros::de(&janela)->definirManual(true);
    auto* tela = new JogoTela(fonte, estado, false, QStringLiteral("treino"), QStringLiteral("aegis"), false, nullptr, true, &janela);
    tela->definirHzTela(60.0);
    janela.resize(1280, 720);
    tela->resize(1280, 720);
    janela.show();
    QImage img(1280, 720, QImage::Format_ARGB32_Premultiplied);
    std::int64_t t = 0;
    // Warm-up, not measured: the ground tiles and other pictures drawn in the background reach
    // the screen through the event loop, as they do a few frames into a match.
    for (int i = 0; i < 30; ++i) {
        t += 16'667;
        tela->aoQuadro(t);
        QPainter p(&img);
        tela->render(&p);
        p.end();
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
    }
    std::vector<double> ms;
    for (auto _ : st) {
        const auto inicio = std::chrono::steady_clock::now();
        t += 16'667;
        tela->aoQuadro(t);
        QPainter p(&img);
        tela->render(&p);
        benchmark::DoNotOptimize(img.bits());
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - inicio).count());
    }
    // Per-frame median and 99th percentile: a hitch every so often hides in a mean.
    std::sort(ms.begin(), ms.end());
    if (!ms.empty()) {
        st.counters["mediana_ms"] = ms[ms.size() / 2];
        st.counters["p99_ms"] = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
    }
}
BENCHMARK(QuadroInteiro)->Unit(benchmark::kMillisecond)->Iterations(600);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
