#pragma once
// The glyph of a river sentinel's type: one filled shape per type in its colour.
#include <QPointF>

class QPainter;

void pintarTipoSentinela(QPainter& p, QPointF centro, int tipo, double escala);
