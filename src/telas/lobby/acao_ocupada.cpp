/*
 * Runs one coroutine under a shared busy guard, reloads the party afterwards, and only then passes
 * on a failure it had kept aside.
 */
#include "src/telas/lobby/acao_ocupada.h"

#include "src/rede/api_erro.h"
#include "ui/kit/feedback.h"

#include <exception>
#include <optional>

QCoro::Task<bool> rodarOcupado(TravaOcupada trava, std::function<QCoro::Task<>()> acao, bool mostrarErroApi)
{
    std::optional<Ocupado::Posse> posse = trava.ocupado.tomar();
    if (!posse)
        co_return false;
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
    // The guard goes before the reload, so a failing reload cannot keep it held; `erro` waits
    // until the party has been read again.
    posse.reset();
    if (trava.tela) {
        auto t = trava.recarregar();
        co_await std::move(t);
    }
    if (erro)
        std::rethrow_exception(erro);
    co_return ok;
}
