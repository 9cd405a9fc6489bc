// One tinted preview frame at 360 x 360 once the sheet's tint exists: what each frame of the
// showcase costs while it plays a chroma.
#include "src/widgets/previa_skin.h"

#include <QPainter>

#include <benchmark/benchmark.h>

namespace {

void BM_QuadroPreviaTingido(benchmark::State& st)
{
    // Sheets of 6 x 8 cells of 160 px, the size the hero art ships at.
    QHash<QString, QImage> folhas;
    for (const char* n : { "walk", "attack", "ult", "idle" }) {
        QImage f(960, 1280, QImage::Format_ARGB32_Premultiplied);
        f.fill(Qt::transparent);
        QPainter p(&f);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 6; ++x)
                p.fillRect(x * 160 + 40, y * 160 + 20, 80, 130, QColor(40 * x, 30 * y, 180));
        p.end();
        folhas.insert(QString::fromLatin1(n), f);
    }
    MatrizCor m {};
    m[2] = m[6] = m[10] = m[18] = 1;
    QImage alvo(360, 360, QImage::Format_ARGB32_Premultiplied);
    {
        // The first frame makes the tinted sheet.
        QPainter p(&alvo);
        pintarPrevia(p, alvo.rect(), 1.0, folhas, QStringLiteral("assets/art/herois/aegis"), m);
    }
    double t = 0;
    for (auto _ : st) {
        alvo.fill(Qt::transparent);
        QPainter p(&alvo);
        benchmark::DoNotOptimize(pintarPrevia(p, alvo.rect(), t, folhas, QStringLiteral("assets/art/herois/aegis"), m));
        // Within the walk: the same tinted sheet, another cell each frame.
        t = t > 2.3 ? 0 : t + 1.0 / 60;
    }
}
BENCHMARK(BM_QuadroPreviaTingido)->Unit(benchmark::kMicrosecond);

} // namespace
