#pragma once
// A central state over its own API client, for suites that only need a snapshot to show.
#include "src/estado/estado.h"
#include "src/rede/api.h"
#include "src/servicos/loadouts.h"

struct AcessoTesteJogo {
    static void definirEstado(Jogo& j, Json e) { j.guardarEstado(std::move(e)); }
    static void definirConfirmarEmail(Jogo& j, bool v) { j.confirmarEmail_ = v; }
    static void definirLingua(Jogo& j, QString l) { j.lingua_ = std::move(l); }
    // A fresh loadouts store sending through `rede` (a fake account).
    static void definirRedeLoadouts(Jogo& j, std::unique_ptr<RedeLoadouts> rede) { j.loadouts_ = std::make_unique<Loadouts>(std::move(rede)); }
    // What the application's state signal delivers.
    static void mudarEstadoDoApp(Jogo& j, Qt::ApplicationState e) { j.aoMudarEstadoDoApp(e); }
    // A hand-off request from another device (as the pulse sends it), announced.
    static void definirTroca(Jogo& j, const Json& t)
    {
        j.trocaPendente_ = PedidoTroca::ler(t);
        j.notificar();
    }
};

struct JogoDeTeste {
    Api api;
    Jogo jogo { nullptr, api };
    // Replaces the snapshot without announcing it.
    void definirEstado(Json e) { AcessoTesteJogo::definirEstado(jogo, std::move(e)); }
    void definirTroca(Json t) { AcessoTesteJogo::definirTroca(jogo, std::move(t)); }
};
