#pragma once
// The one way to run a task nobody awaits.
#include <qcoro/qcorotask.h>

#include <exception>
#include <utility>

namespace detalhe {
// Logs the failure of a task nobody awaits (category tarvix.tarefas): the exception's text only.
void registrarFalhaSolta(const std::exception_ptr& erro);
} // namespace detalhe

// Runs a task in the background. Its failure goes no further than the log, so a background
// refresh that fails never reaches the screen that started it.
template <class T>
void soltarTarefa(QCoro::Task<T> t)
{
    [[maybe_unused]] auto solta = [](QCoro::Task<T> t) -> QCoro::Task<> {
        try {
            co_await std::move(t);
        } catch (...) {
            detalhe::registrarFalhaSolta(std::current_exception());
        }
    }(std::move(t));
}
