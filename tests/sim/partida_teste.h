#pragma once
// Small hand-built matches for the message and replay suites.

#include <string>
#include <utility>
#include <vector>

#include "sim/src/config_partida.h"
#include "sim/src/partida.h"
#include "tests/sim/partida_acesso.h"

namespace sim::teste {

inline JogadorCfg jogador(int slot, int time, std::string heroi = "aegis", bool bot = false) {
  JogadorCfg j;
  j.slot = slot;
  j.time = time;
  j.heroi = std::move(heroi);
  j.bot = bot;
  j.nome = "J" + std::to_string(slot);
  return j;
}

// Vale, two against two: slots 0 and 1 on team 0, 5 and 6 on team 1.
inline ConfigPartida config2v2(std::string modo = "classica") {
  ConfigPartida c;
  c.arena = arenaVale();
  c.jogadores = {jogador(0, 0), jogador(1, 0), jogador(5, 1), jogador(6, 1)};
  c.modo = std::move(modo);
  c.seed = 5;
  return c;
}

// The match clock after n ticks, summed the way the tick sums it.
inline double tempoApos(int n) {
  double t = 0;
  for (int i = 0; i < n; ++i) t += 1.0 / 15.0;
  return t;
}

// Puts the match clock at n ticks without running them.
inline void relogio(Partida& p, int n) {
  est(p).tick = n;
  est(p).tempo = tempoApos(n);
}

}  // namespace sim::teste
