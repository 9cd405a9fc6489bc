#pragma once
// Checks for the pictures tests save: a picture that shows nothing, or a part that is hidden,
// empty, cut off by its window or missing its text, fails the test instead of going unnoticed.
#include "ui/tema/texto.h"

#include <QImage>
#include <QRect>
#include <QSet>
#include <QString>
#include <QWidget>

#include <string>

// How many colours `img` shows inside `area` (all of it when empty), one pixel in `passo` each way.
inline int coresEm(const QImage& img, QRect area = {}, int passo = 2)
{
    area = area.isEmpty() ? img.rect() : area.intersected(img.rect());
    QSet<QRgb> cores;
    for (int y = area.top(); y <= area.bottom(); y += passo)
        for (int x = area.left(); x <= area.right(); x += passo)
            cores.insert(img.pixel(x, y));
    return int(cores.size());
}

// Where `w` stands in the coordinates of `janela`, one of its ancestors.
inline QRect lugarEm(const QWidget* janela, const QWidget* w) { return QRect(w->mapTo(janela, QPoint(0, 0)), w->size()); }

// What keeps `w` from showing whole inside `janela` (empty: nothing).
inline std::string problemaNoQuadro(const QWidget* janela, const QWidget* w)
{
    if (!w)
        return "missing";
    const std::string nome = w->objectName().isEmpty() ? w->metaObject()->className() : w->objectName().toStdString();
    if (!w->isVisibleTo(janela))
        return nome + " is hidden";
    if (w->width() < 1 || w->height() < 1)
        return nome + " has no size";
    const QRect r = lugarEm(janela, w);
    if (!janela->rect().contains(r))
        return nome + " at " + std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + "x"
            + std::to_string(r.height()) + " lies outside the window";
    return {};
}

// The first label under `raiz` shown with a text that holds `parte`, or null.
inline const RotuloTarvix* rotuloVisivelCom(const QWidget* raiz, const QString& parte)
{
    for (const RotuloTarvix* r : raiz->findChildren<RotuloTarvix*>())
        if (r->isVisibleTo(raiz) && r->texto().contains(parte))
            return r;
    return nullptr;
}
