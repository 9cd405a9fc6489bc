#pragma once
// The API fixture: the fake API server, in-memory bridges and an `Api` pointed at the server.
// Header only: the suites that use it link the app's core themselves.
#include "plataforma/preferencias.h"
#include "src/rede/api.h"
#include "tests/apoio/pontes_falsas.h"
#include "tests/apoio/servidor_http_falso.h"

inline const QString prefixoApiTeste = QStringLiteral("/tarvix/api/v1");

struct AmbienteApiTeste {
    PreferenciasFalsas prefs;
    ChaveiroFalso chaveiro;
    ServidorHttpFalso srv;
    Api api;

    AmbienteApiTeste()
    {
        Preferencias::instancia().esquecer();
        srv.definirPrefixo(prefixoApiTeste);
        api.definirBase(srv.base() + prefixoApiTeste);
        api.definirDispositivo(QStringLiteral("txteste00001"));
    }
    ~AmbienteApiTeste() { Preferencias::instancia().esquecer(); }
};
