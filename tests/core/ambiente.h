#pragma once
// What the core suites share: the API fixture, and reading a call's error.
#include "src/rede/api.h"
#include "tests/apoio/ambiente_api.h"
#include "tests/apoio/esperar.h"

#include <qcoro/qcorotask.h>

#include <gmock/gmock.h>

#include <functional>
#include <optional>

// The core suites' names for the shared API fixture.
using AmbienteApi = AmbienteApiTeste;
inline const QString& prefixoApi = prefixoApiTeste;

// The ApiErro a call ends with, or none when it succeeds.
template <class T = Json>
std::optional<ApiErro> erroDe(QCoro::Task<T> t)
{
    try {
        esperar(std::move(t));
    } catch (const ApiErro& e) {
        return e;
    }
    return std::nullopt;
}

inline Json lerJson(const char* texto) { return Json::parse(texto); }

// A verb run to its end; its reply is not looked at.
template <class T>
QCoro::Task<> soAcao(QCoro::Task<T> t)
{
    co_await std::move(t);
}
