#pragma once
// The arena's six colours, the team colours and the textured paints every arena piece shares.
#include <QBrush>
#include <QColor>
#include <QImage>
#include <QTransform>

#include <algorithm>

class TemaMapa;

struct Paleta {
    QColor chao, parede, caminho, agua, borda, brilho;
    static Paleta doTema(const TemaMapa& tema);
};

struct Cores {
    static QColor time(int time);
};

// A fill or stroke paint: a flat colour, or a theme texture repeated from the world origin and
// multiplied by a filter colour, drawn at an opacity.
struct Tinta {
    QColor cor;
    QImage textura; // untinted; null for a flat paint
    QColor filtro = Qt::white;
    QTransform transformacao;
    double alfa = 1.0;

    bool texturizada() const { return !textura.isNull(); }
    QBrush pincel() const;
    // Opacity the painter applies (the flat colour carries its own).
    double opacidade() const { return texturizada() ? alfa : 1.0; }
    // The colour filter replaced by a modulate with `c`, flat paints included.
    Tinta modulada(QColor c) const;
};

// `c` with its opacity replaced. Inline: the kit's theme defines the same function, and the match
// links both.
inline QColor comAlfa(QColor c, double a)
{
    c.setAlphaF(float(std::clamp(a, 0.0, 1.0)));
    return c;
}
QColor lerpCor(QColor a, QColor b, double t);
