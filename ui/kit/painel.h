#pragma once
// The chamfered panel: the kit's container, a content widget inside a padding over the panel
// painter (fill, sheen, shade band, border, top light).
#include "ui/tema/estilos.h"

#include <QMarginsF>
#include <QWidget>

class PainelTarvix : public QWidget {
    Q_OBJECT
public:
    PainelTarvix(QWidget* filho, QMarginsF padding, EstiloPainel estilo = {}, QWidget* pai = nullptr);

    QWidget* filho() const { return filho_; }
    const EstiloPainel& estilo() const { return estilo_; }
    // Repaints only when something changed.
    void definirEstilo(const EstiloPainel& e);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QWidget* filho_;
    EstiloPainel estilo_;
};
