#pragma once
// A finished simulated match as the game API serves its result: the result map the client
// reads, seen from one slot, and the scripted wait before it is ready.
#include "plataforma/json.h"

#include <QString>

class ServidorHttpFalso;

// The client's result map of a simulated match's result object, for the player in `euSlot`.
Json resultadoDoCliente(const Json& resultadoSim, int euSlot, const QString& modo = QStringLiteral("treino"),
    const QString& arena = QStringLiteral("vale"));
// GET "/partidas/<id>/resultado" answers "pendente" `pendentes` times, then "pronto" with the map.
void servirResultado(ServidorHttpFalso& srv, const QString& partidaId, const Json& resultado, int pendentes = 2);
