#pragma once
// A grid whose tiles are at most a given width and a fixed height: as many columns as tiles of
// that width fit (at least one), the tiles stretched to share the row, filled row by row.
#include <QLayout>
#include <QList>

class GradeMaxima : public QLayout {
public:
    GradeMaxima(int larguraMaxima, int altura, int espaco, QWidget* pai = nullptr);
    ~GradeMaxima() override;

    // Columns for a row `largura` wide.
    static int colunas(int largura, int larguraMaxima, int espaco);
    // Where tile `i` of `n` goes in a box `largura` wide (from the top-left of the box).
    QRect celula(int i, int largura) const;

    void addItem(QLayoutItem* item) override;
    int count() const override;
    QLayoutItem* itemAt(int i) const override;
    QLayoutItem* takeAt(int i) override;
    Qt::Orientations expandingDirections() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int largura) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect& r) override;

private:
    QList<QLayoutItem*> itens_;
    int larguraMaxima_, altura_, espaco_;
};
