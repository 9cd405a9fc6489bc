/*
 * Paints outlined text from cached recordings. A lookup by text, size and colours supplies the
 * recording, with a callback to build it; the result is then scaled, moved clear of an obstacle
 * and painted. Two counters track recordings made and cache discards.
 */
#include "src/partida/mundo/numeros_combate.h"

#include <QPainter>

#include <cmath>

NumerosCombate::NumerosCombate(int limite)
    : cache_(
        [this](std::shared_ptr<const TextoRasterizado>&) {
            ++descartes_;
            // the image goes with its last holder
        },
        limite)
{
}

QRectF NumerosCombate::pintar(QPainter& p, QPointF centro, QColor contorno, QColor preenchimento, std::optional<QRectF> evitar,
    double pop, double z, double u, const QString& texto)
{
    const auto criar = [&]() -> std::shared_ptr<const TextoRasterizado> {
        QFont f = fonteMundo(z, 900);
        f.setLetterSpacing(QFont::AbsoluteSpacing, -0.2);
        TextoComposto cheio = TextoComposto::compor(texto, f);
        TextoComposto borda = cheio;
        cheio.preenchimento = preenchimento;
        // The stroke straddles the glyph edge, so half its width, 0.1 * z, shows outside.
        QPen caneta(contorno, 0.2 * z);
        caneta.setJoinStyle(Qt::RoundJoin);
        borda.traco = caneta;
        borda.preenchimento = Qt::NoBrush;
        auto r = std::make_shared<const TextoRasterizado>(TextoRasterizado::gravar(cheio, 0.2 * z, &borda));
        ++gravacoes_;
        return r;
    };
    // pop and u stay out of the key, so animating or zooming reuses the same recording.
    const auto t = cache_.obter(Chave { texto, z, preenchimento.rgba(), contorno.rgba() }, criar);
    const double s = pop * u;
    const double w = (t->largura + 0.4 * z) * s, h = (t->altura + 0.4 * z) * s;
    QRectF r(centro.x() - w / 2, centro.y() - h / 2, w, h);
    // Touching edges do not count as overlap. With evitar's bottom at 100 and u = 0.5, the top
    // moves to 104.
    if (evitar && r.right() > evitar->left() && evitar->right() > r.left() && r.bottom() > evitar->top()
        && evitar->bottom() > r.top())
        r.translate(0, evitar->bottom() + 8 * u - r.top());
    p.save();
    p.translate(r.center());
    p.scale(s, s);
    t->paint(p, QPointF(-t->largura / 2, -t->altura / 2));
    p.restore();
    return r;
}
