/*
 * Draws a sentinel's glyph by building a path in unit coordinates, then moving and scaling the
 * painter to place it. The type selects both colour and shape, and any type outside 0 to 3 gets
 * the star in its own colour. The painter's state is restored afterwards.
 */
#include "src/partida/sentinela_icone.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

void pintarTipoSentinela(QPainter& p, QPointF centro, int tipo, double escala)
{
    // A NaN or infinite value would spoil the painter's transform, so nothing is drawn.
    if (!std::isfinite(escala) || !std::isfinite(centro.x()) || !std::isfinite(centro.y()))
        return;
    static const unsigned cores[] = { 0xFFFF9254, 0xFF54C9F5, 0xFF8AE8BE, 0xFFC3A0EC };
    const QColor cor = QColor::fromRgba(tipo >= 0 && tipo <= 3 ? cores[tipo] : 0xFFFFDB79);
    // Shapes in the square -1..1: a flame, a drop, a swirl of three blades, a crystal, a star.
    QPainterPath f;
    switch (tipo) {
    case 0:
        f.moveTo(0, -1);
        f.cubicTo(0.55, -0.4, 0.85, 0.1, 0.7, 0.5);
        f.cubicTo(0.55, 0.95, -0.55, 0.95, -0.7, 0.5);
        f.cubicTo(-0.85, 0.1, -0.3, -0.2, 0, -1);
        break;
    case 1:
        f.moveTo(0, -1);
        f.cubicTo(0.35, -0.45, 0.75, 0.0, 0.75, 0.35);
        f.cubicTo(0.75, 0.8, 0.4, 1, 0, 1);
        f.cubicTo(-0.4, 1, -0.75, 0.8, -0.75, 0.35);
        f.cubicTo(-0.75, 0.0, -0.35, -0.45, 0, -1);
        break;
    case 2:
        for (int i = 0; i < 3; ++i) {
            // Blades sit 120 degrees apart; as y grows downwards, subtracting a quarter turn
            // points the first one up.
            const double a = i * 2 * M_PI / 3 - M_PI / 2;
            QPainterPath l;
            l.moveTo(0, 0);
            l.quadTo(std::cos(a - 0.9) * 0.9, std::sin(a - 0.9) * 0.9, std::cos(a) * 1, std::sin(a) * 1);
            l.quadTo(std::cos(a + 0.3) * 0.4, std::sin(a + 0.3) * 0.4, 0, 0);
            f.addPath(l);
        }
        f.addEllipse(QPointF(0, 0), 0.28, 0.28);
        // Under the default odd-even rule the disc would cut holes where it overlaps the blades.
        f.setFillRule(Qt::WindingFill);
        break;
    case 3:
        f.moveTo(0, -1);
        f.lineTo(0.6, -0.3);
        f.lineTo(0.45, 0.75);
        f.lineTo(0, 1);
        f.lineTo(-0.45, 0.75);
        f.lineTo(-0.6, -0.3);
        f.closeSubpath();
        break;
    default:
        for (int i = 0; i < 10; ++i) {
            // Ten points 36 degrees apart alternate between radius 1 and 0.42, giving five tips;
            // the first lies at (0, -1), the top.
            const double a = i * M_PI / 5 - M_PI / 2, r = i % 2 ? 0.42 : 1.0;
            const QPointF q(std::cos(a) * r, std::sin(a) * r);
            if (i == 0)
                f.moveTo(q);
            else
                f.lineTo(q);
        }
        f.closeSubpath();
    }
    p.save();
    // Translating before scaling keeps centro in the caller's units: with escala 12, the point (0,
    // -1) lands 12 units above it.
    p.translate(centro);
    p.scale(escala, escala);
    p.setPen(Qt::NoPen);
    p.setBrush(cor);
    p.drawPath(f);
    p.restore();
}
