#pragma once
// What the raster engine lacks for the match world: a display list that replays with any
// transform, blurred shapes recorded as pre-blurred images, opacity and blend layers on pooled
// premultiplied images, modulate tints, and rendering on worker threads.
#include <QColor>
#include <QImage>
#include <QPainter>
#include <QRectF>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <vector>

class QPainterPath;

// Recorded drawing commands. Immutable once recorded, so one list may be replayed by several
// threads at once: commands hold only implicitly shared values (paths, brushes, images).
class ListaDesenho {
public:
    using Comando = std::function<void(QPainter&)>;

    void reproduzir(QPainter& p) const;
    std::size_t tamanho() const { return comandos_.size(); }

private:
    friend class Gravador;
    std::vector<Comando> comandos_;
};
using DesenhoPtr = std::shared_ptr<const ListaDesenho>;

// A recorder. World units in, world units out; the replaying painter carries the transform.
class Gravador {
public:
    Gravador();

    void comando(ListaDesenho::Comando c);
    void preencher(const QPainterPath& forma, const QBrush& pincel, double opacidade = 1.0);
    void tracar(const QPainterPath& forma, const QPen& caneta, double opacidade = 1.0);
    void disco(QPointF c, double raio, const QBrush& pincel, double opacidade = 1.0);
    void imagem(const QRectF& destino, const QImage& img, double opacidade = 1.0, bool suave = true,
        const QRectF& origem = {});
    // The shape drawn by `desenhar` (world units, inside `limites`) blurred with a gaussian of
    // `sigma` world units, recorded as one image. `interno` keeps the blur inside the shape only
    // (the blurred coverage multiplied by the shape's own).
    void borrado(const QRectF& limites, double sigma, const std::function<void(QPainter&)>& desenhar,
        bool interno = false);
    // A layer over `limites` composited with `modo` at `opacidade` when it closes.
    void camada(const QRectF& limites, double opacidade, QPainter::CompositionMode modo,
        const std::function<void(Gravador&)>& conteudo);

    DesenhoPtr terminar();

private:
    std::shared_ptr<ListaDesenho> lista_;
};

// Replays `lista` into an offscreen layer over `limites` (world units under p's transform) and
// composites it.
void pintarCamada(QPainter& p, const QRectF& limites, double opacidade, QPainter::CompositionMode modo,
    const ListaDesenho& lista);

// `fonte` of `img` drawn untransformed at `destino`, or `r` filled with `cor`, in bands of rows
// short enough that the raster engine keeps each band on the painting thread: it hands taller
// fills to its thread pool, and on a busy machine waking the pool costs more than the copy.
void desenharEmFaixas(QPainter& p, QPoint destino, const QImage& img, const QRect& fonte);
void preencherEmFaixas(QPainter& p, const QRect& r, const QColor& cor);
// The runs of `lado` x `lado` tiles of `img` holding any pixel not fully transparent, band by
// band, into `partes`: all that blending `img` over something has to touch.
void trechosOcupados(const QImage& img, int lado, std::vector<QRect>& partes);
// Parts one right above another over the same columns merged into one, so fewer draws cover them.
void juntarColunas(std::vector<QRect>& partes);

// The world rectangle the painter's device shows (everything when the transform cannot be inverted),
// so commands with thousands of shapes can skip those off the target.
QRectF areaVisivel(const QPainter& p);

// Gaussian blur (three box passes) of a premultiplied image, in place.
void borrarImagem(QImage& img, double sigmaPx);
// Every pixel multiplied by `cor` (its alpha included): the modulate colour filter. Cached.
QImage tingir(const QImage& img, QColor cor);

// The list over world rectangle `r` at `escala` pixels a unit: ceil(w·s) × ceil(h·s) pixels,
// premultiplied; a null image for an empty size or one over 16384 px a side.
QImage rasterizar(const ListaDesenho& lista, const QRectF& r, double escala);
// The same on a worker thread; completes on the caller's event loop.
QCoro::Task<QImage> rasterizarAsync(DesenhoPtr lista, QRectF r, double escala);

// Pooled premultiplied images of one size, per thread, for layers.
namespace poolImagens {
QImage tomar(QSize tamanho);
void devolver(QImage img);
int emUso();
} // namespace poolImagens
