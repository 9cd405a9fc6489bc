#pragma once
// A piece drawn the same way many times (a card layer, a fallback picture): drawn once into a
// pixmap kept in the process's pixmap cache, then blitted in bands.
#include <QPointF>
#include <QSize>
#include <QString>

#include <functional>

class QPainter;

// Draws into `p` at `destino` the picture kept under `chave`, of `tamanho` at `razao` device
// pixels a pixel; when the cache lacks it, `pintar` draws it first onto a transparent pixmap
// (in `tamanho`'s coordinates).
void desenharGuardado(QPainter& p, QPointF destino, const QString& chave, QSize tamanho, qreal razao,
    const std::function<void(QPainter&)>& pintar);
