/*
 * Draws a sentinel type as its picture or, failing that, as a coloured glyph. The type number
 * picks the file, the colour and the shape, and a value outside 0..3 gets the ancia variant of
 * each. The widget's paint event hands its stored type and size to the static painter, which tries
 * the picture first, so code that paints without a widget gets the same result.
 */
#include "src/partida/mundo/sentinela_icone.h"
#include "ui/tema/cores_partida.h"

#include "src/partida/mundo/imagens_arte.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

QColor corTipoSentinela(int tipo)
{
    const CoresSentinela& c = coresPartida().sentinela;
    return tipo >= 0 && tipo <= 3 ? c.tipos[std::size_t(tipo)] : c.ancia;
}

QString caminhoIconeSentinela(int tipo)
{
    static const char* const nomes[] = { "brasa", "mare", "vendaval", "rocha" };
    return QStringLiteral("assets/art/objetivos/icone_tipo_") + QLatin1String(tipo >= 0 && tipo <= 3 ? nomes[tipo] : "ancia")
        + QStringLiteral(".png");
}

namespace {
QPainterPath contornoSentinela(std::initializer_list<QPointF> pontos)
{
    QPainterPath f;
    bool primeiro = true;
    for (QPointF q : pontos) {
        if (primeiro)
            f.moveTo(q);
        else
            f.lineTo(q);
        primeiro = false;
    }
    f.closeSubpath();
    return f;
}
} // namespace

void pintarTipoSentinela(QPainter& p, QPointF centro, int tipo, double escala)
{
    // A NaN or infinite value would spoil the painter's transform, so such a call draws nothing.
    if (!std::isfinite(escala) || !std::isfinite(centro.x()) || !std::isfinite(centro.y()))
        return;
    // Unit space: x right, y down, the glyph inside -1..1.
    QPainterPath f;
    switch (tipo) {
    case 0: // flame
        f = contornoSentinela({ { 0, -1 }, { 0.75, 0.25 }, { 0.3, 0.9 }, { -0.5, 0.8 }, { -0.8, 0.2 }, { -0.25, -0.25 } });
        break;
    case 1: // drop
        f.moveTo(0, -1);
        // The control point sits at x 1.4, but the curve reaches only half of that, 0.7 at its
        // middle, so the drop stays inside the unit square.
        f.quadTo(1.4, 0.6, 0, 1);
        f.quadTo(-1.4, 0.6, 0, -1);
        f.closeSubpath();
        break;
    case 2: // zigzag bolt
        f = contornoSentinela({ { -1, -0.7 }, { 0.7, -0.7 }, { 1, -0.3 }, { -0.3, 0.1 }, { 0.6, 0.1 }, { -0.7, 1 }, { -0.4, 0.25 }, { -1, 0.25 },
            { 0.4, -0.35 }, { -1, -0.35 } });
        break;
    case 3: // rock
        f = contornoSentinela({ { -1, 0.6 }, { -0.6, -0.6 }, { 0.3, -1 }, { 1, 0.1 }, { 0.6, 0.9 }, { -0.6, 1 } });
        break;
    default: // diamond
        f = contornoSentinela({ { 0, -1 }, { 1, 0 }, { 0, 1 }, { -1, 0 } });
    }
    p.save();
    p.translate(centro);
    p.scale(escala, escala);
    p.setPen(Qt::NoPen);
    p.setBrush(corTipoSentinela(tipo));
    p.drawPath(f);
    p.restore();
}

// Finiteness is tested before clamping because a clamp lets NaN through. The widget rounds up to
// whole pixels while painting keeps the exact size: 20.5 gives a 21 px widget with a 20.5 px icon.
IconeSentinela::IconeSentinela(int tipo, double tamanho, QWidget* pai)
    : QWidget(pai)
    , tipo_(tipo)
    , tamanho_(std::isfinite(tamanho) ? std::clamp(tamanho, 0.0, 512.0) : 0.0)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    const int l = int(std::ceil(tamanho_));
    setFixedSize(l, l);
}

void IconeSentinela::definirTipo(int tipo)
{
    if (tipo == tipo_)
        return;
    tipo_ = tipo;
    update();
}

QSize IconeSentinela::sizeHint() const { return size(); }

void IconeSentinela::pintar(QPainter& p, const QRectF& r, int tipo)
{
    const QImage img = imagemHud(caminhoIconeSentinela(tipo));
    if (!img.isNull()) {
        p.drawImage(r, img);
        return;
    }
    // A width of 20 gives a scale of 8.4, so the glyph spans at most 16.8 and leaves 1.6 free at
    // each side.
    pintarTipoSentinela(p, r.center(), tipo, 0.42 * r.width());
}

void IconeSentinela::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    pintar(p, QRectF(0, 0, tamanho_, tamanho_), tipo_);
}

#include "moc_sentinela_icone.cpp"
