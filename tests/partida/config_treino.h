#pragma once
// A training match on "vale" where every hero is aegis and the player holds slot 0: the
// match the pictures and the frame benchmark play.
#include "sim/src/config_partida.h"

#include <cstdint>
#include <initializer_list>
#include <string>

inline sim::ConfigPartida configTreinoAegis(std::int64_t seed, std::initializer_list<int> vagas)
{
    sim::ConfigPartida c;
    c.arena = sim::arenaVale();
    c.modo = "classica";
    c.treino = true;
    c.regras_200 = true;
    c.arvore_itens = true;
    c.seed = seed;
    for (int s : vagas) {
        sim::JogadorCfg j;
        j.slot = s;
        j.time = s < 5 ? 0 : 1;
        j.nome = "J" + std::to_string(s);
        j.heroi = "aegis";
        j.bot = s != 0;
        c.jogadores.push_back(j);
    }
    return c;
}
