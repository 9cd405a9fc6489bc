/*
 * Lays out the tactics board and decides which unit stands on which cell. geometriaTabuleiro fits
 * the board into an area; casa and casaEm then convert between cells and points with that result,
 * and unidadesPorCasa keys a message's units by the same coordinates. Nothing is kept between
 * calls.
 */
#include "src/telas/tatica/geometria_tatica.h"

#include <QPolygonF>

#include <algorithm>
#include <cmath>

QRectF GeometriaTabuleiro::casa(int x, int y) const
{
    const double esquerda = (y % 2 ? x + 0.5 : x) * s;
    return QRectF(origem.x() + esquerda, origem.y() + 0.85 * y * s, s, s);
}

std::optional<sim::HexTatico> GeometriaTabuleiro::casaEm(QPointF p) const
{
    if (s <= 0)
        return std::nullopt;
    // Rows overlap by 15 %: the nearest centre among the touching cells decides.
    std::optional<sim::HexTatico> melhor;
    // Even a cell's corner is only about 0.71 s from its centre, so a containing cell always beats
    // this starting value.
    double d = s * s;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 7; ++x) {
            const QRectF r = casa(x, y);
            if (!r.contains(p))
                continue;
            const QPointF c = r.center() - p;
            const double dd = c.x() * c.x() + c.y() * c.y();
            if (dd < d) {
                d = dd;
                melhor = sim::HexTatico { x, y };
            }
        }
    return melhor;
}

GeometriaTabuleiro geometriaTabuleiro(QSizeF area)
{
    GeometriaTabuleiro g;
    const double w = std::max(0.0, area.width()), h = std::max(0.0, area.height());
    // Seven cells plus the odd rows' half make 7.5, and seven steps of 0.85 plus one cell make
    // 6.95. An area of 750 by 695 gives s = 100.
    g.s = std::min(w / 7.5, h / 6.95);
    g.origem = QPointF((w - 7.5 * g.s) / 2, (h - 6.95 * g.s) / 2);
    return g;
}

QPolygonF hexagonoCasa(QSizeF t)
{
    const double w = t.width(), h = t.height();
    return QPolygonF({ QPointF(w / 2, 1), QPointF(w - 1, h / 4), QPointF(w - 1, 3 * h / 4), QPointF(w / 2, h - 1), QPointF(1, 3 * h / 4),
        QPointF(1, h / 4) });
}

std::unordered_map<sim::HexTatico, UnidadeTatica> unidadesPorCasa(const MensagemTatica& m)
{
    std::unordered_map<sim::HexTatico, UnidadeTatica> r;
    const bool combate = m.fase == QLatin1String("combate");
    const bool espelhar = combate && m.lado == 1;
    for (const UnidadeTatica& u : combate ? m.unidadesCombate : m.eu.campo) {
        if (u.hp && *u.hp == 0)
            continue;
        // Mirroring turns the board half round: (2, 3) becomes (4, 4).
        const sim::HexTatico c = espelhar ? sim::HexTatico { 6 - u.x, 7 - u.y } : sim::HexTatico { u.x, u.y };
        r.insert_or_assign(c, u);
    }
    return r;
}

bool podeAgirTatica(const MensagemTatica& m, bool socketAberto)
{
    return m.fase == QLatin1String("preparo") && !m.eu.colocacao && socketAberto;
}

// Rounds down, so 1999 ms shows 1.
int segundosRestantesTatica(std::int64_t restanteMs) { return int(std::clamp<std::int64_t>(restanteMs, 0, 60000) / 1000); }
