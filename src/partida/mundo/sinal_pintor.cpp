/*
 * Turns ping and loss into a count of lit bars, which then decides both their colour and how many
 * are painted in it.
 */
#include "src/partida/mundo/sinal_pintor.h"

#include <QPainter>
#include <QPainterPath>

int SinalPintor::barrasAcesas() const
{
    if (!pingMs)
        return 0;
    // The worse limits come first, and either value alone lowers the count: 40 ms with a loss of
    // 0.12 lights one bar, 80 ms without loss two.
    if (perda > 0.10 || *pingMs > 149)
        return 1;
    if (perda > 0.02 || *pingMs > 79)
        return 2;
    return 3;
}

QColor SinalPintor::cor() const
{
    switch (barrasAcesas()) {
    case 1:
        return estilo.vermelho;
    case 2:
        return estilo.amarelo;
    case 3:
        return estilo.verde;
    default:
        return estilo.cinza;
    }
}

void SinalPintor::pintar(QPainter& p, const QSizeF& tamanho) const
{
    const double w = tamanho.width();
    const double h = tamanho.height();
    const int acesas = barrasAcesas();
    QColor apagada = estilo.cinza;
    apagada.setAlphaF(float(estilo.opacidadeApagada));
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 3; ++i) {
        // With w = 20 the bars are 5 wide and start at 0, 7.25 and 14.5, so the last ends at 19.5.
        const double bw = w / 4;
        const double bh = (0.4 + 0.3 * i) * h;
        QPainterPath barra;
        barra.addRoundedRect(QRectF(i * bw * 1.45, h - bh, bw, bh), estilo.raio, estilo.raio);
        p.fillPath(barra, i < acesas ? cor() : apagada);
    }
    p.restore();
}

bool SinalPintor::deveRepintar(const SinalPintor& antigo) const
{
    return pingMs != antigo.pingMs || perda != antigo.perda;
}
