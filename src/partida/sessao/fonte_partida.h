#pragma once
// What the match screen and the client state talk to, wherever the match comes from: the
// server's messages as a stream, whether it is connected, and the player's messages.
#include "plataforma/fluxo.h"
#include "plataforma/json.h"
#include "plataforma/notificador.h"

#include <qcoro/qcorotask.h>

class FontePartida {
public:
    virtual ~FontePartida() = default;

    // Every message of the match, in order.
    virtual Fluxo<Json>& mensagens() = 0;
    virtual Observavel<bool>& conectado() = 0;
    // One player message; what happens to it depends on the source.
    virtual void enviar(const Json& mensagem) = 0;
    // Stops the source for good: nothing is emitted afterwards.
    virtual QCoro::Task<> fechar() = 0;
};
