/*
 * Turns one line of text into a glyph path, records it once in an image at double size, and then
 * draws that image wherever it is needed. compor measures the text and builds the path, the caller
 * sets its brush, pen and shadow, gravar records it and paint shows it. gravar throws
 * ErroRasterizacao when the image would be too large or cannot be made, while paint draws nothing
 * for a null image or non-finite numbers.
 */
#include "src/partida/mundo/texto_rasterizado.h"

#include "src/partida/mundo/raster.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

QFont fonteMundo(double tamanho, int peso)
{
    QFont f;
    f.setFamilies({ QStringLiteral("Inter"), QStringLiteral("TarvixJapones"), QStringLiteral("DejaVu Sans") });
    // Clamping comes before rounding so the result fits an int and stays at 1 or more, as
    // setPixelSize requires; 13.5 becomes 14.
    f.setPixelSize(std::max(1, int(std::lround(std::clamp(tamanho, 1.0, 2000.0)))));
    f.setWeight(QFont::Weight(std::clamp(peso, 100, 900)));
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

TextoComposto TextoComposto::compor(const QString& texto, const QFont& fonte, std::optional<double> maxLargura)
{
    TextoComposto t;
    const QFontMetricsF m(fonte);
    QString linha = texto;
    linha.replace(QLatin1Char('\n'), QLatin1Char(' '));
    // An infinite or NaN limit counts as no limit. The width is measured after the cut, so it is
    // that of the shown text.
    if (maxLargura && std::isfinite(*maxLargura))
        linha = m.elidedText(linha, Qt::ElideRight, std::max(0.0, *maxLargura));
    t.largura = m.horizontalAdvance(linha);
    t.altura = m.height();
    // addText takes the baseline, so moving down by the ascent puts the top of the line at 0.
    t.glifos.addText(0, m.ascent(), fonte, linha);
    return t;
}

void TextoComposto::pintar(QPainter& p, QPointF em) const
{
    p.save();
    p.translate(em);
    p.setPen(traco);
    p.setBrush(preenchimento);
    p.drawPath(glifos);
    p.restore();
}

TextoRasterizado TextoRasterizado::gravar(const TextoComposto& principal, double margem, const TextoComposto* contorno)
{
    // Text 50 by 16 with a margin of 4 gives (50 + 8) * 2 = 116 by (16 + 8) * 2 = 48 pixels. The
    // limits are checked on the doubles, before the casts to int.
    const double lw = (principal.largura + 2 * margem) * 2, lh = (principal.altura + 2 * margem) * 2;
    if (!std::isfinite(lw) || !std::isfinite(lh) || lw < 0 || lh < 0 || lw > ladoMaximo || lh > ladoMaximo)
        throw ErroRasterizacao("text image too large");
    const int w = std::max(1, int(std::ceil(lw))), h = std::max(1, int(std::ceil(lh)));
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    if (img.isNull())
        throw ErroRasterizacao("text image not made");
    img.fill(Qt::transparent);
    if (principal.sombra) {
        // The shadow is the glyphs in black, shifted and blurred, under everything else.
        QImage s(w, h, QImage::Format_ARGB32_Premultiplied);
        s.fill(Qt::transparent);
        {
            // The inner block ends this painter before the blur works on the image's pixels.
            QPainter ps(&s);
            ps.setRenderHint(QPainter::Antialiasing);
            ps.scale(2, 2);
            TextoComposto sombra = principal;
            sombra.preenchimento = QColor(0, 0, 0);
            sombra.traco = Qt::NoPen;
            sombra.pintar(ps, QPointF(margem, margem + principal.sombra->first));
        }
        borrarImagem(s, principal.sombra->second); // the radius in text units is about the sigma in pixels
        QPainter pi(&img);
        pi.drawImage(0, 0, s);
    }
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(2, 2);
    // The outline goes under the main glyphs, which would otherwise be partly covered by it.
    if (contorno)
        contorno->pintar(p, QPointF(margem, margem));
    principal.pintar(p, QPointF(margem, margem));
    p.end();
    TextoRasterizado r;
    r.imagem = img;
    r.origem = QRectF(0, 0, w, h);
    // In text units, shifted by the margin so that the text itself, not its border, starts at the
    // paint position: the example above gives (-4, -4, 58, 24).
    r.destino = QRectF(-margem, -margem, w / 2.0, h / 2.0);
    r.largura = principal.largura;
    r.altura = principal.altura;
    return r;
}

void TextoRasterizado::paint(QPainter& p, QPointF d, double escala) const
{
    if (imagem.isNull() || !std::isfinite(escala) || !std::isfinite(d.x()) || !std::isfinite(d.y()))
        return;
    const QRectF alvo(d.x() + destino.left() * escala, d.y() + destino.top() * escala, destino.width() * escala,
        destino.height() * escala);
    // Shown at one pixel a text unit (the usual case): a half-size copy, made once, is blitted
    // on whole pixels instead of filtering the recorded image on every paint.
    const QTransform m = p.transform();
    if (m.type() <= QTransform::TxScale && std::abs(m.m11() * escala - 1) < 0.005 && std::abs(m.m22() * escala - 1) < 0.005
        && origem == QRectF(imagem.rect())) {
        // Made from the image once and not refreshed, so imagem must stay as it is after the first
        // paint at this scale. Odd sides round up: 117 becomes 59.
        if (metade_.isNull())
            metade_ = imagem.scaled((imagem.width() + 1) / 2, (imagem.height() + 1) / 2, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        const QPointF c = m.map(alvo.topLeft());
        p.save();
        // c is already in device pixels, so the transform must not be applied a second time.
        p.resetTransform();
        p.drawImage(QPoint(int(std::lround(c.x())), int(std::lround(c.y()))), metade_);
        p.restore();
        return;
    }
    const bool suave = p.testRenderHint(QPainter::SmoothPixmapTransform);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    p.drawImage(alvo, imagem, origem);
    p.setRenderHint(QPainter::SmoothPixmapTransform, suave);
}
