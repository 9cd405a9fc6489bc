// The arena backdrop runs behind most screens for the whole session: one frame (art drifted and
// scaled, scrim, ten particles) painted at 1280 x 720 into an image.
#include "ui/kit/tela.h"

#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPixmap>

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

const QSize tamanho(1280, 720);

// A stand-in for the lobby art, already scaled to cover the box as the backdrop keeps it.
QPixmap arteDeTeste()
{
    QImage img(tamanho, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&img);
    QLinearGradient g(0, 0, tamanho.width(), tamanho.height());
    g.setColorAt(0, QColor(40, 90, 120));
    g.setColorAt(0.5, QColor(120, 60, 140));
    g.setColorAt(1, QColor(20, 30, 50));
    p.fillRect(img.rect(), g);
    for (int i = 0; i < 60; ++i)
        p.fillRect(QRect((i * 97) % tamanho.width(), (i * 53) % tamanho.height(), 80, 40), QColor(255, 255, 255, 30));
    p.end();
    return QPixmap::fromImage(img);
}

void quadroComArte(benchmark::State& estado)
{
    const QPixmap arte = arteDeTeste();
    QImage alvo(tamanho, QImage::Format_ARGB32_Premultiplied);
    double fase = 0;
    for (auto _ : estado) {
        QPainter p(&alvo);
        pintarFundoArena(p, QRectF(alvo.rect()), &arte, fase, 0.78, 10);
        p.end();
        fase += 1.0 / 1200; // 30 publications a second over the 40-s loop
        if (fase >= 1)
            fase -= 1;
        benchmark::DoNotOptimize(alvo.constBits());
    }
    estado.SetItemsProcessed(estado.iterations());
}
BENCHMARK(quadroComArte)->Unit(benchmark::kMillisecond);

void quadroCeuDeReserva(benchmark::State& estado)
{
    QImage alvo(tamanho, QImage::Format_ARGB32_Premultiplied);
    double fase = 0;
    for (auto _ : estado) {
        QPainter p(&alvo);
        pintarFundoArena(p, QRectF(alvo.rect()), nullptr, fase, 0.78, 10);
        p.end();
        fase += 1.0 / 1200;
        if (fase >= 1)
            fase -= 1;
        benchmark::DoNotOptimize(alvo.constBits());
    }
    estado.SetItemsProcessed(estado.iterations());
}
BENCHMARK(quadroCeuDeReserva)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
