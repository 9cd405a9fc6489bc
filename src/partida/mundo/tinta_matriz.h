#pragma once
// Sprite sheets seen through a 20-value colour matrix (a chroma), made once per sheet and
// matrix and kept in a small bounded cache, so a tinted sprite never costs a copy per frame.
#include <QImage>

#include <array>

// The rows are R, G, B, A outputs over (r, g, b, a, 1) in 0..255 units; the result is
// premultiplied. A null sheet gives a null image.
QImage folhaComMatriz(const QImage& folha, const std::array<double, 20>& matriz);

// How many tinted sheets were made since the start (tests and benchmarks).
int folhasTingidasFeitas();
