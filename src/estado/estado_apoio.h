#pragma once
// Small helpers of the central state's files.
#include "plataforma/conclusao.h"
#include "plataforma/json.h"
#include "plataforma/relogio.h"
#include "plataforma/tarefa_solta.h"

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

// A text as it is, a whole number as its digits, anything else empty.
inline QString textoOuInteiro(const Json& v)
{
    if (v.is_string())
        return qs(v.get<std::string>());
    if (v.is_number_integer())
        return QString::number(v.get<qint64>());
    return {};
}

// A JSON number truncated to an integer (clamped, never a cast of NaN or a huge double).
inline std::optional<qint64> inteiroTruncado(const Json& v)
{
    constexpr qint64 limite = 9'000'000'000'000'000'000;
    return json::truncadoDe(v, -limite, limite);
}

// A JSON number truncated to an int within plus or minus a million (slots, levels, teams); none
// outside that or when it is not a number.
inline std::optional<int> inteiroPequeno(const Json& v)
{
    const auto i = inteiroTruncado(v);
    if (!i || *i < -1'000'000 || *i > 1'000'000)
        return std::nullopt;
    return int(*i);
}

// The text under k when it is a JSON string (an empty one too); none otherwise.
inline std::optional<QString> textoSeHouver(const Json& m, std::string_view k)
{
    const Json& v = json::em(m, k);
    return v.is_string() ? std::optional<QString>(qs(v.get<std::string>())) : std::nullopt;
}

// The map under k, or null when it is not one (`json::mapa` gives an empty map instead).
inline Json mapaOuNulo(const Json& m, std::string_view k)
{
    const Json& v = json::em(m, k);
    return v.is_object() ? v : Json();
}

inline double entre01(std::optional<double> v, double padrao)
{
    if (!v || !std::isfinite(*v))
        return padrao;
    return std::clamp(*v, 0.0, 1.0);
}

// Runs a task in the background; its failure is only logged (background work reports nothing).
inline void soltar(QCoro::Task<> t) { soltarTarefa(std::move(t)); }

// Awaits `t` for `c`; its failure, which nobody awaits, goes to the log as a background task's.
inline QCoro::Task<> vigiar(QCoro::Task<> t, Conclusao<> c)
{
    try {
        co_await std::move(t);
    } catch (...) {
        detalhe::registrarFalhaSolta(std::current_exception());
    }
    c.concluir();
}
// Awaits `t` for at most `prazo` on the clock in force; `t` goes on in the background after that.
inline QCoro::Task<> noMaximo(QCoro::Task<> t, std::chrono::milliseconds prazo)
{
    Conclusao<> c;
    [[maybe_unused]] auto v = vigiar(std::move(t), c);
    if (c.concluida())
        co_return;
    auto limite = Relogio::atual().depois(nullptr, prazo, [c]() mutable { c.concluir(); });
    auto espera = c.aguardar();
    co_await std::move(espera);
    limite.cancelar();
}

} // namespace estadoApoio
