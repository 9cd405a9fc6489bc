#pragma once
// What the core suites share: the fake API server, in-memory bridges and an Api pointed at them.
#include "plataforma/preferencias.h"
#include "src/api.h"
#include "tests/apoio/pontes_falsas.h"
#include "tests/apoio/esperar.h"
#include "tests/apoio/servidor_http_falso.h"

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

inline Json lerJson(const char* texto) { return Json::parse(texto); }
