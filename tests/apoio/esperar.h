#pragma once
// Awaiting coroutines from a test body, and waiting for I/O without timers.
#include <QCoreApplication>
#include <QDeadlineTimer>

#include <qcoro/qcorotask.h>

#include <exception>
#include <functional>
#include <optional>

namespace detalhe {
template <class T>
QCoro::Task<std::optional<T>> capturar(QCoro::Task<T> t, std::exception_ptr* erro)
{
    try {
        co_return co_await std::move(t);
    } catch (...) {
        *erro = std::current_exception();
    }
    co_return std::nullopt;
}
inline QCoro::Task<bool> capturarVazia(QCoro::Task<> t, std::exception_ptr* erro)
{
    try {
        co_await std::move(t);
    } catch (...) {
        *erro = std::current_exception();
    }
    co_return true;
}
} // namespace detalhe

// Keeps what `t` gives in `*r` once it ends, so a test can go on while the task waits.
template <class T>
QCoro::Task<> guardar(QCoro::Task<T> t, std::optional<T>* r)
{
    *r = co_await std::move(t);
}

// Runs a task to its end in a nested event loop and rethrows its exception (QCoro's own
// waitFor never returns when the task throws).
template <class T>
T esperar(QCoro::Task<T> t)
{
    std::exception_ptr erro;
    std::optional<T> r = QCoro::waitFor(detalhe::capturar(std::move(t), &erro));
    if (erro)
        std::rethrow_exception(erro);
    return std::move(*r);
}
inline void esperar(QCoro::Task<> t)
{
    std::exception_ptr erro;
    QCoro::waitFor(detalhe::capturarVazia(std::move(t), &erro));
    if (erro)
        std::rethrow_exception(erro);
}

// Runs the event loop until `cond` holds. It waits for I/O only: the manual clock never moves
// here, and the limit is a safety net, not a timer of the code under test: wide enough that two
// busy cores running the suites side by side never reach it on a passing test.
inline bool ate(const std::function<bool()>& cond, int limiteMs = 30000)
{
    QDeadlineTimer prazo(limiteMs);
    while (!cond() && !prazo.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 10);
    return cond();
}
