#pragma once
// The one completion coroutines await, and the one "later turn of the event loop".
//
// `Conclusao<T>` completes once (a second `concluir` does nothing) and resumes every awaiter;
// awaiting after it completed goes on at once. Copies share one state, which outlives its owner,
// so an awaiter never dangles. Awaiters resume on a later turn of the event loop by default
// (never inside the completer's own bookkeeping), or at once where strict order matters.
#include <qcoro/qcorotask.h>

#include <coroutine>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace detalhe {
// Resumes `h` on a later turn of the event loop.
void retomarDepois(std::coroutine_handle<> h);
} // namespace detalhe

// `co_await` it to give the event loop one turn (not a wait: a zero-time turn). Keep it in a
// named local (g++ 12 and temporaries in co_await).
struct ProximaVolta {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) const { detalhe::retomarDepois(h); }
    void await_resume() const noexcept { }
};

enum class Retomada { depois,
    agora };

template <class T = void>
class Conclusao {
    using Valor = std::conditional_t<std::is_void_v<T>, std::monostate, T>;
    struct Estado {
        Retomada retomada;
        std::optional<Valor> valor;
        std::vector<std::coroutine_handle<>> esperando;
    };

public:
    explicit Conclusao(Retomada r = Retomada::depois)
        : e_(std::make_shared<Estado>(Estado { r, std::nullopt, {} }))
    {
    }

    // Completes with a value (none for Conclusao<>); false when it had completed already.
    template <class... V>
    bool concluir(V&&... valor)
    {
        if (e_->valor)
            return false;
        e_->valor.emplace(std::forward<V>(valor)...);
        auto esperando = std::exchange(e_->esperando, {});
        for (auto h : esperando) {
            if (e_->retomada == Retomada::agora)
                h.resume();
            else
                detalhe::retomarDepois(h);
        }
        return true;
    }

    bool concluida() const { return e_->valor.has_value(); }
    // The value it completed with, or the default one before.
    Valor valor() const { return e_->valor.value_or(Valor {}); }

    struct Aguardo {
        std::shared_ptr<Estado> e;
        bool await_ready() const noexcept { return e->valor.has_value(); }
        void await_suspend(std::coroutine_handle<> h) { e->esperando.push_back(h); }
        T await_resume() const
        {
            if constexpr (!std::is_void_v<T>)
                return *e->valor;
        }
    };
    Aguardo operator co_await() const { return Aguardo { e_ }; }

    // The same as a task (it holds the state until it resumes).
    QCoro::Task<T> aguardar() const
    {
        Aguardo espera = operator co_await();
        if constexpr (std::is_void_v<T>)
            co_await espera;
        else
            co_return co_await espera;
    }

private:
    std::shared_ptr<Estado> e_;
};
