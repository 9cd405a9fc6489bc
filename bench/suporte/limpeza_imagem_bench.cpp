// Cleaning the largest picture a report takes: a 24-MP JPEG to a 1920-px PNG (goal: at most 1.5 s).
#include "src/servicos/limpeza_imagem.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

namespace {

// Times the cleaning of one synthetic 6000 x 4000 JPEG. The picture is drawn and encoded once
// before the timed loop, so that only the limpar call counts, and main prepares Qt before the
// benchmark runs.
QByteArray jpeg24mp()
{
    QImage i(6000, 4000, QImage::Format_RGB32);
    QPainter p(&i);
    QLinearGradient g(0, 0, 6000, 4000);
    g.setColorAt(0, QColor(20, 60, 120));
    g.setColorAt(1, QColor(220, 180, 90));
    p.fillRect(i.rect(), g);
    // Modular steps scatter the blocks the same way on each run: k = 7 gives x = 979, y = 291 and
    // hue 259.
    for (int k = 0; k < 400; ++k)
        p.fillRect(QRect((k * 997) % 6000, (k * 613) % 4000, 120, 80), QColor::fromHsv((k * 37) % 360, 200, 220));
    p.end();
    QByteArray b;
    QBuffer buf(&b);
    buf.open(QIODevice::WriteOnly);
    i.save(&buf, "jpeg", 90);
    return b;
}

void BM_Jpeg24MpParaPng(benchmark::State& s)
{
    const QByteArray j = jpeg24mp();
    if (j.size() > 8'388'608) {
        s.SkipWithError("the test picture is over 8 MiB");
        return;
    }
    for (auto _ : s)
        benchmark::DoNotOptimize(limpezaImagem::limpar(j, {}));
}
BENCHMARK(BM_Jpeg24MpParaPng)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    // Qt picks its platform when the application object is built, so this must come first.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
