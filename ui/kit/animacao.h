#pragma once
// Animated values on the window's one frame clock: a widget keeps the value, the ticker moves
// it. No animation owns a timer.
#include <QObject>
#include <QPointer>

#include <chrono>
#include <functional>

class Notificador;
class QWidget;
class TickerQuadros;

// The platform's "disable animations" setting. Linux has none, so it is off unless a test (or
// a future setting) turns it on; `avisoMovimento()` announces changes.
bool animacoesDesligadas();
void definirAnimacoesDesligadas(bool desligadas);
Notificador& avisoMovimento();

class Animacao : public QObject {
    Q_OBJECT
public:
    using us = std::chrono::microseconds;

    // `dono` gives the window whose ticker drives the value; the animation dies with it.
    Animacao(QWidget* dono, std::chrono::milliseconds duracao);
    ~Animacao() override;

    double valor() const { return valor_; }
    bool rodando() const { return inscricao_ != 0; }
    // Time since the current run started (zero when stopped).
    us decorrido() const { return decorrido_; }
    std::chrono::milliseconds duracao() const { return duracao_; }

    // One run from the current value to 1 (or back to 0), at the full run's speed.
    void avancar();
    void recuar();
    // From the current value, for ever: to 1 and again from 0, or to and fro.
    void repetir(bool vaiEVolta = false);
    // Stops where it is.
    void parar();
    // Jumps (stops a run).
    void definirValor(double v);

    // Called on every change of the value, and when a one-shot run ends (also when stopped).
    std::function<void(double)> aoMudar;
    std::function<void()> aoTerminar;

private:
    enum class Modo { Frente,
        Tras,
        Repete,
        VaiEVolta };
    void comecar(Modo modo);
    void quadro(us decorrido);

    QPointer<QWidget> dono_;
    QPointer<TickerQuadros> ticker_;
    std::chrono::milliseconds duracao_;
    double valor_ = 0;
    double inicio_ = 0;
    bool indoAFrente_ = true;
    Modo modo_ = Modo::Frente;
    int inscricao_ = 0;
    us decorrido_ { 0 };
};
