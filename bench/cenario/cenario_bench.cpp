// One frame of the living scene at 1280 x 720 per preset, painted into an image as the window's
// backing store would be.
#include "src/cenario/cenario.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

namespace {

void quadro(benchmark::State& s, GraphicsPreset preset)
{
    GraphicsSelection sel;
    sel.preset = preset;
    const EffectiveGraphics e = GraphicsPolicy::resolve(sel, GraphicsDevice {});
    QImage img(1280, 720, QImage::Format_ARGB32_Premultiplied);
    double t = 0;
    for (auto _ : s) {
        QPainter g(&img);
        pintarCenario(g, QSizeF(1280, 720), t, QPointF(0.1, -0.2), e, LivingPalette {});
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

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
