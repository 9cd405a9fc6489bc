/*
 * Recolours an image through a matrix and keeps the result under the image's cacheKey and a hash
 * of the matrix. One mutex guards the cache and the counter and stays held while a sheet is
 * tinted, so a second caller waits and then finds it ready.
 */
#include "src/partida/mundo/tinta_matriz.h"

#include "src/partida/sessao/cache_partida.h"

#include <QMutex>

#include <algorithm>
#include <cmath>
#include <tuple>

namespace {

using Chave = std::tuple<qint64, std::size_t>;

QMutex trava;
int feitas = 0;

CachePartida<Chave, QImage>& cacheTinta()
{
    // A preview holds four sheets; a few skins' worth stays warm.
    static CachePartida<Chave, QImage> c([](QImage&) {}, 24);
    return c;
}

QImage aplicar(const QImage& folha, const std::array<double, 20>& k)
{
    // The matrix works on straight alpha, hence the conversion. Clear pixels are skipped, so a
    // constant in the alpha row cannot make them visible.
    QImage c = folha.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < c.height(); ++y) {
        QRgb* l = reinterpret_cast<QRgb*>(c.scanLine(y));
        for (int x = 0; x < c.width(); ++x)
            if (qAlpha(l[x]) != 0)
                l[x] = pixelComMatriz(l[x], k);
    }
    return c.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

} // namespace

std::size_t hashMatriz(const std::array<double, 20>& m)
{
    std::size_t h = 0;
    for (double v : m)
        h = h * 1000003u ^ std::hash<double> {}(v);
    return h;
}

QImage folhaComMatriz(const QImage& folha, const std::array<double, 20>& matriz)
{
    if (folha.isNull())
        return {};
    QMutexLocker l(&trava);
    return cacheTinta().obter({ folha.cacheKey(), hashMatriz(matriz) }, [&] {
        ++feitas;
        return aplicar(folha, matriz);
    });
}

int folhasTingidasFeitas()
{
    QMutexLocker l(&trava);
    return feitas;
}
