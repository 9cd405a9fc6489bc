// Troops at scale: ten bots on vale with waves 1, 2, 4 and 8 times as often, for six minutes of
// play. The figure is CPU time per live unit per tick (thread CPU time): flat from 1x to 8x
// means the troops' neighbour look-ups grow with the units near them, not with all units.
// A fixed reference loop, timed the same way in the same run, tells a slow machine from a slow
// simulation: compare `us_por_unidade_tick / ref_us` between runs.
// More waves also change the mix: troops, dearer per tick than a tower, are a third of the units
// at 1x and most of them at 8x. So each tick's time is also fitted to its number of live troops
// (least squares): the slope, `us_por_tropa_tick`, is what one more troop costs a tick, which is
// flat from 1x to 8x when a troop's look-ups do not grow with the crowd.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <ctime>
#include <string>

#include "bench/sim/tempo_cpu.h"
#include "sim/src/partida.h"
#include "sim/src/tipo_unidade.h"

namespace sim {
namespace {

// A few million dependent integer steps: its time moves with the machine's speed only.
double referenciaUs()
{
    const double t0 = cpuUs();
    std::uint64_t x = 88172645463325252ULL;
    for (int i = 0; i < 20'000'000; ++i) {
        x ^= x << 13;
        x ^= x >> 7;
        x ^= x << 17;
    }
    benchmark::DoNotOptimize(x);
    return cpuUs() - t0;
}

ConfigPartida config(int vezes)
{
    ConfigPartida c;
    c.arena = arenaPorId("vale");
    c.modo = "classica";
    c.seed = 7;
    c.balanceamento.onda_intervalo = 30.0 / vezes;
    const auto& tabela = herois();
    for (int s = 0; s < 10; ++s) {
        JogadorCfg j;
        j.slot = s;
        j.time = s < 5 ? 0 : 1;
        j.heroi = tabela[std::size_t(s * 7) % tabela.size()].id;
        j.bot = true;
        j.dificuldade = 2;
        c.jogadores.push_back(j);
    }
    return c;
}

void BM_Ondas(benchmark::State& st)
{
    const int vezes = int(st.range(0));
    st.SetLabel(std::to_string(vezes) + "x");
    double us = 0, unidadeTicks = 0, ticks = 0, picoVivas = 0, ref = 0;
    // Sums for the fit of a tick's time to its live troops.
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    std::uint64_t hash = 0;
    for (auto _ : st) {
        ref += referenciaUs();
        Partida p(config(vezes));
        const int limite = 6 * 60 * 15;
        while (!p.estado().vencedor && p.estado().tick < limite) {
            double vivas = 0, tropas = 0;
            for (const Unidade* u : p.estado().unidades) {
                vivas += u->vivo ? 1 : 0;
                tropas += u->vivo && tipo_unidade::tropa(u->tipo) ? 1 : 0;
            }
            picoVivas = std::max(picoVivas, vivas);
            const double t0 = cpuUs();
            p.passo();
            const double dt = cpuUs() - t0;
            us += dt;
            unidadeTicks += vivas;
            ticks += 1;
            sx += tropas;
            sy += dt;
            sxx += tropas * tropas;
            sxy += tropas * dt;
        }
        hash = p.hashEstado();
    }
    st.counters["us_por_unidade_tick"] = us / unidadeTicks;
    st.counters["unidades_media"] = unidadeTicks / ticks;
    st.counters["tropas_media"] = sx / ticks;
    const double varTropas = sxx - sx * sx / ticks;
    st.counters["us_por_tropa_tick"] = varTropas > 0 ? (sxy - sx * sy / ticks) / varTropas : 0;
    // Per run: divides an instruction count of `passo` into a figure per unit-tick.
    st.counters["unidade_ticks"] = unidadeTicks / double(st.iterations());
    st.counters["unidades_pico"] = picoVivas;
    st.counters["ref_us"] = ref / double(st.iterations());
    // The final state, a few bits of it: equal between builds when the play is the same.
    st.counters["hash_final_16"] = double(hash & 0xFFFF);
}
BENCHMARK(BM_Ondas)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Iterations(2)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace sim
