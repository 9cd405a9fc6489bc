/*
 * Turns keys, clicks, stick and cursor positions into actions, routes, directions and world
 * points, keeping no state but the constant key table. A click becomes a route in `rotaDoClique`,
 * and the caller then passes that route to `direcaoNaRota`, which steers by it and shortens it. A
 * zero vector means no movement.
 */
#include "src/partida/sessao/entrada_desktop.h"

#include "sim/src/mapa.h"

#include <Qt>

#include <algorithm>
#include <cmath>

namespace {

double comprimento(QPointF v) { return std::hypot(v.x(), v.y()); }

// Signed pan speed on one axis: at c = 4 it is 4 / 16 - 1 = -0.75, and 8 points from the far edge
// it is 0.5.
double borda(double c, double tamanho)
{
    if (c < 16)
        return c / 16 - 1;
    if (c > tamanho - 16)
        return (c - (tamanho - 16)) / 16;
    return 0;
}

} // namespace

const std::vector<std::pair<int, QString>>& teclasPartida()
{
    // Allocated once and not freed, so the reference stays valid even while other statics are
    // destroyed at exit.
    static const auto* t = new std::vector<std::pair<int, QString>> {
        { Qt::Key_Q, QStringLiteral("s1") },
        { Qt::Key_W, QStringLiteral("s2") },
        { Qt::Key_E, QStringLiteral("s3") },
        { Qt::Key_R, QStringLiteral("ult") },
        { Qt::Key_D, QStringLiteral("spell") },
        { Qt::Key_F, QStringLiteral("vigia") },
        { Qt::Key_V, QStringLiteral("frasco") },
        { Qt::Key_1, QStringLiteral("ativo1") },
        { Qt::Key_2, QStringLiteral("ativo2") },
        { Qt::Key_A, QStringLiteral("atk") },
        { Qt::Key_B, QStringLiteral("retorno") },
        { Qt::Key_P, QStringLiteral("loja") },
        { Qt::Key_Space, QStringLiteral("camera") },
        { Qt::Key_C, QStringLiteral("placar") },
        { Qt::Key_Return, QStringLiteral("chat") },
        { Qt::Key_Escape, QStringLiteral("menu") },
    };
    return *t;
}

std::optional<QString> acaoDaTecla(int tecla, bool teclado)
{
    if (tecla == Qt::Key_Enter)
        tecla = Qt::Key_Return;
    if (teclado && (tecla == Qt::Key_1 || tecla == Qt::Key_2))
        return std::nullopt;
    for (const auto& [k, acao] : teclasPartida())
        if (k == tecla)
            return acao;
    return std::nullopt;
}

Percurso rotaDoClique(sim::Mapa& mapa, QPointF heroi, QPointF clique)
{
    const sim::V2 alvo = mapa.maisProximoAndavel(clique.x(), clique.y(), 24);
    Percurso r;
    for (const sim::V2& p : mapa.caminho(heroi.x(), heroi.y(), alvo.x, alvo.y))
        r.emplace_back(p.x, p.y);
    return r;
}

QPointF direcaoDoDestino(QPointF p, QPointF destino)
{
    const QPointF v = destino - p;
    const double m = comprimento(v);
    if (!(m >= 18)) // NaN never moves
        return {};
    return v / m;
}

QPointF direcaoNaRota(QPointF p, Percurso& rota)
{
    std::size_t alcancados = 0;
    // The last waypoint is not dropped here; it ends through the 18-unit test in
    // `direcaoDoDestino`.
    while (rota.size() - alcancados >= 2 && comprimento(rota[alcancados] - p) < 40)
        ++alcancados;
    rota.erase(rota.begin(), rota.begin() + std::ptrdiff_t(alcancados));
    if (rota.empty())
        return {};
    const QPointF d = direcaoDoDestino(p, rota.front());
    if (d.isNull())
        rota.clear();
    return d;
}

QPointF vetorAnalogico(QPointF v)
{
    const double m = comprimento(v);
    if (!(m > 0.18))
        return {};
    // Keeps the direction and rescales the length: 0.59 gives 0.41 / 0.82 = 0.5.
    return v / m * std::clamp((m - 0.18) / 0.82, 0.0, 1.0);
}

QPointF direcaoBorda(QPointF c, QSizeF s)
{
    if (!(c.x() >= 0 && c.x() < s.width() && c.y() >= 0 && c.y() < s.height()))
        return {};
    return { borda(c.x(), s.width()), borda(c.y(), s.height()) };
}

QPointF mundoSobCursor(QPointF c, QSizeF s, QPointF k, double z)
{
    // Guards the division: an unusable zoom yields the camera point.
    if (!(z > 0) || !std::isfinite(z))
        return k;
    return k + (c - QPointF(s.width() / 2, s.height() / 2)) / z;
}
