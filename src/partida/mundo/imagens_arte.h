#pragma once
// Pictures of the match art cache for widgets and painters that draw them as they arrive: each
// path is asked for again only once the art cache has let it go; a null image stands in while it
// loads or when it is missing.
#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QString>

class QPainter;
class QWidget;

// The cached picture at `caminho`, or a null image while it loads (the owner repaints when it
// arrives) or when it is missing. An empty path is never loaded.
QImage imagemPainel(const QString& caminho, QWidget* dono);
// Loads `caminho` in the background and repaints `dono` (if still alive) once it arrived or failed.
void carregarERepintar(const QString& caminho, QWidget* dono);
// Draws `img` scaled to cover `r`, clipped to it; `alinhamento` in -1..1 on each axis.
void pintarCapa(QPainter& p, const QRectF& r, const QImage& img, QPointF alinhamento = {});
// The cached picture of an asset key, asking for it once when it is not there yet; a null
// image while it loads or when it cannot be read (the caller draws its fallback).
QImage imagemHud(const QString& caminho);
