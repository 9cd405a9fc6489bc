#pragma once
// A task raced against the clock in force: its value, or none when it gives none in time. The
// task goes on in the background; its late value is dropped.
#include "plataforma/conclusao.h"
#include "plataforma/relogio.h"

#include <qcoro/qcorotask.h>

#include <chrono>
#include <optional>
#include <utility>

namespace detalhe {
template <class T>
QCoro::Task<> vigiarComPrazo(QCoro::Task<T> t, Conclusao<std::optional<T>> c)
{
    try {
        T v = co_await std::move(t);
        c.concluir(std::move(v));
    } catch (...) {
        c.concluir(std::nullopt);
    }
}
} // namespace detalhe

// A failure of the task counts as no value.
template <class T>
QCoro::Task<std::optional<T>> comPrazo(QCoro::Task<T> t, std::chrono::milliseconds prazo)
{
    Conclusao<std::optional<T>> c;
    // Named: g++ 12 destroys temporaries built inside co_await twice.
    [[maybe_unused]] auto vigia = detalhe::vigiarComPrazo(std::move(t), c);
    if (!c.concluida()) {
        auto limite = Relogio::atual().depois(nullptr, prazo, [c]() mutable { c.concluir(std::nullopt); });
        auto espera = c.aguardar();
        co_await std::move(espera);
        limite.cancelar();
    }
    co_return c.valor();
}
