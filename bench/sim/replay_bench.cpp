// A whole recorded match of ten bots on vale re-simulated from its replay, as the replay
// source does when it seeks: no snapshot is encoded on the way. Reports ticks per second
// and the worst single tick, and what one late snapshot and scoreboard cost.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <vector>

#include "sim/src/partida.h"
#include "sim/src/placar.h"
#include "sim/src/replay.h"
#include "sim/src/retrato.h"
#include "sim/src/rodada.h"

namespace {

using Relogio = std::chrono::steady_clock;

// This thread's CPU time: on a shared machine the wall clock also counts other work.
double cpuSegundos()
{
    timespec t {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Recorded once: ten bots, the newest rules, the whole match.
const sim::Json& replayVale()
{
    static const sim::Json r = [] {
        sim::OpcoesRodada o;
        o.arena = "vale";
        o.semente = 20261216;
        o.evolucao = o.regras_200 = o.regras_205 = o.taticas = o.arvore_itens = true;
        return sim::rodar(o).replay;
    }();
    return r;
}

void BM_ReplayInteiro(benchmark::State& st)
{
    const sim::Json& replay = replayVale();
    double pior = 0, piorCpu = 0, segundos = 0, cpu = 0;
    std::int64_t ticks = 0;
    for (auto _ : st) {
        sim::ReprodutorReplay rep(replay, {});
        while (!rep.terminou()) {
            const auto t0 = Relogio::now();
            const double c0 = cpuSegundos();
            rep.avancar();
            const double c = cpuSegundos() - c0;
            const double s = std::chrono::duration<double>(Relogio::now() - t0).count();
            segundos += s;
            cpu += c;
            pior = std::max(pior, s);
            piorCpu = std::max(piorCpu, c);
            ++ticks;
        }
        benchmark::DoNotOptimize(rep.partida().hashEstado());
    }
    st.counters["ticks"] = static_cast<double>(ticks) / static_cast<double>(st.iterations());
    st.counters["ticks_por_s"] = static_cast<double>(ticks) / segundos;
    st.counters["ticks_por_s_cpu"] = static_cast<double>(ticks) / cpu;
    st.counters["pior_tick_us"] = pior * 1e6;
    st.counters["pior_tick_cpu_us"] = piorCpu * 1e6;
}
BENCHMARK(BM_ReplayInteiro)->Iterations(3)->Unit(benchmark::kMillisecond);

// One snapshot for slot 0 and one scoreboard, near the end of the same match.
void BM_RetratoEPlacarTardios(benchmark::State& st)
{
    sim::ReprodutorReplay rep(replayVale(), {});
    const int alvo = std::max(1, rep.totalTicks() - 15);
    while (!rep.terminou() && rep.partida().estado().tick < alvo)
        rep.avancar();
    const sim::Partida& p = rep.partida();
    for (auto _ : st) {
        benchmark::DoNotOptimize(sim::retratoPara(p, 0));
        benchmark::DoNotOptimize(sim::placar(p));
    }
    st.counters["tick"] = p.estado().tick;
    st.counters["unidades"] = static_cast<double>(p.estado().unidades.size());
}
BENCHMARK(BM_RetratoEPlacarTardios)->Unit(benchmark::kMicrosecond);

} // namespace
