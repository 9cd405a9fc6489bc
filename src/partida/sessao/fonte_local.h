#pragma once
// A training match simulated in the client: steps the match 15 times a second and sends out the
// server's messages for slot 0; the player's messages go straight into the simulation.
#include "plataforma/relogio.h"
#include "src/partida/sessao/fonte_partida.h"

#include <QObject>

#include <cstdint>

namespace sim {
class Simulacao;
}

class FonteLocal : public QObject, public FontePartida {
    Q_OBJECT
public:
    // `simulacao` stays the caller's and must outlive the source. The opening "ola" and "fase"
    // go out on the next turn of the event loop.
    FonteLocal(sim::Simulacao& simulacao, Json roster, QObject* pai = nullptr);
    ~FonteLocal() override;

    sim::Simulacao& simulacao;
    const int slot = 0;
    const Json roster;
    bool pausado = false; // written by the match screen
    bool fechada = false;

    Fluxo<Json>& mensagens() override { return mensagens_; }
    Observavel<bool>& conectado() override { return conectado_; }
    // Everything but "ping" and "carga" is slot 0's input.
    void enviar(const Json& mensagem) override;
    QCoro::Task<> fechar() override;

private:
    void agendar();
    void tick();
    int timeDoJogador() const;

    Fluxo<Json> mensagens_;
    Observavel<bool> conectado_ { true };
    Temporizador timer_;
    std::int64_t inicioMs_ = 0;
    std::int64_t ticksRelogio_ = 0;
};
