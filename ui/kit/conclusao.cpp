/*
 * Keeps a flag and the suspended coroutine handles in one shared state, which `aguardar` waits on
 * through a small awaiter and `concluir` empties.
 */
#include "ui/kit/conclusao.h"

#include <QTimer>

namespace {
class Aguarda {
public:
    explicit Aguarda(std::shared_ptr<Conclusao::Estado> e)
        : e_(std::move(e))
    {
    }
    bool await_ready() const noexcept { return e_->pronta; }
    void await_suspend(std::coroutine_handle<> h) { e_->esperando.push_back(h); }
    void await_resume() const noexcept { }

private:
    std::shared_ptr<Conclusao::Estado> e_;
};

// Made outside the coroutine: g++ 12 miscompiles brace-initialised temporaries in one.
Aguarda aguardaDe(const std::shared_ptr<Conclusao::Estado>& e) { return Aguarda(e); }
} // namespace

Conclusao::Conclusao()
    : estado_(std::make_shared<Estado>())
{
}

void Conclusao::concluir()
{
    if (estado_->pronta)
        return;
    estado_->pronta = true;
    // The flag is already set, so later awaits do not suspend; each handle in the list taken here
    // is scheduled for exactly one resume.
    auto esperando = std::move(estado_->esperando);
    for (auto h : esperando)
        QTimer::singleShot(0, [h] { h.resume(); });
}

bool Conclusao::concluida() const { return estado_->pronta; }

QCoro::Task<> Conclusao::aguardar() const
{
    auto espera = aguardaDe(estado_);
    co_await espera;
}
