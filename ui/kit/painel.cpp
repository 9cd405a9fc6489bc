/*
 * Lays out one content widget, with the padding as layout margins, and paints the styled panel
 * behind it over the whole widget.
 */
#include "ui/kit/painel.h"

#include "ui/tema/pintores.h"

#include <QPainter>
#include <QVBoxLayout>

#include <cmath>

PainelTarvix::PainelTarvix(QWidget* filho, QMarginsF padding, EstiloPainel estilo, QWidget* pai)
    : QWidget(pai)
    , filho_(filho)
    , estilo_(std::move(estilo))
{
    setAttribute(Qt::WA_TranslucentBackground);
    auto* l = new QVBoxLayout(this);
    // Rounded rather than cut: a padding of 7.6 becomes 8, not 7.
    l->setContentsMargins(int(std::lround(padding.left())), int(std::lround(padding.top())), int(std::lround(padding.right())),
        int(std::lround(padding.bottom())));
    l->setSpacing(0);
    // Without content the panel is still painted.
    if (filho_)
        l->addWidget(filho_);
}

void PainelTarvix::definirEstilo(const EstiloPainel& e)
{
    if (e == estilo_)
        return;
    estilo_ = e;
    update();
}

void PainelTarvix::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    pintarPainel(p, QRectF(rect()), estilo_);
}

#include "moc_painel.cpp"
