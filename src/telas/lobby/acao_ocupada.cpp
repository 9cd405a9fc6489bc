#include "src/telas/lobby/acao_ocupada.h"

#include "src/rede/api_erro.h"
#include "ui/kit/feedback.h"

#include <exception>

QCoro::Task<bool> rodarOcupado(TravaOcupada trava, std::function<QCoro::Task<>()> acao, bool mostrarErroApi)
{
    trava.marcar(true);
    bool ok = false;
    std::exception_ptr erro;
    try {
        auto t = acao();
        co_await std::move(t);
        ok = true;
    } catch (const ApiErro&) {
        if (!mostrarErroApi)
            erro = std::current_exception();
        else if (trava.tela)
            mostrarErro(trava.tela, std::current_exception());
    } catch (...) {
        erro = std::current_exception();
    }
    if (trava.tela) {
        trava.marcar(false);
        auto t = trava.recarregar();
        co_await std::move(t);
    }
    if (erro)
        std::rethrow_exception(erro);
    co_return ok;
}
