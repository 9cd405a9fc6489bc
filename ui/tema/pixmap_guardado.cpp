/*
 * Fetches a picture by key from QPixmapCache, renders it through the callback on a miss, and hands
 * it to desenharPorFaixas either way.
 */
#include "ui/tema/pixmap_guardado.h"

#include "ui/tema/pintores.h"

#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>

void desenharGuardado(QPainter& p, QPointF destino, const QString& chave, QSize tamanho, qreal razao,
    const std::function<void(QPainter&)>& pintar)
{
    QPixmap pm;
    // A hit is not checked against `tamanho` or `razao`, so the key must differ wherever those or
    // the look do.
    if (!QPixmapCache::find(chave, &pm)) {
        pm = QPixmap((QSizeF(tamanho) * razao).toSize());
        pm.setDevicePixelRatio(razao);
        pm.fill(Qt::transparent);
        QPainter q(&pm);
        pintar(q);
        q.end();
        QPixmapCache::insert(chave, pm);
    }
    desenharPorFaixas(p, destino, pm);
}
