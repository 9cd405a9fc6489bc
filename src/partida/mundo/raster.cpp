/*
 * Records painting commands to be replayed later on any painter, and supplies the pixel work
 * behind them: blur, tint, layers, banded copies and rasterizing. A `Gravador` appends closures to
 * a shared list, and `terminar` hands that list over for `reproduzir`. Layers are recorded as
 * nested lists and composed at replay through images borrowed from a pool, whereas blurs are
 * computed while recording. Lists may be replayed on worker threads, so closures own what they
 * draw, the tint cache is locked and each thread has its own pool.
 */
#include "src/partida/mundo/raster.h"

#include <QCoreApplication>
#include <QHash>
#include <QMutex>
#include <QPainterPath>
#include <QThread>
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>

// The save and restore around each command stop its opacity, pen or hints from leaking into the
// next. Commands can therefore multiply the painter's opacity without it building up.
void ListaDesenho::reproduzir(QPainter& p) const
{
    for (const Comando& c : comandos_) {
        p.save();
        c(p);
        p.restore();
    }
}

namespace {
// A path caches its converted form lazily inside the shared data; replays on several threads
// must each draw their own copy.
QPainterPath propria(const QPainterPath& f)
{
    QPainterPath c;
    // `addPath` copies the elements but not the fill rule, so that is carried over separately; a
    // path with holes could otherwise be filled solid.
    c.setFillRule(f.fillRule());
    c.addPath(f);
    return c;
}
} // namespace

Gravador::Gravador()
    : lista_(std::make_shared<ListaDesenho>())
{
}

void Gravador::comando(ListaDesenho::Comando c) { lista_->comandos_.push_back(std::move(c)); }

// Everything is captured by value because the list can outlive the caller's objects. The opacity
// multiplies whatever the painter has at replay.
void Gravador::preencher(const QPainterPath& forma, const QBrush& pincel, double opacidade)
{
    comando([forma, pincel, opacidade](QPainter& p) {
        p.setOpacity(p.opacity() * opacidade);
        p.fillPath(propria(forma), pincel);
    });
}

void Gravador::tracar(const QPainterPath& forma, const QPen& caneta, double opacidade)
{
    comando([forma, caneta, opacidade](QPainter& p) {
        p.setOpacity(p.opacity() * opacidade);
        p.strokePath(propria(forma), caneta);
    });
}

void Gravador::disco(QPointF c, double raio, const QBrush& pincel, double opacidade)
{
    comando([c, raio, pincel, opacidade](QPainter& p) {
        p.setOpacity(p.opacity() * opacidade);
        p.setPen(Qt::NoPen);
        p.setBrush(pincel);
        p.drawEllipse(c, raio, raio);
    });
}

void Gravador::imagem(const QRectF& destino, const QImage& img, double opacidade, bool suave, const QRectF& origem)
{
    if (img.isNull())
        return;
    // An empty source rectangle stands for the whole image.
    const QRectF o = origem.isNull() ? QRectF(img.rect()) : origem;
    comando([destino, img, opacidade, suave, o](QPainter& p) {
        p.setOpacity(p.opacity() * opacidade);
        p.setRenderHint(QPainter::SmoothPixmapTransform, suave);
        p.drawImage(destino, img, o);
    });
}

namespace {

// Blurred shapes are soft: a few pixels per sigma are enough, and far cheaper than full size.
double escalaBorrado(double sigma) { return std::clamp(3.0 / std::max(sigma, 1e-3), 0.04, 0.5); }

} // namespace

// `desenhar` runs here, once, and the list receives the finished picture. With `interno` the blur
// is kept inside the original shape.
void Gravador::borrado(const QRectF& limites, double sigma, const std::function<void(QPainter&)>& desenhar, bool interno)
{
    if (!limites.isValid() || !(sigma > 0) || !std::isfinite(sigma))
        return;
    // A sigma of 6 works at half size and one of 12 at a quarter, both with a blur of 3 pixels.
    const double s = escalaBorrado(sigma);
    // Three sigmas of margin leave room for the blur to fade out. The inner kind needs none, as it
    // is cut to the shape anyway.
    const QRectF r = interno ? limites : limites.adjusted(-3 * sigma, -3 * sigma, 3 * sigma, 3 * sigma);
    const int w = int(std::ceil(r.width() * s)), h = int(std::ceil(r.height() * s));
    if (w <= 0 || h <= 0 || w > 8192 || h > 8192)
        return;
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    {
        QPainter q(&img);
        q.setRenderHint(QPainter::Antialiasing);
        q.scale(s, s);
        q.translate(-r.left(), -r.top());
        desenhar(q);
    }
    if (interno) {
        // The sharp picture is saved before blurring, since its alpha is the mask applied
        // afterwards.
        QImage orig = img;
        orig.detach();
        borrarImagem(img, sigma * s);
        QPainter q(&img);
        q.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        q.drawImage(0, 0, orig);
    } else {
        borrarImagem(img, sigma * s);
    }
    // Uses the rounded-up pixel size divided by the scale, so the picture is not squeezed into the
    // unrounded rectangle.
    imagem(QRectF(r.left(), r.top(), w / s, h / s), img, 1.0, true);
}

// `conteudo` runs at once on a recorder of its own, but the layer is composed at each replay, at
// that painter's scale.
void Gravador::camada(const QRectF& limites, double opacidade, QPainter::CompositionMode modo,
    const std::function<void(Gravador&)>& conteudo)
{
    Gravador filho;
    conteudo(filho);
    DesenhoPtr lista = filho.terminar();
    comando([limites, opacidade, modo, lista](QPainter& p) { pintarCamada(p, limites, opacidade, modo, *lista); });
}

DesenhoPtr Gravador::terminar()
{
    DesenhoPtr r = lista_;
    // Later commands go to a fresh list, so the one handed over no longer changes and another
    // thread can replay it.
    lista_ = std::make_shared<ListaDesenho>();
    return r;
}

QRectF areaVisivel(const QPainter& p)
{
    const QPaintDevice* dev = p.device();
    bool inversivel = false;
    const QTransform inv = p.transform().inverted(&inversivel);
    // Without a device or an invertible transform, a huge rectangle is returned, so a caller that
    // culls by it drops nothing.
    if (!dev || !inversivel)
        return QRectF(-1e9, -1e9, 2e9, 2e9);
    return inv.mapRect(QRectF(0, 0, dev->width(), dev->height()));
}

namespace {
// The raster engine splits a fill of n rows over its pool when (n + 32) / 64 > 1.
constexpr int kLinhasFaixa = 64;
} // namespace

void desenharEmFaixas(QPainter& p, QPoint destino, const QImage& img, const QRect& fonte)
{
    // By that integer formula 64 rows give 96 / 64 = 1 and stay on the calling thread. An image of
    // 150 rows is drawn as 64, 64 and 22.
    for (int y = fonte.top(); y <= fonte.bottom(); y += kLinhasFaixa) {
        const int h = std::min(kLinhasFaixa, fonte.bottom() + 1 - y);
        p.drawImage(QPoint(destino.x(), destino.y() + y - fonte.top()), img, QRect(fonte.left(), y, fonte.width(), h));
    }
}

void preencherEmFaixas(QPainter& p, const QRect& r, const QColor& cor)
{
    for (int y = r.top(); y <= r.bottom(); y += kLinhasFaixa)
        p.fillRect(QRect(r.left(), y, r.width(), std::min(kLinhasFaixa, r.bottom() + 1 - y)), cor);
}

// Covers the non-transparent pixels with rectangles, joining neighbouring occupied cells within a
// band. Images that are not 32 bits deep give an empty result.
void trechosOcupados(const QImage& img, int lado, std::vector<QRect>& partes)
{
    partes.clear();
    const int w = img.width(), h = img.height();
    if (lado < 1 || img.isNull() || img.depth() != 32)
        return;
    const int n = (w + lado - 1) / lado;
    std::vector<std::uint32_t> alfa(std::size_t(n) + 1); // alfa[n] stays 0 and closes a band's last run
    for (int y0 = 0; y0 < h; y0 += lado) {
        const int y1 = std::min(h, y0 + lado);
        std::fill(alfa.begin(), alfa.end(), 0u);
        for (int y = y0; y < y1; ++y) {
            const std::uint32_t* l = reinterpret_cast<const std::uint32_t*>(img.constScanLine(y));
            for (int t = 0; t < n; ++t) {
                std::uint32_t a = 0;
                for (int x = t * lado; x < std::min(w, (t + 1) * lado); ++x)
                    a |= l[x];
                alfa[std::size_t(t)] |= a & (0xFFu << 24); // the alpha byte
            }
        }
        int inicio = -1;
        for (int t = 0; t <= n; ++t) {
            if (alfa[std::size_t(t)] && inicio < 0)
                inicio = t;
            if (!alfa[std::size_t(t)] && inicio >= 0) {
                // The last cell can be narrower than `lado`: with a width of 100 and cells of 32,
                // a run over cells 2 and 3 starts at 64 and is 36 wide.
                partes.emplace_back(inicio * lado, y0, std::min(w, t * lado) - inicio * lado, y1 - y0);
                inicio = -1;
            }
        }
    }
}

// Merges rectangles with the same columns that touch vertically, compacting the vector in place.
// They must come from top to bottom, as `trechosOcupados` produces them, because a rectangle is
// extended only downwards.
void juntarColunas(std::vector<QRect>& partes)
{
    std::size_t n = 0;
    for (const QRect& r : partes) {
        std::size_t i = 0;
        while (i < n && !(partes[i].left() == r.left() && partes[i].right() == r.right() && partes[i].bottom() + 1 == r.top()))
            ++i;
        if (i < n)
            partes[i].setBottom(r.bottom());
        else
            partes[n++] = r;
    }
    partes.resize(n);
}

void pintarCamada(QPainter& p, const QRectF& limites, double opacidade, QPainter::CompositionMode modo,
    const ListaDesenho& lista)
{
    QPaintDevice* dev = p.device();
    if (!dev)
        return;
    // Limits the layer to device pixels that can be seen, so its cost follows the visible area and
    // not the size of `limites`.
    QRect area = p.transform().mapRect(limites).toAlignedRect() & QRect(0, 0, dev->width(), dev->height());
    if (p.hasClipping())
        area &= p.transform().mapRect(p.clipBoundingRect()).toAlignedRect();
    if (area.isEmpty())
        return;
    QImage img = poolImagens::tomar(area.size());
    {
        QPainter q(&img);
        q.setRenderHints(p.renderHints());
        // The shift is applied after the painter's transform, hence in device pixels, and brings
        // the corner of `area` to the image's origin.
        q.setTransform(p.transform() * QTransform::fromTranslate(-area.left(), -area.top()));
        lista.reproduzir(q);
    }
    p.save();
    p.resetTransform();
    p.setClipping(false);
    p.setOpacity(p.opacity() * opacidade);
    p.setCompositionMode(modo);
    desenharEmFaixas(p, area.topLeft(), img, img.rect());
    p.restore();
    // Reached whenever an image was taken, since the early returns come before `tomar`; this keeps
    // the count of `emUso` balanced.
    poolImagens::devolver(std::move(img));
}

namespace {

// One horizontal box pass of radius r over premultiplied ARGB, src -> dst.
void caixaH(const QImage& src, QImage& dst, int r)
{
    const int w = src.width(), h = src.height();
    const int n = 2 * r + 1;
    for (int y = 0; y < h; ++y) {
        const QRgb* in = reinterpret_cast<const QRgb*>(src.constScanLine(y));
        QRgb* out = reinterpret_cast<QRgb*>(dst.scanLine(y));
        int sa = 0, sr = 0, sg = 0, sb = 0;
        auto px = [&](int x) { return in[std::clamp(x, 0, w - 1)]; };
        auto somar = [&](QRgb c, int k) {
            sa += k * qAlpha(c);
            sr += k * qRed(c);
            sg += k * qGreen(c);
            sb += k * qBlue(c);
        };
        // Fills the window for the first pixel. Positions outside the image count as transparent
        // but still divide by `n`, so the blur fades at the borders.
        for (int x = -r; x <= r; ++x) {
            const QRgb c = (x < 0 || x >= w) ? 0u : px(x);
            somar(c, 1);
        }
        for (int x = 0; x < w; ++x) {
            out[x] = qRgba(sr / n, sg / n, sb / n, sa / n);
            // The window slides by dropping one pixel and adding one, so the cost does not grow
            // with the radius.
            const int sai = x - r, entra = x + r + 1;
            if (sai >= 0 && sai < w)
                somar(in[sai], -1);
            if (entra < w)
                somar(in[entra], 1);
        }
    }
}

QImage transpor(const QImage& src)
{
    QImage dst(src.height(), src.width(), src.format());
    for (int y = 0; y < src.height(); ++y) {
        const QRgb* in = reinterpret_cast<const QRgb*>(src.constScanLine(y));
        for (int x = 0; x < src.width(); ++x)
            reinterpret_cast<QRgb*>(dst.scanLine(x))[y] = in[x];
    }
    return dst;
}

} // namespace

// Works in place and may change the format to premultiplied. A sigma of 0.3 or less leaves the
// image as it was. A sigma of 3 gives radius 3, a window of 7 pixels.
void borrarImagem(QImage& img, double sigmaPx)
{
    if (img.isNull() || !(sigmaPx > 0.3) || !std::isfinite(sigmaPx))
        return;
    if (img.format() != QImage::Format_ARGB32_Premultiplied)
        img = img.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // Three box passes of this width approximate the gaussian.
    const int r = std::max(1, int(std::lround((std::sqrt(4.0 * sigmaPx * sigmaPx + 1.0) - 1.0) / 2.0)));
    // Horizontal passes, transpose, vertical passes as horizontal ones, transpose back.
    QImage a = img, b(img.size(), img.format());
    // After each swap `a` holds the newest result and `b` is free to be overwritten.
    for (int i = 0; i < 3; ++i) {
        caixaH(a, b, r);
        std::swap(a, b);
    }
    a = transpor(a);
    b = QImage(a.size(), a.format());
    for (int i = 0; i < 3; ++i) {
        caixaH(a, b, r);
        std::swap(a, b);
    }
    img = transpor(a);
}

// Multiplies the image by a colour and remembers the result per image and colour. The lock is
// released while computing, so two threads may both make the same tint; the later insertion
// replaces an equal picture.
QImage tingir(const QImage& img, QColor cor)
{
    if (img.isNull())
        return img;
    static QMutex trava;
    static QHash<QPair<qint64, QRgb>, QImage> cache;
    const auto chave = qMakePair(img.cacheKey(), cor.rgba());
    {
        QMutexLocker l(&trava);
        auto it = cache.constFind(chave);
        if (it != cache.constEnd())
            return *it;
    }
    QImage r = img.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int fr = cor.red(), fg = cor.green(), fb = cor.blue(), fa = cor.alpha();
    for (int y = 0; y < r.height(); ++y) {
        QRgb* l = reinterpret_cast<QRgb*>(r.scanLine(y));
        for (int x = 0; x < r.width(); ++x) {
            const QRgb c = l[x];
            // Premultiplied colours must shrink with the alpha too: 200 with a red of 128 and an
            // alpha of 128 goes to 100 and then to 50.
            l[x] = qRgba(qRed(c) * fr / 255 * fa / 255, qGreen(c) * fg / 255 * fa / 255, qBlue(c) * fb / 255 * fa / 255,
                qAlpha(c) * fa / 255);
        }
    }
    QMutexLocker l(&trava);
    // The cache is emptied whole once it holds more than 64 tints; copies already handed out keep
    // their pixels.
    if (cache.size() > 64)
        cache.clear();
    cache.insert(chave, r);
    return r;
}

QImage rasterizar(const ListaDesenho& lista, const QRectF& r, double escala)
{
    if (!(escala > 0) || !std::isfinite(escala) || !r.isValid())
        return {};
    // Sizes stay doubles until checked, because converting a huge value to int first would be
    // undefined.
    const double wd = std::ceil(r.width() * escala), hd = std::ceil(r.height() * escala);
    if (!(wd > 0 && hd > 0 && wd <= 16384 && hd <= 16384))
        return {};
    QImage img(int(wd), int(hd), QImage::Format_ARGB32_Premultiplied);
    if (img.isNull())
        return {};
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    p.setTransform(QTransform(escala, 0, 0, escala, -r.left() * escala, -r.top() * escala));
    lista.reproduzir(p);
    p.end();
    return img;
}

// Parameters are taken by value so that they live in the coroutine across the wait, and the worker
// holds its own pointer to the list.
QCoro::Task<QImage> rasterizarAsync(DesenhoPtr lista, QRectF r, double escala)
{
    if (!lista)
        co_return QImage();
    QFuture<QImage> f = QtConcurrent::run([lista, r, escala] { return rasterizar(*lista, r, escala); });
    QImage img = co_await f;
    co_return img;
}

namespace poolImagens {
namespace {
thread_local std::vector<QImage> livres;
std::atomic<int> usados { 0 };
} // namespace

QImage tomar(QSize tamanho)
{
    ++usados;
    for (auto it = livres.begin(); it != livres.end(); ++it) {
        // Only the size is compared, so `devolver` should receive images that came from here, in
        // the same format.
        if (it->size() == tamanho) {
            QImage img = std::move(*it);
            livres.erase(it);
            img.fill(Qt::transparent);
            return img;
        }
    }
    QImage img(tamanho, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    return img;
}

void devolver(QImage img)
{
    // Counted before the early return, so images given back on worker threads are also subtracted.
    --usados;
    // Only the thread that paints every frame keeps images: a worker rasterizes once, and a pool
    // in each worker thread would hold its largest images for as long as the thread lives.
    const QCoreApplication* app = QCoreApplication::instance();
    if (img.isNull() || (app && QThread::currentThread() != app->thread()))
        return;
    // Keeps at most six images and drops the one returned longest ago.
    if (livres.size() >= 6)
        livres.erase(livres.begin());
    livres.push_back(std::move(img));
}

int emUso() { return usados.load(); }
} // namespace poolImagens
