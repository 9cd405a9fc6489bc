#pragma once
// The living portrait: one face of the hero's expression sheet, or the hero's icon while the
// sheet is not in the match art cache. The view never loads the sheet itself.
#include <QImage>
#include <QRectF>
#include <QString>

class QPainter;

struct RetratoVivo {
    QString heroi;
    int expressao = 0;
    int skin = 0;

    // The source square of face `indice` (clamped to 0..5) on a sheet of `largura` pixels with
    // three square cells a row.
    static QRectF celula(double largura, int indice);
    void pintar(QPainter& p, const QRectF& r) const;
    // Whether the sheet is in the cache (else the icon shows).
    bool temFolha() const;
};
