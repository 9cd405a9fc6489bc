/*
 * Scatters trees, ground marks and decor over an arena, and draws single decor pieces from an
 * image or from code. Each placing function seeds its own Sorteador from the arena id, walks a
 * jittered grid or a number of random tries, and asks the map which spots are walkable. What
 * survives is sorted or stored in shared lists, and commands recorded in the Gravador draw those
 * lists later. Random draws happen only while placing, so a replay repeats the same picture, and
 * the order of the draws is part of the layout.
 */
#include "src/partida/mundo/decor_arena.h"

#include "sim/src/mapa.h"
#include "src/partida/mundo/arte_partida.h"
#include "src/partida/mundo/cena_arena.h"
#include "src/partida/mundo/paleta.h"
#include "src/partida/mundo/raster.h"
#include "src/partida/mundo/temas_mapa.h"
#include "ui/tema/cores_partida.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>

// FNV-1a over the bytes of the id, with the multiplication wrapping at 32 bits. The value seeds
// the layouts below, so a change here moves every tree, mark and decor piece.
std::uint32_t hashArena(const std::string& id)
{
    std::uint32_t h = 2166136261u;
    for (unsigned char c : id) {
        h ^= c;
        h *= 16777619u;
    }
    return h;
}

// Mixes the seed so that close values, such as one id hash with a few bits flipped, start far
// apart. A zero state is replaced because the xorshift in u() would then return zero for ever.
Sorteador::Sorteador(std::uint32_t semente)
{
    std::uint32_t z = semente + 0x9E3779B9u;
    z = (z ^ (z >> 16)) * 0x85EBCA6Bu;
    z = (z ^ (z >> 13)) * 0xC2B2AE35u;
    z ^= z >> 16;
    s_ = z ? z : 0x6D2B79F5u;
}

// One xorshift32 step. The state is never zero, so the result lies above 0 and below 1, which lets
// callers scale it without reaching the upper bound. Each call moves the sequence on: adding,
// removing or reordering one changes all that is placed after it.
double Sorteador::u()
{
    s_ ^= s_ << 13;
    s_ ^= s_ >> 17;
    s_ ^= s_ << 5;
    return double(s_) / 4294967296.0;
}

namespace {

// A rock spire in the pillar's 70 x 150 box: lit from the left, a sunlit top face, strata and a
// crack. The variation bends its outline and its top, so a wall of them reads as broken rock
// rather than a stack of identical blocks.
void pilar(QPainter& p, const PaletaArena& pal, double x, double y, double c, double d)
{
    const QColor base = lerpCor(coresPartida().pilarEscuro, coresPartida().pilarClaro, d);
    // Maps the pillar's own box, with y growing downwards and the foot near 30, to the world: c
    // scales and (x, y) is the origin. Pen widths are not mapped, so they multiply by c
    // themselves.
    const auto pt = [&](double px, double py) { return QPointF(x + px * c, y + py * c); };
    // d drives everything that varies: e leans the outline to either side, and topo runs from -99
    // at d = 0 to -115 at d = 1, so a higher d is both taller and lighter.
    const double e = 2 * d - 1; // -1..1
    const double topo = -115 + 16 * (1 - d);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(comAlfa(Qt::black, 0.35));
    // The shadow has no outline only because decorCodigo sets Qt::NoPen before calling.
    p.drawEllipse(pt(8, 30), 46 * c, 13 * c);

    QPainterPath corpo;
    corpo.moveTo(pt(-35, 30));
    corpo.lineTo(pt(-33, -8 + 6 * e));
    corpo.lineTo(pt(-30 + 3 * e, -58));
    corpo.lineTo(pt(-27, topo + 14));
    corpo.lineTo(pt(-10 + 4 * e, topo + 3));
    corpo.lineTo(pt(6, topo));
    corpo.lineTo(pt(27, topo + 11 - 5 * e));
    corpo.lineTo(pt(31 - 2 * e, -52));
    corpo.lineTo(pt(34, -4));
    corpo.lineTo(pt(35, 30));
    corpo.quadTo(pt(0, 38), pt(-35, 30));
    corpo.closeSubpath();
    QLinearGradient luz(pt(-35, 0), pt(35, 0));
    luz.setColorAt(0, lerpCor(base, Qt::white, 0.22));
    luz.setColorAt(0.45, base);
    luz.setColorAt(1, lerpCor(base, Qt::black, 0.5));
    p.fillPath(corpo, luz);
    // darker towards the foot, where the spire meets the ground
    QLinearGradient pe(pt(0, -10), pt(0, 34));
    pe.setColorAt(0, comAlfa(Qt::black, 0));
    pe.setColorAt(1, comAlfa(Qt::black, 0.35));
    p.fillPath(corpo, pe);

    // The first four points repeat the top edge of corpo, so the lit face meets the outline
    // without a gap. Change both together.
    QPainterPath face;
    face.moveTo(pt(-27, topo + 14));
    face.lineTo(pt(-10 + 4 * e, topo + 3));
    face.lineTo(pt(6, topo));
    face.lineTo(pt(27, topo + 11 - 5 * e));
    face.lineTo(pt(10, topo + 22));
    face.lineTo(pt(-13, topo + 24));
    face.closeSubpath();
    p.fillPath(face, lerpCor(lerpCor(base, pal.borda, 0.3), Qt::white, 0.18));

    p.setBrush(Qt::NoBrush);
    const QColor sulco = comAlfa(lerpCor(base, Qt::black, 0.6), 0.55);
    const QColor realce = comAlfa(lerpCor(base, Qt::white, 0.4), 0.3);
    // Two strata lines, at -64 and -33 for d = 0.5, tilted by e in opposite directions at their
    // ends. The light stroke sits 3 units below the dark one at the left and stops short of the
    // right side, which reads as a carved edge lit from the left.
    for (const double yy : { -70 + 12 * d, -28 - 10 * d }) {
        p.setPen(QPen(sulco, 3 * c, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(pt(-30, yy + 3 * e), pt(32, yy - 3 * e));
        p.setPen(QPen(realce, 1.5 * c, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(pt(-30, yy + 3 * e + 3), pt(10, yy + 4));
    }
    QPainterPath fenda;
    fenda.moveTo(pt(-4 + 6 * e, topo + 24));
    fenda.lineTo(pt(2, topo + 44));
    fenda.lineTo(pt(-7 + 4 * e, topo + 66));
    p.setPen(QPen(sulco, 2.5 * c, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(fenda);
    p.setPen(QPen(comAlfa(lerpCor(base, Qt::white, 0.35), 0.45), 2.5 * c, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(pt(-33, -8 + 6 * e), pt(-27, topo + 14));
    p.restore();
}

} // namespace

// Draws a piece without any image: a crystal, a pillar, or a round tree crown for every other
// code, so an unknown code still shows something. c is a plain factor on the sizes written here
// and d, from 0 to 1, shifts the colours. The painter's pen and brush are left changed, so a
// caller that needs them must save and restore.
void decorCodigo(QPainter& p, const QString& codigo, const PaletaArena& pal, double x, double y, double c, double d)
{
    p.setPen(Qt::NoPen);
    if (codigo == QLatin1String("cristal")) {
        QPainterPath f;
        f.moveTo(x, y - 90 * c);
        f.lineTo(x + 26 * c, y);
        f.lineTo(x, y + 30 * c);
        f.lineTo(x - 26 * c, y);
        f.closeSubpath();
        p.fillPath(f, comAlfa(lerpCor(pal.brilho, Qt::white, 0.4 * d), 0.7));
    } else if (codigo == QLatin1String("pilar")) {
        pilar(p, pal, x, y, c, d);
    } else {
        p.setBrush(comAlfa(Qt::black, 0.35));
        p.drawEllipse(QPointF(x, y + 20 * c), 60 * c, 60 * c);
        p.setBrush(lerpCor(coresPartida().copaEscura, coresPartida().copaMedia, d));
        p.drawEllipse(QPointF(x, y - 30 * c), 85 * c, 85 * c);
        p.setBrush(lerpCor(coresPartida().copaMedia, coresPartida().copaClara, d));
        p.drawEllipse(QPointF(x - 25 * c, y - 55 * c), 45 * c, 45 * c);
    }
}

void DecorArena::desenhar(QPainter& p, const QString& temaId, bool translucido) const
{
    // The theme lookup is paid only when the piece has neither an image nor its own drawing. In
    // the other case the empty code and palette passed on are not read, because the overload below
    // reaches decorCodigo under this same condition. An unknown theme id falls back to the native
    // theme.
    if (imagem.isNull() && !desenhoCodigo) {
        const TemaMapa* t = TemasMapa::porId(temaId);
        const TemaMapa tema = t ? *t : TemasMapa::nativo(temaId);
        desenhar(p, tema.decorCodigo(), PaletaArena::doTema(tema), translucido);
    } else {
        desenhar(p, QString(), PaletaArena {}, translucido);
    }
}

void DecorArena::desenhar(QPainter& p, const QString& codigo, const PaletaArena& pal, bool translucido) const
{
    p.save();
    if (imagem.isNull()) {
        if (desenhoCodigo)
            desenhoCodigo(p, translucido);
        else
            decorCodigo(p, codigo, pal, x, y, escala, variacao);
    } else if (!ancora) {
        // Without an anchor escala is a factor on a height of 200 and y falls at 0.8 of the image:
        // a 100 x 200 image at escala 1 covers 100 x 200 units, from 160 above y to 40 below. The
        // max guards the division for an image without height.
        const double h = 200 * escala, w = h * imagem.width() / std::max(1, imagem.height());
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        // Multiplies the painter's opacity instead of replacing it, so a piece drawn inside a fade
        // keeps fading.
        p.setOpacity(p.opacity() * (translucido ? 0.38 : 1.0));
        p.drawImage(QRectF(x - w / 2, y - 0.8 * h, w, h), tingir(imagem, coresPartida().decorTinta));
    } else {
        // With an anchor escala is the width in world units, not a factor: 120 with a 60 x 90
        // image gives 120 x 180. The anchor is the fraction of the height lying above y, so 1
        // stands the image's bottom edge on y.
        const double w = escala, h = w * imagem.height() / std::max(1, imagem.width());
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.setOpacity(p.opacity() * (translucido ? 0.5 : 1.0));
        p.drawImage(QRectF(x - w / 2, y - *ancora * h, w, h), imagem);
    }
    p.restore();
}

namespace {

// Probes twelve points, 30 degrees apart, on a circle and stops at the first walkable one. The
// centre and the inside are not probed, so callers test the centre first.
bool anelAndavel(const sim::Mapa& m, double x, double y, double raio)
{
    for (int k = 0; k < 12; ++k) {
        const double a = k * M_PI / 6;
        if (m.andavel(x + raio * std::cos(a), y + raio * std::sin(a)))
            return true;
    }
    return false;
}

QPainterPath oval(QPointF c, double w, double h)
{
    QPainterPath p;
    p.addEllipse(c, w / 2, h / 2);
    return p;
}

} // namespace

void gravarMata(Gravador& g, const sim::ArenaDef& a, const sim::Mapa& m, const TemaMapa& tema)
{
    const auto mata = tema.mata();
    if (a.id == "ponte" || !mata)
        return;
    // Named copies, not structured bindings: lambdas below capture them (clang 14 cannot).
    const QColor claro = std::get<0>(*mata);
    const QColor medio = std::get<1>(*mata);
    const QColor escuro = std::get<2>(*mata);
    // The constant gives the forest a sequence of its own, so its trees do not follow the draws of
    // the decor or the ground marks.
    Sorteador s(hashArena(a.id) ^ 0x3A7Au);
    struct Arvore {
        double x, y, r, t;
    };
    std::vector<Arvore> arvores;
    for (double y0 = -200; y0 < a.altura + 200; y0 += 68) {
        for (double x0 = -200; x0 < a.largura + 200; x0 += 68) {
            // Each cell draws its jitter, but the size and tint are drawn only for cells that are
            // kept. A change in the walkable area therefore also alters the trees of later cells.
            const double jx = s.u(), jy = s.u();
            const double x = x0 - 20 + 40 * jx, y = y0 - 20 + 40 * jy;
            if (m.andavel(x, y))
                continue;
            const bool borda = anelAndavel(m, x, y, 40);
            const bool perto = borda || anelAndavel(m, x, y, 120);
            const double u = s.u();
            // Trees shrink towards walkable ground: with u = 0.5 the radius is 34 when the 40 unit
            // ring touches it, 69 when only the 120 unit ring does, and 77 deeper in.
            const double r = borda ? 30 + 8 * u : perto ? 58 + 22 * u
                                                        : 66 + 22 * u;
            arvores.push_back({ x, y, r, s.u() });
        }
    }
    // Back to front: trees lower on the map cover those above. The stable sort keeps grid order
    // for equal y, so overlaps do not depend on the library's sort.
    std::stable_sort(arvores.begin(), arvores.end(), [](const Arvore& p, const Arvore& q) { return p.y < q.y; });
    // Thousands of discs: one command that draws them all keeps the list short.
    auto lista = std::make_shared<std::vector<Arvore>>(std::move(arvores));
    g.comando([lista, claro, medio, escuro](QPainter& p) {
        p.setPen(Qt::NoPen);
        const QColor s1 = comAlfa(Qt::black, 0.18), s2 = comAlfa(Qt::black, 0.22);
        const QRectF vis = areaVisivel(p);
        // Tests against the area this replay shows, so a tile pays only for its own trees. The
        // margin of 1.4 radii exceeds the crown itself, whose rim lobes reach 1.08 at most (0.78 +
        // 0.3).
        auto fora = [&vis](const Arvore& t) {
            return t.x + 1.4 * t.r < vis.left() || t.x - 1.4 * t.r > vis.right() || t.y + 1.4 * t.r < vis.top()
                || t.y - 1.4 * t.r > vis.bottom();
        };
        // All shadows go down before the first crown; in a single pass the shadow of one tree
        // would darken the neighbour drawn before it.
        for (const Arvore& t : *lista) {
            if (fora(t))
                continue;
            p.setBrush(s1);
            p.drawEllipse(QPointF(t.x + 10, t.y + 0.45 * t.r), 1.15 * t.r, 0.725 * t.r);
            p.setBrush(s2);
            p.drawEllipse(QPointF(t.x + 8, t.y + 0.42 * t.r), 0.95 * t.r, 0.575 * t.r);
        }
        for (const Arvore& t : *lista) {
            if (fora(t))
                continue;
            const QColor f = lerpCor(medio, claro, 0.35 * t.t);
            p.setBrush(escuro);
            p.drawEllipse(QPointF(t.x, t.y), t.r, t.r);
            p.setBrush(lerpCor(f, escuro, 0.45));
            p.drawEllipse(QPointF(t.x - 0.06 * t.r, t.y - 0.08 * t.r), 0.9 * t.r, 0.9 * t.r);
            p.setBrush(f);
            p.drawEllipse(QPointF(t.x - 0.16 * t.r, t.y - 0.2 * t.r), 0.66 * t.r, 0.66 * t.r);
            p.setBrush(lerpCor(f, escuro, 0.2));
            // Seven lobes break up the round rim. The tint value t also turns them, by up to 3
            // radians, so neighbours do not look stamped.
            for (int j = 0; j < 7; ++j) {
                const double an = 2 * M_PI * j / 7 + 3 * t.t;
                p.drawEllipse(QPointF(t.x + 0.78 * t.r * std::cos(an), t.y + 0.74 * t.r * std::sin(an)), 0.3 * t.r, 0.3 * t.r);
            }
            p.setBrush(comAlfa(lerpCor(f, claro, 0.5), 0.7));
            for (int j = 0; j < 3; ++j) {
                // Highlights start at the upper left, as y grows downwards and -3/4 pi points
                // there, and grow from 0.22 to 0.34 of the radius.
                const double an = -3 * M_PI / 4 + 0.55 * j + t.t, rr = (0.22 + 0.06 * j) * t.r;
                p.drawEllipse(QPointF(t.x + 0.42 * t.r * std::cos(an), t.y + 0.42 * t.r * std::sin(an)), rr, rr);
            }
        }
    });
}

void gravarDetalhesChao(Gravador& g, const sim::ArenaDef& a, const sim::Mapa& m, const PaletaArena& pal, const TemaMapa& tema)
{
    Sorteador s(hashArena(a.id) ^ 0x5EEDu);
    const QRectF A(0, 0, a.largura, a.altura);
    const QRectF A2 = A.adjusted(-200, -200, 200, 200);
    const Tinta fina = CenaArena::tex(tema, QStringLiteral("chao"), pal.chao, 0.38, 0.61);
    struct Mancha {
        double x, y, r;
        QColor c;
    };
    // One record for three kinds of mark. For a tuft a is the number of blades and b their length;
    // for a pebble a is the half width and b how far it lightens; a glow uses neither.
    struct Marca {
        int tipo; // 0 tuft, 1 glow, 2 pebble
        double x, y, a, b, c;
        int k;
    };
    auto manchas = std::make_shared<std::vector<Mancha>>();
    auto marcas = std::make_shared<std::vector<Marca>>();
    // Density follows the area: a 3000 x 3000 arena gets 100 tries for blotches and 1286 for
    // marks. Tries that land off walkable ground are dropped, not repeated, so the final count is
    // lower.
    const long tentativas1 = std::lround(a.largura * a.altura / 90000);
    for (long i = 0; i < tentativas1; ++i) {
        const double x = s.u() * a.largura, y = s.u() * a.altura;
        if (!m.andavel(x, y))
            continue;
        const double r = 90 + 260 * s.u();
        const int k = s.inteiro(2);
        manchas->push_back({ x, y, r, k == 0 ? comAlfa(Qt::black, 0.22) : comAlfa(pal.brilho, 0.07) });
    }
    const long tentativas2 = std::lround(a.largura * a.altura / 7000);
    for (long i = 0; i < tentativas2; ++i) {
        const double x = s.u() * a.largura, y = s.u() * a.altura;
        if (!m.andavel(x, y))
            continue;
        const double v = s.u();
        const int k = s.inteiro(2);
        // Splits the draw into about 62% tufts, 12% glows and, in between, 26% pebbles. k is drawn
        // before this choice, and the braces below evaluate from left to right, so the draws keep
        // a fixed order.
        if (v < 0.62) {
            const int b = 3 + s.inteiro(3);
            marcas->push_back({ 0, x, y, double(b), 14 + 16 * s.u(), 0, k });
        } else if (v >= 0.88) {
            marcas->push_back({ 1, x, y, 0, 0, 0, k });
        } else {
            const double sz = 4 + 7 * s.u();
            marcas->push_back({ 2, x, y, sz, s.u(), 0, k });
        }
    }
    const auto [d0Tema, d1Tema] = tema.detalhes();
    const QColor d0 = d0Tema, d1 = d1Tema; // captured below

    // The mask command is replayed later, so it holds the ArenaPtr and not the reference a, which
    // may have ended by then.
    const sim::ArenaPtr arena = m.arena;
    // Texture and marks go into a layer of their own because the mask at its end must erase only
    // them, not the ground already drawn underneath.
    g.camada(A2, 1.0, QPainter::CompositionMode_SourceOver, [&](Gravador& c) {
        c.preencher([&] { QPainterPath p; p.addRect(A); return p; }(), fina.pincel(), fina.opacidade());
        c.comando([manchas, marcas, d0, d1, pal](QPainter& p) {
            p.setPen(Qt::NoPen);
            // Only the centre of a mark is tested, so the margin must exceed the largest radius:
            // blotches stay below 350 (90 + 260). Raise it if they grow.
            const QRectF vis = areaVisivel(p).adjusted(-360, -360, 360, 360);
            for (const Mancha& mm : *manchas) {
                if (!vis.contains(mm.x, mm.y))
                    continue;
                QRadialGradient gr(QPointF(mm.x, mm.y), mm.r);
                gr.setColorAt(0, mm.c);
                gr.setColorAt(1, comAlfa(mm.c, 0));
                p.setBrush(gr);
                p.drawEllipse(QPointF(mm.x, mm.y), mm.r, mm.r);
            }
            for (const Marca& mk : *marcas) {
                if (!vis.contains(mk.x, mk.y))
                    continue;
                if (mk.tipo == 0) {
                    p.setPen(QPen(comAlfa(mk.k ? d1 : d0, 0.75), 4, Qt::SolidLine, Qt::RoundCap));
                    const int b = int(mk.a);
                    for (int j = 0; j < b; ++j) {
                        // Fans the blades around straight up in steps of 0.32 radians: four blades
                        // lean by -0.64, -0.32, 0 and 0.32. Their feet stand 3 units apart.
                        const double th = (j - b / 2.0) * 0.32 - M_PI / 2;
                        p.drawLine(QPointF(mk.x + 3 * j, mk.y), QPointF(mk.x + 3 * j + mk.b * std::cos(th), mk.y + mk.b * std::sin(th)));
                    }
                    // The next glow or pebble relies on there being no pen and would otherwise get
                    // a thick outline.
                    p.setPen(Qt::NoPen);
                } else if (mk.tipo == 1) {
                    p.setBrush(comAlfa(pal.brilho, 0.8));
                    p.drawEllipse(QPointF(mk.x, mk.y), 3.5, 3.5);
                    p.setBrush(comAlfa(pal.brilho, 0.12));
                    p.drawEllipse(QPointF(mk.x, mk.y), 12, 12);
                } else {
                    p.setBrush(comAlfa(Qt::black, 0.35));
                    p.drawEllipse(QPointF(mk.x, mk.y + 2), 1.2 * mk.a, 0.5 * mk.a);
                    p.setBrush(comAlfa(lerpCor(pal.caminho, Qt::white, 0.3 * mk.b), 0.85));
                    p.drawEllipse(QPointF(mk.x, mk.y), mk.a, 0.65 * mk.a);
                }
            }
        });
        // DestinationIn keeps the layer only where this mask is opaque, so the colour white has no
        // meaning here and just its coverage counts.
        c.camada(A2, 1.0, QPainter::CompositionMode_DestinationIn, [&](Gravador& mk) {
            mk.comando([arena](QPainter& p) {
                p.setBrush(Qt::NoBrush);
                for (const sim::Caminho& cm : arena->caminhos) {
                    if (cm.tipo == "rio")
                        continue;
                    const QPainterPath l = CenaArena::linha(cm.pontos);
                    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
                    p.strokePath(l, QPen(Qt::white, cm.largura, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
                    // Routes and bridges lose their middle and keep detail along the edges: a
                    // width of 200 clears a band of 98 and leaves 51 on each side. Paths are
                    // handled in list order, so a later one fills the cleared band of an earlier
                    // one where they cross.
                    if (cm.tipo == "rota" || cm.tipo == "ponte") {
                        p.setCompositionMode(QPainter::CompositionMode_DestinationOut);
                        p.strokePath(l, QPen(Qt::white, std::max(0.0, 0.74 * cm.largura - 50), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
                    }
                }
                p.setCompositionMode(QPainter::CompositionMode_SourceOver);
                p.setPen(Qt::NoPen);
                p.setBrush(Qt::white);
                // Clearings and rectangles come after the paths so that they cover again what the
                // cleared bands cut out of them.
                for (const sim::Clareira& cl : arena->clareiras)
                    p.drawEllipse(QPointF(cl.x, cl.y), cl.raio, cl.raio);
                for (const auto& r : arena->retangulos)
                    p.drawRect(QRectF(r[0], r[1], r[2], r[3]));
            });
        });
    });
}

DecorPosto posicionarDecor(Gravador& g, const sim::ArenaDef& a, const sim::Mapa& m, const TemaMapa& tema, const PaletaArena& pal)
{
    const QList<DecorTema>& entradas = tema.decor();
    QList<int> poolBorda, poolDestaque;
    // Each entry's index is repeated peso times, so a plain pick from the pool is weighted:
    // weights 3 and 1 give three chances in four to the first. An entry with weight 0 is not
    // picked.
    for (int i = 0; i < entradas.size(); ++i)
        for (int k = 0; k < entradas[i].peso; ++k)
            (entradas[i].papel == QLatin1String("destaque") ? poolDestaque : poolBorda).append(i);
    auto imagemDe = [&](int i) {
        const QString c = tema.caminho(entradas[i].arq);
        return c.isEmpty() ? QImage() : ArtePartida::img(c);
    };
    // Picks among the entries whose image is not null: with four of them, d = 0.6 gives index 2.
    // As the others drop out first, the same d can choose another image when that set changes.
    // With none left the null image makes the drawing fall back to code.
    auto escolher = [&](const QList<int>& pool, double d) {
        QList<int> prontos;
        for (int i : pool)
            if (!imagemDe(i).isNull())
                prontos.append(i);
        if (prontos.isEmpty())
            return QImage();
        const int n = int(prontos.size());
        return imagemDe(prontos[int(std::floor(d * n)) % n]);
    };
    const bool ponte = a.id == "ponte";
    Sorteador s(hashArena(a.id));
    DecorPosto r;
    for (double y0 = -260; y0 < a.altura + 260; y0 += 92) {
        for (double x0 = -260; x0 < a.largura + 260; x0 += 92) {
            // All four values are drawn before any test, so a skipped cell does not shift the ones
            // after it. D and E then serve several choices each, which avoids further draws.
            const double jx = s.u(), jy = s.u(), D = s.u(), E = s.u();
            const double x = x0 - 30 + 60 * jx, y = y0 - 30 + 60 * jy;
            if (m.andavel(x, y) || anelAndavel(m, x, y, 52))
                continue;
            DecorArena d;
            d.x = x;
            d.y = y;
            d.variacao = D;
            // Rock and trees near the play area go to borda, the rest to fundo. Anything within 52
            // units of walkable ground was already dropped above.
            if (anelAndavel(m, x, y, 150)) {
                if (D < (ponte ? 0.55 : 0.12))
                    continue;
                // A sixth or so of the border pieces are highlights, scaled 0.8 to 0.96; the
                // others have E of at least 0.16 and so run from 1.07 to 1.45.
                if (E < 0.16) {
                    d.imagem = escolher(poolDestaque, D);
                    d.escala = E + 0.8;
                } else {
                    d.imagem = escolher(poolBorda, D);
                    d.escala = 1 + 0.45 * E;
                }
                r.borda.append(d);
            } else {
                // Keeps every second column and row, a quarter of the cells, and of those about
                // 65%. An odd negative index gives -1, which also counts as true, so the pattern
                // holds left of and above the arena.
                if (ponte || (std::lround(x0 / 92) % 2) || (std::lround(y0 / 92) % 2) || D < 0.35)
                    continue;
                d.imagem = E >= 0.06 ? escolher(poolBorda, D) : escolher(poolDestaque, D);
                d.escala = 1.05 + 0.5 * E;
                r.fundo.append(d);
            }
        }
    }
    auto porY = [](const DecorArena& p, const DecorArena& q) { return p.y < q.y; };
    std::stable_sort(r.borda.begin(), r.borda.end(), porY);
    std::stable_sort(r.fundo.begin(), r.fundo.end(), porY);
    // Records the glow of luminous border pieces only. The pieces themselves are not drawn here
    // but handed back in the result, whereas fundo is both recorded and returned.
    for (const DecorArena& d : r.borda) {
        if (d.imagem.isNull())
            continue;
        for (int i = 0; i < entradas.size(); ++i) {
            // DecorArena does not keep its entry, so the image's cache key leads back to it;
            // copies that share the same data have the same key. The first match decides, even
            // when two entries use one file.
            if (imagemDe(i).cacheKey() != d.imagem.cacheKey())
                continue;
            if (entradas[i].luz) {
                const double rr = 210 * d.escala;
                const QColor br = pal.brilho;
                const QPointF c(d.x, d.y);
                g.comando([c, rr, br](QPainter& p) {
                    // Adds light instead of covering: the three discs overlap in the middle, where
                    // the strengths add up to 0.165, and fall to 0.045 at the rim.
                    p.setCompositionMode(QPainter::CompositionMode_Plus);
                    p.setPen(Qt::NoPen);
                    p.setBrush(comAlfa(br, 0.045));
                    p.drawEllipse(c, rr, rr);
                    p.setBrush(comAlfa(br, 0.06));
                    p.drawEllipse(c, 0.66 * rr, 0.66 * rr);
                    p.drawEllipse(c, 0.36 * rr, 0.36 * rr);
                });
            }
            break;
        }
    }
    // Replayed on worker threads: the fallback's code and colours are taken now, not from the
    // registry then.
    const QString codigo = tema.decorCodigo();
    auto fundo = std::make_shared<QList<DecorArena>>(r.fundo);
    g.comando([fundo, codigo, pal](QPainter& p) {
        for (const DecorArena& d : *fundo) {
            if (d.imagem.isNull())
                decorCodigo(p, codigo, pal, d.x, d.y, d.escala, d.variacao);
            else
                d.desenhar(p, QString());
        }
    });
    return r;
}
