// The video check on the costliest file it can be given: 8 MiB of timing tables at their
// largest (goal: at most 20 ms).
#include "src/suporte/video/zyr_video.h"

#include "tests/suporte/caixas_mp4.h"

#include <benchmark/benchmark.h>

namespace {

using namespace caixas;

// Seven tracks (the most that fit), each with 65,536 time-to-sample and 65,536 composition entries (1 MiB a track).
Bytes pior()
{
    Clipe c;
    c.trilhas.clear();
    for (int i = 0; i < 7; ++i) {
        Trilha t;
        t.duracao = 1000;
        t.escala = 65'536;
        t.duracaoMidia = 65'536;
        t.stts.assign(65'536, { 1, 1 });
        Bytes e;
        u32(e, 0x01000000);
        u32(e, 65'536);
        for (int k = 0; k < 65'536; ++k) {
            u32(e, 1);
            u32(e, std::uint32_t(k % 3));
        }
        t.ctts = caixa("ctts", e);
        c.trilhas.push_back(std::move(t));
    }
    Bytes b = clipe(c);
    if (b.size() < zyr::ZyrVideo::limite)
        c.dados += zyr::ZyrVideo::limite - b.size();
    return clipe(c);
}

void BM_ValidarPior8MiB(benchmark::State& s)
{
    const Bytes b = pior();
    std::string r;
    try {
        r = zyr::ZyrVideo::validar(b, "mp4");
    } catch (const zyr::ErroFormato& e) {
        r = e.what();
    }
    if (b.size() != zyr::ZyrVideo::limite || r != "video/mp4") {
        s.SkipWithError(("the worst-case file is refused: " + r + ", " + std::to_string(b.size()) + " bytes").c_str());
        return;
    }
    for (auto _ : s)
        benchmark::DoNotOptimize(zyr::ZyrVideo::validar(b, "mp4"));
    s.SetBytesProcessed(std::int64_t(s.iterations()) * std::int64_t(b.size()));
}
BENCHMARK(BM_ValidarPior8MiB)->Unit(benchmark::kMillisecond);

} // namespace

