// A whole match of ten bots on each arena with the five rule flags: ticks per second of
// thread CPU time, and the worst batch of 250 ticks (what one replay seek steps).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>

#include "bench/sim/tempo_cpu.h"
#include "sim/src/partida.h"

namespace sim {
namespace {

ConfigPartida dezBots(ArenaPtr arena)
{
    ConfigPartida c;
    c.arena = std::move(arena);
    c.modo = "classica";
    c.seed = 1;
    c.arvore_itens = c.regras_191 = c.regras_200 = c.regras_205 = c.taticas = true;
    const auto& tabela = herois();
    for (int s = 0; s < 10; ++s) {
        JogadorCfg j;
        j.slot = s;
        j.time = s < 5 ? 0 : 1;
        j.heroi = tabela[std::size_t(s * 5) % tabela.size()].id;
        j.bot = true;
        j.dificuldade = 1 + (s % 5) % 3;
        c.jogadores.push_back(j);
    }
    return c;
}

const char* const kArenas[] = { "vale", "ruina", "gelo", "ponte", "ponte_caos" };

void BM_DezBots(benchmark::State& st)
{
    const char* id = kArenas[st.range(0)];
    st.SetLabel(id);
    double ticks = 0, total = 0, piorLote = 0;
    for (auto _ : st) {
        Partida p(dezBots(arenaPorId(id)));
        const int limite = int(p.tempoMax() * 15) + 900;
        while (!p.estado().vencedor && p.estado().tick < limite) {
            const double t0 = cpuUs();
            for (int i = 0; i < 250 && !p.estado().vencedor; ++i)
                p.passo();
            const double dt = cpuUs() - t0;
            total += dt;
            piorLote = std::max(piorLote, dt);
        }
        ticks += p.estado().tick;
    }
    st.counters["ticks"] = ticks / double(st.iterations());
    st.counters["ticks_por_s"] = ticks / (total / 1e6);
    st.counters["pior_lote_250_ms"] = piorLote / 1e3;
}
BENCHMARK(BM_DezBots)->DenseRange(0, 4)->Iterations(2)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace sim
