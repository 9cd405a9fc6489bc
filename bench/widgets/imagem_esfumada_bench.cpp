// Baking a faded-edge image at the largest output (1100 x 550): crop, scale and the weight pass.
#include "src/widgets/imagem_esfumada.h"

#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>

#include <benchmark/benchmark.h>

namespace {

// Times the fading of a 1600 x 900 gradient into the size tamanhoEsfumado gives for 2000 x 1000.
// Source, bands and output size are prepared once, so the loop holds nothing but esfumar.
void BM_EsfumarMaior(benchmark::State& st)
{
    QImage fonte(1600, 900, QImage::Format_ARGB32);
    QPainter p(&fonte);
    QLinearGradient g(0, 0, 1600, 900);
    g.setColorAt(0, Qt::cyan);
    g.setColorAt(1, Qt::magenta);
    p.fillRect(fonte.rect(), g);
    // The painter has to finish with the image before the loop reads it.
    p.end();
    OpcoesEsfumada o;
    o.esquerda = FaixaEsfumada { 0.0, 0.3 };
    o.direita = FaixaEsfumada { 0.7, 1.0 };
    o.topo = FaixaEsfumada { 0.0, 0.1 };
    const QSize saida = tamanhoEsfumado({ 2000, 1000 }, 1);
    for (auto _ : st)
        benchmark::DoNotOptimize(esfumar(fonte, saida, o));
}
BENCHMARK(BM_EsfumarMaior)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
