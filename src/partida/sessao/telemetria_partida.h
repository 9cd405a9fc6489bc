#pragma once
// The frame and network report a match screen sends when it closes.
#include "plataforma/json.h"

#include <QString>

#include <cstdint>
#include <string>

struct TelemetriaPartida {
    QString partidaId;
    bool online = false;
    std::string arena = "vale";
    std::int64_t duracaoS = 0;
    int quadros = 0;
    std::int64_t fpsMedio = 0;
    int lentos = 0;
    int travadas = 0;
    std::int64_t piorMs = 0;
    double buildMs = 0;
    double rasterMs = 0;
    int qualidadeIni = -1;
    int qualidadeFim = 1;
    bool automatico = false;
    int fpsAlvo = 0;
    Json intervalos = Json::object(); // the frame-interval summary
    Json rede = Json::object(); // the network summary

    // The body as the server takes it, in its usual key order.
    Json json() const;
};
