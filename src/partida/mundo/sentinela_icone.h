#pragma once
// The river sentinel's type as an icon: the type's picture when the assets have it, else its
// glyph, one filled shape in the type's colour. Types: 0 brasa, 1 mare, 2 vendaval, 3 rocha,
// 4 ancia; any other value reads as 4.
#include <QColor>
#include <QPointF>
#include <QString>
#include <QWidget>

class QPainter;

QColor corTipoSentinela(int tipo);
// "assets/art/objetivos/icone_tipo_<name>.png".
QString caminhoIconeSentinela(int tipo);
// The glyph centred on `centro`, `escala` units from the centre to its outermost corners; the
// painter's state is left as it was.
void pintarTipoSentinela(QPainter& p, QPointF centro, int tipo, double escala);

class IconeSentinela : public QWidget {
    Q_OBJECT
public:
    IconeSentinela(int tipo, double tamanho, QWidget* pai = nullptr);
    int tipo() const { return tipo_; }
    void definirTipo(int tipo);
    QSize sizeHint() const override;
    // The picture, or the glyph when the picture cannot be had.
    static void pintar(QPainter& p, const QRectF& r, int tipo);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    int tipo_;
    double tamanho_;
};
