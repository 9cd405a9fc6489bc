#pragma once
// What the core suites share: the fake API server, in-memory bridges and an Api pointed at them.
#include "plataforma/preferencias.h"
#include "src/api.h"
#include "tests/apoio/pontes_falsas.h"
#include "tests/apoio/servidor_http_falso.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <qcoro/qcorotask.h>

#include <gmock/gmock.h>

#include <functional>
#include <optional>

inline const QString prefixoApi = QStringLiteral("/tarvix/api/v1");

struct AmbienteApi {
    PreferenciasFalsas prefs;
    ChaveiroFalso chaveiro;
    ServidorHttpFalso srv;
    Api api;

    AmbienteApi()
    {
        Preferencias::instancia().esquecer();
        srv.definirPrefixo(prefixoApi);
        api.base = srv.base() + prefixoApi;
        api.dispositivo = QStringLiteral("txteste00001");
    }
    ~AmbienteApi() { Preferencias::instancia().esquecer(); }
};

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

// The ApiErro a call ends with, or none when it succeeds.
inline std::optional<ApiErro> erroDe(QCoro::Task<Json> t)
{
    try {
        esperar(std::move(t));
    } catch (const ApiErro& e) {
        return e;
    }
    return std::nullopt;
}

// Runs the event loop until `cond` holds. It waits for I/O only: the manual clock never moves
// here, and the limit is a safety net, not a timer of the code under test.
inline bool ate(const std::function<bool()>& cond, int limiteMs = 5000)
{
    QDeadlineTimer prazo(limiteMs);
    while (!cond() && !prazo.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 10);
    return cond();
}

inline Json lerJson(const char* texto) { return Json::parse(texto); }
