// A whole recorded match of ten bots on vale re-simulated from its replay: ticks per second
// and the worst single tick; seeks to 20 random ticks as the replay source makes them, from
// the kept copies of the match and (for comparison) from the first tick, with the memory the
// copies take; and what one late snapshot and scoreboard cost.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <memory>
#include <vector>

#include <unistd.h>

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

// Resident memory of the process, in bytes.
double residente()
{
    long paginas = 0, residentes = 0;
    if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &paginas, &residentes) != 2)
            residentes = 0;
        std::fclose(f);
    }
    return double(residentes) * double(sysconf(_SC_PAGESIZE));
}

// Steps `r` as the replay source's seek does: to the target, or to the end of the match.
void irAte(sim::ReprodutorReplay& r, int alvo)
{
    const auto chegou = [&] { return r.partida().estado().tick >= alvo || r.partida().estado().vencedor || r.terminou(); };
    while (!chegou())
        r.avancar();
    if (alvo == r.totalTicks() && !r.terminou())
        r.avancar();
}

std::vector<int> alvos20(int total)
{
    sim::Sorteio s(7);
    std::vector<int> v;
    for (int i = 0; i < 20; ++i)
        v.push_back(int(s.entre(0, total)));
    return v;
}

void relatarBuscas(benchmark::State& st, std::vector<double> ms)
{
    std::sort(ms.begin(), ms.end());
    st.counters["mediana_ms"] = ms[ms.size() / 2];
    st.counters["pior_ms"] = ms.back();
}

// Seeks from the kept copies; the copies are made once, as the replay source does on load.
void BM_Busca20Pontos(benchmark::State& st)
{
    const double antes = residente();
    const double c0 = cpuSegundos();
    sim::ReprodutorReplay rep(replayVale(), {});
    rep.prepararPontos();
    const double preparo = cpuSegundos() - c0;
    const double depois = residente();
    std::vector<double> ms;
    for (auto _ : st) {
        for (int alvo : alvos20(rep.totalTicks())) {
            const auto t0 = Relogio::now();
            std::unique_ptr<sim::ReprodutorReplay> r = rep.aPartirDe(alvo);
            irAte(*r, alvo);
            ms.push_back(std::chrono::duration<double, std::milli>(Relogio::now() - t0).count());
            benchmark::DoNotOptimize(r->partida().hashEstado());
        }
    }
    relatarBuscas(st, ms);
    st.counters["preparo_s_cpu"] = preparo;
    st.counters["copias"] = double(rep.quantosPontos());
    st.counters["intervalo_ticks"] = rep.intervaloPontos();
    st.counters["copias_MiB_estimado"] = double(rep.bytesPontos()) / (1 << 20);
    st.counters["copias_MiB_residente"] = (depois - antes) / (1 << 20);
}
BENCHMARK(BM_Busca20Pontos)->Iterations(3)->Unit(benchmark::kMillisecond);

// The same targets, each from a player built from the replay (the first tick).
void BM_Busca20DoInicio(benchmark::State& st)
{
    const sim::Json& replay = replayVale();
    std::vector<double> ms;
    for (auto _ : st) {
        for (int alvo : alvos20(sim::ReprodutorReplay(replay, {}).totalTicks())) {
            const auto t0 = Relogio::now();
            sim::ReprodutorReplay r(replay, {});
            irAte(r, alvo);
            ms.push_back(std::chrono::duration<double, std::milli>(Relogio::now() - t0).count());
            benchmark::DoNotOptimize(r.partida().hashEstado());
        }
    }
    relatarBuscas(st, ms);
}
BENCHMARK(BM_Busca20DoInicio)->Iterations(1)->Unit(benchmark::kMillisecond);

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
