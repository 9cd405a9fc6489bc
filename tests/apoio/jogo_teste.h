#pragma once
// A central state over its own API client, for suites that only need a snapshot to show.
#include "src/api.h"
#include "src/estado.h"

struct AcessoTesteJogo {
    static void definirEstado(Jogo& j, Json e) { j.estado_ = std::move(e); }
};

struct JogoDeTeste {
    Api api;
    Jogo jogo { nullptr, api };
    // Replaces the snapshot without announcing it.
    void definirEstado(Json e) { AcessoTesteJogo::definirEstado(jogo, std::move(e)); }
};
