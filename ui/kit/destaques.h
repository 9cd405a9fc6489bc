#pragma once
// Three small effects that draw the eye: a pulsing gold ring behind a child, one shine sweep
// over a panel, and gems flying to the currency counters. All honour the disable-animations
// setting and repaint only themselves.
#include "ui/tema/pintores.h"

#include <QPointF>
#include <QWidget>

#include <qcoro/qcorotask.h>

class Animacao;
class PainelTarvix;

class MarcoAtual : public QWidget {
    Q_OBJECT
public:
    explicit MarcoAtual(QWidget* filho, QWidget* pai = nullptr);
    double valor() const;
    bool pulsando() const;

protected:
    void paintEvent(QPaintEvent*) override;
    void showEvent(QShowEvent*) override;
    void hideEvent(QHideEvent*) override;

private:
    void atualizar();
    Animacao* a_;
};

class FaixaBrilho : public QWidget {
    Q_OBJECT
public:
    explicit FaixaBrilho(PainelTarvix* painel, QWidget* pai = nullptr);
    double valor() const;
    bool varrendo() const;

protected:
    void showEvent(QShowEvent*) override;

private:
    void atualizar();
    class Camada;
    Camada* camada_;
    Animacao* a_;
};

// Flies four gems from `origem` to the counters (global coordinates) over the window's root
// overlay; completes when they land, or at once with no targets or animations disabled. Taps
// pass through the flight.
QCoro::Task<> voarMoedas(QWidget* contexto, AlvosMoedas alvos, QPointF origem);
