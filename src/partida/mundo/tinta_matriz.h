#pragma once
// Sprite sheets seen through a 20-value colour matrix (a chroma), made once per sheet and
// matrix and kept in a small bounded cache, so a tinted sprite never costs a copy per frame.
#include <QImage>
#include <QRgb>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

// The rows are R, G, B, A outputs over (r, g, b, a, 1) in 0..255 units; the result is
// premultiplied. A null sheet gives a null image.
QImage folhaComMatriz(const QImage& folha, const std::array<double, 20>& matriz);

// How many tinted sheets were made since the start (tests and benchmarks).
int folhasTingidasFeitas();

// A computed channel as 0..255 (NaN gives 0).
inline int canal8(double v) { return std::isfinite(v) ? int(std::clamp(v, 0.0, 255.0) + 0.5) : 0; }

// One straight-alpha pixel through the matrix.
inline QRgb pixelComMatriz(QRgb px, const std::array<double, 20>& k)
{
    const double r = qRed(px), g = qGreen(px), b = qBlue(px), a = qAlpha(px);
    double o[4];
    for (int i = 0; i < 4; ++i)
        o[i] = k[i * 5] * r + k[i * 5 + 1] * g + k[i * 5 + 2] * b + k[i * 5 + 3] * a + k[i * 5 + 4];
    return qRgba(canal8(o[0]), canal8(o[1]), canal8(o[2]), canal8(o[3]));
}

// A key for caches of tinted pictures.
std::size_t hashMatriz(const std::array<double, 20>& m);
