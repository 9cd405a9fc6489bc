/*
 * Animates water, plants and birds with plain line segments. The constructor samples fixed points
 * once, along the rivers and beside the bushes, and pintar moves strokes around them as a function
 * of t alone, so no motion state passes between frames. Each kind of shape fills the shared
 * segment buffer from its start and is flushed by desenharTracos before the next kind overwrites
 * it.
 */
#include "src/partida/mundo/cenario_vivo.h"
#include "ui/tema/cores_partida.h"

#include "src/partida/mundo/paleta.h"

#include <QPainter>

#include <cmath>

CenarioVivo::CenarioVivo(const sim::ArenaDef& arena)
    : largura_(arena.largura)
    , altura_(arena.altura)
{
    // Rivers are told by their kind: paths carry no name.
    for (const sim::Caminho& c : arena.caminhos) {
        if (c.tipo != "rio")
            continue;
        for (size_t k = 1; k < c.pontos.size(); ++k) {
            const sim::V2 a = c.pontos[k - 1], b = c.pontos[k];
            const double d = std::hypot(b.x - a.x, b.y - a.y);
            // One point per full 220 units, at least one, each in the middle of its share: a 660
            // unit stretch gives three, at 110, 330 and 550. A length that is not finite counts as
            // one share, which keeps the cast to int in range.
            const int n = std::max(1, int(std::floor(std::isfinite(d) ? std::min(d, 1e7) / 220 : 1)));
            for (int j = 0; j < n && rio_.size() < 80; ++j)
                rio_.push_back(a + (b - a) * ((j + 0.5) / n));
        }
    }
    for (size_t i = 0; i < arena.arbustos.size() && i < 64; ++i) {
        const sim::Arbusto& b = arena.arbustos[i];
        tufos_.push_back({ b.x + 0.55 * b.raio, b.y - 0.35 * b.raio });
    }
    caneta_.setCapStyle(Qt::FlatCap);
}

void CenarioVivo::desenharTracos(QPainter& p, int n)
{
    if (n <= 0)
        return;
    p.setPen(caneta_);
    p.drawLines(tracos_.data(), n);
}

int CenarioVivo::pintar(QPainter& p, const QRectF& v, int nivel, QColor corOndas, bool parado, double t, QColor corTufos)
{
    if (nivel < 1)
        return 0;
    if (parado || !std::isfinite(t))
        t = 0;
    // Ripples and tufts share this budget, as n runs on while k restarts. A tuft takes two
    // segments, so 72 shapes fit the 144 slots of tracos_; raise both together.
    const int orcamento = nivel >= 2 ? 72 : 32;
    const size_t passo = nivel >= 2 ? 1 : 2;
    auto visivel = [&v](const sim::V2& q) { return q.x >= v.left() && q.x < v.right() && q.y >= v.top() && q.y < v.bottom(); };
    int n = 0, k = 0;
    for (size_t i = 0; i < rio_.size() && n < orcamento; i += passo) {
        const sim::V2 q = rio_[i];
        if (!visivel(q))
            continue;
        // The phase comes from the point's own index, so a ripple keeps its rhythm when others
        // leave the view.
        const double d = 0.7 * t + 1.37 * double(i), s = std::sin(d), c = std::cos(d);
        tracos_[size_t(k++)] = QLineF(q.x + 9 * s - (11 + 4 * s), q.y + 5 * c, q.x + 9 * s + (11 + 4 * s), q.y + 5 * c);
        ++n;
    }
    caneta_.setWidthF(2);
    caneta_.setColor(comAlfa(corOndas, 0.22));
    desenharTracos(p, k);
    k = 0;
    for (size_t i = 0; i < tufos_.size() && n < orcamento; i += passo) {
        const sim::V2 q = tufos_[i];
        if (!visivel(q))
            continue;
        const double s = std::sin(1.4 * t + double(i));
        tracos_[size_t(k++)] = QLineF(q.x, q.y, q.x + 6 * s - 4, q.y - 17);
        tracos_[size_t(k++)] = QLineF(q.x, q.y, q.x + 6 * s + 7, q.y - 12);
        ++n;
    }
    caneta_.setWidthF(3);
    caneta_.setColor(comAlfa(corTufos, 0.32));
    desenharTracos(p, k);
    if (nivel < 2 || parado)
        return n;
    k = 0;
    for (int m = 0; m < 3; ++m) {
        // Birds wrap from 100 units past the right edge to 100 before the left: at t = 0 and a
        // width of 3000 they stand at -100, 900 and 1900.
        const double x = std::fmod(35 * t + m * largura_ / 3, 200 + largura_) - 100;
        if (!(x >= v.left() && x < v.right()))
            continue;
        const double y = (0.26 * m + 0.2) * altura_ + 40 * std::sin(0.3 * t + m);
        if (!(y >= v.top() && y < v.bottom()))
            continue;
        const double w = std::sin(5 * t + m), ponta = y - (4 * w + 5);
        tracos_[size_t(k++)] = QLineF(x - 10, ponta, x, y);
        tracos_[size_t(k++)] = QLineF(x, y, x + 10, ponta);
        ++n;
    }
    caneta_.setWidthF(3);
    caneta_.setColor(coresPartida().passaros);
    desenharTracos(p, k);
    return n;
}
