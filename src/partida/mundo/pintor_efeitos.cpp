// Effects: culling, anchor scaling and the vector kinds; the sheet-based combat and item effects.
#include "sim/src/dados/herois.h"
#include "sim/src/dados/itens.h"
#include "src/partida/mundo/arte_partida.h"
#include "src/partida/mundo/mundo_pintor.h"
#include "src/partida/mundo/paleta.h"
#include "src/partida/mundo/pincel_mundo.h"
#include "src/partida/mundo/pintor_efeitos.h"
#include "ui/tema/estilo_efeitos.h"
#include "src/partida/sessao/estado_cliente.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <array>
#include <cmath>

namespace {

QColor branco(double a) { return comAlfa(Qt::white, a); }
// The white takes the alpha of c, so the blend lightens the colour without changing its opacity.
QColor misturarBranco(QColor c, double f) { return lerpCor(c, QColor(255, 255, 255, c.alpha()), f); }

// Strict comparisons: rectangles that merely share an edge do not overlap. Both must have
// non-negative width and height, hence the normalized() calls before it is used.
bool seSobrepoem(const QRectF& a, const QRectF& b)
{
    return a.left() < b.right() && b.left() < a.right() && a.top() < b.bottom() && b.top() < a.bottom();
}
bool contem(const QRectF& r, double x, double y) { return x >= r.left() && x <= r.right() && y >= r.top() && y <= r.bottom(); }

const UnidadeR* achar(const MundoPintor::Unidades& us, int id) { return us.value(id, nullptr); }

QPointF pos(const UnidadeR& u) { return { u.x, u.y }; }


// Runs from 0 at the start to 1 at the end and holds there; 0.2 s into a 0.5 s effect is 0.4. The
// 0.01 floor avoids dividing by a zero duration.
double progresso(const EfeitoVisual& e, double t) { return std::clamp((t - e.inicio) / std::max(e.dur, 0.01), 0.0, 1.0); }

const EstiloEfeitos& est() { return estiloEfeitos(); } // short: every painter below reads it

} // namespace

// What an effect painter draws with. For body effects, the record's unit, progress and height.
struct PincelEfeito {
    MundoPintor& m;
    QPainter& p;
    const MundoPintor::Unidades& us;
    double t;
    // Filled in only by efeitoCombate. Painters run through efeito see null and zeros here and
    // must look their unit up themselves.
    const UnidadeR* u = nullptr;
    double k = 0;
    double h = 0;

    // A unit of the frame with a finite position.
    const UnidadeR* unidade(int id) const
    {
        // Null stands for both a missing unit and a non-finite position, so painters need one test
        // before drawing.
        const UnidadeR* x = achar(us, id);
        return x && std::isfinite(x->x) && std::isfinite(x->y) ? x : nullptr;
    }
    // At the lowest quality painters swap gradients for flat colours and cut repeated shapes,
    // usually down to one.
    bool q0() const { return m.qualidade <= 0; }
    int nivelEfeitos() const { return m.nivelEfeitos(); }
    void brilho(QPointF c, QColor cor, double raio) { m.brilho(p, c, cor, raio); }
    // The result matters: several painters draw vector shapes instead when this returns false.
    bool vfx(const QString& nome, QPointF c, double tamanho, double alfa = 1.0, double k0 = 0.0, double pivoY = 0.5,
        std::optional<int> quadro = {})
    {
        return m.vfx(p, nome, c, tamanho, alfa, k0, pivoY, quadro);
    }
    // Takes full width and height, while drawEllipse wants radii.
    void elipse(QPointF cc, double w, double h0) { p.drawEllipse(cc, w / 2, h0 / 2); }
};

namespace {

// The position comes from speed and elapsed time, not from the duration. At speed 1000 and range
// 600 it is 500 along after 0.5 s, and it stays at 600 from 0.6 s on.
void pintarProjetil(PincelEfeito& c, const EfeitoVisual& e)
{
    QPainter& p = c.p;
    const double s = std::min(e.alcance, e.vel * (c.t - e.inicio));
    // Finite speed and time can still multiply to an infinite distance, which efeitoFinito cannot
    // see.
    if (!std::isfinite(s))
        return;
    const QColor k = MundoPintor::corHeroi(e.arte);
    const QPointF P(e.x + e.dx * s, e.y + e.dy * s);
    const double d = std::max(0.4 * e.largura, 14.0);
    // The body flies 43.2 above the ground point P, since y grows downwards; the shadow stays at
    // P.
    const QPointF Q = P - QPointF(0, 43.2);
    cheio(p, est().sombraProjetil);
    c.elipse(P, 2.4 * d, d);
    const QPointF cauda = Q - QPointF(e.dx, e.dy) * 3.5 * d;
    QPen pen;
    if (!c.q0()) {
        // The trail fades from transparent at the tail to nearly opaque at the body, so the
        // gradient must run along the same two points as the line.
        QLinearGradient g(cauda, Q);
        g.setColorAt(0, comAlfa(k, 0));
        g.setColorAt(1, comAlfa(k, 0.85));
        pen = QPen(QBrush(g), 1.2 * d);
    } else {
        pen = QPen(comAlfa(k, 0.7), 1.2 * d);
    }
    pen.setCapStyle(Qt::RoundCap);
    p.setPen(pen);
    p.drawLine(cauda, Q);
    c.brilho(Q, comAlfa(k, 0.35), 1.6 * d + 14);
    cheio(p, misturarBranco(k, 0.6));
    p.drawEllipse(Q, 0.7 * d, 0.7 * d);
}

// Interpolates between the current positions of both units on each call, so the shot bends towards
// a moving target and still ends on it. If either unit is gone, nothing is drawn.
void pintarDisparo(PincelEfeito& c, const EfeitoVisual& e)
{
    const UnidadeR* a = c.unidade(e.fonte);
    const UnidadeR* b = c.unidade(e.unidade);
    if (!a || !b)
        return;
    const double k = progresso(e, c.t);
    const QPointF S(a->x, a->y - 0.55 * Porte::altura(a->tipo)), E(b->x, b->y - 0.45 * Porte::altura(b->tipo));
    const QPointF B = S + (E - S) * k;
    QColor k2;
    const bool grande = e.arte == 104 || e.arte == 105;
    // corHeroi divides its code by 10, so the index is multiplied first: 7 becomes 70 and picks
    // row 7. Codes 104 and 105 use the shooter's team colour and a larger ball; other codes from
    // 100 up are neutral.
    if (e.arte < 100)
        k2 = MundoPintor::corHeroi(std::clamp(e.arte, 0, 49) * 10);
    else if (grande)
        k2 = a->time == 0 ? est().timeAzul : est().timeRosa;
    else
        k2 = est().disparoNeutro;
    c.brilho(B, comAlfa(k2, 0.5), grande ? 22 : 14);
    cheio(c.p, misturarBranco(k2, 0.5));
    const double r = grande ? 8 : 4.5;
    c.p.drawEllipse(B, r, r);
}

void pintarExplosao(PincelEfeito& c, const EfeitoVisual& e)
{
    QPainter& p = c.p;
    const double k = progresso(e, c.t);
    const QColor k2 = e.arte >= 900 ? est().ouro : MundoPintor::corHeroi(e.arte);
    const QPointF O(e.x, e.y);
    // The glow and sparks need quality, the profile setting and the effects level together, and
    // they end at 60% of the duration. Dividing k by 0.6 brings the glow to zero exactly there, so
    // it does not pop out.
    if (!c.q0() && c.m.cliente.controles.efeitosPerfil >= 2 && c.nivelEfeitos() >= 1 && k < 0.6) {
        c.brilho(O, comAlfa(k2, (1 - k / 0.6) * 0.55), e.raio * (0.6 * k + 0.8));
        cheio(p, comAlfa(misturarBranco(k2, 0.5), 1 - k));
        const double q = e.raio * (1.1 * k + 0.3);
        for (int i = 0; i < 10; ++i) {
            // Ten sparks 36 degrees apart, on a circle flattened to 0.6 in height. The start time
            // turns the pattern, so explosions differ from one another while a single one keeps
            // its angles from frame to frame.
            const double a = i * M_PI / 5 + 2 * e.inicio;
            p.drawEllipse(QPointF(e.x + std::cos(a) * q, e.y + std::sin(a) * q * 0.6), 9 * (1 - k), 9 * (1 - k));
        }
    }
    caneta(p, comAlfa(k2, 0.75 * (1 - k)), 18 * (1 - k) + 4);
    // The ring grows from 0.55 to 1.05 of the radius, while the fill below grows from nothing to
    // 0.9.
    const double r = e.raio * (0.5 * k + 0.55);
    p.drawEllipse(O, r, r);
    cheio(p, comAlfa(k2, 0.2 * (1 - k)));
    p.drawEllipse(O, 0.9 * e.raio * k, 0.9 * e.raio * k);
}

void pintarCone(PincelEfeito& c, const EfeitoVisual& e)
{
    QPainter& p = c.p;
    const double k = progresso(e, c.t);
    // largura is the full opening in degrees, so pi/360 yields the half angle in radians: 90 gives
    // 0.785, or 45 degrees. The radius opens from 60% to 100% of the range.
    const double th = std::atan2(e.dy, e.dx), h = e.largura * M_PI / 360, r = e.alcance * (0.4 * k + 0.6);
    const QRectF caixa(e.x - r, e.y - r, 2 * r, 2 * r);
    // Qt's angles run counter-clockwise in degrees; y grows downwards, so negate
    const double ini = -(th - h) * 180 / M_PI, varre = -(2 * h) * 180 / M_PI;
    QPainterPath cunha;
    cunha.moveTo(e.x, e.y);
    // arcTo first joins the apex to the start of the arc; closing the path then adds the second
    // straight side.
    cunha.arcTo(caixa, ini, varre);
    cunha.closeSubpath();
    cheio(p, comAlfa(MundoPintor::corHeroi(e.arte), 0.45 * (1 - k)));
    p.drawPath(cunha);
    caneta(p, branco(0.8 * (1 - k)), 10);
    // drawArc takes sixteenths of a degree, unlike arcTo, which takes degrees.
    p.drawArc(caixa, int(std::lround(ini * 16)), int(std::lround(varre * 16)));
}

void pintarInvestida(PincelEfeito& c, const EfeitoVisual& e)
{
    const double k = progresso(e, c.t);
    // The streak thins from 66 to 6 while it fades, along the fixed line stored in the record.
    caneta(c.p, comAlfa(MundoPintor::corHeroi(e.arte), 0.55 * (1 - k)), 60 * (1 - k) + 6, Qt::RoundCap);
    c.p.drawLine(QPointF(e.x, e.y), QPointF(e.x2, e.y2));
}

// Has no progress of its own: the arcs spin at 3 radians per second for as long as the record is
// drawn. They sit about 120 degrees apart and span 63 degrees each.
void pintarCanal(PincelEfeito& c, const EfeitoVisual& e)
{
    const UnidadeR* u = c.unidade(e.entidade);
    if (!u)
        return;
    caneta(c.p, comAlfa(MundoPintor::corHeroi(e.arte), 0.7), 7);
    const QRectF caixa(u->x - 80, u->y - 80, 160, 160);
    for (int i = 0; i < (c.q0() ? 1 : 3); ++i) {
        const double a = i * 2.1 + 3 * c.t;
        c.p.drawArc(caixa, int(std::lround(-a * 180 / M_PI * 16)), int(std::lround(-1.1 * 180 / M_PI * 16)));
    }
}

// A cast or a spell: a white flash over the caster.
void pintarLancamento(PincelEfeito& c, const EfeitoVisual& e)
{
    // Two kinds share this painter, and they keep their unit in different fields: lancamento in
    // entidade, centelha in unidade.
    const UnidadeR* u = c.unidade(e.tipo == EspecieEfeito::lancamento ? e.entidade : e.unidade);
    if (!u)
        return;
    const double k = progresso(e, c.t);
    cheio(c.p, branco(0.35 * (1 - k)));
    c.p.drawEllipse(QPointF(u->x, u->y - 60), (0.5 + k) * 70, (0.5 + k) * 70);
}

void pintarEscudo(PincelEfeito& c, const EfeitoVisual& e)
{
    const UnidadeR* u = c.unidade(e.unidade);
    if (!u)
        return;
    const double k = progresso(e, c.t);
    // Only the opacity changes with time; the ring keeps its radius.
    caneta(c.p, branco(0.6 * (1 - k)), 8);
    c.p.drawEllipse(QPointF(u->x, u->y - 50), 85, 85);
}

// Draws a critical burst first when detail allows, then tries the sprite sheet for variants up to
// 1, and falls through to vector shapes for the other variants or when the sheet cannot be drawn.
void pintarGolpe(PincelEfeito& c, const EfeitoVisual& e)
{
    const UnidadeR* u = c.unidade(e.unidade);
    if (!u)
        return;
    QPainter& p = c.p;
    const double el = c.t - e.inicio;
    const double k = progresso(e, c.t);
    const bool q0 = c.q0();
    const double ux = u->x, uy = u->y;
    const auto& cores = est().golpe;
    // A variant outside the table, negative ones included, takes the first colour instead of
    // indexing past the end.
    const QColor k2 = e.variante >= 1 && e.variante < int(cores.size()) ? cores[std::size_t(e.variante)] : cores[0];
    // Comes before the sheet so that it lies underneath it and survives the early return below.
    if (e.variante == 1 && !q0 && c.nivelEfeitos() >= 1) {
        const QPointF C(ux, uy - 95);
        c.brilho(C, comAlfa(est().ouro, 0.65 * (1 - k)), 150 * (1 - 0.4 * k));
        for (int i = 0; i < 10; ++i) {
            const double a = i * M_PI / 5 + 5 * e.inicio;
            // Even rays are longer and thicker: they end at 120 growing to 180, odd ones at 80
            // growing to 140. The shared inner end moves from 30 to 70.
            const double d1 = 40 * k + 30, d2 = i % 2 == 0 ? 60 * k + 120 : 60 * k + 80;
            caneta(p, comAlfa(est().raioCritico, 1 - k), i % 2 == 0 ? 8 : 4, Qt::RoundCap);
            p.drawLine(C + QPointF(std::cos(a), std::sin(a)) * d1, C + QPointF(std::cos(a), std::sin(a)) * d2);
        }
    }
    if (e.variante <= 1) {
        const bool critico = e.variante == 1;
        // Sheet progress is measured in seconds since the start, not against the record's
        // duration: 0.15 s in gives 0.4 for a critical hit and 0.5 for a physical one.
        if (c.vfx(critico ? QStringLiteral("impacto_critico") : QStringLiteral("impacto_fisico"), QPointF(ux, uy - 95), critico ? 230 : 170,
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
        // Steps of 1.256 radians, about 72 degrees, spread five sparks around the full circle.
        const double a = i * 1.256 + 7 * e.inicio;
        const QPointF d(std::cos(a), std::sin(a));
        p.drawLine(Z + d * (30 * k + 10), Z + d * (45 * k + 30));
    }
}

// Layers rising rings, an early glow, the star image, sparks and a light column over the unit, in
// that order from back to front.
void pintarNivel(PincelEfeito& c, const EfeitoVisual& e)
{
    const UnidadeR* u = c.unidade(e.unidade);
    if (!u)
        return;
    QPainter& p = c.p;
    const double k = progresso(e, c.t);
    const bool q0 = c.q0();
    const double ux = u->x, uy = u->y;
    const QColor ouro = est().ouro;
    for (int i = 0; i < (q0 ? 1 : 3); ++i) {
        // Rings start 0.15 apart and last 0.7, so the third runs from 0.3 to 1. At k = 0.5 the
        // three stand at 0.71, 0.5 and 0.29. A ring outside its own window is skipped.
        const double v = std::clamp((k - 0.15 * i) / 0.7, 0.0, 1.0);
        if (v <= 0 || v >= 1)
            continue;
        caneta(p, comAlfa(ouro, 0.9 * (1 - v)), 7);
        c.elipse(QPointF(ux, uy - 240 * v), 230 * (1 - 0.4 * v), 76 * (1 - 0.4 * v));
    }
    // The glow's alpha reaches zero at k = 0.5, which is why it can stop there without a jump.
    if (k < 0.5)
        c.brilho(QPointF(ux, uy - 60), comAlfa(ouro, 0.5 * (1 - 2 * k)), 170);
    const QImage estrela = ArtePartida::img(QStringLiteral("assets/art/efeitos/combate/estrela_ascensao.webp"));
    if (!estrela.isNull() && !c.m.cliente.semAnimacoes) {
        const double cy = uy - MundoPintor::alturaDe(*u) - 28 - 82 * k;
        // Multiplies into the current opacity and puts it back afterwards, so a fade already set
        // on the painter is kept and the sparks below are not dimmed.
        const double o = p.opacity();
        p.setOpacity(o * (1 - k));
        p.drawImage(QRectF(ux - 34, cy - 34, 68, 68), estrela, QRectF(0, 0, 64, 64));
        p.setOpacity(o);
    }
    // Low quality draws a single spark, and only when the star image is missing.
    const int n = !q0 ? 3 : (estrela.isNull() ? 1 : 0);
    cheio(p, comAlfa(est().faiscaNivel, 1 - k));
    // The modulo gives fixed horizontal offsets of -70, -17 and 36, and the sparks climb at 0.6,
    // 0.8 and 1.0 of the full 320.
    for (int i = 0; i < n; ++i)
        p.drawEllipse(QPointF(ux + ((53 * i) % 140) - 70, uy - 40 - 320 * k * (0.6 + 0.2 * (i % 3))), 6 * (1 - k), 6 * (1 - k));
    // The column narrows to nothing around the unit's x while moving up by 120; its height stays
    // 260.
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
}

void pintarRetorno(PincelEfeito& c, const EfeitoVisual& e)
{
    const UnidadeR* u = c.unidade(e.unidade);
    if (!u)
        return;
    const double k = progresso(e, c.t);
    const QRectF caixa(u->x - 70, u->y - 70, 140, 140);
    caneta(c.p, est().retorno, 9);
    // Starts at twelve o'clock, and the negative span runs clockwise: k = 0.25 sweeps a quarter
    // turn. The arc closes when the effect ends.
    c.p.drawArc(caixa, 90 * 16, int(std::lround(-k * 360 * 16)));
    cheio(c.p, comAlfa(est().retorno, 0.12));
    c.p.drawEllipse(caixa);
}

void pintarReaparecer(PincelEfeito& c, const EfeitoVisual& e)
{
    const UnidadeR* u = c.unidade(e.unidade);
    if (!u)
        return;
    const double k = progresso(e, c.t);
    cheio(c.p, comAlfa(est().retorno, 0.4 * (1 - k)));
    // Closes in on the unit, from radius 140 down to 20.
    const double r = 120 * (1 - k) + 20;
    c.p.drawEllipse(QPointF(u->x, u->y - 40), r, r);
}

void pintarTorre(PincelEfeito& c, const EfeitoVisual& e)
{
    const UnidadeR* u = c.unidade(e.unidade);
    if (!u)
        return;
    const double k = progresso(e, c.t);
    // The sheet plays in full within the first 55% of the duration, hence the rescaled progress;
    // the rings go on until the end.
    if (k < 0.55)
        c.vfx(QStringLiteral("queda_torre"), QPointF(u->x, u->y + 20), 520, 1.0, k / 0.55, 0.73);
    for (int i = 0; i < (c.q0() ? 1 : 3); ++i) {
        caneta(c.p, comAlfa(est().ouro, 0.5 * (1 - k)), 14);
        const double r = 260 * k + 80 + 30 * i;
        c.p.drawEllipse(QPointF(u->x, u->y - 80), r, r);
    }
}

void pintarSalto(PincelEfeito& c, const EfeitoVisual& e)
{
    QPainter& p = c.p;
    const double k = progresso(e, c.t);
    const QColor violeta = est().salto;
    const QPointF A(e.x, e.y - 40), B(e.x2, e.y2 - 40);
    // The beam runs 1.6 times faster than the rest and has vanished by k = 0.625, leaving the
    // flashes at both ends.
    const double G = std::clamp(1.6 * k, 0.0, 1.0);
    caneta(p, comAlfa(violeta, 0.55 * (1 - G)), 34 * (1 - G) + 4, Qt::RoundCap);
    p.drawLine(A, B);
    caneta(p, branco(0.7 * (1 - G)), 8 * (1 - G) + 1, Qt::RoundCap);
    p.drawLine(A, B);
    c.brilho(A, comAlfa(violeta, 0.6 * (1 - k)), 110 * (1 - k) + 30);
    caneta(p, comAlfa(violeta, 1 - k), 6, Qt::RoundCap);
    for (int i = 0; i < (c.q0() ? 1 : 8); ++i) {
        const double a = i * M_PI / 4 + 3 * e.inicio;
        const double d1 = 120 * k + 20, d2 = 170 * k + 40;
        p.drawLine(A + QPointF(std::cos(a) * d1, std::sin(a) * d1 * 0.6), A + QPointF(std::cos(a) * d2, std::sin(a) * d2 * 0.6));
    }
    c.brilho(B, branco(0.7 * (1 - k)), 150 * (1 - 0.5 * k));
    caneta(p, comAlfa(violeta, 0.8 * (1 - k)), 10 * (1 - k) + 2);
    // Drawn on the ground at the landing point, whereas A and B are raised by 40.
    c.elipse(QPointF(e.x2, e.y2), 260 * k + 60, 130 * k + 30);
}

// Skipped below effects level 1, at any quality.
void pintarOuro(PincelEfeito& c, const EfeitoVisual& e)
{
    if (c.nivelEfeitos() < 1)
        return;
    const UnidadeR* u = c.unidade(e.unidade);
    if (!u)
        return;
    const double k = progresso(e, c.t);
    for (int i = 0; i < (c.q0() ? 1 : 6); ++i) {
        // Coins fan out around straight up in steps of 0.35 radians. The modulo varies their reach
        // without randomness: 150, 187, 164, 201, 178 and 165, the same on every frame. The k
        // squared term then pulls them down, and by the end it outweighs the throw.
        const double q = (37 * i) % 60, a = (i - 2.5) * 0.35 - M_PI / 2, D = q + 150;
        const QPointF M(u->x + std::cos(a) * D * k, u->y - 80 + std::sin(a) * D * k + 260 * k * k);
        cheio(c.p, comAlfa(est().moeda, 1 - k));
        c.p.drawEllipse(M, 11 * (1 - 0.5 * k), 11 * (1 - 0.5 * k));
        cheio(c.p, branco(0.8 * (1 - k)));
        c.p.drawEllipse(M - QPointF(3, 3), 4 * (1 - 0.5 * k), 4 * (1 - 0.5 * k));
    }
}

void pintarAbate(PincelEfeito& c, const EfeitoVisual& e)
{
    QPainter& p = c.p;
    const double el = c.t - e.inicio;
    const double k = progresso(e, c.t);
    const QColor k2 = e.lado == 1 ? est().timeRosa : est().timeAzul;
    // The sheet takes the first half second whatever the record's duration is.
    if (el < 0.5)
        c.vfx(QStringLiteral("abate"), QPointF(e.x, e.y - 90), 300, 1.0, el / 0.5);
    c.brilho(QPointF(e.x, e.y - 60 * k), comAlfa(k2, 0.55 * (1 - k)), 100 * k + 73);
    const double w = 8 * (1 - k) + 2;
    caneta(p, comAlfa(k2, 0.9 * (1 - k)), w);
    c.elipse(QPointF(e.x, e.y), 220 * k + 100, 110 * k + 50);
    cheio(p, comAlfa(misturarBranco(k2, 0.7), 1 - k));
    for (int i = 0; i < (c.q0() ? 1 : 12); ++i) {
        const double a = i * M_PI / 6, d = 160 * k + 30;
        const double cx = e.x + std::cos(a) * d, cy = e.y - 130 * k + std::sin(a) * d * 0.5;
        // A diamond 2w high and w wide; w shrinks with k, so the shards thin out together with the
        // ring.
        p.drawPolygon(QPolygonF({ QPointF(cx, cy - w), QPointF(cx + w / 2, cy), QPointF(cx, cy + w), QPointF(cx - w / 2, cy) }));
    }
}

// ---- On a unit's body: `c.u`, `c.k` and `c.h` are set ----

QPointF corpoDe(const PincelEfeito& c) { return { c.u->x, c.u->y - 0.5 * c.h }; }

// Draws the sheet on the middle of the body, at least 90 in size however small the unit is, with a
// plain ring when the sheet is not drawn.
void pintarImpacto(PincelEfeito& c, const EfeitoVisual& e)
{
    const bool magico = e.variante == 1;
    if (!c.vfx(magico ? QStringLiteral("impacto_magico") : QStringLiteral("impacto_verdadeiro"), corpoDe(c), std::max(1.15 * c.h, 90.0), 1.0, c.k)) {
        // Dividing by zoom thins the line in world units as the zoom grows: 6 at zoom 1, 3 at zoom
        // 2.
        caneta(c.p, comAlfa(magico ? est().magico : QColor(Qt::white), 0.6 * (1 - c.k)), 6 / c.m.zoom);
        const double r = c.h * (0.4 * c.k + 0.3);
        c.p.drawEllipse(corpoDe(c), r, r);
    }
}

void pintarBrilhoCura(PincelEfeito& c, const EfeitoVisual&)
{
    // Placed at the unit's own position with a pivot of 0.72, while the fallback disc is centred
    // on the body.
    if (!c.vfx(QStringLiteral("cura"), QPointF(c.u->x, c.u->y), std::max(1.3 * c.h, 100.0), 1.0, c.k, 0.72)) {
        cheio(c.p, comAlfa(est().cura, 0.3 * (1 - c.k)));
        c.p.drawEllipse(corpoDe(c), 0.5 * c.h, 0.5 * c.h);
    }
}

void pintarEscudoQuebra(PincelEfeito& c, const EfeitoVisual&)
{
    // The result is ignored, since this kind has no vector fallback.
    c.vfx(QStringLiteral("escudo_quebra"), corpoDe(c), std::max(1.4 * c.h, 110.0), 1.0, c.k);
}

QColor corItem(const QString& id)
{
    // The table's ids are matched by pointer and length, so they need no terminating null. An id
    // not listed gets the default colour.
    for (const auto& [item, cor] : est().itens)
        if (id == QLatin1String(item.data(), qsizetype(item.size())))
            return cor;
    return est().itemPadrao;
}

void pintarItem(PincelEfeito& c, const EfeitoVisual& e)
{
    QPainter& p = c.p;
    const UnidadeR& u = *c.u;
    const double k = c.k, h = c.h, zoom = c.m.zoom;
    const auto& tabela = sim::itens();
    // An index outside the item table leaves the id empty: the ring and the badge are still drawn,
    // but without an icon.
    const QString id = e.variante >= 0 && e.variante < int(tabela.size()) ? QString::fromStdString(tabela[std::size_t(e.variante)].id) : QString();
    const QColor cc = corItem(id);
    const double f = 1 - k;
    const QPointF O(u.x, u.y - 0.45 * h);
    caneta(p, comAlfa(cc, 0.85 * f), (5 * f + 1.5) / zoom);
    p.drawEllipse(O, (0.55 * k + 0.35) * h, (0.55 * k + 0.35) * h);
    if (id == QLatin1String("botas_relampago")) {
        caneta(p, comAlfa(cc, f), 2.4 / zoom);
        for (int i = 0; i < 3; ++i) {
            const double a = i * 2.1 + 5 * e.inicio;
            QPointF q(u.x + std::cos(a) * 0.2 * h, u.y - 0.1 * h);
            QPainterPath raio(q);
            // Each step is relative to the point before it, so the bolt ends 12 right and 30 up
            // from its start, divided by zoom.
            for (const QPointF d : { QPointF(10, -14), QPointF(-8, 0), QPointF(10, -16) }) {
                q += d / zoom;
                raio.lineTo(q);
            }
            p.drawPath(raio);
        }
    }
    // The frame is picked by hand: floor(6k) gives 0 to 5, because efeitoCombate keeps k below 1.
    if (id == QLatin1String("egide_crepusculo"))
        c.vfx(QStringLiteral("escudo_ativo"), O, 1.4 * h, f, k, 0.5, int(std::floor(6 * k)));
    // The badge grows from 60% to full size in the first 15% of the effect.
    const double pop = k < 0.15 ? 0.6 + 0.4 * k / 0.15 : 1;
    const double S = 26 / zoom * pop;
    const QPointF B(u.x, u.y - 1.25 * h - 26 / zoom * k);
    // Fully opaque until k = 0.7, then fades to nothing: 0.85 gives 0.5.
    const double q = k < 0.7 ? 1 : (1 - k) / 0.3;
    cheio(p, QColor(0, 0, 0, int(std::lround(0.7 * q * 255))));
    p.drawEllipse(B, 0.62 * S, 0.62 * S);
    const QImage icone = id.isEmpty() ? QImage() : ArtePartida::img(ArtePartida::iconeItem(id));
    if (!icone.isNull()) {
        // Saved because the round clip and the lowered opacity must not reach the ring drawn
        // afterwards. Intersecting keeps a clip the painter already had.
        p.save();
        QPainterPath clip;
        clip.addEllipse(B, S / 2, S / 2);
        p.setClipPath(clip, Qt::IntersectClip);
        p.setOpacity(p.opacity() * q);
        p.drawImage(QRectF(B.x() - S / 2, B.y() - S / 2, S, S), icone);
        p.restore();
    }
    caneta(p, comAlfa(cc, q), 1.8 / zoom);
    p.drawEllipse(B, 0.62 * S, 0.62 * S);
}

} // namespace

namespace pintura_efeitos {

using E = EspecieEfeito;
using P = PassoEfeito;
using A = AncoraEfeito;
using R = RecorteEfeito;

// In the order of the kinds.
constexpr std::array<PintorEfeito, especiesEfeito> pintores { {
    { E::projetil, P::corpo, false, A::nenhuma, R::projetil, pintarProjetil },
    { E::fimProjetil, P::nenhum, false, A::nenhuma, R::nenhum, nullptr },
    { E::disparo, P::corpo, false, A::nenhuma, R::entreUnidades, pintarDisparo },
    { E::area, P::chao, false, A::nenhuma, R::circulo, nullptr },
    { E::zona, P::chao, false, A::nenhuma, R::circulo, nullptr },
    { E::explosao, P::corpo, false, A::nenhuma, R::circulo, pintarExplosao },
    { E::cone, P::corpo, false, A::nenhuma, R::circulo, pintarCone },
    { E::investida, P::corpo, false, A::nenhuma, R::segmento, pintarInvestida },
    { E::canal, P::corpo, false, A::entidade, R::entidade, pintarCanal },
    { E::lancamento, P::corpo, false, A::entidade, R::entidade, pintarLancamento },
    { E::dano, P::nenhum, true, A::nenhuma, R::unidade, nullptr },
    { E::cura, P::nenhum, true, A::nenhuma, R::unidade, nullptr },
    { E::escudo, P::corpo, false, A::unidade, R::unidade, pintarEscudo },
    { E::golpe, P::corpo, false, A::unidade, R::unidade, pintarGolpe },
    { E::ouro, P::corpo, true, A::nenhuma, R::unidade, pintarOuro },
    { E::nivel, P::corpo, false, A::unidade, R::unidade, pintarNivel },
    { E::retorno, P::corpo, false, A::unidade, R::unidade, pintarRetorno },
    { E::fimRetorno, P::nenhum, false, A::nenhuma, R::nenhum, nullptr },
    { E::reaparecer, P::corpo, false, A::unidade, R::unidade, pintarReaparecer },
    { E::torre, P::corpo, false, A::unidade, R::unidade, pintarTorre },
    { E::salto, P::corpo, false, A::nenhuma, R::segmento, pintarSalto },
    { E::item, P::combate, false, A::nenhuma, R::unidade, pintarItem },
    { E::centelha, P::corpo, false, A::unidade, R::unidade, pintarLancamento },
    { E::abate, P::corpo, false, A::ponto, R::circulo, pintarAbate },
    { E::abateMeu, P::nenhum, true, A::nenhuma, R::unidade, nullptr },
    { E::impacto, P::combate, false, A::nenhuma, R::unidade, pintarImpacto },
    { E::brilhoCura, P::combate, false, A::nenhuma, R::unidade, pintarBrilhoCura },
    { E::escudoQuebra, P::combate, false, A::nenhuma, R::unidade, pintarEscudoQuebra },
} };

// pintorEfeito indexes the table by the kind's numeric value, so a row in the wrong place would
// draw another kind. Checked at compile time; a row left out fails too, since the empty slot at
// the end holds kind 0.
constexpr bool pintoresEmOrdem()
{
    for (std::size_t i = 0; i < pintores.size(); ++i)
        if (std::size_t(pintores[i].especie) != i)
            return false;
    return true;
}
static_assert(pintoresEmOrdem(), "one row per kind, in the kinds' order");

} // namespace pintura_efeitos

// No range check here: the kind must be one of the enumerators that have a row.
const PintorEfeito& pintorEfeito(EspecieEfeito especie) { return pintura_efeitos::pintores[std::size_t(especie)]; }

// Any NaN or infinite number makes a record draw nothing.
bool efeitoFinito(const EfeitoVisual& e)
{
    // Covers the record's own numbers only. Unit positions and products of these fields are
    // checked where they are used.
    for (double v : { e.inicio, e.dur, e.x, e.y, e.x2, e.y2, e.raio, e.dx, e.dy, e.vel, e.alcance, e.largura })
        if (!std::isfinite(v))
            return false;
    return true;
}

// The row is the code divided by 10, so 123 picks row 12. Codes beyond either end take the first
// or last hero; the table must not be empty.
QColor MundoPintor::corHeroi(int codigo)
{
    const auto& t = sim::herois();
    return QColor::fromRgba(t[std::size_t(std::clamp(codigo / 10, 0, int(t.size()) - 1))].cor);
}

// Decides whether a record can touch the view rectangle v, using the test its table row names. The
// margins are generous because the painters draw well beyond the stored points.
bool MundoPintor::efeitoVisivel(const EfeitoVisual& e, const Unidades& us, const QRectF& v, double t) const
{
    if (!efeitoFinito(e))
        return false;
    const auto emUnidade = [&](int id) {
        if (const UnidadeR* u = achar(us, id))
            return contem(v, u->x, u->y);
        // An unknown unit does not cull the record; the painter finds it missing and draws
        // nothing.
        return true;
    };
    switch (pintorEfeito(e.tipo).recorte) {
    case RecorteEfeito::nenhum:
        return true;
    case RecorteEfeito::entidade:
        return emUnidade(e.entidade);
    case RecorteEfeito::unidade:
        return emUnidade(e.unidade);
    case RecorteEfeito::entreUnidades: {
        const UnidadeR* a = achar(us, e.fonte);
        const UnidadeR* b = achar(us, e.unidade);
        if (!a || !b)
            return true;
        return seSobrepoem(QRectF(pos(*a), pos(*b)).normalized().adjusted(-150, -150, 150, 150), v);
    }
    case RecorteEfeito::projetil: {
        // Must stay the same formula as in pintarProjetil, or a projectile would be culled by a
        // spot other than the one it is drawn at.
        const double s = std::min(e.alcance, e.vel * (t - e.inicio));
        const QPointF P(e.x + e.dx * s, e.y + e.dy * s);
        // The margin grows with the width, since the trail does: a width of 60 gives 240, and
        // narrow projectiles get 200.
        const double m = std::max(4 * e.largura, 200.0);
        return seSobrepoem(QRectF(P.x() - m, P.y() - m, 2 * m, 2 * m), v);
    }
    case RecorteEfeito::segmento:
        // The second point may lie left of or above the first; without normalized() the rectangle
        // would have a negative size and the overlap test would fail.
        return seSobrepoem(QRectF(QPointF(e.x, e.y), QPointF(e.x2, e.y2)).normalized().adjusted(-300, -300, 300, 300), v);
    case RecorteEfeito::circulo: {
        // Kinds differ in which field holds their reach, a cone using alcance and an explosion
        // raio, so the largest wins. A radius of 300 gives 450.
        const double m = std::max({ 1.5 * e.raio, e.alcance, 300.0 });
        return seSobrepoem(QRectF(e.x - m, e.y - m, 2 * m, 2 * m), v);
    }
    }
    // Each case returns, so this is reached only by a value outside the enum, which is then kept
    // visible.
    return true;
}

// Draws one record through its table row, shrunk around its anchor when it has one. Kinds without
// a painter are skipped.
void MundoPintor::efeito(QPainter& p, const EfeitoVisual& e, const Unidades& us, double t)
{
    if (!efeitoFinito(e))
        return;
    const PintorEfeito& linha = pintorEfeito(e.tipo);
    if (!linha.pintar)
        return;
    std::optional<QPointF> ancora;
    switch (linha.ancora) {
    case AncoraEfeito::nenhuma:
        break;
    case AncoraEfeito::ponto:
        ancora = QPointF(e.x, e.y);
        break;
    case AncoraEfeito::entidade:
    case AncoraEfeito::unidade:
        if (const UnidadeR* u = achar(us, linha.ancora == AncoraEfeito::entidade ? e.entidade : e.unidade))
            ancora = pos(*u);
        break;
    }
    PincelEfeito c { *this, p, us, t };
    // A missing or non-finite anchor skips the scaling but not the call; unit painters then return
    // by themselves, as their own lookup fails the same way.
    if (ancora && std::isfinite(ancora->x()) && std::isfinite(ancora->y())) {
        p.save();
        p.translate(*ancora);
        // With the translations on both sides the anchor stays in place while sizes and offsets
        // shrink to about half: the shield ring of radius 85 ends up near 43. Kinds without an
        // anchor keep world sizes.
        p.scale(48.0 / 95, 48.0 / 95);
        p.translate(-*ancora);
        linha.pintar(c, e);
        p.restore();
    } else {
        linha.pintar(c, e);
    }
}

// Counterpart of efeito for effects on a body: it demands a unit with a finite position and fills
// in u, k and h, which lets those painters read c.u without a test. No anchor scaling is applied,
// as sizes come from the unit's height.
void MundoPintor::efeitoCombate(QPainter& p, const EfeitoVisual& e, const Unidades& us, double t)
{
    if (!efeitoFinito(e))
        return;
    const PintorEfeito& linha = pintorEfeito(e.tipo);
    const UnidadeR* u = achar(us, e.unidade);
    if (!linha.pintar || !u || !std::isfinite(u->x) || !std::isfinite(u->y))
        return;
    PincelEfeito c { *this, p, us, t };
    c.u = u;
    // Stops at 0.999 instead of 1 so that a frame number computed from k, such as floor(6k), stays
    // on the last frame.
    c.k = std::clamp((t - e.inicio) / std::max(e.dur, 0.01), 0.0, 0.999);
    c.h = alturaDe(*u);
    linha.pintar(c, e);
}
