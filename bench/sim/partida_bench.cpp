// The scripted 5 v 5 match on vale (tests/sim/roteiro_5v5.h), tick by tick: ticks per
// second of the simulation alone (the driver's time is left out) and the worst tick.
// Ticks are timed in the thread's CPU time, so a busy machine does not count against
// them; the wall-clock figures are there too.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include <time.h>

#include "bench/sim/tempo_cpu.h"
#include "tests/sim/roteiro_5v5.h"

namespace {

using Relogio = std::chrono::steady_clock;

// Steps the match itself under the clock; the driver's inputs go through `entrada`.
struct Cronometrada {
    sim::Simulacao s;
    std::vector<double> us;
    std::vector<double> parede;
    void entrada(int slot, const sim::Json& msg) { s.entrada(slot, msg); }
    void passo()
    {
        const auto t0 = Relogio::now();
        const double c0 = cpuUs();
        s.passo();
        us.push_back(cpuUs() - c0);
        parede.push_back(std::chrono::duration<double, std::micro>(Relogio::now() - t0).count());
    }
    bool terminou() const { return s.terminou(); }
    const sim::Partida& partida() const { return s.partida(); }
};

void BM_Partida5v5(benchmark::State& st)
{
    const bool flags = st.range(0) != 0;
    std::vector<double> todos;
    std::vector<double> paredes;
    double ticks = 0;
    for (auto _ : st) {
        Cronometrada c { sim::Simulacao(sim::roteiro::config5v5(flags)), {}, {} };
        c.us.reserve(20000);
        c.parede.reserve(20000);
        sim::roteiro::jogar(c, 15 * 60 * 15, [](Cronometrada&) {});
        ticks += static_cast<double>(c.us.size());
        todos.insert(todos.end(), c.us.begin(), c.us.end());
        paredes.insert(paredes.end(), c.parede.begin(), c.parede.end());
    }
    double total = 0;
    for (double v : todos)
        total += v;
    std::sort(todos.begin(), todos.end());
    st.counters["ticks"] = ticks / static_cast<double>(st.iterations());
    st.counters["ticks_por_s"] = ticks / (total / 1e6);
    st.counters["mediana_us"] = todos[todos.size() / 2];
    st.counters["p99_us"] = todos[todos.size() * 99 / 100];
    st.counters["pior_us"] = todos.back();
    double parede = 0;
    for (double v : paredes)
        parede += v;
    std::sort(paredes.begin(), paredes.end());
    st.counters["ticks_por_s_parede"] = ticks / (parede / 1e6);
    st.counters["pior_us_parede"] = paredes.back();
}
BENCHMARK(BM_Partida5v5)->Arg(0)->Arg(1)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace
