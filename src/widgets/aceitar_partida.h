#pragma once
// The match-found panel over the whole window: it counts the accept time down, shows who has
// accepted and answers through the queue. At most one is open in the process; it removes itself
// once the queue leaves the accept state, and Escape or the barrier never close it.
#include <QColor>
#include <QPointer>
#include <QWidget>

class BotaoTarvix;
class Fila;
class IconeTarvix;
class RotuloTarvix;
class QRectF;
class QPainter;

// Opens the panel when none is open and the queue is in its accept state; safe to call on every
// change of the queue. Once the panel is gone, a queue back at the front of the search shows its
// toast once (while `contexto` lives).
void mostrarAceitarPartida(QWidget* contexto, Fila& fila);
// Whether a panel is open now.
bool aceitarPartidaAberto();

// The countdown ring: the track and what is left of it, from the top, clockwise.
void pintarAnelContagem(QPainter& p, const QRectF& r, double fracao, const QColor& cor);

class PainelAceitarPartida : public QWidget {
public:
    explicit PainelAceitarPartida(Fila& fila, QWidget* pai = nullptr);
    ~PainelAceitarPartida() override;

    // Re-reads the queue and the clock into the persistent children.
    void atualizar();
    const QColor& corAnel() const { return corAnel_; }
    double fracao() const { return fracao_; }
    int segundos() const { return segundos_; }
    // Accepted count shown in green squares.
    int verdes() const;
    int quadrados() const;
    bool fechando() const { return fechando_; }

protected:
    void changeEvent(QEvent* e) override;

private:
    class Anel;
    class Quadrados;
    void aoMudarFila();
    // The fixed texts, in the language the panel shows in now.
    void traduzir();

    QPointer<Fila> fila_;
    bool fechando_ = false;
    QColor corAnel_;
    double fracao_ = 0;
    int segundos_ = 0;
    RotuloTarvix* titulo_;
    RotuloTarvix* modo_;
    Anel* anel_;
    RotuloTarvix* numero_;
    IconeTarvix* check_;
    Quadrados* quadrados_;
    RotuloTarvix* aguardando_;
    QWidget* botoes_;
    BotaoTarvix* recusar_;
    BotaoTarvix* aceitar_;
    RotuloTarvix* rodape_;
};
