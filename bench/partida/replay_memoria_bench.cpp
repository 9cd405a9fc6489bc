// Memory of the largest replays the reader takes: a text of `MB` megabytes (up to just under
// the size cap) of small movement inputs for ten players over the longest recorded length,
// parsed, built on the replay source's worker thread, then played by seeking to the middle
// and to the end. The counters are the resident memory at each step and the process's peak;
// the peak is the whole process's, so run one size per process:
//   bench_partida --benchmark_filter='ReplayGrande/64'

#include "plataforma/relogio.h"
#include "sim/src/dados/herois.h"
#include "sim/src/replay.h"
#include "src/partida/sessao/fonte_replay.h"
#include "tests/apoio/esperar.h"
#include "tests/apoio/memoria_processo.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <string>

namespace {

constexpr int kTicks = 81000; // the longest length the reader accepts

// A legal replay of about `bytes` characters: ten players on vale, inputs spread evenly
// over every tick.
std::string replayGrande(std::size_t bytes)
{
    std::string s = R"({"formato":2,"versao_sim":"2.0.5","total_ticks":)" + std::to_string(kTicks)
        + R"(,"arena":"vale","seed":7,"modo":"classica","regras_200":true,"jogadores":[)";
    for (int slot = 0; slot < 10; ++slot) {
        s += slot ? "," : "";
        s += R"({"slot":)" + std::to_string(slot) + R"(,"time":)" + (slot < 5 ? "0" : "1") + R"(,"heroi":")"
            + sim::herois()[std::size_t(slot)].id + R"("})";
    }
    s += R"(],"entradas":[)";
    char direcoes[16][40];
    for (int d = 0; d < 16; ++d)
        std::snprintf(direcoes[d], sizeof direcoes[d], R"("mx":%.4f,"my":%.4f})", std::cos(d * 0.3927), std::sin(d * 0.3927));
    const std::size_t porEntrada = 56;
    const std::size_t entradas = (bytes - s.size() - 2) / porEntrada;
    s.reserve(bytes + 256);
    char linha[160];
    for (std::size_t k = 0; k < entradas; ++k) {
        const long long tick = 1 + static_cast<long long>(k * (kTicks - 1) / entradas);
        const int n = std::snprintf(linha, sizeof linha, R"(%s[%lld,%d,{"t":"in","q":%lld,%s])", k ? "," : "", tick,
            int(k % 10), tick, direcoes[(k / 10 + tick / 45) % 16]);
        if (s.size() + std::size_t(n) + 2 > bytes)
            break;
        s.append(linha, std::size_t(n));
    }
    s += "]}";
    return s;
}

double mb(long long kb) { return double(kb) / 1024.0; }

void ReplayGrande(benchmark::State& st)
{
    RelogioManualEscopo relogio; // playback moves only by the seeks below
    const std::size_t bytes = std::min<std::size_t>(std::size_t(st.range(0)) << 20, sim::tamanhoMaximoReplay - 1);
    for (auto _ : st) {
        const long long antes = memoriaResidenteKb();
        std::string texto = replayGrande(bytes);
        st.counters["texto_mb"] = double(texto.size()) / (1 << 20);
        sim::ReplayLido lido = sim::lerReplay(texto);
        std::string().swap(texto);
        const long long rssLido = memoriaResidenteKb();
        st.counters["entradas_mb"] = mb(static_cast<long long>(lido.entradas.bytesUsados() / 1024));
        FonteReplay::Carga carga = FonteReplay::construir(std::move(lido), {}).result();
        if (carga.erro)
            std::rethrow_exception(carga.erro);
        const long long construido = memoriaResidenteKb();
        FonteReplay fonte(std::make_unique<sim::ReprodutorReplay>(std::move(*carga.reprodutor)), 0, {});
        const double fim = fonte.duracao();
        esperar(fonte.pular(fim / 2));
        esperar(fonte.pular(fim));
        st.counters["ticks_jogados"] = fonte.segundos() * 15;
        st.counters["rss_antes_mb"] = mb(antes);
        st.counters["rss_lido_mb"] = mb(rssLido);
        st.counters["rss_construido_mb"] = mb(construido);
        st.counters["rss_jogado_mb"] = mb(memoriaResidenteKb());
        st.counters["pico_mb"] = mb(picoResidenteKb());
    }
}
BENCHMARK(ReplayGrande)->Arg(51)->Arg(64)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
