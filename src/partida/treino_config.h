#pragma once
// A training setup chosen in the training lobby. The queue only carries its server form.
#include "plataforma/json.h"

#include <QString>

struct TreinoConfig {
    QString arena = QStringLiteral("vale");
    QString modo = QStringLiteral("treino"); // "treino", or "captura" for the capture objective
    int porTime = 5;
    int dificuldade = 1;
    QString heroi;
    QString nome;
    bool bots = true;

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
