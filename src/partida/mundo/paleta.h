#pragma once
// The arena's six colours, the team colours and the textured paints every arena piece shares.
#include <QBrush>
#include <QColor>
#include <QImage>
#include <QTransform>

#include <algorithm>

#include "ui/tema/tema.h"

class TemaMapa;

struct PaletaArena {
    QColor chao, parede, caminho, agua, borda, brilho;
    static PaletaArena doTema(const TemaMapa& tema);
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

QColor lerpCor(QColor a, QColor b, double t);
