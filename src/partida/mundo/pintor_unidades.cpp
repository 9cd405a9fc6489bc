// Units: shadows, rings, sprites cut from atlases with their tints, vector drawings, overlays.
#include "sim/src/dados/herois.h"
#include "src/partida/mundo/arte_partida.h"
#include "src/partida/mundo/cor_time.h"
#include "src/partida/mundo/decor_arena.h"
#include "src/partida/mundo/mundo_pintor.h"
#include "src/partida/mundo/paleta.h"
#include "src/partida/mundo/raster.h"
#include "src/partida/mundo/sentinela_icone.h"
#include "src/partida/mundo/tinta_matriz.h"
#include "src/partida/sessao/cache_partida.h"
#include "src/partida/sessao/estado_cliente.h"
#include "ui/tema/cores_partida.h"

#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <array>
#include <cmath>
#include <memory>
#include <tuple>

namespace {

// The position is the animation state, which `unidade` clamps to 0..7 before indexing. States 0
// and 1 loop and the others play through once. "s3" stands after "death", so the skills are not
// contiguous here.
const char* const nomesAnim[] = { "idle", "walk", "attack", "s1", "s2", "ult", "death", "s3" };

// An index outside the table gives the nearest end: -1 yields the first hero and 99 the last. The
// table must hold at least one hero, or the upper bound of the clamp would fall below the lower
// one.
const sim::HeroiDef& heroiDe(int idx)
{
    const auto& t = sim::herois();
    return t[std::size_t(std::clamp(idx, 0, int(t.size()) - 1))];
}

// The white end of the mix takes the alpha of `c`, so both ends have the same opacity.
QColor clarear(QColor c, double f) { return lerpCor(c, QColor(255, 255, 255, c.alpha()), f); }

// Tinted atlas cells, bounded: a tint is made once per (image, cell, tint) and reused while it
// stays among the most recent, so no unit makes an offscreen image on every frame.
enum class TintaUnidade { morto,
    atordoado,
    preso,
    croma };
// An image cache made on first use and dropped whole by `esquecerTintas`.
template <class Chave>
class CacheImagens {
public:
    // Stores the limit and nothing else, so the caches declared at namespace scope build no
    // `CachePartida` until something is first drawn.
    explicit CacheImagens(int limite)
        : limite_(limite)
    {
    }
    CachePartida<Chave, QImage>& operator()()
    {
        // Also taken after `reiniciar`, which leaves the pointer null. The callback is empty
        // because a QImage frees its pixels when its last copy goes.
        if (!c_)
            c_ = std::make_unique<CachePartida<Chave, QImage>>([](QImage&) {}, limite_);
        return *c_;
    }
    // References returned by earlier calls of the operator dangle after this, so callers ask for
    // the cache anew at each use instead of keeping it.
    void reiniciar() { c_.reset(); }

private:
    int limite_;
    std::unique_ptr<CachePartida<Chave, QImage>> c_;
};

using ChaveTinta = std::tuple<qint64, int, int, int, int, int, std::size_t>;

// The key joins the image's `cacheKey`, the cell rectangle, the tint kind and the matrix hash.
CacheImagens<ChaveTinta> tintas(256);
// Counts cache misses, that is, tinted cells really computed, not units drawn with a tint.
int tintasFeitas = 0;

// Dead and chroma go through a colour matrix, stunned and rooted through a flat wash. `m` must be
// set for `croma`: with a null matrix, `k` stays null and the pixels would take the rooted wash
// instead.
QImage aplicarTinta(const QImage& img, QRect src, TintaUnidade tinta, const std::array<double, 20>* m)
{
    // Plain ARGB32 gives straight colour channels. On premultiplied pixels the matrix and the wash
    // would mix colour with opacity and come out wrong at soft edges.
    QImage c = img.copy(src).convertToFormat(QImage::Format_ARGB32);
    const QColor lavagem = tinta == TintaUnidade::atordoado ? coresPartida().lavagemAtordoado : coresPartida().lavagemPreso;
    const double la = lavagem.alphaF();
    // Read as four rows of five, red, green, blue and alpha. A pixel (200, 100, 50) becomes 0.3 *
    // 350 = 105 in each colour channel, and an alpha of 200 drops to 140.
    static const std::array<double, 20> cinza = { 0.3, 0.3, 0.3, 0, 0, 0.3, 0.3, 0.3, 0, 0, 0.3, 0.3, 0.3, 0, 0, 0, 0, 0, 0.7, 0 };
    const std::array<double, 20>* k = tinta == TintaUnidade::morto ? &cinza : tinta == TintaUnidade::croma ? m
                                                                                                           : nullptr;
    for (int y = 0; y < c.height(); ++y) {
        QRgb* l = reinterpret_cast<QRgb*>(c.scanLine(y));
        for (int x = 0; x < c.width(); ++x) {
            // Empty pixels stay empty; a matrix with a constant term could otherwise paint the
            // margin around the sprite.
            if (qAlpha(l[x]) == 0)
                continue;
            if (k) {
                l[x] = pixelComMatriz(l[x], *k);
                continue;
            }
            // source-atop: the wash covers the sprite's own pixels only
            const double r = qRed(l[x]), g = qGreen(l[x]), b = qBlue(l[x]);
            // With a channel at 100, a wash at 200 and a wash opacity of 0.4, the result is 100 +
            // 100 * 0.4 = 140. The pixel's own alpha is kept.
            l[x] = qRgba(canal8(r + (lavagem.red() - r) * la), canal8(g + (lavagem.green() - g) * la), canal8(b + (lavagem.blue() - b) * la), qAlpha(l[x]));
        }
    }
    // Premultiplied is the format the raster painter blends directly, so the conversion is paid
    // once here and not at each draw.
    return c.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// Returns the cell alone, cut out of the atlas, so the caller has to draw it from its own full
// rectangle and not from `src`.
QImage celulaTingida(const QImage& img, QRect src, TintaUnidade tinta, const std::array<double, 20>* m)
{
    const std::size_t h = m ? hashMatriz(*m) : 0;
    const ChaveTinta k { img.cacheKey(), src.x(), src.y(), src.width(), src.height(), int(tinta), h };
    return tintas().obter(k, [&] {
        ++tintasFeitas;
        return aplicarTinta(img, src, tinta, m);
    });
}

using ChaveFigura = std::tuple<int, unsigned, int, bool, bool, int, int, int>;
// Vector figures for units without art, filled by `unidadeCodigoEmCache`.
CacheImagens<ChaveFigura> figuras(128);

// Zoom steps of about 2 %: cached pictures are drawn at the step nearest the view's zoom, so
// they are blitted at nearly their own size while a zoom animation makes only a few of them.
double passoZoom(double zoom) { return std::pow(1.02, std::round(std::log(zoom) / std::log(1.02))); }
// The same step as a whole number, for cache keys: 1 gives 0, 1.5 gives 20 and 0.5 gives -35. It
// must round as `passoZoom` does, or a key could stand for a picture of another size.
int indicePassoZoom(double zoom) { return int(std::lround(std::log(zoom) / std::log(1.02))); }

// Shadows and the hero ring depend on the kind's size, the quality, the ring and the zoom
// only: each combination is drawn once into an image and then blitted.
using ChaveSombra = std::tuple<int, int, unsigned, int, int>;
// The key holds four times the size, the quality, the ring colour, ten times the ring width and
// the zoom step, so fractional values compare as whole numbers.
CacheImagens<ChaveSombra> sombras(64);

// Draws the shadow ellipses and the ring about (0, 0) in world units.
void desenharSombra(QPainter& p, double ts, int qualidade, QColor anel, double larguraAnel)
{
    p.setPen(Qt::NoPen);
    // `drawEllipse` takes half axes, hence the divisions by two. A hero with `ts` = 36 gets a
    // shadow of 41.4 by 17.1 about its foot.
    if (qualidade >= 1) {
        p.setBrush(comAlfa255(paleta().preto, 48));
        p.drawEllipse(QPointF(0, 0), 2.3 * ts / 2, 0.95 * ts / 2);
    }
    // This smaller ellipse lies over the first one, so the two opacities add up to a darker core.
    if (qualidade >= 2) {
        p.setBrush(comAlfa255(paleta().preto, 40));
        p.drawEllipse(QPointF(0, 0), 1.5 * ts / 2, 0.58 * ts / 2);
    }
    // Independent of the quality: at quality 0 a hero still has its ring. Other kinds pass a width
    // of 0.
    if (larguraAnel > 0) {
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(anel, larguraAnel));
        p.drawEllipse(QPointF(0, 0), 2.5 * ts / 2, 1.05 * ts / 2);
        p.setPen(Qt::NoPen);
    }
}

// Draws `img`, made at `escala` pixels a world unit, over the world rectangle `r`: within a step
// of the view's scale it is copied at its own size about the same centre on whole pixels (the
// fastest blend there is), else drawn with a smooth transform.
void blitar(QPainter& p, const QRectF& r, const QImage& img, double escala, double zoom)
{
    const QTransform m = p.transform();
    // Half a zoom step is a ratio of about 1.00995, so 0.011 accepts every picture made for the
    // current step. Rotated or sheared painters take the slow path, since a plain copy cannot
    // follow them. The painter's scale is taken to be `zoom`.
    if (std::abs(zoom / escala - 1) <= 0.011 && m.type() <= QTransform::TxScale) {
        const QPointF c = m.map(r.center());
        p.save();
        p.resetTransform();
        // The corner is rounded, not the centre: a centre at 100.3 with a width of 45 gives 77.8,
        // drawn at 78.
        p.drawImage(QPoint(int(std::lround(c.x() - img.width() / 2.0)), int(std::lround(c.y() - img.height() / 2.0))), img);
        p.restore();
        return;
    }
    // This path has no save and restore around it, so the hint is put back by hand.
    const bool suave = p.testRenderHint(QPainter::SmoothPixmapTransform);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    p.drawImage(r, img);
    p.setRenderHint(QPainter::SmoothPixmapTransform, suave);
}

// Scenery pieces drawn by code (no art): a few filled shapes each, the same for the same
// values, so drawn once per (code, size, shade, zoom step) and blitted.
using ChaveDecor = std::tuple<QString, int, int, int>;
// `decor` stores two kinds of key here: one from a piece's own drawing key and its translucency,
// the other from the code, size and shade.
CacheImagens<ChaveDecor> decores(192);

const QImage& imagemBrilho()
{
    // Built once and kept, so its `cacheKey` stays the same and `tingir` can find earlier tints of
    // it. `esquecerTintas` leaves it in place.
    static const QImage imagem = [] {
        QImage i(64, 64, QImage::Format_ARGB32_Premultiplied);
        i.fill(Qt::transparent);
        QPainter p(&i);
        p.setRenderHint(QPainter::Antialiasing);
        QRadialGradient g(QPointF(32, 32), 32);
        g.setColorAt(0, paleta().branco);
        g.setColorAt(0.35, comAlfa255(paleta().branco, 153));
        g.setColorAt(0.7, comAlfa255(paleta().branco, 51));
        // Opacity reaches zero exactly at the radius, so the disc shows no rim when it is
        // enlarged.
        g.setColorAt(1, comAlfa255(paleta().branco, 0));
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawEllipse(QPointF(32, 32), 32, 32);
        return i;
    }();
    return imagem;
}

// A NaN or infinite position would otherwise reach the roundings to whole pixels, which have no
// meaningful result for it.
bool finito(const UnidadeR& u) { return std::isfinite(u.x) && std::isfinite(u.y); }

} // namespace

int contarTintasFeitas() { return tintasFeitas; }
// Cache keys hold the tint kind but not the wash colour, and the shadow's black is not in its key
// either. Pictures made under other theme colours therefore stay until this runs or they are
// evicted. The cache inside `tingir` is separate and is not emptied here.
void esquecerTintas()
{
    tintas.reiniciar();
    figuras.reiniciar();
    sombras.reiniciar();
    decores.reiniciar();
    tintasFeitas = 0;
}

double Porte::fatorHeroi(const sim::HeroiDef& h) { return std::clamp(h.raio / 36, 0.94, 1.1); }

// A base size that `desenharSombra` multiplies, not a finished width: the default 22 gives an
// outer shadow 2.3 * 22 = 50.6 wide.
double Porte::sombra(int tipo)
{
    switch (tipo) {
    case tipo_unidade::heroi:
        return 36;
    case tipo_unidade::tropaCerco:
        return 30;
    case tipo_unidade::torre:
        return 70;
    case tipo_unidade::nucleo:
        return 130;
    case tipo_unidade::feraBuff:
        return 46;
    case tipo_unidade::sentinela:
        return 78;
    case tipo_unidade::colosso:
        return 92;
    case tipo_unidade::inibidor:
        return 58;
    case tipo_unidade::superTropa:
        return 34;
    default:
        return 22;
    }
}

double Porte::altura(int tipo)
{
    // Indexed by the unit type, so the order must follow the `tipo_unidade` values and there must
    // be an entry for each value below `quantos`. Other values get 64, which still gives the unit
    // a usable height.
    static const double t[] = { 96, 56, 56, 72, 205, 340, 66, 112, 190, 236, 64, 130, 82, 96 };
    return tipo >= 0 && tipo < tipo_unidade::quantos ? t[tipo] : 64;
}

double MundoPintor::alturaDe(const UnidadeR& u)
{
    if (u.heroi())
        return Porte::altura(0) * Porte::fatorHeroi(heroiDe(u.heroiIdx()));
    return Porte::altura(u.tipo);
}

void MundoPintor::brilho(QPainter& p, QPointF c, QColor k, double raio)
{
    if (qualidade <= 0 || !std::isfinite(raio) || raio <= 0 || !std::isfinite(c.x()) || !std::isfinite(c.y()))
        return;
    // modulate by the colour = the opaque tint at the colour's opacity; one tint per hue, cached
    const QImage tinto = tingir(imagemBrilho(), QColor(k.red(), k.green(), k.blue()));
    const double o = p.opacity();
    // The alpha goes into the painter's opacity and not into the tint. A pulsing glow then reuses
    // one tint, where a new alpha on each frame would keep adding entries to the cache in
    // `tingir`.
    p.setOpacity(o * k.alphaF());
    p.drawImage(QRectF(c.x() - raio, c.y() - raio, 2 * raio, 2 * raio), tinto);
    p.setOpacity(o);
}

namespace {
// A piece drawn once per key onto an image covering `caixa` around its foot (drawing at `origem`
// lands on the foot), then blitted at the foot; false when no image could be had.
bool decorEmCache(QPainter& p, const ChaveDecor& k, const QRectF& caixa, QPointF pe, QPointF origem, double zoom,
    const std::function<void(QPainter&)>& desenhar)
{
    const double z = passoZoom(zoom);
    const int lw = int(std::ceil(caixa.width() * z)), lh = int(std::ceil(caixa.height() * z));
    // Bounds the memory of one picture to 1024 x 1024 pixels. A box 205 units tall at zoom 6 needs
    // over 1200 rows, so it is refused and the caller draws the piece directly.
    if (lw < 1 || lh < 1 || lw > 1024 || lh > 1024)
        return false;
    const QImage& img = decores().obter(k, [&] {
        QImage i(lw, lh, QImage::Format_ARGB32_Premultiplied);
        if (i.isNull())
            return i;
        i.fill(Qt::transparent);
        QPainter f(&i);
        f.setRenderHint(QPainter::Antialiasing);
        f.scale(z, z);
        // Moves `origem` to the foot's place inside the image. With a left edge of -92 and an
        // origin at 0, the foot lies 92 units from the image's left side.
        f.translate(-caixa.left() - origem.x(), -caixa.top() - origem.y());
        desenhar(f);
        return i;
    });
    if (img.isNull())
        return false;
    // The rectangle comes from the rounded-up pixel counts, not from `caixa`: 100.4 pixels became
    // 101, and using the old width would squeeze the picture slightly.
    blitar(p, QRectF(pe.x() + caixa.left(), pe.y() + caixa.top(), lw / z, lh / z), img, z, zoom);
    return true;
}
} // namespace

// Tries a cached picture first, by one of two routes, and falls back on the piece's own `desenhar`
// when it has art, has values that cannot make a key, or gets no picture.
void MundoPintor::decor(QPainter& p, const DecorArena& d, const QString& codigo, const PaletaArena& pal, bool translucido)
{
    const QPointF pe(d.x, d.y);
    if (d.imagem.isNull() && d.desenhoCodigo && !d.caixaCodigo.isEmpty() && std::isfinite(d.x) && std::isfinite(d.y)) {
        // Code-drawn pieces depend only on their look: drawn once per zoom step around their foot.
        const ChaveDecor k { d.chaveCodigo, translucido ? 1 : 0, 0, indicePassoZoom(zoom) };
        // `desenhoCodigo` draws at the piece's own world position, so the foot is passed as the
        // origin as well.
        if (decorEmCache(p, k, d.caixaCodigo, pe, pe, zoom, [&](QPainter& f) { d.desenhoCodigo(f, translucido); }))
            return;
    }
    // Also reached by code-drawn pieces that the block above could not cache. A non-finite size or
    // shade cannot be rounded into a key.
    if (!d.imagem.isNull() || d.desenhoCodigo || !std::isfinite(d.escala) || !std::isfinite(d.variacao)) {
        d.desenhar(p, codigo, pal, translucido);
        return;
    }
    // The shapes of every code stay within x ± 90 and y from -120 to 85, times the size.
    const double c = std::round(64 * d.escala) / 64, v = std::round(64 * d.variacao) / 64;
    // Two screen pixels expressed in world units, room for the antialiased edges.
    const double m = 2 / passoZoom(zoom);
    // For size 1 at zoom 1 the margin is 2 and the box is (-92, -122, 184, 209).
    const QRectF caixa(-90 * c - m, -120 * c - m, 180 * c + 2 * m, 205 * c + 2 * m);
    // Size and shade were rounded to 1/64 before drawing, so these integers describe the picture
    // exactly: 1.3 becomes 83 / 64 = 1.296875. Pieces sharing a key therefore share the look.
    const ChaveDecor k { codigo, int(std::lround(64 * c)), int(std::lround(64 * v)), indicePassoZoom(zoom) };
    if (!decorEmCache(p, k, caixa, pe, QPointF(), zoom, [&](QPainter& f) { decorCodigo(f, codigo, pal, 0, 0, c, v); }))
        d.desenhar(p, codigo, pal, translucido);
}

// Draws one frame of a six-frame strip. The result is false when nothing was drawn, which lets the
// caller paint a substitute, as the shield in `unidade` does.
bool MundoPintor::vfx(QPainter& p, const QString& nome, QPointF c, double tam, double alfa, double k, double pivoY, std::optional<int> quadro)
{
    if (qualidade <= 0 || nivelEfeitos() <= 0)
        return false;
    const QImage img = ArtePartida::img(ArtePartida::vfx(nome));
    if (img.isNull() || !std::isfinite(tam) || !std::isfinite(k) || !std::isfinite(c.x()) || !std::isfinite(c.y()))
        return false;
    // An explicit `quadro` wins over the progress `k`. With k = 0.5 the frame is 3; from 1 on it
    // stays at 5, and below 0 at 0. The inner clamp comes before the conversion because a huge
    // double does not fit an int.
    const int q = std::clamp(quadro ? *quadro : int(std::floor(std::clamp(6 * k, -1.0, 7.0))), 0, 5);
    const double cw = img.width() / 6.0;
    const double o = p.opacity();
    p.setOpacity(o * std::clamp(std::isfinite(alfa) ? alfa : 0.0, 0.0, 1.0));
    // `pivoY` is the share of the size that lies above `c`: 0.5 centres the picture and 1 stands
    // it on the point.
    p.drawImage(QRectF(c.x() - tam / 2, c.y() - pivoY * tam, tam, tam), img, QRectF(q * cw, 0, cw, img.height()));
    p.setOpacity(o);
    return true;
}

// Paints from the ground up: shadow and ring, then body, then overlays. The relic and the dummy
// return before the overlays. It also updates the shield memory kept in `cliente`, so drawing a
// unit is not free of side effects.
void MundoPintor::unidade(QPainter& p, const UnidadeR& u, bool meu, double t)
{
    if (!finito(u))
        return;
    const bool morto = u.vida < 1;
    const bool estrutura = u.estrutura();
    // A fallen unit disappears once its animation age passes 1200, while a destroyed structure
    // goes on being drawn.
    if (morto && !estrutura && u.idadeAnimacao() > 1200)
        return;
    const double A = alturaDe(u);
    const double x = u.x, y = u.y;
    const double ts = Porte::sombra(u.tipo);
    {
        const QColor anel = u.heroi() ? (meu ? paleta().ouro : comAlfa(corDoTime(cliente, u.time), 0.85)) : QColor();
        const double largura = u.heroi() ? (meu ? 2.2 : 1.6) : 0; // screen pixels
        const double z = passoZoom(zoom);
        // The two extra pixels hold the outer half of the ring's stroke, at most 1.1 pixels, and
        // its antialiasing. A hero at zoom 1 needs 94 x 42 pixels.
        const double mw = 2.5 * ts / 2 + 2 / z, mh = 1.05 * ts / 2 + 2 / z; // half size with the ring's width
        const int lw = int(std::ceil(2 * mw * z)), lh = int(std::ceil(2 * mh * z));
        if ((qualidade >= 1 || largura > 0) && lw > 0 && lh > 0 && lw <= 1024 && lh <= 1024) {
            // Quality above 2 changes nothing in `desenharSombra`, so it is clamped to share the
            // entry. A size of 36 is stored as 144 and a width of 2.2 as 22.
            const ChaveSombra k { int(std::lround(4 * ts)), std::clamp(qualidade, 0, 2), anel.rgba(), int(std::lround(10 * largura)),
                indicePassoZoom(zoom) };
            const QImage& img = sombras().obter(k, [&] {
                QImage i(lw, lh, QImage::Format_ARGB32_Premultiplied);
                if (i.isNull())
                    return i;
                i.fill(Qt::transparent);
                QPainter f(&i);
                f.setRenderHint(QPainter::Antialiasing);
                f.scale(z, z);
                f.translate(lw / z / 2, lh / z / 2);
                // Dividing by the scale keeps the ring equally thick on screen at each zoom. The
                // direct branch below divides by the real zoom, since it draws without a step.
                desenharSombra(f, ts, qualidade, anel, largura / z);
                return i;
            });
            if (!img.isNull())
                blitar(p, QRectF(x - lw / z / 2, y - lh / z / 2, lw / z, lh / z), img, z, zoom);
        } else if (qualidade >= 1 || largura > 0) {
            p.save();
            p.translate(x, y);
            desenharSombra(p, ts, qualidade, anel, largura / zoom);
            p.restore();
        }
    }
    p.setPen(Qt::NoPen);
    // Used for the sprite path alone; the vector figure applies the same fade by itself.
    const double o = u.bit(0x10) && u.time == cliente.time ? 0.6 : 1.0;
    if (u.tipo == tipo_unidade::reliquia) {
        const QPointF c(x, y - 30);
        // The radius swings between 44.9 and 55.1 units.
        brilho(p, c, comAlfa(coresPartida().neutroCorpo, 0.5), 34 * (1 + 0.15 * std::sin(5 * t)) + 16);
        p.setBrush(coresPartida().reliquiaNucleo);
        p.drawEllipse(c, 16, 16);
        return;
    }
    if (u.tipo == tipo_unidade::boneco) {
        p.setBrush(coresPartida().bonecoCorpo);
        p.drawRect(QRectF(x - 6, y - 21 - 19, 12, 38));
        QPolygonF crista({ QPointF(x, y - 97), QPointF(x + 36, y - 73), QPointF(x + 29, y - 38), QPointF(x, y - 20),
            QPointF(x - 29, y - 38), QPointF(x - 36, y - 73) });
        p.drawPolygon(crista);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(coresPartida().bonecoCrista, 4));
        p.drawPolygon(crista);
        p.drawEllipse(QPointF(x, y - 53), 15, 15);
        p.setPen(Qt::NoPen);
        p.setBrush(coresPartida().bonecoCrista);
        p.drawEllipse(QPointF(x, y - 53), 4, 4);
        return;
    }

    // The image: atlas, static sprite or nothing.
    const int estado = std::clamp(u.animacao(), 0, 7);
    const QString anim = QString::fromLatin1(nomesAnim[estado]);
    // Names the animation whose atlas was really loaded. The pivot and the flattening of the dead
    // depend on it, not on the one requested.
    QString resolvida = anim;
    QImage img;
    bool atlas = false;
    QString chavePivo;
    // First the foot's height as a share of the image, measured from the top, then the share of
    // the image that the unit's height fills. An atlas replaces both with its own pivot.
    std::pair<double, double> pivoEstatico { 0.95, 0.9 };
    if (estrutura)
        pivoEstatico = { 0.9, 0.97 };
    const int variante = u.extras && !u.extras->empty() ? (*u.extras)[0] : 0;
    if (!u.heroi()) {
        const bool r205 = cliente.regras205();
        const int vEst = u.tipo == tipo_unidade::sentinela && !r205 ? -1 : variante;
        const QString estatico = ArtePartida::unidade(u.tipo, u.time, vEst);
        chavePivo = QString(estatico).remove(QLatin1String(".png"));
        // Under these rules a sentinel skips the atlas, so its static image, chosen by variant, is
        // used.
        if (!(u.tipo == tipo_unidade::sentinela && r205))
            img = ArtePartida::img(ArtePartida::atlasUnidade(u.tipo, u.time, variante, anim));
        atlas = !img.isNull();
        if (!atlas)
            img = ArtePartida::img(estatico);
    } else {
        const QString id = QString::fromStdString(heroiDe(u.heroiIdx()).id);
        chavePivo = ArtePartida::pastaHeroi(id, u.skin());
        img = ArtePartida::img(ArtePartida::atlasHeroi(id, u.skin(), anim));
        // Skills fall back on related moves before idle: "s3" tries "s2", then "attack", then
        // "idle". A walk, attack or death without an atlas goes straight to "idle".
        if (img.isNull() && anim != QLatin1String("idle")) {
            QStringList cands;
            if (anim == QLatin1String("s3"))
                cands = { "s2", "attack", "idle" };
            else if (anim == QLatin1String("s1") || anim == QLatin1String("s2") || anim == QLatin1String("ult"))
                cands = { "attack", "idle" };
            else
                cands = { "idle" };
            for (const QString& c : cands) {
                img = ArtePartida::img(ArtePartida::atlasHeroi(id, u.skin(), c));
                if (!img.isNull()) {
                    resolvida = c;
                    break;
                }
            }
        }
        atlas = !img.isNull();
        if (!atlas) {
            // Attack wins over movement. The two walking poses alternate six times per unit of
            // `t`: at t = 0.2, floor(1.2) is odd and gives "andar2".
            const char* pose = u.bit(0x2)    ? "ataque"
                : u.bit(0x1) || u.bit(0x100) ? (int(std::floor(6 * t)) % 2 ? "andar2" : "andar1")
                                             : "parado";
            img = ArtePartida::img(ArtePartida::sprite(id, u.skin(), QString::fromLatin1(pose)));
        }
    }
    // The hero walks but the idle atlas is shown, so the bob and sway further down stand in for
    // the steps.
    const bool andarReserva = u.heroi() && anim == QLatin1String("walk") && resolvida == QLatin1String("idle") && atlas;
    const double fatorK = std::isfinite(t) ? t : 0;

    if (img.isNull()) {
        unidadeCodigoEmCache(p, u, morto, A);
    } else {
        int quadro;
        if (estado <= 1) {
            const double r = estado == 1 ? 12 : 6;
            // The id shifts the phase so that a group does not move in unison. Unit 10, idle at t
            // = 1, has floor(6 + 3.7) = 9, which is frame 3.
            const double n = std::floor(r * fatorK + u.id * 0.37);
            // The second `fmod` brings negative values back into 0..5: -1 becomes 5.
            quadro = std::isfinite(n) ? int(std::fmod(std::fmod(n, 6.0) + 6.0, 6.0)) : 0;
        } else {
            // At least 1, to avoid a division by zero. With a duration of 600, age 250 gives frame
            // 2; past the end the clamp holds frame 5, so a finished animation rests on its last
            // picture.
            const double d = std::max(1, u.duracaoAnimacao());
            const double f = std::floor(u.idadeVisual() * 6 / d);
            quadro = std::isfinite(f) ? int(std::clamp(f, 0.0, 5.0)) : 0;
        }
        QRect src = img.rect();
        std::pair<double, double> pv = pivoEstatico;
        if (atlas) {
            const int c = img.width() / 6;
            const int linha = std::clamp(u.direcao8(), 0, 7);
            // The atlas has six square cells across and one row for each direction. At a width of
            // 1536, frame 2 of direction 3 starts at (512, 768).
            src = QRect(quadro * c, linha * c, c, c);
            pv = ArtePartida::pivo(chavePivo, resolvida, linha);
        }
        double hResp = 1;
        if (u.heroi() && !morto && !semMovimento) {
            if (estado == 0)
                hResp = 1 + 0.022 * std::sin(3 * fatorK + u.id);
            else if (estado == 2)
                hResp = 1 + 0.035 * std::sin(M_PI * std::clamp(u.idadeVisual() / std::max(1, u.duracaoAnimacao()), 0.0, 1.0));
        }
        // Enlarges the cell so that the figure inside it, not the cell, has height A: 96 / 0.8 =
        // 120. The lower limit of 0.72 stops a small pivot value from inflating the unit.
        const double H = A / std::clamp(pv.second, 0.72, 1.0) * hResp;
        const double W = src.height() > 0 ? src.width() * H / src.height() : H;
        // Places the foot at the origin, so the mirroring, rotation and flattening below all turn
        // about the foot.
        const QRectF destino(-W / 2, -pv.first * H, W, H);
        double g = 0;
        // A hop of up to 3 % of the height for walkers without walking frames; negative is up.
        if (u.bit(0x1) && (!atlas || andarReserva) && !estrutura && !semMovimento)
            g = -0.03 * A * std::abs(std::sin(12 * fatorK + u.id));
        double f = 0;
        // The push grows to 5 % of the height at age 110 and returns to zero at 220, so the unit
        // ends where it began.
        if (u.impactoIdade() <= 219 && !morto && !semMovimento)
            f = std::sin(u.impactoIdade() * M_PI / 220) * A * 0.05;

        // The tint: dead, stunned, rooted, else the slot's chroma.
        QImage desenho = img;
        QRectF origem = src;
        const std::optional<std::array<double, 20>> croma = u.heroi() ? ArtePartida::cromaDoSlot(u.slot()) : std::nullopt;
        std::optional<TintaUnidade> tinta;
        if (morto)
            tinta = TintaUnidade::morto;
        else if (u.bit(0x4))
            tinta = TintaUnidade::atordoado;
        else if (u.bit(0x1000))
            tinta = TintaUnidade::preso;
        else if (croma)
            tinta = TintaUnidade::croma;
        if (tinta) {
            // The tinted picture contains just the cell, so the source rectangle restarts at its
            // own corner.
            desenho = celulaTingida(img, src, *tinta, croma ? &*croma : nullptr);
            origem = desenho.rect();
        }
        p.save();
        p.translate(x + u.impactoDx() * f, y + g + u.impactoDy() * f * 0.35);
        // The angle is worked out in radians, at most 0.035 or about 2 degrees, and converted
        // because `rotate` expects degrees.
        if (f > 0 && u.heroi())
            p.rotate(std::sin(u.impactoIdade() / 220.0 * 2 * M_PI) * 0.035 * u.impactoDx() * 180 / M_PI);
        if (andarReserva && !semMovimento)
            p.rotate(0.044 * std::sin(12 * fatorK + u.id) * 180 / M_PI);
        // Static sprites have one facing and are mirrored for the other; atlases have direction
        // rows already. Towers and nuclei keep their facing.
        if (!atlas && u.face < 0 && u.tipo != tipo_unidade::torre && u.tipo != tipo_unidade::nucleo)
            p.scale(-1, 1);
        // Without death frames the body is pressed to 55 % of its height to look fallen.
        if (morto && (!atlas || (u.heroi() && resolvida != QLatin1String("death"))))
            p.scale(1, 0.55);
        p.setOpacity(p.opacity() * o);
        // Sprites are scaled at every quality: even the low level filters them, or they pixelate.
        p.setRenderHint(QPainter::SmoothPixmapTransform, true);
        p.drawImage(destino, desenho, origem);
        p.restore();
    }

    // Overlays.
    if (u.tipo == tipo_unidade::nucleo && !morto) {
        const QColor k = u.time == 0 ? paleta().ciano : paleta().rosa;
        // The opacity pulses between 0.07 and 0.35.
        brilho(p, QPointF(x, y - 0.62 * A), comAlfa(k, (0.4 * std::sin(2.5 * t) + 0.6) * 0.35), 0.24 * A + 30);
    }
    if (u.bit(0x4) && !morto) {
        p.setPen(Qt::NoPen);
        p.setBrush(paleta().ouro);
        for (int i = 0; i < 3; ++i) {
            // Steps of 2.1 radians spread three dots almost evenly over the circle, which is 6.28
            // around. Dividing their radius by the zoom keeps them 3.2 pixels on screen.
            const double a = i * 2.1 + 5 * t;
            p.drawEllipse(QPointF(x + std::cos(a) * 0.3 * A, y - 1.08 * A + std::sin(a) * 0.08 * A), 3.2 / zoom, 3.2 / zoom);
        }
    }
    const bool escudo = u.bit(0x20) && !morto;
    auto& vistos = cliente.efeitos().escudoVisto;
    auto anterior = vistos.find(u.id);
    // Fires on the change from shielded to unshielded of a living unit. A shield lost through
    // death leaves no break effect.
    if (anterior != vistos.end() && anterior->second && !escudo && !morto) {
        EfeitoVisual e;
        e.tipo = EspecieEfeito::escudoQuebra;
        e.inicio = t;
        e.dur = 0.5;
        e.unidade = u.id;
        cliente.efeitos().lista.push_back(e);
    }
    // Must follow the comparison above: earlier, it would overwrite the state being compared, and
    // an insertion could invalidate the iterator.
    vistos[u.id] = escudo;
    if (escudo) {
        const QPointF c(x, y - 0.45 * A);
        const int q = semMovimento ? 2 : int(std::fmod(std::fmod(std::floor(8 * t), 6.0) + 6.0, 6.0));
        // The circle replaces the picture when `vfx` draws nothing, for example at quality 0, so
        // the shield remains visible.
        if (!vfx(p, QStringLiteral("escudo_ativo"), c, 1.35 * A, 0.85, 0, 0.5, q)) {
            p.setPen(QPen(comAlfa(Qt::white, 0.35), 2 / zoom));
            p.setBrush(comAlfa(Qt::white, 0.12));
            p.drawEllipse(c, 0.55 * A, 0.55 * A);
            p.setPen(Qt::NoPen);
        }
    }
    if (u.bit(0x800) && !u.heroi())
        brilho(p, QPointF(x, y - 0.4 * A), comAlfa(paleta().violeta, 0.35), 0.45 * A + 12);
}

void MundoPintor::unidadeCodigoEmCache(QPainter& p, const UnidadeR& u, bool morto, double s)
{
    // The vector figure depends on a few values only: it is drawn once per (figure, zoom step)
    // into an image and replayed, like a sprite.
    const double zf = passoZoom(zoom);
    // The same base widths as in `unidadeCodigo`. Changing one place alone would clip the
    // structure or waste pixels.
    const double c = u.tipo == tipo_unidade::nucleo ? 140 : u.tipo == tipo_unidade::inibidor ? 105
                                                      : 90;
    // For a tower of height 205 this gives a half width of 92.1, a top at -221.25 and a base at
    // 16.25.
    const double meia = std::max(0.42 * s, c / 2) + 6, topo = -1.05 * s - 6, base = 0.05 * s + 6;
    const int lw = int(std::ceil(2 * meia * zf)), lh = int(std::ceil((base - topo) * zf));
    // The super troop has a ground ring of radius 650, far outside this box, so it is drawn
    // directly. The negated test on `zf` catches NaN as well as zero.
    if (u.tipo == tipo_unidade::superTropa || !(zf > 0) || lw > 1024 || lh > 1024 || lw < 1 || lh < 1) {
        unidadeCodigo(p, u, morto, s);
        return;
    }
    const QColor corpo = u.time > 1 ? coresPartida().neutroCorpo : corDoTime(cliente, u.time);
    // -99 marks figures that do not depend on a sentinel type, which keeps them apart from type 0.
    const int tipoSentinela = u.tipo == tipo_unidade::sentinela && cliente.regras205() ? (u.extras && !u.extras->empty() ? (*u.extras)[0] : 0) : -99;
    const ChaveFigura k { u.tipo, corpo.rgba(), u.heroi() ? u.heroiIdx() : 0, morto, u.face < 0, tipoSentinela, indicePassoZoom(zoom),
        int(std::lround(s * 4)) };
    const QImage figura = figuras().obter(k, [&] {
        QImage img(lw, lh, QImage::Format_ARGB32_Premultiplied);
        if (img.isNull())
            return img;
        img.fill(Qt::transparent);
        QPainter f(&img);
        f.setRenderHint(QPainter::Antialiasing);
        f.scale(zf, zf);
        f.translate(meia, -topo);
        UnidadeR v = u;
        v.x = 0, v.y = 0;
        // Left in, the fade would be baked into the shared picture and applied again below, giving
        // 0.6 * 0.6 = 0.36.
        v.bits &= ~0x10; // the bush fade is applied when drawn
        unidadeCodigo(f, v, morto, s);
        return img;
    });
    if (figura.isNull()) {
        unidadeCodigo(p, u, morto, s);
        return;
    }
    const double o = p.opacity();
    p.setOpacity(o * (u.bit(0x10) && u.time == cliente.time ? 0.6 : 1.0));
    blitar(p, QRectF(u.x - meia, u.y + topo, lw / zf, lh / zf), figura, zf, zoom);
    p.setOpacity(o);
}

// Draws in world units with the foot at the unit's position and `s` as height. It serves the
// direct path and, with the unit moved to the origin, the cached one, so whatever changes the look
// must also be in `ChaveFigura`.
void MundoPintor::unidadeCodigo(QPainter& p, const UnidadeR& u, bool morto, double s)
{
    const double x = u.x, y = u.y;
    QColor corpo = u.time > 1 ? coresPartida().neutroCorpo : corDoTime(cliente, u.time);
    if (morto)
        corpo = coresPartida().corpoMorto;
    const QColor tinta = corpo.darker(170);
    p.save();
    if (morto && !u.estrutura()) {
        // fallen: flattened to the ground, as the sprites are
        p.translate(x, y);
        // Scaling between the two translations keeps the foot in place: a point 100 above it ends
        // up 55 above.
        p.scale(1, 0.55);
        p.translate(-x, -y);
        p.setOpacity(p.opacity() * 0.7);
    }
    const double o = u.bit(0x10) && u.time == cliente.time ? 0.6 : 1.0;
    p.setOpacity(p.opacity() * o);
    const QPen contorno(QColor(10, 14, 22, 200), std::max(1.5, s * 0.03));
    switch (u.tipo) {
    case tipo_unidade::heroi: {
        // The figure takes the hero's own colour instead of `corpo`, so the ring painted by
        // `unidade` is what shows the team.
        const QColor k = QColor::fromRgba(heroiDe(u.heroiIdx()).cor);
        // cloak, body and head; a facing mark in the team colour
        const double lado = u.face < 0 ? -1 : 1;
        p.setPen(contorno);
        p.setBrush(k.darker(135));
        QPainterPath capa;
        capa.moveTo(x - 0.2 * s, y - 0.62 * s);
        capa.quadTo(x - 0.34 * s, y - 0.2 * s, x - 0.26 * s, y - 0.02 * s);
        capa.lineTo(x + 0.26 * s, y - 0.02 * s);
        capa.quadTo(x + 0.34 * s, y - 0.2 * s, x + 0.2 * s, y - 0.62 * s);
        capa.closeSubpath();
        p.drawPath(capa);
        p.setBrush(k);
        p.drawEllipse(QPointF(x, y - 0.36 * s), 0.18 * s, 0.33 * s);
        p.setBrush(clarear(k, 0.4));
        p.drawEllipse(QPointF(x, y - 0.8 * s), 0.14 * s, 0.14 * s);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(20, 24, 34, 220));
        p.drawEllipse(QPointF(x + lado * 0.06 * s, y - 0.81 * s), 0.035 * s, 0.035 * s);
        p.setBrush(comAlfa(Qt::white, 0.35));
        p.drawEllipse(QPointF(x - 0.05 * s, y - 0.86 * s), 0.05 * s, 0.04 * s);
        break;
    }
    case tipo_unidade::torre:
    case tipo_unidade::nucleo:
    case tipo_unidade::inibidor: {
        const double c = u.tipo == tipo_unidade::torre ? 90 : u.tipo == tipo_unidade::nucleo ? 140
                                                        : 105;
        const QPolygonF torre({ QPointF(x - c / 2, y), QPointF(x - c / 3, y - 0.7 * s), QPointF(x, y - s), QPointF(x + c / 3, y - 0.7 * s),
            QPointF(x + c / 2, y) });
        p.setPen(contorno);
        p.setBrush(morto ? coresPartida().torreMorta : coresPartida().torrePedra);
        p.drawPolygon(torre);
        // shaded right face and stone courses, so the spire reads as a solid
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 50));
        p.drawPolygon(QPolygonF({ QPointF(x, y - s), QPointF(x + c / 3, y - 0.7 * s), QPointF(x + c / 2, y), QPointF(x, y) }));
        p.setPen(QPen(QColor(0, 0, 0, 45), 3));
        for (double f : { 0.22, 0.44 })
            p.drawLine(QPointF(x - c / 2 + c / 6 * f / 0.7 * 0.7, y - f * s), QPointF(x + c / 2 - c / 6 * f / 0.7 * 0.7, y - f * s));
        p.setPen(contorno);
        p.setBrush(corpo);
        p.drawEllipse(QPointF(x, y - 0.72 * s), 0.25 * c, 0.25 * c);
        // The gleam on the orb is left out when destroyed, so a ruin looks unlit.
        if (!morto) {
            p.setPen(Qt::NoPen);
            p.setBrush(comAlfa(clarear(corpo, 0.6), 0.8));
            p.drawEllipse(QPointF(x - 0.07 * c, y - 0.72 * s - 0.07 * c), 0.08 * c, 0.08 * c);
        }
        break;
    }
    case tipo_unidade::sentinela:
        if (cliente.regras205()) {
            p.setPen(contorno);
            p.setBrush(corpo);
            p.drawEllipse(QRectF(x - 0.3 * s, y - 0.85 * s, 0.6 * s, 0.85 * s));
            const int tipo = u.extras && !u.extras->empty() ? (*u.extras)[0] : 0;
            pintarTipoSentinela(p, QPointF(x, y - 0.55 * s), tipo, 0.25 * s);
            break;
        }
        // Without those rules a sentinel takes the plain oval figure below.
        [[fallthrough]];
    default: {
        if (u.tipo == tipo_unidade::superTropa) {
            p.setPen(QPen(comAlfa(corDoTime(cliente, u.time), 0.2), 3));
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(QPointF(x, y), 650, 650 * 0.35);
            p.setPen(contorno);
            p.setBrush(corpo);
            p.drawRoundedRect(QRectF(x - 0.32 * s, y - 0.8 * s, 0.64 * s, 0.8 * s), 6, 6);
            p.setBrush(coresPartida().superTropaCoroa);
            p.drawRect(QRectF(x - 0.22 * s, y - s, 0.44 * s, 0.28 * s));
            break;
        }
        p.setPen(contorno);
        p.setBrush(corpo);
        p.drawEllipse(QPointF(x, y - 0.4 * s), 0.25 * s, 0.4 * s);
        // a darker belly band and a light crown mark the kind apart
        p.setPen(Qt::NoPen);
        p.setBrush(tinta);
        p.drawEllipse(QPointF(x, y - 0.22 * s), 0.2 * s, 0.1 * s);
        p.setBrush(comAlfa(clarear(corpo, 0.55), 0.9));
        if (u.tipo == tipo_unidade::tropaDistancia)
            p.drawEllipse(QPointF(x, y - 0.66 * s), 0.08 * s, 0.08 * s);
        else if (u.tipo == tipo_unidade::tropaCerco)
            p.drawRect(QRectF(x - 0.14 * s, y - 0.74 * s, 0.28 * s, 0.1 * s));
        else
            p.drawEllipse(QPointF(x, y - 0.62 * s), 0.12 * s, 0.06 * s);
    }
    }
    p.restore();
}
