// Effects: culling, anchor scaling and the vector kinds; the sheet-based combat and item effects.
#include "sim/src/dados/herois.h"
#include "sim/src/dados/itens.h"
#include "src/partida/mundo/arte_partida.h"
#include "src/partida/mundo/mundo_pintor.h"
#include "src/partida/mundo/paleta.h"
#include "src/partida/sessao/estado_cliente.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>

namespace {

QColor cor(unsigned argb) { return QColor::fromRgba(argb); }
QColor branco(double a) { return comAlfa(Qt::white, a); }
QColor misturarBranco(QColor c, double f) { return lerpCor(c, QColor(255, 255, 255, c.alpha()), f); }

bool sobrepoe(const QRectF& a, const QRectF& b)
{
    return a.left() < b.right() && b.left() < a.right() && a.top() < b.bottom() && b.top() < a.bottom();
}
bool contem(const QRectF& r, double x, double y) { return x >= r.left() && x <= r.right() && y >= r.top() && y <= r.bottom(); }

const UnidadeR* achar(const MundoPintor::Unidades& us, int id) { return us.value(id, nullptr); }

QPointF pos(const UnidadeR& u) { return { u.x, u.y }; }

void caneta(QPainter& p, QColor c, double w, Qt::PenCapStyle cap = Qt::FlatCap)
{
    QPen k(c, w);
    k.setCapStyle(cap);
    p.setPen(k);
    p.setBrush(Qt::NoBrush);
}
void cheio(QPainter& p, QBrush b)
{
    p.setPen(Qt::NoPen);
    p.setBrush(b);
}

bool tipoAlvo(const QString& t)
{
    static const QStringList l = { "vfx", "cura", "eq", "it", "sp", "e", "h", "nv", "R", "r", "T", "d", "+", "g", "abate_meu" };
    return l.contains(t);
}

double progresso(const EfeitoVisual& e, double t) { return std::clamp((t - e.inicio) / std::max(e.dur, 0.01), 0.0, 1.0); }

} // namespace

// Any NaN or infinite number makes a record draw nothing.
bool efeitoFinito(const EfeitoVisual& e)
{
    for (double v : { e.inicio, e.dur, e.x, e.y, e.x2, e.y2, e.raio, e.dx, e.dy, e.vel, e.alcance, e.largura })
        if (!std::isfinite(v))
            return false;
    return true;
}

QColor MundoPintor::corHeroi(int codigo)
{
    const auto& t = sim::herois();
    return cor(t[std::size_t(std::clamp(codigo / 10, 0, int(t.size()) - 1))].cor);
}

bool MundoPintor::efeitoVisivel(const EfeitoVisual& e, const Unidades& us, const QRectF& v, double t) const
{
    if (!efeitoFinito(e))
        return false;
    const QString& k = e.tipo;
    if (k == QLatin1String("u") || k == QLatin1String("s")) {
        if (const UnidadeR* u = achar(us, e.entidade))
            return contem(v, u->x, u->y);
        return true;
    }
    if (tipoAlvo(k)) {
        if (const UnidadeR* u = achar(us, e.unidade))
            return contem(v, u->x, u->y);
        return true;
    }
    if (k == QLatin1String("b")) {
        const UnidadeR* a = achar(us, e.fonte);
        const UnidadeR* b = achar(us, e.unidade);
        if (!a || !b)
            return true;
        return sobrepoe(QRectF(pos(*a), pos(*b)).normalized().adjusted(-150, -150, 150, 150), v);
    }
    if (k == QLatin1String("p")) {
        const double s = std::min(e.alcance, e.vel * (t - e.inicio));
        const QPointF P(e.x + e.dx * s, e.y + e.dy * s);
        const double m = std::max(4 * e.largura, 200.0);
        return sobrepoe(QRectF(P.x() - m, P.y() - m, 2 * m, 2 * m), v);
    }
    if (k == QLatin1String("i") || k == QLatin1String("sl"))
        return sobrepoe(QRectF(QPointF(e.x, e.y), QPointF(e.x2, e.y2)).normalized().adjusted(-300, -300, 300, 300), v);
    if (k == QLatin1String("o") || k == QLatin1String("a") || k == QLatin1String("z") || k == QLatin1String("c")
        || k == QLatin1String("abate")) {
        const double m = std::max({ 1.5 * e.raio, e.alcance, 300.0 });
        return sobrepoe(QRectF(e.x - m, e.y - m, 2 * m, 2 * m), v);
    }
    return true;
}

void MundoPintor::efeito(QPainter& p, const EfeitoVisual& e, const Unidades& us, double t)
{
    if (!efeitoFinito(e))
        return;
    std::optional<QPointF> ancora;
    const QString& k = e.tipo;
    if (k == QLatin1String("abate"))
        ancora = QPointF(e.x, e.y);
    else if (k == QLatin1String("u") || k == QLatin1String("s")) {
        if (const UnidadeR* u = achar(us, e.entidade))
            ancora = pos(*u);
    } else if (k == QLatin1String("sp") || k == QLatin1String("e") || k == QLatin1String("h") || k == QLatin1String("nv")
        || k == QLatin1String("R") || k == QLatin1String("r") || k == QLatin1String("T")) {
        if (const UnidadeR* u = achar(us, e.unidade))
            ancora = pos(*u);
    }
    if (ancora && std::isfinite(ancora->x()) && std::isfinite(ancora->y())) {
        p.save();
        p.translate(*ancora);
        p.scale(48.0 / 95, 48.0 / 95);
        p.translate(-*ancora);
        efeitoCorpo(p, e, us, t);
        p.restore();
    } else {
        efeitoCorpo(p, e, us, t);
    }
}

void MundoPintor::efeitoCorpo(QPainter& p, const EfeitoVisual& e, const Unidades& us, double t)
{
    const double el = t - e.inicio;
    const double k = progresso(e, t);
    const QString& tipo = e.tipo;
    const QColor c = corHeroi(e.arte);
    const int q0 = qualidade <= 0;
    const auto unidadeDe = [&](int id) -> const UnidadeR* {
        const UnidadeR* u = achar(us, id);
        return u && std::isfinite(u->x) && std::isfinite(u->y) ? u : nullptr;
    };
    const auto elipse = [&](QPointF cc, double w, double h) { p.drawEllipse(cc, w / 2, h / 2); };

    if (tipo == QLatin1String("p")) {
        const double s = std::min(e.alcance, e.vel * el);
        if (!std::isfinite(s))
            return;
        const QPointF P(e.x + e.dx * s, e.y + e.dy * s);
        const double d = std::max(0.4 * e.largura, 14.0);
        const QPointF Q = P - QPointF(0, 43.2);
        cheio(p, QColor(0, 0, 0, 77));
        elipse(P, 2.4 * d, d);
        const QPointF cauda = Q - QPointF(e.dx, e.dy) * 3.5 * d;
        QPen pen;
        if (!q0) {
            QLinearGradient g(cauda, Q);
            g.setColorAt(0, comAlfa(c, 0));
            g.setColorAt(1, comAlfa(c, 0.85));
            pen = QPen(QBrush(g), 1.2 * d);
        } else {
            pen = QPen(comAlfa(c, 0.7), 1.2 * d);
        }
        pen.setCapStyle(Qt::RoundCap);
        p.setPen(pen);
        p.drawLine(cauda, Q);
        brilho(p, Q, comAlfa(c, 0.35), 1.6 * d + 14);
        cheio(p, misturarBranco(c, 0.6));
        p.drawEllipse(Q, 0.7 * d, 0.7 * d);
    } else if (tipo == QLatin1String("b")) {
        const UnidadeR* a = unidadeDe(e.fonte);
        const UnidadeR* b = unidadeDe(e.unidade);
        if (!a || !b)
            return;
        const QPointF S(a->x, a->y - 0.55 * Porte::altura(a->tipo)), E(b->x, b->y - 0.45 * Porte::altura(b->tipo));
        const QPointF B = S + (E - S) * k;
        QColor k2;
        const bool grande = e.arte == 104 || e.arte == 105;
        if (e.arte < 100)
            k2 = corHeroi(std::clamp(e.arte, 0, 49) * 10);
        else if (grande)
            k2 = cor(a->time == 0 ? 0xFF27E8D2 : 0xFFFF4FA3);
        else
            k2 = cor(0xFFFFE4A8);
        brilho(p, B, comAlfa(k2, 0.5), grande ? 22 : 14);
        cheio(p, misturarBranco(k2, 0.5));
        const double r = grande ? 8 : 4.5;
        p.drawEllipse(B, r, r);
    } else if (tipo == QLatin1String("o")) {
        const QColor k2 = e.arte >= 900 ? cor(0xFFFFC65C) : c;
        const QPointF O(e.x, e.y);
        if (!q0 && cliente.controles.efeitosPerfil >= 2 && nivelEfeitos() >= 1 && k < 0.6) {
            brilho(p, O, comAlfa(k2, (1 - k / 0.6) * 0.55), e.raio * (0.6 * k + 0.8));
            cheio(p, comAlfa(misturarBranco(k2, 0.5), 1 - k));
            const double q = e.raio * (1.1 * k + 0.3);
            for (int i = 0; i < 10; ++i) {
                const double a = i * M_PI / 5 + 2 * e.inicio;
                p.drawEllipse(QPointF(e.x + std::cos(a) * q, e.y + std::sin(a) * q * 0.6), 9 * (1 - k), 9 * (1 - k));
            }
        }
        caneta(p, comAlfa(k2, 0.75 * (1 - k)), 18 * (1 - k) + 4);
        const double r = e.raio * (0.5 * k + 0.55);
        p.drawEllipse(O, r, r);
        cheio(p, comAlfa(k2, 0.2 * (1 - k)));
        p.drawEllipse(O, 0.9 * e.raio * k, 0.9 * e.raio * k);
    } else if (tipo == QLatin1String("c")) {
        const double th = std::atan2(e.dy, e.dx), h = e.largura * M_PI / 360, r = e.alcance * (0.4 * k + 0.6);
        const QRectF caixa(e.x - r, e.y - r, 2 * r, 2 * r);
        // Qt's angles run counter-clockwise in degrees; y grows downwards, so negate
        const double ini = -(th - h) * 180 / M_PI, varre = -(2 * h) * 180 / M_PI;
        QPainterPath cunha;
        cunha.moveTo(e.x, e.y);
        cunha.arcTo(caixa, ini, varre);
        cunha.closeSubpath();
        cheio(p, comAlfa(c, 0.45 * (1 - k)));
        p.drawPath(cunha);
        caneta(p, branco(0.8 * (1 - k)), 10);
        p.drawArc(caixa, int(std::lround(ini * 16)), int(std::lround(varre * 16)));
    } else if (tipo == QLatin1String("i")) {
        caneta(p, comAlfa(c, 0.55 * (1 - k)), 60 * (1 - k) + 6, Qt::RoundCap);
        p.drawLine(QPointF(e.x, e.y), QPointF(e.x2, e.y2));
    } else if (tipo == QLatin1String("u")) {
        const UnidadeR* u = unidadeDe(e.entidade);
        if (!u)
            return;
        caneta(p, comAlfa(c, 0.7), 7);
        const QRectF caixa(u->x - 80, u->y - 80, 160, 160);
        for (int i = 0; i < (q0 ? 1 : 3); ++i) {
            const double a = i * 2.1 + 3 * t;
            p.drawArc(caixa, int(std::lround(-a * 180 / M_PI * 16)), int(std::lround(-1.1 * 180 / M_PI * 16)));
        }
    } else if (tipo == QLatin1String("s") || tipo == QLatin1String("sp")) {
        const UnidadeR* u = unidadeDe(tipo == QLatin1String("s") ? e.entidade : e.unidade);
        if (!u)
            return;
        cheio(p, branco(0.35 * (1 - k)));
        p.drawEllipse(QPointF(u->x, u->y - 60), (0.5 + k) * 70, (0.5 + k) * 70);
    } else if (tipo == QLatin1String("e")) {
        const UnidadeR* u = unidadeDe(e.unidade);
        if (!u)
            return;
        caneta(p, branco(0.6 * (1 - k)), 8);
        p.drawEllipse(QPointF(u->x, u->y - 50), 85, 85);
    } else if (tipo == QLatin1String("h")) {
        const UnidadeR* u = unidadeDe(e.unidade);
        if (!u)
            return;
        const double ux = u->x, uy = u->y;
        QColor k2 = Qt::white;
        switch (e.variante) {
        case 1:
            k2 = cor(0xFFFFC65C);
            break;
        case 2:
            k2 = cor(0xFF9FE6FF);
            break;
        case 3:
            k2 = cor(0xFFFF7A3D);
            break;
        case 4:
            k2 = cor(0xFF7CFF8C);
            break;
        default:
            break;
        }
        if (e.variante == 1 && !q0 && nivelEfeitos() >= 1) {
            const QPointF C(ux, uy - 95);
            brilho(p, C, comAlfa(cor(0xFFFFC65C), 0.65 * (1 - k)), 150 * (1 - 0.4 * k));
            for (int i = 0; i < 10; ++i) {
                const double a = i * M_PI / 5 + 5 * e.inicio;
                const double d1 = 40 * k + 30, d2 = i % 2 == 0 ? 60 * k + 120 : 60 * k + 80;
                caneta(p, comAlfa(cor(0xFFFFE08A), 1 - k), i % 2 == 0 ? 8 : 4, Qt::RoundCap);
                p.drawLine(C + QPointF(std::cos(a), std::sin(a)) * d1, C + QPointF(std::cos(a), std::sin(a)) * d2);
            }
        }
        if (e.variante <= 1) {
            const bool critico = e.variante == 1;
            if (vfx(p, critico ? QStringLiteral("impacto_critico") : QStringLiteral("impacto_fisico"), QPointF(ux, uy - 95), critico ? 230 : 170,
                    1.0, critico ? el / 0.375 : el / 0.3))
                return;
        }
        const QPointF Z(ux, uy - 55);
        const double D = 55 * k + 45;
        if (!q0) {
            QRadialGradient g(Z, D);
            g.setColorAt(0, comAlfa(k2, 0.6 * (1 - k)));
            g.setColorAt(1, comAlfa(k2, 0));
            cheio(p, g);
        } else {
            cheio(p, comAlfa(k2, 0.2 * (1 - k)));
        }
        p.drawEllipse(Z, D, D);
        caneta(p, comAlfa(k2, 0.65 * (1 - k)), 7 * (1 - k) + 1);
        p.drawEllipse(Z, 70 * k + 25, 70 * k + 25);
        caneta(p, comAlfa(k2, 1 - k), 5, Qt::RoundCap);
        for (int i = 0; i < (q0 ? 1 : 5); ++i) {
            const double a = i * 1.256 + 7 * e.inicio;
            const QPointF d(std::cos(a), std::sin(a));
            p.drawLine(Z + d * (30 * k + 10), Z + d * (45 * k + 30));
        }
    } else if (tipo == QLatin1String("nv")) {
        const UnidadeR* u = unidadeDe(e.unidade);
        if (!u)
            return;
        const double ux = u->x, uy = u->y;
        const QColor ouro = cor(0xFFFFC65C);
        for (int i = 0; i < (q0 ? 1 : 3); ++i) {
            const double v = std::clamp((k - 0.15 * i) / 0.7, 0.0, 1.0);
            if (v <= 0 || v >= 1)
                continue;
            caneta(p, comAlfa(ouro, 0.9 * (1 - v)), 7);
            elipse(QPointF(ux, uy - 240 * v), 230 * (1 - 0.4 * v), 76 * (1 - 0.4 * v));
        }
        if (k < 0.5)
            brilho(p, QPointF(ux, uy - 60), comAlfa(ouro, 0.5 * (1 - 2 * k)), 170);
        const QImage estrela = ArtePartida::img(QStringLiteral("assets/art/efeitos/combate/estrela_ascensao.webp"));
        if (!estrela.isNull() && !cliente.semAnimacoes) {
            const double cy = uy - alturaDe(*u) - 28 - 82 * k;
            const double o = p.opacity();
            p.setOpacity(o * (1 - k));
            p.drawImage(QRectF(ux - 34, cy - 34, 68, 68), estrela, QRectF(0, 0, 64, 64));
            p.setOpacity(o);
        }
        const int n = !q0 ? 3 : (estrela.isNull() ? 1 : 0);
        cheio(p, comAlfa(cor(0xFFFFF2B0), 1 - k));
        for (int i = 0; i < n; ++i)
            p.drawEllipse(QPointF(ux + ((53 * i) % 140) - 70, uy - 40 - 320 * k * (0.6 + 0.2 * (i % 3))), 6 * (1 - k), 6 * (1 - k));
        const QRectF coluna(ux - 35 * (1 - k), uy - 120 * k - 130, 70 * (1 - k), 260);
        if (!q0) {
            QLinearGradient g(QPointF(ux, uy - 250), QPointF(ux, uy));
            g.setColorAt(0, comAlfa(ouro, 0));
            g.setColorAt(1, comAlfa(ouro, 0.6 * (1 - k)));
            cheio(p, g);
        } else {
            cheio(p, comAlfa(ouro, 0.18 * (1 - k)));
        }
        p.drawRect(coluna);
    } else if (tipo == QLatin1String("R")) {
        const UnidadeR* u = unidadeDe(e.unidade);
        if (!u)
            return;
        const QRectF caixa(u->x - 70, u->y - 70, 140, 140);
        caneta(p, cor(0xFF8FD8FF), 9);
        p.drawArc(caixa, 90 * 16, int(std::lround(-k * 360 * 16)));
        cheio(p, comAlfa(cor(0xFF8FD8FF), 0.12));
        p.drawEllipse(caixa);
    } else if (tipo == QLatin1String("r")) {
        const UnidadeR* u = unidadeDe(e.unidade);
        if (!u)
            return;
        cheio(p, comAlfa(cor(0xFF8FD8FF), 0.4 * (1 - k)));
        const double r = 120 * (1 - k) + 20;
        p.drawEllipse(QPointF(u->x, u->y - 40), r, r);
    } else if (tipo == QLatin1String("T")) {
        const UnidadeR* u = unidadeDe(e.unidade);
        if (!u)
            return;
        if (k < 0.55)
            vfx(p, QStringLiteral("queda_torre"), QPointF(u->x, u->y + 20), 520, 1.0, k / 0.55, 0.73);
        for (int i = 0; i < (q0 ? 1 : 3); ++i) {
            caneta(p, comAlfa(cor(0xFFFFC65C), 0.5 * (1 - k)), 14);
            const double r = 260 * k + 80 + 30 * i;
            p.drawEllipse(QPointF(u->x, u->y - 80), r, r);
        }
    } else if (tipo == QLatin1String("sl")) {
        const QColor violeta = cor(0xFFB68CFF);
        const QPointF A(e.x, e.y - 40), B(e.x2, e.y2 - 40);
        const double G = std::clamp(1.6 * k, 0.0, 1.0);
        caneta(p, comAlfa(violeta, 0.55 * (1 - G)), 34 * (1 - G) + 4, Qt::RoundCap);
        p.drawLine(A, B);
        caneta(p, branco(0.7 * (1 - G)), 8 * (1 - G) + 1, Qt::RoundCap);
        p.drawLine(A, B);
        brilho(p, A, comAlfa(violeta, 0.6 * (1 - k)), 110 * (1 - k) + 30);
        caneta(p, comAlfa(violeta, 1 - k), 6, Qt::RoundCap);
        for (int i = 0; i < (q0 ? 1 : 8); ++i) {
            const double a = i * M_PI / 4 + 3 * e.inicio;
            const double d1 = 120 * k + 20, d2 = 170 * k + 40;
            p.drawLine(A + QPointF(std::cos(a) * d1, std::sin(a) * d1 * 0.6), A + QPointF(std::cos(a) * d2, std::sin(a) * d2 * 0.6));
        }
        brilho(p, B, branco(0.7 * (1 - k)), 150 * (1 - 0.5 * k));
        caneta(p, comAlfa(violeta, 0.8 * (1 - k)), 10 * (1 - k) + 2);
        elipse(QPointF(e.x2, e.y2), 260 * k + 60, 130 * k + 30);
    } else if (tipo == QLatin1String("g")) {
        if (nivelEfeitos() < 1)
            return;
        const UnidadeR* u = unidadeDe(e.unidade);
        if (!u)
            return;
        for (int i = 0; i < (q0 ? 1 : 6); ++i) {
            const double q = (37 * i) % 60, a = (i - 2.5) * 0.35 - M_PI / 2, D = q + 150;
            const QPointF M(u->x + std::cos(a) * D * k, u->y - 80 + std::sin(a) * D * k + 260 * k * k);
            cheio(p, comAlfa(cor(0xFFFFD24A), 1 - k));
            p.drawEllipse(M, 11 * (1 - 0.5 * k), 11 * (1 - 0.5 * k));
            cheio(p, branco(0.8 * (1 - k)));
            p.drawEllipse(M - QPointF(3, 3), 4 * (1 - 0.5 * k), 4 * (1 - 0.5 * k));
        }
    } else if (tipo == QLatin1String("abate")) {
        const QColor k2 = cor(e.lado == 1 ? 0xFFFF4FA3 : 0xFF27E8D2);
        if (el < 0.5)
            vfx(p, QStringLiteral("abate"), QPointF(e.x, e.y - 90), 300, 1.0, el / 0.5);
        brilho(p, QPointF(e.x, e.y - 60 * k), comAlfa(k2, 0.55 * (1 - k)), 100 * k + 73);
        const double w = 8 * (1 - k) + 2;
        caneta(p, comAlfa(k2, 0.9 * (1 - k)), w);
        elipse(QPointF(e.x, e.y), 220 * k + 100, 110 * k + 50);
        cheio(p, comAlfa(misturarBranco(k2, 0.7), 1 - k));
        for (int i = 0; i < (q0 ? 1 : 12); ++i) {
            const double a = i * M_PI / 6, d = 160 * k + 30;
            const double cx = e.x + std::cos(a) * d, cy = e.y - 130 * k + std::sin(a) * d * 0.5;
            p.drawPolygon(QPolygonF({ QPointF(cx, cy - w), QPointF(cx + w / 2, cy), QPointF(cx, cy + w), QPointF(cx - w / 2, cy) }));
        }
    }
}

void MundoPintor::efeitoCombate(QPainter& p, const EfeitoVisual& e, const Unidades& us, double t)
{
    if (!efeitoFinito(e))
        return;
    const UnidadeR* u = achar(us, e.unidade);
    if (!u || !std::isfinite(u->x) || !std::isfinite(u->y))
        return;
    const double k = std::clamp((t - e.inicio) / std::max(e.dur, 0.01), 0.0, 0.999);
    const double h = alturaDe(*u);
    const QPointF corpo(u->x, u->y - 0.5 * h);
    if (e.tipo == QLatin1String("vfx")) {
        const bool magico = e.variante == 1;
        if (!vfx(p, magico ? QStringLiteral("impacto_magico") : QStringLiteral("impacto_verdadeiro"), corpo, std::max(1.15 * h, 90.0), 1.0, k)) {
            caneta(p, comAlfa(magico ? cor(0xFFB48CFF) : QColor(Qt::white), 0.6 * (1 - k)), 6 / zoom);
            const double r = h * (0.4 * k + 0.3);
            p.drawEllipse(corpo, r, r);
        }
    } else if (e.tipo == QLatin1String("cura")) {
        if (!vfx(p, QStringLiteral("cura"), QPointF(u->x, u->y), std::max(1.3 * h, 100.0), 1.0, k, 0.72)) {
            cheio(p, comAlfa(cor(0xFF58E08F), 0.3 * (1 - k)));
            p.drawEllipse(corpo, 0.5 * h, 0.5 * h);
        }
    } else if (e.tipo == QLatin1String("eq")) {
        vfx(p, QStringLiteral("escudo_quebra"), corpo, std::max(1.4 * h, 110.0), 1.0, k);
    } else if (e.tipo == QLatin1String("it")) {
        efeitoItem(p, e, *u, k, h);
    }
}

void MundoPintor::efeitoItem(QPainter& p, const EfeitoVisual& e, const UnidadeR& u, double k, double h)
{
    const auto& tabela = sim::itens();
    const QString id = e.variante >= 0 && e.variante < int(tabela.size()) ? QString::fromStdString(tabela[std::size_t(e.variante)].id) : QString();
    static const QHash<QString, unsigned> cores = { { "lamina_eclipse", 0xFFB48CFF }, { "brasa_viva", 0xFFFF8A3D },
        { "couraca_cardos", 0xFF8FE36B }, { "egide_crepusculo", 0xFFD7A6FF }, { "botas_relampago", 0xFF7FD4FF },
        { "coroa_colheita", 0xFFFFD36B } };
    const QColor c = cor(cores.value(id, 0xFFFFC65C));
    const double f = 1 - k;
    const QPointF O(u.x, u.y - 0.45 * h);
    caneta(p, comAlfa(c, 0.85 * f), (5 * f + 1.5) / zoom);
    p.drawEllipse(O, (0.55 * k + 0.35) * h, (0.55 * k + 0.35) * h);
    if (id == QLatin1String("botas_relampago")) {
        caneta(p, comAlfa(c, f), 2.4 / zoom);
        for (int i = 0; i < 3; ++i) {
            const double a = i * 2.1 + 5 * e.inicio;
            QPointF q(u.x + std::cos(a) * 0.2 * h, u.y - 0.1 * h);
            QPainterPath raio(q);
            for (const QPointF d : { QPointF(10, -14), QPointF(-8, 0), QPointF(10, -16) }) {
                q += d / zoom;
                raio.lineTo(q);
            }
            p.drawPath(raio);
        }
    }
    if (id == QLatin1String("egide_crepusculo"))
        vfx(p, QStringLiteral("escudo_ativo"), O, 1.4 * h, f, k, 0.5, int(std::floor(6 * k)));
    const double pop = k < 0.15 ? 0.6 + 0.4 * k / 0.15 : 1;
    const double S = 26 / zoom * pop;
    const QPointF B(u.x, u.y - 1.25 * h - 26 / zoom * k);
    const double q = k < 0.7 ? 1 : (1 - k) / 0.3;
    cheio(p, QColor(0, 0, 0, int(std::lround(0.7 * q * 255))));
    p.drawEllipse(B, 0.62 * S, 0.62 * S);
    const QImage icone = id.isEmpty() ? QImage() : ArtePartida::img(ArtePartida::iconeItem(id));
    if (!icone.isNull()) {
        p.save();
        QPainterPath clip;
        clip.addEllipse(B, S / 2, S / 2);
        p.setClipPath(clip, Qt::IntersectClip);
        p.setOpacity(p.opacity() * q);
        p.drawImage(QRectF(B.x() - S / 2, B.y() - S / 2, S, S), icone);
        p.restore();
    }
    caneta(p, comAlfa(c, q), 1.8 / zoom);
    p.drawEllipse(B, 0.62 * S, 0.62 * S);
}
