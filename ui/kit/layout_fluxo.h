#pragma once
// A layout that places its items left to right and wraps them onto further lines; each line
// is aligned left, centred or right.
#include <QLayout>
#include <QList>

class LayoutFluxo : public QLayout {
public:
    LayoutFluxo(int espacoH, int espacoV, Qt::Alignment alinhamento = Qt::AlignLeft, QWidget* pai = nullptr);
    ~LayoutFluxo() override;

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
    int arrumar(const QRect& r, bool aplicar) const;
    QList<QLayoutItem*> itens_;
    int espacoH_, espacoV_;
    Qt::Alignment alinhamento_;
};
