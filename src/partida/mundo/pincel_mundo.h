#pragma once
// The pen or the brush the world painters set before each shape they draw.
#include <QBrush>
#include <QColor>
#include <QPainter>
#include <QPen>

// An outline of colour c and width w, nothing filled.
inline void caneta(QPainter& p, QColor c, double w, Qt::PenCapStyle cap = Qt::FlatCap)
{
    QPen k(c, w);
    k.setCapStyle(cap);
    p.setPen(k);
    p.setBrush(Qt::NoBrush);
}
// A fill, no outline.
inline void cheio(QPainter& p, const QBrush& b)
{
    p.setPen(Qt::NoPen);
    p.setBrush(b);
}
