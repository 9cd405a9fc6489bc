// Built with the match client until the content packs have a module of their own.
#include "src/pacotes/conteudo_baixavel.h"

namespace {
// Not owned: definirInstancia stores the pointer as given, and null brings the built-in instance
// back.
ConteudoBaixavel* instalada = nullptr;
} // namespace

ConteudoBaixavel& ConteudoBaixavel::instancia()
{
    // Constructed on the first call even when another instance is installed.
    static ConteudoTarvix app;
    return instalada ? *instalada : app;
}

void ConteudoBaixavel::definirInstancia(ConteudoBaixavel* c) { instalada = c; }

void ConteudoBaixavel::pausar()
{
    if (fase_ != FaseDoConteudo::naFila && fase_ != FaseDoConteudo::baixando && fase_ != FaseDoConteudo::conferindo)
        fase_ = FaseDoConteudo::pausado;
}

QCoro::Task<> ConteudoBaixavel::retomar()
{
    if (fase_ == FaseDoConteudo::pausado)
        fase_ = FaseDoConteudo::ocioso;
    co_return;
}

QCoro::Task<> ConteudoTarvix::suspenderParaPartida()
{
    ++suspensoes_;
    co_return;
}

QCoro::Task<> ConteudoTarvix::liberarAposPartida()
{
    if (suspensoes_ > 0)
        --suspensoes_;
    // With two suspensions, the first release leaves one and resumes nothing; the second reaches
    // zero and resumes unless the user paused.
    if (suspensoes_ == 0 && !pausadoPeloUsuario_) {
        auto t = retomar();
        co_await std::move(t);
    }
}
