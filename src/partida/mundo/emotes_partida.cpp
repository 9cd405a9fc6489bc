/*
 * Draws the emotes of a match and runs the button and fan-shaped wheel they are picked from. A
 * pick goes from RodaEmotes through a callback to BotaoEmotes::mandar, which sends it as JSON when
 * online or writes it into the client state's emote map when offline; pintarEmotes reads that map,
 * drops old entries and paints a bubble over the hero. Both the bubbles and the widgets draw
 * through desenharEmote, which uses the image when there is one and otherwise has EcoCodigo draw a
 * vector face. The wheel's choice is a single list shared by the whole process, stored by
 * gravarRoda and read back by carregarRoda.
 */
#include "src/partida/mundo/emotes_partida.h"

#include "plataforma/preferencias.h"
#include "plataforma/tarefa_solta.h"
#include "src/partida/mundo/arte_partida.h"
#include "src/partida/mundo/imagens_arte.h"
#include "src/partida/sessao/estado_cliente.h"
#include "src/servicos/arte.h"
#include "ui/tema/cores_partida.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double pi = std::numbers::pi;
const QString chaveRoda = QStringLiteral("tx_emotes_roda");

// The wheel's shared state, returned by reference so that loading, saving and resetting write
// straight into it. The four defaults are repeated in reiniciarRoda; change both together.
QStringList& rodaAtual()
{
    static QStringList r { QStringLiteral("oi"), QStringLiteral("gg"), QStringLiteral("joinha"), QStringLiteral("coracao") };
    return r;
}

// Qt's arcs run counter-clockwise in degrees; the faces are described clockwise in radians.
void arco(QPainterPath& c, const QRectF& elipse, double inicio, double varredura)
{
    // The move comes first because arcTo alone would join the path's current point to the arc with
    // a line. Example: start pi and sweep pi become -180 and -180 degrees, running from the left
    // end over the top to the right end, an arch; start 0 and sweep pi give the lower half, a
    // smile.
    c.arcMoveTo(elipse, -inicio * 180 / pi);
    c.arcTo(elipse, -inicio * 180 / pi, -varredura * 180 / pi);
}

// Mixes each channel, alpha included: t = 0 gives a and t = 1 gives b. A channel at 0.2 mixed with
// white at t = 0.45 becomes 0.2 + 0.8 * 0.45 = 0.56.
QColor misturaLinear(const QColor& a, const QColor& b, double t)
{
    return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * t), float(a.greenF() + (b.greenF() - a.greenF()) * t),
        float(a.blueF() + (b.blueF() - a.blueF()) * t), float(a.alphaF() + (b.alphaF() - a.alphaF()) * t));
}

namespace cor {
// Has to stay ahead of azul, tealClaro and creme, which read it: the constants of a file are
// initialised from top to bottom. The colours below are copies taken at that moment, so they do
// not follow a later palette change.
const CoresEmote& emote = coresPartida().emote;
const QColor tinta = paleta().campo;
const QColor teal = paleta().ciano;
const QColor rosa = paleta().rosa;
const QColor ouro = paleta().ouro;
const QColor azul = emote.azul;
const QColor vermelho = coresPartida().inimigo;
const QColor tealClaro = emote.tealClaro;
const QColor creme = emote.creme;
const QColor branco = paleta().branco;
const QColor preto = paleta().preto;
} // namespace cor

// Scales the alpha the colour already has instead of replacing it: 0.8 times 0.5 gives 0.4. The
// colour comes in by value, so the caller's constant is untouched.
QColor alfaVezes(QColor c, double a)
{
    c.setAlphaF(float(std::clamp(c.alphaF() * a, 0.0, 1.0)));
    return c;
}

// The vector face of one emote, drawn from scratch each time.
class EcoCodigo {
public:
    EcoCodigo(QPainter& p, const QRectF& area, double alfa)
        : p_(p)
        , area_(area)
        , alfa_(alfa)
    {
    }

    // The unit of every measure in a face: the shorter side of the area, so a face keeps its
    // proportions in an area that is not square.
    double s() const { return std::min(area_.width(), area_.height()); }
    QPointF o() const { return area_.center() + QPointF(0, 0.06 * s()); }
    // Maps face coordinates to painter coordinates, with y growing downwards and the origin 6% of
    // s() below the centre. In a 100 by 100 area at (0, 0) the origin is (50, 56), so pt(0,
    // -0.40), the top of the body, lands on (50, 16).
    QPointF pt(double x, double y) const { return o() + QPointF(x * s(), y * s()); }

    // Picks the face by id and paints from back to front, so the order of calls within a branch
    // decides what covers what. An id without a branch gets the neutral face, so something is
    // drawn for whatever id arrives. The save and restore pair keeps the render hint from leaking
    // to the caller.
    void desenhar(const QString& id)
    {
        p_.save();
        p_.setRenderHint(QPainter::Antialiasing);
        const auto e = [&](const char* n) { return id == QLatin1String(n); };
        if (e("oi")) {
            corpo();
            olhos("feliz");
            boca("sorriso");
            const QPointF c = pt(0.34, -0.10);
            disco(c, 0.07 * s(), cor::teal);
            circulo(c, 0.07 * s(), cor::tinta, 0.03 * s());
            // Two arcs around the same centre, from 1.2 to 0.3 radians above the horizontal, so
            // they open to the upper right of the disc.
            for (double r : { 0.12, 0.17 }) {
                QPainterPath a;
                arco(a, QRectF(c - QPointF(r * s(), r * s()), QSizeF(2 * r * s(), 2 * r * s())), -1.2, 0.9);
                tracar(a, cor::tealClaro, 0.025 * s());
            }
        } else if (e("gg")) {
            corpo();
            olhos("feliz");
            boca("sorriso");
            for (int d : { -1, 1 })
                for (int j = 0; j < 4; ++j) {
                    // pi / 2 points straight down on screen, so the four leaves on each side climb
                    // from 0.5 to 0.5 + 0.32 * 3 = 1.46 radians away from the bottom, almost level
                    // with the centre. Positive d is the left side.
                    const double a = (0.5 + 0.32 * j) * d + pi / 2;
                    const QPointF c = pt(0, 0.02) + 0.43 * s() * QPointF(std::cos(a), std::sin(a));
                    // Each leaf is an ellipse drawn at the origin, then moved and turned by the
                    // painter. Without a save and restore per leaf the transforms would add up
                    // from one to the next.
                    p_.save();
                    p_.translate(c);
                    p_.rotate((a + 0.9 * d) * 180 / pi);
                    p_.fillPath(elipse({}, 0.1 * s(), 0.05 * s()), tinta(cor::ouro));
                    p_.restore();
                }
        } else if (e("rir")) {
            corpo();
            olhos("rindo");
            boca("aberta");
            gota(pt(-0.30, -0.02), 0.035 * s());
            gota(pt(0.30, -0.02), 0.035 * s());
        } else if (e("choro")) {
            corpo(cor::emote.corpoChoro);
            olhos("fechado");
            boca("triste");
            for (int d : { -1, 1 }) {
                QPainterPath l;
                l.moveTo(pt(0.11 * d, 0.02));
                l.lineTo(pt(0.13 * d, 0.30));
                tracar(l, cor::azul, 0.04 * s());
            }
        } else if (e("bravo")) {
            corpo(cor::emote.corpoBravo);
            olhos("bravo");
            boca("triste");
            for (int d : { -1, 1 }) {
                disco(pt(0.30 * d, -0.36), 0.05 * s(), alfaVezes(cor::branco, 0.8));
                disco(pt(0.38 * d, -0.30), 0.035 * s(), alfaVezes(cor::branco, 0.65));
            }
        } else if (e("coracao")) {
            corpo();
            olhos("coracao");
            boca("sorriso");
            coracao(pt(0.30, -0.34), 0.07 * s());
            coracao(pt(-0.32, -0.26), 0.045 * s());
        } else if (e("joinha")) {
            corpo();
            olhos("feliz");
            boca("sorriso");
            const QPointF f = pt(0.32, 0.04);
            QPainterPath punho;
            punho.addRoundedRect(QRectF(f - QPointF(0.08 * s(), 0.07 * s()), QSizeF(0.16 * s(), 0.14 * s())), 0.04 * s(), 0.04 * s());
            p_.fillPath(punho, tinta(cor::ouro));
            QPainterPath dedo;
            dedo.addRoundedRect(QRectF(f + QPointF(-0.03 * s(), -0.2 * s()), QSizeF(0.07 * s(), 0.16 * s())), 0.035 * s(), 0.035 * s());
            p_.fillPath(dedo, tinta(cor::ouro));
            // The outline comes after both fills and follows the fist alone. The thumb ends 0.04
            // above the fist's centre and the fist begins at 0.07, so the fist's top edge is drawn
            // across the base of the thumb.
            tracar(punho, cor::tinta, 0.02 * s());
        } else if (e("susto")) {
            corpo(cor::emote.corpoSusto);
            olhos("grande");
            boca("o");
            QPainterPath r;
            r.addRoundedRect(QRectF(pt(0.32, -0.42), QSizeF(0.06 * s(), 0.2 * s())), 0.03 * s(), 0.03 * s());
            p_.fillPath(r, tinta(cor::ouro));
            disco(pt(0.35, -0.13), 0.035 * s(), cor::ouro);
        } else if (e("dormindo")) {
            corpo(cor::emote.corpoSono);
            olhos("fechado");
            boca("o");
            // k scales the letter and its line width together, so the smaller one is not
            // relatively bolder.
            const auto z = [&](QPointF c, double k) {
                const double h = 0.05 * s() * k;
                QPainterPath l;
                l.moveTo(c.x() - h, c.y() - h);
                l.lineTo(c.x() + h, c.y() - h);
                l.lineTo(c.x() - h, c.y() + h);
                l.lineTo(c.x() + h, c.y() + h);
                tracar(l, cor::branco, 0.025 * s() * k);
            };
            z(pt(0.22, -0.34), 1.0);
            z(pt(0.34, -0.46), 0.7);
        } else if (e("estrela")) {
            corpo();
            olhos("estrela");
            boca("aberta");
            estrela(pt(-0.32, -0.32), 0.06 * s());
            estrela(pt(0.33, -0.22), 0.045 * s());
        } else if (e("pensando")) {
            corpo();
            olhos("normal");
            boca("onda");
            disco(pt(0.24, -0.30), 0.03 * s(), alfaVezes(cor::branco, 0.85));
            disco(pt(0.32, -0.40), 0.045 * s(), alfaVezes(cor::branco, 0.85));
            p_.fillPath(elipse(pt(0.36, -0.52), 0.2 * s(), 0.12 * s()), tinta(alfaVezes(cor::branco, 0.9)));
        } else if (e("vitoria")) {
            corpo();
            olhos("feliz");
            boca("aberta");
            const QPointF c = pt(0, -0.42);
            const double k = s();
            QPolygonF coroa { c + QPointF(-0.14 * k, 0.06 * k), c + QPointF(-0.16 * k, -0.08 * k), c + QPointF(-0.07 * k, -0.01 * k),
                c + QPointF(0, -0.12 * k), c + QPointF(0.07 * k, -0.01 * k), c + QPointF(0.16 * k, -0.08 * k), c + QPointF(0.14 * k, 0.06 * k) };
            QPainterPath caminho;
            caminho.addPolygon(coroa);
            caminho.closeSubpath();
            p_.fillPath(caminho, tinta(cor::ouro));
        } else if (e("pipoca")) {
            corpo();
            olhos("normal");
            boca("sorriso");
            const QPointF b = pt(0.14, 0.02);
            p_.fillRect(QRectF(b, QSizeF(0.24 * s(), 0.28 * s())), tinta(cor::branco));
            // Stripes 0.04 wide start at 0, 0.08 and 0.16 of a 0.24 wide bucket, so red and white
            // alternate and the last strip stays white.
            for (int i = 0; i < 3; ++i)
                p_.fillRect(QRectF(QPointF(b.x() + 0.08 * s() * i, b.y()), QSizeF(0.04 * s(), 0.28 * s())), tinta(cor::vermelho));
            // Centres lie 0.06 apart with a radius of 0.04, so neighbouring pieces overlap and
            // hide the bucket's upper edge.
            for (int i = 0; i < 4; ++i)
                disco(QPointF(b.x() + (0.03 + 0.06 * i) * s(), b.y() - 0.02 * s()), 0.04 * s(), cor::creme);
        } else if (e("desculpa")) {
            corpo();
            olhos("feliz");
            boca("onda");
            gota(pt(0.27, -0.24), 0.04 * s());
        } else if (e("fogo")) {
            // Drawn before the body, which then covers the lower part of the flame.
            chama(pt(0, -0.26), 0.36 * s());
            corpo();
            olhos("bravo");
            boca("sorriso");
        } else if (e("cristal")) {
            corpo();
            olhos("estrela");
            boca("sorriso");
            const QPointF c = pt(0.33, -0.06);
            const double k = s();
            QPainterPath l;
            l.addPolygon(QPolygonF { c + QPointF(0, -0.18 * k), c + QPointF(0.08 * k, 0), c + QPointF(0, 0.08 * k), c + QPointF(-0.08 * k, 0) });
            l.closeSubpath();
            p_.fillPath(l, tinta(cor::rosa));
            disco(c + QPointF(-0.02 * k, -0.06 * k), 0.02 * k, cor::branco);
        } else {
            corpo(cor::emote.corpoNeutro);
            olhos("normal");
            boca("sorriso");
        }
        p_.restore();
    }

private:
    // Applies the emote's overall alpha to a fill, as traco does for strokes; a shape painted
    // without these two would ignore the fade. This function makes a brush, while cor::tinta is
    // the ink colour.
    QBrush tinta(const QColor& c) const { return QBrush(alfaVezes(c, alfa_)); }
    QPen traco(const QColor& c, double largura) const
    {
        // Round caps extend an open line by half its width at both ends, so strokes come out
        // slightly longer than their coordinates.
        QPen pen(alfaVezes(c, alfa_), largura);
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
        return pen;
    }
    void tracar(const QPainterPath& c, const QColor& cor, double largura)
    {
        p_.strokePath(c, traco(cor, largura));
    }
    // Takes full width and height, while addEllipse wants radii, hence the halving. disco and
    // circulo have a radius and pass twice its value.
    QPainterPath elipse(QPointF c, double largura, double altura) const
    {
        QPainterPath e;
        e.addEllipse(c, largura / 2, altura / 2);
        return e;
    }
    void disco(QPointF c, double r, const QColor& cor) { p_.fillPath(elipse(c, 2 * r, 2 * r), tinta(cor)); }
    void circulo(QPointF c, double r, const QColor& cor, double largura) { tracar(elipse(c, 2 * r, 2 * r), cor, largura); }

    // The shared base of the faces. It has to come before olhos and boca, since its fill would
    // cover them.
    void corpo(const QColor& c = cor::teal)
    {
        QPainterPath gotaCorpo;
        gotaCorpo.moveTo(pt(0, -0.40));
        gotaCorpo.cubicTo(pt(0.34, -0.12), pt(0.34, 0.30), pt(0, 0.32));
        gotaCorpo.cubicTo(pt(-0.34, 0.30), pt(-0.34, -0.12), pt(0, -0.40));
        gotaCorpo.closeSubpath();
        p_.fillPath(elipse(pt(0, 0.36), 0.5 * s(), 0.1 * s()), tinta(alfaVezes(cor::preto, 0.3)));
        // Stroked before the fill: the line is centred on the edge and the body then covers its
        // inner half, leaving about 0.025 of the 0.05 visible outside.
        tracar(gotaCorpo, cor::tinta, 0.05 * s());
        p_.fillPath(gotaCorpo, tinta(c));
        QPainterPath faceta;
        faceta.addPolygon(QPolygonF { pt(0, -0.36), pt(-0.22, 0.02), pt(-0.04, 0.02) });
        faceta.closeSubpath();
        // Mixed from the body colour passed in, so the lighter facet follows whichever tint the
        // emote uses.
        p_.fillPath(faceta, tinta(misturaLinear(c, cor::branco, 0.45)));
        disco(pt(0.14, -0.12), 0.035 * s(), alfaVezes(cor::branco, 0.85));
        disco(pt(-0.19, 0.10), 0.04 * s(), alfaVezes(cor::rosa, 0.55));
        disco(pt(0.19, 0.10), 0.04 * s(), alfaVezes(cor::rosa, 0.55));
    }

    // Draws both eyes from one description: lado is -1 on the left and 1 on the right, and
    // multiplying x offsets by it mirrors the shape. A type that is not listed gets the plain open
    // eye.
    void olhos(const char* tipo)
    {
        const QString t = QString::fromLatin1(tipo);
        const double k = s();
        for (int lado : { -1, 1 }) {
            const QPointF e = pt(0.11 * lado, -0.02);
            if (t == QLatin1String("feliz")) {
                QPainterPath a;
                // The vertical offset is the ellipse's centre, 0.02 below the eye, minus its half
                // height of 0.04. The sweep from pi covers the upper half, which makes an arched,
                // smiling eye.
                arco(a, QRectF(e + QPointF(-0.05 * k, 0.02 * k - 0.04 * k), QSizeF(0.1 * k, 0.08 * k)), pi, pi);
                tracar(a, cor::tinta, 0.03 * k);
            } else if (t == QLatin1String("fechado")) {
                QPainterPath l;
                l.moveTo(e - QPointF(0.045 * k, 0));
                l.lineTo(e + QPointF(0.045 * k, 0));
                tracar(l, cor::tinta, 0.03 * k);
            } else if (t == QLatin1String("bravo")) {
                disco(e, 0.035 * k, cor::tinta);
                QPainterPath l;
                l.moveTo(e.x() - 0.06 * k * lado, e.y() - 0.09 * k);
                l.lineTo(e.x() + 0.05 * k * lado, e.y() - 0.05 * k);
                tracar(l, cor::tinta, 0.03 * k);
            } else if (t == QLatin1String("grande")) {
                disco(e, 0.06 * k, cor::branco);
                circulo(e, 0.06 * k, cor::tinta, 0.02 * k);
                disco(e, 0.025 * k, cor::tinta);
            } else if (t == QLatin1String("estrela")) {
                estrela(e, 0.065 * k);
            } else if (t == QLatin1String("coracao")) {
                coracao(e, 0.06 * k);
            } else if (t == QLatin1String("rindo")) {
                QPainterPath l;
                l.moveTo(e.x() - 0.045 * k * lado, e.y() - 0.035 * k);
                l.lineTo(e.x() + 0.04 * k * lado, e.y());
                l.lineTo(e.x() - 0.045 * k * lado, e.y() + 0.035 * k);
                tracar(l, cor::tinta, 0.028 * k);
            } else {
                p_.fillPath(elipse(e, 0.06 * k, 0.08 * k), tinta(cor::tinta));
                disco(e + QPointF(-0.012 * k, -0.018 * k), 0.012 * k, cor::branco);
            }
        }
    }

    // Places the mouth 0.12 below the face's origin. Unlike olhos there is no default shape: an
    // unlisted type draws no mouth.
    void boca(const char* tipo)
    {
        const QString t = QString::fromLatin1(tipo);
        const double k = s();
        const QPointF m = pt(0, 0.12);
        if (t == QLatin1String("sorriso")) {
            QPainterPath a;
            // Starts at the right end and sweeps through the bottom, so the curve hangs down;
            // "triste" below starts at the left end with the same sweep and arches up.
            arco(a, QRectF(m + QPointF(-0.07 * k, -0.02 * k - 0.045 * k), QSizeF(0.14 * k, 0.09 * k)), 0, pi);
            tracar(a, cor::tinta, 0.028 * k);
        } else if (t == QLatin1String("aberta")) {
            QPainterPath c;
            c.moveTo(m.x() - 0.08 * k, m.y() - 0.03 * k);
            c.quadTo(QPointF(m.x(), m.y() + 0.12 * k), QPointF(m.x() + 0.08 * k, m.y() - 0.03 * k));
            c.closeSubpath();
            p_.fillPath(c, tinta(cor::tinta));
            disco(m + QPointF(0, 0.03 * k), 0.025 * k, cor::rosa);
        } else if (t == QLatin1String("triste")) {
            QPainterPath a;
            arco(a, QRectF(m + QPointF(-0.06 * k, 0.03 * k - 0.04 * k), QSizeF(0.12 * k, 0.08 * k)), pi, pi);
            tracar(a, cor::tinta, 0.028 * k);
        } else if (t == QLatin1String("o")) {
            p_.fillPath(elipse(m, 0.07 * k, 0.09 * k), tinta(cor::tinta));
        } else if (t == QLatin1String("onda")) {
            QPainterPath c;
            c.moveTo(m.x() - 0.06 * k, m.y());
            // The two control points mirror each other through m, so the curves share a tangent
            // there and the wave has no corner.
            c.quadTo(QPointF(m.x() - 0.03 * k, m.y() - 0.03 * k), m);
            c.quadTo(QPointF(m.x() + 0.03 * k, m.y() + 0.03 * k), QPointF(m.x() + 0.06 * k, m.y()));
            tracar(c, cor::tinta, 0.026 * k);
        }
    }

    void estrela(QPointF c, double r)
    {
        QPolygonF pol;
        for (int i = 0; i < 10; ++i) {
            // Ten points 36 degrees apart, starting at the top because of the - pi / 2. Even ones
            // lie at the full radius and odd ones at 0.45 of it, which gives five tips.
            const double a = i * pi / 5 - pi / 2;
            const double d = i % 2 == 0 ? r : 0.45 * r;
            pol << c + QPointF(std::cos(a) * d, std::sin(a) * d);
        }
        QPainterPath l;
        l.addPolygon(pol);
        l.closeSubpath();
        p_.fillPath(l, tinta(cor::ouro));
    }

    void coracao(QPointF c, double z)
    {
        QPainterPath l;
        // The lower tip is z below the centre and the notch 0.5 z above it; the second curve
        // mirrors the first.
        l.moveTo(c.x(), c.y() + z);
        l.cubicTo(QPointF(c.x() - 1.6 * z, c.y() - 0.2 * z), QPointF(c.x() - 0.7 * z, c.y() - 1.4 * z), QPointF(c.x(), c.y() - 0.5 * z));
        l.cubicTo(QPointF(c.x() + 0.7 * z, c.y() - 1.4 * z), QPointF(c.x() + 1.6 * z, c.y() - 0.2 * z), QPointF(c.x(), c.y() + z));
        l.closeSubpath();
        p_.fillPath(l, tinta(cor::rosa));
    }

    // A drop 2.6 z high, its tip 1.6 z above c. A quadratic curve reaches only half way to its
    // control point here, so the drop extends 0.6 z to each side rather than 1.2 z.
    void gota(QPointF c, double z)
    {
        QPainterPath l;
        l.moveTo(c.x(), c.y() - 1.6 * z);
        l.quadTo(QPointF(c.x() + 1.2 * z, c.y()), QPointF(c.x(), c.y() + z));
        l.quadTo(QPointF(c.x() - 1.2 * z, c.y()), QPointF(c.x(), c.y() - 1.6 * z));
        l.closeSubpath();
        p_.fillPath(l, tinta(cor::azul));
    }

    void chama(QPointF c, double z)
    {
        // Red at full size first, then gold at 0.55 over it. Both stand on the same base line, so
        // with z = 10 the tips are 10 and 5.5 above it and the gold lies inside the red.
        for (const auto& [q, cr] : { std::pair { 1.0, cor::vermelho }, std::pair { 0.55, cor::ouro } }) {
            QPainterPath l;
            l.moveTo(c.x(), c.y() - z * q);
            l.quadTo(QPointF(c.x() + 0.45 * z * q, c.y() - 0.35 * z * q), QPointF(c.x() + 0.28 * z * q, c.y()));
            l.quadTo(QPointF(c.x(), c.y() + 0.12 * z * q), QPointF(c.x() - 0.28 * z * q, c.y()));
            l.quadTo(QPointF(c.x() - 0.45 * z * q, c.y() - 0.35 * z * q), QPointF(c.x(), c.y() - z * q));
            l.closeSubpath();
            p_.fillPath(l, tinta(cr));
        }
    }

    // Borrowed from the caller, so this object must not outlive the painter; desenharEmote uses it
    // only as a temporary.
    QPainter& p_;
    QRectF area_;
    double alfa_;
};

} // namespace

// ---- Catalogue and wheel ----

const QStringList& Emotes::ids()
{
    // The catalogue. Each id here has its own branch in EcoCodigo::desenhar; a new id without one
    // would show the neutral face whenever its image is not available.
    static const QStringList l { QStringLiteral("oi"), QStringLiteral("gg"), QStringLiteral("rir"), QStringLiteral("choro"),
        QStringLiteral("bravo"), QStringLiteral("coracao"), QStringLiteral("joinha"), QStringLiteral("susto"),
        QStringLiteral("dormindo"), QStringLiteral("estrela"), QStringLiteral("pensando"), QStringLiteral("vitoria"),
        QStringLiteral("pipoca"), QStringLiteral("desculpa"), QStringLiteral("fogo"), QStringLiteral("cristal") };
    return l;
}

// The image path of each catalogue entry, in the order of ids().
QStringList Emotes::arquivos()
{
    QStringList l;
    for (const QString& id : ids())
        l << arte(id);
    return l;
}

// Builds the path from the id, for example "gg" gives assets/art/emotes/emote_gg.webp. The id is
// checked before it becomes part of a file name, and a rejected one returns an empty string, which
// callers take as "no image".
QString Emotes::arte(const QString& id)
{
    if (!idDeArteValido(id))
        return {};
    return QStringLiteral("assets/art/emotes/emote_") + id + QStringLiteral(".webp");
}

QStringList Emotes::roda() { return rodaAtual(); }

// Loads the preferences only if that has not happened yet, and returns the wheel in use whether or
// not a stored one was found.
QCoro::Task<QStringList> Emotes::carregarRoda()
{
    try {
        auto& prefs = Preferencias::instancia();
        if (!prefs.carregada()) {
            auto c = prefs.carregar();
            co_await std::move(c);
        }
        // A missing or empty stored list keeps the current wheel, so loading cannot leave it
        // empty. A longer list is cut: of eight stored ids the first six remain.
        if (const auto l = prefs.listaTextos(chaveRoda); l && !l->isEmpty())
            rodaAtual() = l->mid(0, 6);
    } catch (...) {
        // a broken store leaves the wheel as it was
    }
    co_return roda();
}

QCoro::Task<> Emotes::gravarRoda(QStringList ids)
{
    // The list in memory changes before the first suspension, so a wheel opened while the save is
    // still running already shows the new choice. If saving fails the exception is swallowed and
    // the choice lasts until the process ends.
    rodaAtual() = ids.mid(0, 6);
    try {
        auto g = Preferencias::instancia().definirListaTextos(chaveRoda, ids.mid(0, 6));
        co_await std::move(g);
    } catch (...) {
    }
}

// Resets the list in memory only; the stored one stays and returns with the next carregarRoda.
void Emotes::reiniciarRoda()
{
    rodaAtual() = QStringList { QStringLiteral("oi"), QStringLiteral("gg"), QStringLiteral("joinha"), QStringLiteral("coracao") };
}

// ---- Drawing ----

void desenharEmote(QPainter& p, const QString& id, const QRectF& r, double alfa)
{
    const QString caminho = Emotes::arte(id);
    const QImage img = caminho.isEmpty() ? QImage() : ArtePartida::img(caminho);
    if (!img.isNull()) {
        p.save();
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        // Multiplies the painter's own opacity: 0.5 already set and alfa 0.4 give 0.2. The image
        // is stretched to fill r.
        p.setOpacity(p.opacity() * std::clamp(alfa, 0.0, 1.0));
        p.drawImage(r, img);
        p.restore();
        return;
    }
    // Reached when the id is rejected or the image is null. Unlike the image, the vector face
    // keeps its proportions inside r.
    EcoCodigo(p, r, std::clamp(alfa, 0.0, 1.0)).desenhar(id);
}

// Paints one bubble per entry of the emote map, which is keyed by slot and holds the emote id and
// the clock value at which it began. k scales the bubble and its distance from the hero.
void pintarEmotes(QPainter& p, const EstadoCliente& estadoConst, const std::vector<UnidadeR>& unidades, double k)
{
    if (estadoConst.chat().emotes.empty())
        return;
    // The emote layer is where expired entries leave the map.
    auto& estado = const_cast<EstadoCliente&>(estadoConst);
    const double agora = estado.relogio;
    // Runs before the check of k, so old entries are dropped even when nothing can be drawn. An
    // entry aged exactly 2 stays, but its fade is already 0.
    std::erase_if(estado.chat().emotes, [agora](const auto& e) { return agora - e.second.second > 2; });
    if (!std::isfinite(k) || k <= 0)
        return;
    for (const auto& [slot, e] : estado.chat().emotes) {
        const UnidadeR* u = nullptr;
        // Only a living hero with this slot carries the bubble. If there is none the entry is
        // skipped, not erased, so it can still appear if the hero is back before it expires.
        for (const UnidadeR& c : unidades)
            if (c.heroi() && c.slot() == slot && c.vida > 0) {
                u = &c;
                break;
            }
        if (!u)
            continue;
        const double idade = agora - e.second;
        // The entry animation lasts 0.18 and slows towards its end, since c falls from 1 to 0 as a
        // cube. With k = 1 and age 0.09, pop is 0.5, c is 0.125 and the size is 74 * (0.6 + 0.4 *
        // 0.875) = 70.3, already close to the final 74.
        const double pop = std::clamp(idade / 0.18, 0.0, 1.0);
        const double c = std::pow(1 - pop, 3);
        // Full until age 1.7, then down to 0 at age 2: at 1.85 it is 0.5. It has to reach 0 at the
        // age the erase above uses, or the bubble would vanish abruptly.
        const double fade = std::clamp((2 - idade) / 0.3, 0.0, 1.0);
        // The fixed part of the offset does not depend on k; the last term lifts the bubble by 10
        // * k during the entry animation.
        const QPointF centro(u->x, u->y - 148.8 - 38 * k - 10 * k * (1 - c));
        const double g = 74 * k * (0.6 + 0.4 * (1 - c));
        p.save();
        p.setRenderHint(QPainter::Antialiasing);
        QColor disco = paleta().fundo;
        disco.setAlphaF(float(0.8 * fade));
        p.setPen(Qt::NoPen);
        p.setBrush(disco);
        // The radius is 0.58 of the picture's side, more than half of it, so a rim stays around
        // the picture: for g = 74 it is 42.9 against a half side of 37.
        p.drawEllipse(centro, 0.58 * g, 0.58 * g);
        QColor anel = u->time == 0 ? paleta().ciano : paleta().rosa;
        anel.setAlphaF(float(0.9 * fade));
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(anel, 2.5 * k));
        p.drawEllipse(centro, 0.58 * g, 0.58 * g);
        p.restore();
        desenharEmote(p, e.first, QRectF(centro.x() - g / 2, centro.y() - g / 2, g, g), fade);
    }
}

// ---- Views ----

EmoteVisual::EmoteVisual(QString emote, double tamanho, bool apagado, QWidget* pai)
    : QWidget(pai)
    , emote_(std::move(emote))
    , apagado_(apagado)
{
    // Rounded and kept at 1 or more, so a tiny or negative size still gives a valid widget.
    const int l = std::max(1, int(std::lround(tamanho)));
    setFixedSize(l, l);
    setAttribute(Qt::WA_TranslucentBackground);
    // Lets presses through to the widget underneath, where the button and the wheel handle them.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    pedirArte();
}

void EmoteVisual::definirEmote(const QString& emote)
{
    if (emote == emote_)
        return;
    emote_ = emote;
    pedirArte();
    update();
}

// Asks for the image only when the path is valid and the image is not there yet. Until it arrives
// paintEvent shows the vector face.
void EmoteVisual::pedirArte()
{
    const QString caminho = Emotes::arte(emote_);
    if (caminho.isEmpty() || !ArtePartida::img(caminho).isNull())
        return;
    carregarERepintar(caminho, this);
}

void EmoteVisual::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    desenharEmote(p, emote_, QRectF(rect()), apagado_ ? 0.4 : 1.0);
}

// ---- Button and wheel ----

BotaoEmotes::BotaoEmotes(EstadoCliente& estado_, std::function<void(const Json&)> enviar_, bool online_, QString rotulo_,
    double opacidade_, QWidget* pai)
    : QWidget(pai)
    , estado(estado_)
    , enviar(std::move(enviar_))
    , online(online_)
    , rotulo(std::move(rotulo_))
    , opacidade(opacidade_)
{
    setObjectName(QStringLiteral("botao-emotes"));
    setAccessibleName(rotulo);
    // A tooltip may interpret its text as rich text, so markup characters in the label are
    // escaped.
    setToolTip(rotulo.toHtmlEscaped());
    setFixedSize(int(estilo_.area), int(estilo_.area));
    setCursor(Qt::PointingHandCursor);
    // The button shows the wheel's first emote, or "oi" for an empty wheel. This is the list in
    // memory; the stored one may replace it once the task below finishes.
    const QStringList r = Emotes::roda();
    visual_ = new EmoteVisual(r.isEmpty() ? QStringLiteral("oi") : r.front(), estilo_.visualBotao, false, this);
    visual_->move(int((estilo_.area - estilo_.visualBotao) / 2), int((estilo_.area - estilo_.visualBotao) / 2));
    // The button is passed as a parameter, not captured: parameters are copied into the
    // coroutine's frame, while captures would die with the temporary lambda. The QPointer turns
    // null if the button is destroyed during the load, hence the check after the wait.
    soltarTarefa([](QPointer<BotaoEmotes> eu) -> QCoro::Task<> {
        auto t = Emotes::carregarRoda();
        const QStringList r = co_await std::move(t);
        if (eu)
            eu->visual_->definirEmote(r.isEmpty() ? QStringLiteral("oi") : r.front());
    }(QPointer<BotaoEmotes>(this)));
}

// The wheel is a child of the screen widget, not of the button, so it would stay open if it were
// not closed here.
BotaoEmotes::~BotaoEmotes() { fechar(); }

QSize BotaoEmotes::sizeHint() const { return { int(estilo_.area), int(estilo_.area) }; }

void BotaoEmotes::definirOpacidade(double o)
{
    opacidade = o;
    update();
}

void BotaoEmotes::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Affects only the disc painted here; the emote on top is a child widget with its own painter.
    p.setOpacity(std::clamp(opacidade, 0.0, 1.0));
    const QPointF c = QRectF(rect()).center();
    p.setBrush(estilo_.fundo);
    p.setPen(QPen(estilo_.aroBotao, 2));
    p.drawEllipse(c, estilo_.selo / 2, estilo_.selo / 2);
}

void BotaoEmotes::mousePressEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton)
        abrir();
    // Accepts the press for other mouse buttons too, so it does not travel on to the parent
    // widget.
    e->accept();
}

// Works as a toggle: a second press closes the open wheel. The wheel goes on camada when that is
// set, otherwise on the button's window.
void BotaoEmotes::abrir()
{
    if (roda_) {
        fechar();
        return;
    }
    QWidget* tela = camada ? camada.data() : window();
    if (!tela || !isVisible() || width() <= 0)
        return;
    // mapTo needs tela to be an ancestor of the button, so camada has to be one. The half pixel
    // moves from the pixel's corner to its middle.
    const QPointF centro = QPointF(mapTo(tela, rect().center())) + QPointF(0.5, 0.5);
    // The wheel belongs to tela and may outlive the button, so both callbacks check this pointer
    // before using it.
    QPointer<BotaoEmotes> eu(this);
    roda_ = new RodaEmotes(
        tela, centro, Emotes::roda(),
        [eu](const QString& id) {
            if (eu)
                eu->mandar(id);
        },
        [eu] {
            if (eu)
                eu->fechar();
        },
        estilo_);
    // A child added to a window that is already visible stays hidden until it is shown.
    roda_->show();
    roda_->raise();
}

// Hides the wheel at once but leaves the deletion to the event loop, because this can run inside
// the wheel's own mousePressEvent by way of escolher and mandar. Does nothing harmful when no
// wheel is open.
void BotaoEmotes::fechar()
{
    if (roda_) {
        roda_->hide();
        roda_->deleteLater();
    }
    roda_ = nullptr;
}

void BotaoEmotes::mandar(const QString& id)
{
    // Closes before the interval is checked, so a pick made too soon still closes the wheel but is
    // dropped. A dropped pick does not restart the interval.
    fechar();
    const double agora = estado.relogio;
    if (agora - ultimoEnvio_ < estilo_.intervaloEnvio)
        return;
    ultimoEnvio_ = agora;
    if (online) {
        // Nothing is written to the local map here; only the offline branch adds the entry itself.
        if (enviar)
            enviar(Json { { "t", "emote" }, { "id", ss(id) } });
    } else {
        // Replaces the slot's previous emote, so a new pick restarts the bubble's animation.
        estado.chat().emotes[estado.slot] = { id, agora };
    }
}

RodaEmotes::RodaEmotes(QWidget* pai, QPointF centro, QStringList ids_, std::function<void(const QString&)> escolher,
    std::function<void()> fechar, const EstiloEmotes& estilo)
    : QWidget(pai)
    , ids(std::move(ids_))
    , centro_(centro)
    , escolher_(std::move(escolher))
    , fechar_(std::move(fechar))
    , estilo_(estilo)
{
    setObjectName(QStringLiteral("roda-emotes"));
    // Covers the whole parent, so a press beside the items also lands here and can close the
    // wheel.
    setGeometry(pai ? pai->rect() : QRect());
    for (const QString& id : ids) {
        auto* item = new QWidget(this);
        item->setObjectName(QStringLiteral("roda-emotes-item"));
        item->setAccessibleName(id);
        item->setFixedSize(int(estilo_.item), int(estilo_.item));
        // The items only carry the pictures; mousePressEvent finds the one that was hit. itens_
        // keeps the order of ids, since both are matched by index.
        item->setAttribute(Qt::WA_TransparentForMouseEvents);
        auto* v = new EmoteVisual(id, estilo_.visualItem, false, item);
        v->move(int((estilo_.item - estilo_.visualItem) / 2), int((estilo_.item - estilo_.visualItem) / 2));
        itens_ << item;
    }
    dispor();
}

// Computes one box per item in the coordinates of tela, in the order of the ids. Layout, painting
// and hit testing all use this result, so they agree on where an item is. With n = 0 the list is
// empty.
QList<QRectF> RodaEmotes::posicoes(QPointF c, QSizeF tela, int n, const EstiloEmotes& estilo)
{
    QList<QRectF> r;
    const bool direita = c.x() > tela.width() / 2;
    const double meio = estilo.item / 2;
    // Screens smaller than one item put it at the margin instead of inverting the clamp.
    const double maxX = std::max(estilo.margem, tela.width() - estilo.item - estilo.margem);
    const double maxY = std::max(estilo.margem, tela.height() - estilo.item - estilo.margem);
    const auto centro = [&](int i, double base, double raio, double passo) {
        // Spreads the items evenly around base. With n = 4 and a step of 0.5 the offsets are
        // -0.75, -0.25, 0.25 and 0.75 radians; the sign flip on the right half keeps item 0
        // uppermost there too.
        const double a = base + (i - (n - 1) / 2.0) * passo * (direita ? -1 : 1);
        return c + raio * QPointF(std::cos(a), std::sin(a));
    };
    // The fan opens sideways towards the screen's centre. Near the top or the bottom it turns
    // towards the middle, degree by degree, until every item fits; where turning is not enough it
    // widens, closing its step so neighbours stay a full item apart. No item is pushed onto another.
    const double rumo = (c.y() > tela.height() / 2 ? -1 : 1) * (direita ? -1 : 1);
    // These hold the best fan found so far, and -1 marks that none has been tried yet. rumo gives
    // the turn its sign, so that a button in the lower half turns its fan upwards on either side.
    double base = direita ? pi : 0, raio = estilo.raioLeque, passo = estilo.passo, menorExcesso = -1;
    for (double rr = estilo.raioLeque; rr <= 3 * estilo.raioLeque && menorExcesso != 0; rr += 8) {
        // The angle at which neighbouring centres are item + 2 apart in a straight line, capped at
        // the style's step. For an item of 48, a radius of 100 gives 2 * asin(0.25), about 0.505
        // radians, and 200 gives about 0.251. The inner min keeps asin within its domain when the
        // radius is very small.
        const double pp = std::min(estilo.passo, 2 * std::asin(std::min(1.0, (estilo.item + 2) / (2 * rr))));
        // Degree 0 is tried at every radius. With n = 4 and a step of 0.5 half the fan spans 0.75
        // radians, so the last turn allowed below is 47 degrees.
        for (int grau = 0; grau <= 90; ++grau) {
            // Past the vertical the order would flip: item 0 stays the uppermost.
            if (grau > 0 && grau * pi / 180 + (n - 1) / 2.0 * pp > pi / 2 + 1e-9)
                break;
            const double b = (direita ? pi : 0) + rumo * grau * pi / 180;
            double excesso = 0;
            for (int i = 0; i < n; ++i) {
                // Adds up by how much the item's box sticks out past the margins on all four
                // sides, so 0 means that the whole fan fits.
                const QPointF p = centro(i, b, rr, pp) - QPointF(meio, meio);
                excesso += std::max(0.0, estilo.margem - p.x()) + std::max(0.0, p.x() - maxX) + std::max(0.0, estilo.margem - p.y())
                    + std::max(0.0, p.y() - maxY);
            }
            // Only a real improvement replaces the best fan; on a tie the earlier one stays, with
            // the smaller radius or the smaller turn.
            if (menorExcesso < 0 || excesso < menorExcesso - 1e-9) {
                menorExcesso = std::max(0.0, excesso);
                base = b, raio = rr, passo = pp;
            }
            // The break leaves the loop over degrees, and the exact 0 ends the loop over radii
            // through its condition.
            if (excesso <= 0) {
                menorExcesso = 0;
                break;
            }
        }
    }
    for (int i = 0; i < n; ++i) {
        const QPointF p = centro(i, base, raio, passo);
        // Leaves a fan that fits as it is. If none did, this moves the boxes of the best one back
        // inside the margins.
        r << QRectF(std::clamp(p.x() - meio, estilo.margem, maxX), std::clamp(p.y() - meio, estilo.margem, maxY), estilo.item, estilo.item);
    }
    return r;
}

// Computed again from the current size on each call, so there is no stored copy to keep up to
// date.
QList<QRectF> RodaEmotes::caixas() const { return posicoes(centro_, size(), int(ids.size()), estilo_); }

void RodaEmotes::dispor()
{
    const QList<QRectF> cx = caixas();
    for (int i = 0; i < itens_.size() && i < cx.size(); ++i)
        itens_[i]->move(cx[i].topLeft().toPoint());
}

// Only the child widgets need moving; the circles and the hit areas follow the new size through
// caixas().
void RodaEmotes::resizeEvent(QResizeEvent*) { dispor(); }

void RodaEmotes::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    for (const QRectF& r : caixas()) {
        p.setBrush(estilo_.fundo);
        p.setPen(QPen(estilo_.aroItem, 2));
        // The 2 wide outline is centred on the ellipse, so the inset of 1 keeps it inside the
        // item's box.
        p.drawEllipse(r.adjusted(1, 1, -1, -1));
    }
}

void RodaEmotes::mousePressEvent(QMouseEvent* e)
{
    e->accept();
    const QList<QRectF> cx = caixas();
    for (int i = 0; i < cx.size() && i < ids.size(); ++i) {
        const QRectF& r = cx[i];
        const QPointF d = e->position() - r.center();
        // Compares squared distances with the squared radius: for a width of 48, up to 24 * 24 =
        // 576 counts as a hit. The corners of the box lie outside the circle and count as a press
        // beside the item.
        if (d.x() * d.x() + d.y() * d.y() <= r.width() * r.width() / 4) {
            const QString id = ids[i];
            // The id and the callback are copied, so they stay valid even if the call destroys
            // this wheel. The wheel does not close itself after a pick; that is left to the
            // callback, here through mandar.
            auto escolher = escolher_;
            if (escolher)
                escolher(id);
            return;
        }
    }
    // Reached only when no circle was hit: a press anywhere else asks the owner to close the
    // wheel.
    auto fechar = fechar_;
    if (fechar)
        fechar();
}

#include "moc_emotes_partida.cpp"
