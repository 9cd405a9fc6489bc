#pragma once
// Two emblems drawn from vector geometry on a fixed design grid, sharp at every size: the icon of
// a hero role (its art when present) and the game's logo mark.
#include "sim/src/dados/herois.h"

#include <QColor>
#include <QWidget>

#include <optional>

class QPainter;

// The colour of a role.
QColor corPapel(sim::Papel papel);
// The role glyph on a 24 x 24 grid scaled by the box width on both axes; no role: four squares.
void pintarPapel(QPainter& p, const QRectF& r, std::optional<sim::Papel> papel, const QColor& cor);
// The logo glyph on a 40 x 40 grid, each axis scaled by its own side.
void pintarGlifoMarca(QPainter& p, const QRectF& r);

class IconePapel : public QWidget {
public:
    IconePapel(std::optional<sim::Papel> papel, double tamanho, QColor cor, QWidget* pai = nullptr);
    // "assets/art/ui/papel/papel_<role>.webp"
    static QString caminho(sim::Papel papel);
    // Whether the painted glyph shows (no role, or no art for it).
    bool pintado() const { return !arte_; }
    void definirCor(const QColor& cor);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;

private:
    std::optional<sim::Papel> papel_;
    double tamanho_;
    QColor cor_;
    QWidget* arte_ = nullptr;
};

// The logo mark: the glyph and, with `mostrarNome`, the product word beside it.
class MarcaVerudadudezu : public QWidget {
public:
    MarcaVerudadudezu(double tamanho, bool mostrarNome, QWidget* pai = nullptr);
};
