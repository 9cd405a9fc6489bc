#pragma once
// A training setup chosen in the training lobby or the match room. The local route plays it
// against bots; the queue carries its server form for an online laboratory match.
#include "plataforma/json.h"
#include "sim/src/balanceamento.h"

#include <QString>

struct TreinoConfig {
    QString arena = QStringLiteral("vale");
    QString modo = QStringLiteral("treino"); // "treino", or "captura" for the capture objective
    int porTime = 5;
    int dificuldade = 1; // given to every bot
    QString heroi;
    QString nome; // may be empty
    bool bots = true;
    sim::Balanceamento balanceamento; // the balance data of a local match

    // The "treino" member of a queue entry.
    Json paraServidor() const
    {
        Json j = Json::object();
        j["arena"] = ss(arena);
        j["objetivo"] = modo == QLatin1String("captura") ? "captura" : "nucleo";
        j["por_time"] = porTime;
        j["dificuldade"] = dificuldade;
        j["heroi"] = ss(heroi);
        j["laboratorio"] = true;
        if (!bots)
            j["bots"] = false;
        return j;
    }
};
