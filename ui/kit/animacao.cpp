/*
 * Moves a number towards 0 or 1, or round between them, on the frame ticker of the owner's window.
 * Each start stops the run before it, notes the current value and subscribes quadro, which works
 * the value out afresh from the elapsed time, so late frames add no drift. Stopping keeps the
 * value, and the next run carries on from there.
 */
#include "ui/kit/animacao.h"

#include "plataforma/notificador.h"
#include "plataforma/ticker.h"

#include <QWidget>

#include <algorithm>
#include <cmath>

namespace {
bool semAnimacao = false;
}

bool animacoesDesligadas() { return semAnimacao; }

void definirAnimacoesDesligadas(bool desligadas)
{
    if (semAnimacao == desligadas)
        return;
    semAnimacao = desligadas;
    avisoMovimento().notificar();
}

Notificador& avisoMovimento()
{
    static Notificador n;
    return n;
}

Animacao::Animacao(QWidget* dono, std::chrono::milliseconds duracao)
    : QObject(dono)
    , dono_(dono)
    , duracao_(duracao)
{
}

Animacao::~Animacao() { parar(); }

void Animacao::avancar() { comecar(Modo::Frente); }
void Animacao::recuar() { comecar(Modo::Tras); }
void Animacao::repetir(bool vaiEVolta) { comecar(vaiEVolta ? Modo::VaiEVolta : Modo::Repete); }

void Animacao::parar()
{
    if (!inscricao_)
        return;
    // The ticker may be gone before this object; the QPointer is then null and only the local
    // state is cleared.
    if (ticker_)
        ticker_->cancelar(inscricao_);
    inscricao_ = 0;
    decorrido_ = us(0);
}

void Animacao::definirValor(double v)
{
    parar();
    if (v == valor_)
        return;
    valor_ = v;
    if (aoMudar)
        aoMudar(valor_);
}

void Animacao::comecar(Modo modo)
{
    parar();
    if (!dono_)
        return;
    modo_ = modo;
    inicio_ = valor_;
    indoAFrente_ = modo != Modo::Tras;
    // Already at the end: aoTerminar still runs, at once and without a subscription.
    if ((modo == Modo::Frente && valor_ >= 1) || (modo == Modo::Tras && valor_ <= 0)) {
        if (aoTerminar)
            aoTerminar();
        return;
    }
    decorrido_ = us(0);
    ticker_ = TickerQuadros::de(dono_);
    inscricao_ = ticker_->inscrever(this, [this](us d) { quadro(d); });
}

void Animacao::quadro(us decorrido)
{
    decorrido_ = decorrido;
    // Share of a full run: 50000 us of a 200 ms duration gives 0.25. A zero duration gives 1, so a
    // one-shot run ends on its first frame.
    const double passo = duracao_.count() > 0 ? double(decorrido.count()) / (double(duracao_.count()) * 1000.0) : 1.0;
    bool terminou = false;
    double v = valor_;
    switch (modo_) {
    case Modo::Frente:
        v = std::min(1.0, inicio_ + passo);
        terminou = v >= 1;
        break;
    case Modo::Tras:
        v = std::max(0.0, inicio_ - passo);
        terminou = v <= 0;
        break;
    case Modo::Repete: {
        const double x = inicio_ + passo;
        v = x - std::floor(x);
        break;
    }
    case Modo::VaiEVolta: {
        // 0 -> 1 -> 0 over two durations, starting from the current value going forwards.
        const double x = std::fmod(inicio_ + passo, 2.0);
        v = x <= 1 ? x : 2 - x;
        indoAFrente_ = x <= 1;
        break;
    }
    }
    const bool mudou = v != valor_;
    valor_ = v;
    // Stopped before the callbacks, so that either may start a new run without it being cancelled
    // here.
    if (terminou) {
        parar();
    }
    if (mudou && aoMudar)
        aoMudar(valor_);
    if (terminou && aoTerminar)
        aoTerminar();
}

#include "moc_animacao.cpp"
