/*
 * Writes text into picture keys and replays a widget's stored picture, calling the painting
 * function again only when the key, size or pixel ratio changed or the picture cannot be stored.
 */
#include "src/partida/hud/figura_guardada.h"

#include <QPainter>
#include <QTransform>

#include <cmath>

void ChaveHud::somar(const QString& v)
{
    // The length goes first so that neighbouring texts stay apart: "ab", "c" and "a", "bc" give
    // different bytes.
    somar(int(v.size()));
    b_.append(reinterpret_cast<const char*>(v.constData()), v.size() * qsizetype(sizeof(QChar)));
}

void FiguraGuardada::pintar(QPainter& p, QSize tamanho, const ChaveHud& chave, const std::function<void(QPainter&)>& pintura)
{
    const QTransform m = p.deviceTransform();
    const double dpr = m.m11();
    const bool alinhado = m.type() <= QTransform::TxScale && dpr > 0 && dpr <= 4 && m.m22() == dpr && m.dx() == std::round(m.dx())
        && m.dy() == std::round(m.dy());
    const QSize lado = (QSizeF(tamanho) * dpr).toSize();
    // A piece 17 wide at ratio 1.5 would need 25.5 pixels, so it is painted directly.
    if (!alinhado || QSizeF(lado) != QSizeF(tamanho) * dpr || qint64(lado.width()) * lado.height() > 1024 * 1024) {
        imagem_ = QImage();
        pintura(p);
        return;
    }
    if (imagem_.isNull() || imagem_.size() != lado || imagem_.devicePixelRatio() != dpr || chave_ != chave.bytes()) {
        imagem_ = QImage(lado, QImage::Format_ARGB32_Premultiplied);
        if (imagem_.isNull()) {
            pintura(p);
            return;
        }
        imagem_.setDevicePixelRatio(dpr);
        imagem_.fill(Qt::transparent);
        QPainter c(&imagem_);
        pintura(c);
        chave_ = chave.bytes();
    }
    p.drawImage(QPointF(0, 0), imagem_);
}
