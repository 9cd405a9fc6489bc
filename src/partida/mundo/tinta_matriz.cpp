#include "src/partida/mundo/tinta_matriz.h"

#include "src/partida/cache_partida.h"

#include <QMutex>

#include <algorithm>
#include <cmath>
#include <tuple>

namespace {

using Chave = std::tuple<qint64, std::size_t>;

QMutex trava;
int feitas = 0;

CachePartida<Chave, QImage>& cache()
{
    // A preview holds four sheets; a few skins' worth stays warm.
    static CachePartida<Chave, QImage> c([](QImage&) {}, 24);
    return c;
}

std::size_t hashMatriz(const std::array<double, 20>& m)
{
    std::size_t h = 0;
    for (double v : m)
        h = h * 1000003u ^ std::hash<double> {}(v);
    return h;
}

QImage aplicar(const QImage& folha, const std::array<double, 20>& k)
{
    QImage c = folha.convertToFormat(QImage::Format_ARGB32);
    const auto c8 = [](double v) { return std::isfinite(v) ? int(std::clamp(v, 0.0, 255.0) + 0.5) : 0; };
    for (int y = 0; y < c.height(); ++y) {
        QRgb* l = reinterpret_cast<QRgb*>(c.scanLine(y));
        for (int x = 0; x < c.width(); ++x) {
            const double r = qRed(l[x]), g = qGreen(l[x]), b = qBlue(l[x]), a = qAlpha(l[x]);
            if (a == 0)
                continue;
            double o[4];
            for (int i = 0; i < 4; ++i)
                o[i] = k[i * 5] * r + k[i * 5 + 1] * g + k[i * 5 + 2] * b + k[i * 5 + 3] * a + k[i * 5 + 4];
            l[x] = qRgba(c8(o[0]), c8(o[1]), c8(o[2]), c8(o[3]));
        }
    }
    return c.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

} // namespace

QImage folhaComMatriz(const QImage& folha, const std::array<double, 20>& matriz)
{
    if (folha.isNull())
        return {};
    QMutexLocker l(&trava);
    return cache().obter({ folha.cacheKey(), hashMatriz(matriz) }, [&] {
        ++feitas;
        return aplicar(folha, matriz);
    });
}

int folhasTingidasFeitas()
{
    QMutexLocker l(&trava);
    return feitas;
}
