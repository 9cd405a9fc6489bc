// One frame of the living scene at 1280 x 720 per preset, painted into an image as the window's
// backing store would be.
#include "src/cenario/cenario.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QRegion>

#include <algorithm>
#include <ctime>

#include <benchmark/benchmark.h>

namespace {

void quadro(benchmark::State& s, GraphicsPreset preset)
{
    GraphicsSelection sel;
    sel.preset = preset;
    const EffectiveGraphics e = GraphicsPolicy::resolve(sel, GraphicsDevice {});
    QImage img(1280, 720, QImage::Format_ARGB32_Premultiplied);
    double t = 0;
    const BuffersCenarioPtr buffers = novosBuffersCenario();
    for (auto _ : s) {
        QPainter g(&img);
        pintarCenario(g, *buffers, QSizeF(1280, 720), t, QPointF(0.1, -0.2), e, LivingPalette {});
        t += 1.0 / 60;
        benchmark::DoNotOptimize(img.constBits());
    }
    s.counters["camadas"] = e.sceneLayers;
    s.counters["particulas"] = e.particleCount;
}

void BM_Cenario_baixo(benchmark::State& s) { quadro(s, GraphicsPreset::low); }
void BM_Cenario_medio(benchmark::State& s) { quadro(s, GraphicsPreset::medium); }
void BM_Cenario_ultra(benchmark::State& s) { quadro(s, GraphicsPreset::ultra); }
BENCHMARK(BM_Cenario_baixo)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Cenario_medio)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Cenario_ultra)->Unit(benchmark::kMillisecond);

// The scene left alone, as the window shows it: ten seconds of scene time repainted where its
// moving pieces were and are, at the cadence the scene asks for (a half pixel of its fastest
// motion, about 13 repaints a second at this size). `pct_nucleo` is the painter's share of one
// core while the scene runs.
void BM_Cenario_ocioso(benchmark::State& s)
{
    GraphicsSelection sel;
    sel.preset = GraphicsPreset::ultra;
    const EffectiveGraphics e = GraphicsPolicy::resolve(sel, GraphicsDevice {});
    const QSizeF tam(1280, 720);
    QImage img(1280, 720, QImage::Format_RGB32);
    const double passo = 1 / std::max({ 0.008 * tam.width(), 2 * 0.009 * tam.height(), 1.0 });
    double t = 0, segundos = 0, cpu = 0;
    const BuffersCenarioPtr buffers = novosBuffersCenario();
    {
        QPainter g(&img);
        pintarCenario(g, *buffers, tam, t, {}, e, LivingPalette {});
    }
    for (auto _ : s) {
        const std::clock_t c0 = std::clock();
        for (int i = 0; i < int(10 / passo); ++i) {
            const QRegion r = regiaoMovelCenario(tam, t, t + passo, {}, {}, e);
            t += passo;
            QPainter g(&img);
            g.setClipRegion(r);
            pintarCenario(g, *buffers, tam, t, {}, e, LivingPalette {});
        }
        cpu += double(std::clock() - c0) / CLOCKS_PER_SEC;
        segundos += 10;
        benchmark::DoNotOptimize(img.constBits());
    }
    s.counters["pct_nucleo"] = segundos > 0 ? 100.0 * cpu / segundos : 0;
}
BENCHMARK(BM_Cenario_ocioso)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
