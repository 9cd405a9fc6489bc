// One frame of the opening intro at 1280 x 720 in the middle of the burst (t = 0.5: picture,
// veil, ring, 35 sparks, glow and the logo), with a 1920 x 1080 picture behind; the goal is
// 4 ms or less.
#include "src/widgets/intro.h"

#include <QApplication>
#include <QLinearGradient>
#include <QPainter>

#include <benchmark/benchmark.h>

namespace {

class LogoBench : public QWidget {
public:
    explicit LogoBench(double altura) { resize(int(altura * 3.2), int(altura)); }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect().adjusted(8, 8, -8, -8), QColor::fromRgba(0xFF27E8D2)); }
};

void BM_QuadroIntro(benchmark::State& st)
{
    QImage fundo(1920, 1080, QImage::Format_RGB32);
    {
        QPainter p(&fundo);
        QLinearGradient g(0, 0, 1920, 1080);
        g.setColorAt(0, QColor(20, 60, 90));
        g.setColorAt(1, QColor(90, 20, 70));
        p.fillRect(fundo.rect(), g);
    }
    IntroTarvix intro([] { }, std::chrono::milliseconds(3400), 0, [](double a) -> QWidget* { return new LogoBench(a); }, [] { });
    intro.resize(1280, 720);
    intro.definirFundo(fundo);
    QImage quadro(1280, 720, QImage::Format_ARGB32_Premultiplied);
    intro.definirT(0.5);
    intro.render(&quadro); // the picture is scaled once, outside the measured frames
    double t = 0.5;
    for (auto _ : st) {
        // A new value every frame, as the ticker gives it.
        t = t >= 0.6 ? 0.5 : t + 0.001;
        intro.definirT(t);
        intro.render(&quadro);
        benchmark::DoNotOptimize(quadro.constBits());
    }
}
BENCHMARK(BM_QuadroIntro)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
