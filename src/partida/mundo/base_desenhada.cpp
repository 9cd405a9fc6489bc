/*
 * Draws the two teams' bases on the arena map, with team 0 on the left half and team 1 on the
 * right. chao records paint commands for the ground, pecas returns the upright pieces as a list,
 * and viva paints an animated glow chosen by time. Ground and upright pieces look for theme art
 * first and fall back to shapes drawn in code when the image is null, while the glow is simply
 * skipped. Colours, images and positions are copied into the recorded lambdas, so these can run
 * after the method that made them has returned.
 */
#include "src/partida/mundo/base_desenhada.h"

#include "sim/src/mapa.h"
#include "src/partida/mundo/arte_partida.h"
#include "src/partida/mundo/cena_arena.h"
#include "src/partida/mundo/paleta.h"
#include "src/partida/mundo/raster.h"
#include "src/partida/mundo/temas_mapa.h"
#include "ui/tema/cores_partida.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

// Initialised at load, and cb must come first because the next line reads through it. The colours
// on that line are copies, so a later change in the source palette would not reach them.
const CoresBase& cb = coresPartida().base;
const QColor pedraBacia = cb.pedraBacia, madeiraEscura = cb.madeiraEscura, madeiraClara = cb.madeiraClara, toldo = cb.toldo,
             ouro = paleta().ouro, violeta = cb.violeta, verde = cb.verde, mastro = cb.mastro;

QString palavra(int time) { return time == 0 ? QStringLiteral("aurora") : QStringLiteral("umbra"); }

// A null image is the signal for callers to draw the piece in code. An empty path means the theme
// has no such piece, so the art loader is not asked.
QImage imgPeca(const TemaMapa& tema, const QString& peca, int time)
{
    const QString c = tema.pecaBase(peca, palavra(time));
    return c.isEmpty() ? QImage() : ArtePartida::img(c);
}

// The first point needs moveTo, since lineTo on a fresh path would draw an extra edge from (0, 0).
QPainterPath poligono(std::initializer_list<QPointF> pts)
{
    QPainterPath p;
    bool primeiro = true;
    for (const QPointF& q : pts) {
        if (primeiro)
            p.moveTo(q);
        else
            p.lineTo(q);
        primeiro = false;
    }
    p.closeSubpath();
    return p;
}

// Like oval and anel, this leaves its pen and brush set on the painter. Code that draws after one
// of them must set its own pen again, above all after anel, which leaves a wide coloured one.
void disco(QPainter& p, QPointF c, double r, QColor cor)
{
    p.setPen(Qt::NoPen);
    p.setBrush(cor);
    p.drawEllipse(c, r, r);
}
// w and h are full sizes, halved here because drawEllipse takes radii; disco and anel take a
// radius directly.
void oval(QPainter& p, QPointF c, double w, double h, QColor cor)
{
    p.setPen(Qt::NoPen);
    p.setBrush(cor);
    p.drawEllipse(c, w / 2, h / 2);
}
// The stroke is centred on r: radius 291 with width 10 covers 286 to 296.
void anel(QPainter& p, QPointF c, double r, double largura, QColor cor)
{
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(cor, largura));
    p.drawEllipse(c, r, r);
}
void imagemEm(QPainter& p, const QImage& img, const QRectF& r, double alfa = 1.0)
{
    p.save();
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // Multiplies the current opacity instead of replacing it, so a painter that is already faded
    // stays faded.
    p.setOpacity(p.opacity() * alfa);
    p.drawImage(r, img);
    p.restore();
}
void discoTinta(QPainter& p, QPointF c, double r, const Tinta& t)
{
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(t.pincel());
    p.setOpacity(p.opacity() * t.opacidade());
    p.drawEllipse(c, r, r);
    p.restore();
}

// pe is the foot of the pillar; y grows downwards, so the body is built at negative offsets. The
// tallest point is the crystal tip at y - 262. If any offset grows, caixaCodigo in pecas must grow
// with it.
void pilarCodigo(QPainter& p, QPointF pe, int time, bool bandeira, bool translucido)
{
    const double x = pe.x(), y = pe.y(), o = translucido ? 0.5 : 1.0;
    const QColor tc = Cores::time(time);
    p.setPen(Qt::NoPen);
    oval(p, pe, 70, 24, comAlfa(Qt::black, 0.35));
    if (bandeira) {
        p.fillRect(QRectF(QPointF(x - 4, y - 230), QPointF(x + 4, y)), mastro);
        p.fillPath(poligono({ { x + 4, y - 220 }, { x + 60, y - 220 }, { x + 60, y - 110 }, { x + 32, y - 128 }, { x + 4, y - 110 } }),
            comAlfa(tc, o));
        disco(p, { x + 32, y - 180 }, 11, comAlfa(Qt::white, 0.7));
    } else {
        p.fillRect(QRectF(QPointF(x - 26, y - 22), QPointF(x + 26, y)), comAlfa(pedraBacia, o));
        p.fillRect(QRectF(QPointF(x - 18, y - 200), QPointF(x + 18, y - 20)), comAlfa(pedraBacia, o));
        p.fillRect(QRectF(QPointF(x - 6, y - 190), QPointF(x + 6, y - 30)), comAlfa(tc, 0.7));
        p.fillPath(poligono({ { x, y - 262 }, { x + 16, y - 214 }, { x, y - 200 }, { x - 16, y - 214 } }), comAlfa(tc, o));
    }
}

void lojaCodigo(QPainter& p, QPointF pe, int time, bool translucido)
{
    const double x = pe.x(), y = pe.y(), o = translucido ? 0.5 : 1.0;
    const QColor tc = Cores::time(time);
    // Scales the colour's own alpha, so a colour that is already partly transparent keeps its
    // proportion when the shop is faded.
    auto a = [o](QColor c) { return comAlfa(c, c.alphaF() * o); };
    p.setPen(Qt::NoPen);
    oval(p, { x, y + 6 }, 290, 70, comAlfa(Qt::black, 0.35 * o));
    p.fillRect(QRectF(x - 125, y - 190, 14, 190), a(madeiraEscura));
    p.fillRect(QRectF(x + 111, y - 190, 14, 190), a(madeiraEscura));
    p.setBrush(a(madeiraEscura));
    p.drawRoundedRect(QRectF(QPointF(x - 130, y - 74), QPointF(x + 130, y - 4)), 8, 8);
    p.fillRect(QRectF(QPointF(x - 130, y - 78), QPointF(x + 130, y - 66)), a(madeiraClara));
    const QColor bens[] = { tc, ouro, violeta, verde, tc };
    for (int i = 0; i < 5; ++i) {
        // Five goods spaced 48 apart, from x - 96 to x + 96. Even positions are round with a neck
        // and a highlight, odd ones are diamonds.
        const double gx = x - 96 + 48 * i;
        if (i % 2 == 0) {
            disco(p, { gx, y - 92 }, 13, a(bens[i]));
            p.fillRect(QRectF(QPointF(gx - 4, y - 116), QPointF(gx + 4, y - 104)), a(pedraBacia));
            disco(p, { gx - 4, y - 96 }, 4, comAlfa(Qt::white, 0.6 * o));
        } else {
            p.fillPath(poligono({ { gx, y - 124 }, { gx + 11, y - 92 }, { gx, y - 82 }, { gx - 11, y - 92 } }), a(bens[i]));
        }
    }
    const QPainterPath trap = poligono({ { x - 150, y - 176 }, { x - 112, y - 236 }, { x + 112, y - 236 }, { x + 150, y - 176 } });
    p.fillPath(trap, a(toldo));
    p.save();
    // The stripes are plain rectangles from y - 240 to y - 170 that spill past the slanted awning,
    // so the clip trims them. IntersectClip keeps any clip the caller had set, and the restore
    // below removes this one before the round edge is drawn.
    p.setClipPath(trap, Qt::IntersectClip);
    // Steps of two put 34-wide stripes at offsets -136, -68, 0, 68 and 136, leaving equal gaps
    // where the awning colour shows.
    for (int j = -4; j <= 4; j += 2)
        p.fillRect(QRectF(x + 34 * j - 17, y - 240, 34, 70), a(tc));
    p.restore();
    for (int k = 0; k <= 8; ++k)
        disco(p, { x - 132 + 37.5 * k, y - 176 }, 17, a(k % 2 == 0 ? tc : toldo));
    disco(p, { x, y - 258 }, 26, a(madeiraEscura));
    disco(p, { x, y - 258 }, 18, a(ouro));
    disco(p, { x, y - 258 }, 8, a(madeiraEscura));
}

// Hexagon with corners at 30, 90, 150 degrees and so on, squashed vertically by 0.62 to look seen
// from above. With q = 200 the first corner is about (173, 62) from the centre and the second is
// (0, 124).
QPainterPath hexa(double q, QPointF c)
{
    QPainterPath p;
    for (int k = 0; k < 6; ++k) {
        const double a = (30 + 60 * k) * M_PI / 180;
        const QPointF v(c.x() + q * std::cos(a), c.y() + 0.62 * q * std::sin(a));
        if (k == 0)
            p.moveTo(v);
        else
            p.lineTo(v);
    }
    p.closeSubpath();
    return p;
}

} // namespace

// Picks the largest "base" clearing on the team's half, or nothing if there is none. A centre
// exactly on the middle line counts for team 1, and on equal radii the first in the list wins.
std::optional<sim::Clareira> BaseDesenhada::praca(const sim::ArenaDef& a, int time)
{
    std::optional<sim::Clareira> melhor;
    for (const sim::Clareira& c : a.clareiras) {
        if (c.tipo != "base")
            continue;
        const bool lado = time == 0 ? c.x < a.largura / 2 : c.x >= a.largura / 2;
        if (lado && (!melhor || c.raio > melhor->raio))
            melhor = c;
    }
    return melhor;
}

// arena must not be null, as it is dereferenced at once. For each team the commands are recorded
// as square, walls, then platform with pedestal and fountain, so that replaying them in order puts
// the later ones on top.
void BaseDesenhada::chao(Gravador& g, const sim::ArenaPtr& arena, const TemaMapa& tema, const PaletaArena& pal)
{
    const sim::ArenaDef& a = *arena;
    const sim::Mapa mapa(arena);
    const QColor P = pal.caminho;
    const QColor aro = lerpCor(P, Qt::black, 0.35), pedestal = lerpCor(P, cb.pedraMuro, 0.3);
    const QColor muro = lerpCor(P, cb.pedraMuro, 0.35), muroEscuro = lerpCor(muro, Qt::black, 0.55),
                 muroClaro = lerpCor(muro, Qt::white, 0.28);
    for (int time = 0; time < 2; ++time) {
        const QColor tc = Cores::time(time);
        const auto pr = praca(a, time);
        // The square and its walls need both the map flag and a clearing found by praca; without
        // either, the team still gets its platform.
        if (a.baseAmpla && pr) {
            const double d = 0.9 * pr->raio;
            const QPointF c(pr->x, pr->y);
            const QImage img = imgPeca(tema, "praca", time);
            const Tinta piso = CenaArena::texturaTema(tema, P, 0.8, 0.9);
            g.comando([=](QPainter& p) {
                disco(p, c, d + 30, comAlfa(Qt::black, 0.3));
                if (!img.isNull()) {
                    // The art is drawn 4% beyond d on each side. The return after it skips the
                    // code-drawn floor, rings and spokes.
                    imagemEm(p, img, QRectF(c.x() - 1.04 * d, c.y() - 1.04 * d, 2.08 * d, 2.08 * d), 0.92);
                    disco(p, c, d, comAlfa(tc, 0.04));
                    return;
                }
                discoTinta(p, c, d, piso);
                disco(p, c, d, comAlfa(tc, 0.06));
                anel(p, c, d, 14, comAlfa(tc, 0.55));
                anel(p, c, d - 40, 4, comAlfa(tc, 0.35));
                anel(p, c, 0.62 * d, 6, comAlfa(tc, 0.3));
                p.setPen(QPen(comAlfa(tc, 0.28), 10, Qt::SolidLine, Qt::RoundCap));
                for (int k = 0; k < 8; ++k) {
                    // Eight spokes, offset by 22.5 degrees, fill the band between the two inner
                    // rings. With d = 900 they run from 594 to 844, between the rings at 558 and
                    // 860.
                    const double an = (22.5 + 45 * k) * M_PI / 180;
                    const QPointF u(std::cos(an), std::sin(an));
                    p.drawLine(c + u * 0.66 * d, c + u * (d - 56));
                }
            });
            // Walls along the rim where the square borders impassable ground.
            const double r = pr->raio, R = 0.955 * r;
            std::vector<std::vector<QPointF>> corridas;
            std::vector<QPointF> atual;
            // Samples the rim every 4.5 degrees. A wall point needs blocked ground 70 outside the
            // radius, walkable ground 40 inside it, and the outer point within the arena. With r =
            // 1000 the tests are at 1070 and 960, and the point is placed at 955.
            for (int k = 0; k < 80; ++k) {
                const double an = k * M_PI / 40, ca = std::cos(an), sa = std::sin(an);
                const QPointF fora(c.x() + (r + 70) * ca, c.y() + (r + 70) * sa);
                const bool parede = !mapa.andavel(fora.x(), fora.y()) && mapa.andavel(c.x() + (r - 40) * ca, c.y() + (r - 40) * sa)
                    && fora.x() > 0 && fora.x() < a.largura && fora.y() > 0 && fora.y() < a.altura;
                if (parede) {
                    atual.push_back(QPointF(c.x() + R * ca, c.y() + R * sa));
                } else {
                    // A lone point cannot form a segment and is dropped. The drawing below relies
                    // on this when it reads run[0], front and back without checking.
                    if (atual.size() >= 2)
                        corridas.push_back(atual);
                    atual.clear();
                }
            }
            // The loop stores a run only when it meets a gap, so one still open at the last sample
            // is stored here.
            if (atual.size() >= 2)
                corridas.push_back(atual);
            const QImage seg = imgPeca(tema, "muralha_seg", time);
            g.comando([=](QPainter& p) {
                for (const auto& run : corridas) {
                    if (!seg.isNull()) {
                        for (size_t i = 1; i < run.size(); ++i) {
                            const QPointF m = (run[i - 1] + run[i]) / 2, dv = run[i] - run[i - 1];
                            // The width is the distance between neighbouring points plus 4, so
                            // adjacent pieces overlap and show no seam. With R = 955 that is about
                            // 75 + 4. The height keeps the image's proportions, and max guards the
                            // division.
                            const double w = std::hypot(dv.x(), dv.y()) + 4, h = w * seg.height() / std::max(1, seg.width());
                            p.save();
                            p.translate(m);
                            // Runs after the move to the midpoint, so the piece turns about its
                            // own centre; rotate takes degrees while atan2 gives radians.
                            p.rotate(std::atan2(dv.y(), dv.x()) * 180 / M_PI);
                            imagemEm(p, seg, QRectF(-w / 2, -h / 2, w, h));
                            p.restore();
                        }
                        continue;
                    }
                    QPainterPath l;
                    l.moveTo(run[0]);
                    for (size_t i = 1; i < run.size(); ++i)
                        l.lineTo(run[i]);
                    p.setBrush(Qt::NoBrush);
                    // Relief comes from stacking the same line: shadow 14 down, dark base in
                    // place, lighter top 8 up, thin highlight 12 up. Each layer is narrower than
                    // the one before, so the order matters.
                    p.strokePath(l.translated(0, 14), QPen(comAlfa(Qt::black, 0.38), 52, Qt::SolidLine, Qt::RoundCap));
                    p.strokePath(l, QPen(muroEscuro, 46, Qt::SolidLine, Qt::RoundCap));
                    p.strokePath(l.translated(0, -8), QPen(muro, 34, Qt::SolidLine, Qt::RoundCap));
                    p.strokePath(l.translated(0, -12), QPen(comAlfa(muroClaro, 0.7), 5));
                    p.setPen(Qt::NoPen);
                    // One block on every second point. As i is always even, i % 6 selects every
                    // third block (0, 6, 12) for a team-coloured light.
                    for (size_t i = 0; i < run.size(); i += 2) {
                        const QPointF m = run[i] + QPointF(0, -14);
                        p.setBrush(muroEscuro);
                        p.drawRoundedRect(QRectF(m.x() - 15, m.y() + 6 - 13, 30, 26), 4, 4);
                        p.setBrush(muro);
                        p.drawRoundedRect(QRectF(m.x() - 13, m.y() - 11, 26, 22), 4, 4);
                        p.fillRect(QRectF(m.x() - 11, m.y() - 7 - 2, 22, 4), muroClaro);
                        if (i % 6 == 0) {
                            // Points in a run lie at distance R from c, so dividing by R gives a
                            // unit vector.
                            const QPointF dir = (run[i] - c) / R;
                            disco(p, c + dir * (R - 2) + QPointF(0, -4), 5, comAlfa(tc, 0.75));
                        }
                    }
                    // End towers are drawn last so they cover the rounded ends of the wall
                    // strokes.
                    for (const QPointF& e : { run.front(), run.back() }) {
                        disco(p, e + QPointF(0, 10), 40, comAlfa(Qt::black, 0.35));
                        disco(p, e, 36, muroEscuro);
                        disco(p, e + QPointF(0, -6), 30, muro);
                        disco(p, e + QPointF(0, -6), 13, comAlfa(tc, 0.85));
                        disco(p, e + QPointF(-3, -10), 5, comAlfa(Qt::white, 0.7));
                    }
                }
            });
        }
        // Both lists are indexed with 0 and 1, so the arena must define at least two bases and two
        // cores.
        const QPointF sp(a.bases[time].x, a.bases[time].y), np(a.nucleos[time].x, a.nucleos[time].y);
        const QImage plat = imgPeca(tema, "plataforma", time), ped = imgPeca(tema, "pedestal", time), fonte = imgPeca(tema, "fonte", time);
        const Tinta piso = CenaArena::texturaTema(tema, P, 0.55, 1.0);
        // Copied out so that the lambda holds a plain number and not a reference into the arena.
        const double raioLoja = a.raioBase;
        g.comando([=](QPainter& p) {
            if (!plat.isNull()) {
                imagemEm(p, plat, QRectF(sp.x() - 300, sp.y() - 300, 600, 600));
            } else {
                disco(p, sp + QPointF(0, 12), 306, comAlfa(Qt::black, 0.35));
                // The floor disc of 282 leaves an 18-wide rim of this one visible, and the bright
                // ring at 291 sits in its middle.
                disco(p, sp, 300, aro);
                discoTinta(p, sp, 282, piso);
                disco(p, sp, 282, comAlfa(tc, 0.1));
                anel(p, sp, 291, 10, comAlfa(tc, 0.85));
                anel(p, sp, 254, 4, comAlfa(tc, 0.55));
                anel(p, sp, 150, 6, comAlfa(tc, 0.5));
                p.setPen(Qt::NoPen);
                for (int k = 0; k < 12; ++k) {
                    p.save();
                    const double an = 30.0 * k;
                    p.translate(sp);
                    p.rotate(an);
                    // Moving out after rotating places the diamond at radius 272 with its long
                    // axis pointing outwards, spanning 262 to 282. The save and restore on each
                    // pass keep the turns from adding up.
                    p.translate(272, 0);
                    p.fillPath(poligono({ { -10, 0 }, { 0, -6 }, { 10, 0 }, { 0, 6 } }), comAlfa(tc, 0.7));
                    p.restore();
                }
            }
            if (!ped.isNull()) {
                const double w = 380, h = w * ped.height() / std::max(1, ped.width());
                imagemEm(p, ped, QRectF(np.x() - w / 2, np.y() - 0.62 * h, w, h));
            } else {
                p.setPen(Qt::NoPen);
                // Drawn from bottom to top: shadow 22 down, dark side 12 down, top face in place.
                // The 12 units of dark side left visible give the pedestal its thickness.
                p.fillPath(hexa(205, np + QPointF(0, 22)), comAlfa(Qt::black, 0.4));
                p.fillPath(hexa(200, np + QPointF(0, 12)), lerpCor(pedestal, Qt::black, 0.55));
                p.fillPath(hexa(190, np), pedestal);
                p.fillPath(hexa(150, np), lerpCor(pedestal, Qt::black, 0.2));
                p.strokePath(hexa(170, np), QPen(comAlfa(tc, 0.8), 6));
                for (int k = 0; k < 6; ++k) {
                    const double an = (30 + 60 * k) * M_PI / 180;
                    // Repeats the corner formula of hexa with q = 182, so the crystals stand on
                    // the pedestal's corners. The angles and the 0.62 must change in both places
                    // together.
                    const QPointF v(np.x() + 182 * std::cos(an), np.y() + 0.62 * 182 * std::sin(an));
                    p.fillPath(poligono({ v + QPointF(0, -30), v + QPointF(10, 0), v + QPointF(0, 8), v + QPointF(-10, 0) }),
                        lerpCor(tc, Qt::white, 0.25));
                }
            }
            if (!fonte.isNull()) {
                const double w = 430, h = w * fonte.height() / std::max(1, fonte.width());
                // Width 430 and the 0.6 share above the base point are the same as in viva, which
                // lays the glow over this spot; change them together.
                imagemEm(p, fonte, QRectF(sp.x() - 215, sp.y() - 0.6 * h, w, h));
            } else {
                const double x = sp.x(), y = sp.y();
                oval(p, { x, y + 16 }, 300, 170, comAlfa(Qt::black, 0.35));
                oval(p, { x, y }, 290, 160, pedraBacia);
                oval(p, { x, y }, 250, 130, lerpCor(tc, Qt::black, 0.35));
                oval(p, { x, y - 4 }, 230, 112, comAlfa(tc, 0.55));
                for (const auto& [dx, hc] : { std::pair { -34.0, 90.0 }, { 0.0, 130.0 }, { 34.0, 96.0 } })
                    p.fillPath(poligono({ { x + dx, y - hc }, { x + dx + 18, y - 20 }, { x + dx, y }, { x + dx - 18, y - 20 } }),
                        lerpCor(tc, Qt::white, 0.35));
            }
            // Comes last so that the base radius stays visible over the platform and fountain.
            anel(p, sp, raioLoja, 5, comAlfa(tc, 0.18));
        });
    }
}

// Gives five entries per team, four pillars and then the shop, with team 0 first.
QList<DecorArena> BaseDesenhada::pecas(const sim::ArenaDef& a, const TemaMapa& tema)
{
    QList<DecorArena> r;
    const Json& pilar = json::em(TemasMapa::base(), "pilar");
    for (int time = 0; time < 2; ++time) {
        // Mirrors horizontal offsets for team 1; vertical ones are the same for both teams.
        const double s = time == 0 ? 1 : -1;
        const double sx = a.bases[time].x, sy = a.bases[time].y, cx = a.nucleos[time].x, cy = a.nucleos[time].y;
        // The first two pillars stand 350 from the base at 0.95 radians above and below the
        // horizontal, about 204 across and 285 up or down. The other two are 330 above and below
        // the core, shifted 140 left for team 0 and right for team 1.
        const QPointF pes[4] = { { sx + 350 * std::cos(0.95) * s, sy - 350 * std::sin(0.95) },
            { sx + 350 * std::cos(0.95) * s, sy + 350 * std::sin(0.95) }, { cx - 140 * s, cy - 330 }, { cx - 140 * s, cy + 330 } };
        for (int n = 1; n <= 4; ++n) {
            DecorArena d;
            d.x = pes[n - 1].x();
            d.y = pes[n - 1].y();
            d.escala = 170;
            d.ancora = 0.9375;
            if (pilar.is_string()) {
                QString c = qs(pilar.get<std::string>());
                // The path is a template: {time} becomes the team word and {n} the pillar number
                // from 1 to 4. If the entry is not a string or the path is refused, the image
                // stays null and the pillar is drawn in code.
                c.replace(QLatin1String("{time}"), palavra(time)).replace(QLatin1String("{n}"), QString::number(n));
                if (ArtePartida::caminhoValido(c))
                    d.imagem = ArtePartida::img(c);
            }
            if (d.imagem.isNull()) {
                const QPointF pe = pes[n - 1];
                // Pillars 3 and 4, the pair by the core, carry banners.
                const bool bandeira = n > 2;
                d.desenhoCodigo = [pe, time, bandeira](QPainter& p, bool tr) { pilarCodigo(p, pe, time, bandeira, tr); };
                // Relative to the foot, and shared by both variants with a margin of 2: the shadow
                // reaches -35 and 12, the banner 60 to the right, and the crystal 262 up.
                d.caixaCodigo = QRectF(-37, -264, 99, 278);
                // The key holds team and variant but not position, so two pillars that look alike
                // share it.
                d.chaveCodigo = QStringLiteral("#pilar-%1-%2").arg(time).arg(bandeira ? 1 : 0);
            }
            r.append(d);
        }
        DecorArena loja;
        loja.x = sx + 470 * s;
        loja.y = sy - 390;
        loja.ancora = 0.86;
        loja.imagem = imgPeca(tema, "loja", time);
        if (loja.imagem.isNull()) {
            loja.escala = 300;
            const QPointF pe(loja.x, loja.y);
            loja.desenhoCodigo = [pe, time](QPainter& p, bool tr) { lojaCodigo(p, pe, time, tr); };
            // Also bounds plus 2. The right side reaches further because the last round of the
            // awning edge is centred at 168 with radius 17, ending at 185; the top is the sign at
            // 284 and the bottom the shadow at 41.
            loja.caixaCodigo = QRectF(-152, -286, 339, 329);
            loja.chaveCodigo = QStringLiteral("#loja-%1").arg(time);
        } else {
            loja.escala = 400;
        }
        r.append(loja);
    }
    return r;
}

// Turns seconds into a cell index from 0 to n - 1, looping forever. With 12 cells at 10 frames per
// second, t = 1.35 gives frame 13 and so cell 1, while t = -0.05 gives -1 and so cell 11. Times
// that are not finite give cell 0. The grid needs at least one cell, as n is a divisor.
int BaseDesenhada::quadroBrilho(double t)
{
    const auto [cols, linhas] = TemasMapa::gradeBrilho();
    const int n = cols * linhas;
    const double q = std::floor((std::isfinite(t) ? t : 0.0) * TemasMapa::fpsBrilho());
    const double m = std::fmod(std::isfinite(q) ? q : 0.0, double(n));
    // fmod keeps the sign of its input, so adding n brings negative remainders back into range.
    return (int(m) + n) % n;
}

void BaseDesenhada::viva(QPainter& p, const sim::ArenaDef& a, const TemaMapa& tema, double t)
{
    const auto [cols, linhas] = TemasMapa::gradeBrilho();
    const int f = quadroBrilho(t);
    for (int time = 0; time < 2; ++time) {
        const QImage img = imgPeca(tema, "brilho", time);
        if (img.isNull())
            continue;
        const double cw = double(img.width()) / cols, ch = double(img.height()) / linhas;
        // An image without usable cells is skipped, which also protects the division by cw below.
        if (!(cw > 0 && ch > 0))
            continue;
        // Cells run left to right, then down: with 4 columns, frame 6 is column 2 of row 1.
        const QRectF origem((f % cols) * cw, (f / cols) * ch, cw, ch);
        // Uses the proportions of one cell, not of the whole sheet, so the frame is not stretched.
        const double h = 430 * ch / cw;
        const QRectF destino(a.bases[time].x - 215, a.bases[time].y - 0.6 * h, 430, h);
        p.save();
        p.setRenderHint(QPainter::SmoothPixmapTransform, true);
        p.drawImage(destino, img, origem);
        p.restore();
    }
}
