// Recording vale's scene (scatter, blurs, bases) and warming its ground tiles.
#include "sim/src/dados/arenas.h"
#include "sim/src/mapa.h"
#include "src/partida/mundo/cena_arena.h"

#include <QGuiApplication>

#include <qcoro/qcorotask.h>

#include <benchmark/benchmark.h>

namespace {

// Times two stages of the same scene: the first benchmark measures forgetting and building it, the
// second only the warm-up that follows. Both forget everything at the start of each iteration, so
// no iteration starts from what the one before it left.
void gravacaoVale(benchmark::State& s)
{
    auto arena = sim::arenaVale();
    sim::Mapa mapa(arena);
    for (auto _ : s) {
        CenaArena::esquecerTudo();
        auto cena = CenaArena::de(arena, mapa, "vale");
        benchmark::DoNotOptimize(cena->desenho->tamanho());
    }
}
BENCHMARK(gravacaoVale)->Unit(benchmark::kMillisecond);

void preaquecerVale(benchmark::State& s)
{
    auto arena = sim::arenaVale();
    sim::Mapa mapa(arena);
    const int q = int(s.range(0));
    for (auto _ : s) {
        // The rebuild is needed for every warm-up but kept out of its time.
        s.PauseTiming();
        CenaArena::esquecerTudo();
        auto cena = CenaArena::de(arena, mapa, "vale");
        s.ResumeTiming();
        // Blocks until the coroutine has finished, so the whole warm-up is timed.
        QCoro::waitFor(cena->preaquecer(q));
    }
    // Read after the loop, so the counters show what the last iteration left.
    s.counters["tiles"] = CenaArena::estadoTiles().tiles;
    s.counters["MiB"] = double(CenaArena::estadoTiles().bytes) / (1024.0 * 1024.0);
}
BENCHMARK(preaquecerVale)->Arg(0)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
