#pragma once
// A text laid out once, recorded with its outline or shadow into an image at two pixels per
// text unit, and afterwards drawn as that one image.
#include <QBrush>
#include <QColor>
#include <QImage>
#include <QPainterPath>
#include <QPen>
#include <QRectF>
#include <QString>

#include <optional>
#include <stdexcept>

class QFont;
class QPainter;

// Recording a text failed (the image would be too large or could not be made).
class ErroRasterizacao : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One laid-out line: glyph outlines with the top-left at (0, 0), and how they are painted.
struct TextoComposto {
    QPainterPath glifos;
    double largura = 0;
    double altura = 0;
    QBrush preenchimento = Qt::NoBrush;
    QPen traco = Qt::NoPen;
    // A blurred shadow under the glyphs: offset down and blur radius, in text units.
    std::optional<std::pair<double, double>> sombra;

    // `maxLargura` cuts the text with "…" to fit.
    static TextoComposto compor(const QString& texto, const QFont& fonte, std::optional<double> maxLargura = {});
    void pintar(QPainter& p, QPointF em) const;
};

class TextoRasterizado {
public:
    // Sides above this many pixels are refused.
    static inline int ladoMaximo = 4096;

    static TextoRasterizado gravar(const TextoComposto& principal, double margem, const TextoComposto* contorno = nullptr);
    void paint(QPainter& p, QPointF deslocamento, double escala = 1.0) const;

    QImage imagem;
    QRectF origem;
    QRectF destino;
    double largura = 0;
    double altura = 0;

private:
    // The image at one pixel a text unit, made on the first paint at that scale and then blitted.
    mutable QImage metade_;
};

// The world texts' face: "Inter", then the Japanese fallback, at a pixel size and weight.
QFont fonteMundo(double tamanho, int peso);
