#pragma once
// The local training room as the training route keeps and edits it. Hero select and the local
// match source take rooms shaped like the server's; `paraJson` is the one place that shape is made.
#include "plataforma/json.h"
#include "src/partida/sessao/sala_partida.h"

#include <QString>

#include <optional>
#include <string>
#include <vector>

struct SalaTreino {
    QString arena;
    int ateMs = 60'000; // the pick's countdown
    std::vector<std::string> heroisPermitidos;
    std::vector<std::string> ressonancias;
    std::vector<JogadorSala> roster; // the player first, then the bots
    std::optional<QString> tema; // drawn at the start

    // The player's entry; the room is built with it.
    JogadorSala& jogador() { return roster.front(); }
    const JogadorSala& jogador() const { return roster.front(); }

    // The room as an online one: `JogadorSala::lerLista` of its "roster" gives `roster` back.
    Json paraJson() const;
    // Its "roster" alone.
    Json rosterJson() const;
    // A roster entry with the keys the training room sets.
    static Json entrada(const JogadorSala& j);
};
