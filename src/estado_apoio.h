#pragma once
// Small helpers of the central state's files.
#include "plataforma/json.h"
#include "plataforma/relogio.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <qcoro/qcorotask.h>

#include <algorithm>
#include <cmath>
#include <coroutine>
#include <memory>
#include <optional>

namespace estadoApoio {

inline const QString chaveBalanceamentoTreino = QStringLiteral("tx_balanceamento_treino");

// A JSON value's text form: a text as it is, null as empty, anything else as JSON.
inline QString textoDe(const Json& v)
{
    if (v.is_string())
        return qs(v.get<std::string>());
    if (v.is_null())
        return {};
    return qs(v.dump());
}

// A JSON number truncated to an integer (clamped, never a cast of NaN or a huge double).
inline std::optional<qint64> inteiroTruncado(const Json& v)
{
    if (v.is_number_integer())
        return v.is_number_unsigned() ? qint64(std::min<std::uint64_t>(v.get<std::uint64_t>(), 9'000'000'000'000'000'000ULL))
                                      : v.get<qint64>();
    if (v.is_number_float()) {
        const double d = v.get<double>();
        if (!std::isfinite(d))
            return std::nullopt;
        return qint64(std::clamp(std::trunc(d), -9.0e18, 9.0e18));
    }
    return std::nullopt;
}

inline double entre01(std::optional<double> v, double padrao)
{
    if (!v || !std::isfinite(*v))
        return padrao;
    return std::clamp(*v, 0.0, 1.0);
}

// Runs a task in the background; its failure is dropped (background work reports nothing).
inline QCoro::Task<> engolir(QCoro::Task<> t)
{
    try {
        co_await std::move(t);
    } catch (...) {
    }
}
inline void soltar(QCoro::Task<> t) { [[maybe_unused]] auto solta = engolir(std::move(t)); }

// Awaits `t` for at most `prazo` on the clock in force; `t` goes on in the background after that.
struct Corrida {
    bool feito = false;
    std::coroutine_handle<> espera;
    void concluir()
    {
        if (feito)
            return;
        feito = true;
        if (auto h = std::exchange(espera, {}))
            QTimer::singleShot(0, [h] { h.resume(); });
    }
};
struct AguardarCorrida {
    std::shared_ptr<Corrida> c;
    bool await_ready() const noexcept { return c->feito; }
    void await_suspend(std::coroutine_handle<> h) { c->espera = h; }
    void await_resume() const noexcept { }
};
inline QCoro::Task<> vigiar(QCoro::Task<> t, std::shared_ptr<Corrida> c)
{
    try {
        co_await std::move(t);
    } catch (...) {
    }
    c->concluir();
}
inline QCoro::Task<> noMaximo(QCoro::Task<> t, std::chrono::milliseconds prazo)
{
    auto c = std::make_shared<Corrida>();
    [[maybe_unused]] auto v = vigiar(std::move(t), c);
    if (c->feito)
        co_return;
    auto limite = Relogio::atual().depois(nullptr, prazo, [c] { c->concluir(); });
    co_await AguardarCorrida { c };
    limite.cancelar();
}

} // namespace estadoApoio
