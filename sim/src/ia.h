#pragma once
// The simulation's bots: they think inside the tick for bot heroes and heroes on
// autopilot, through the same fields and operations that players' inputs reach, and
// draw random numbers only from the match's generator.

#include <string>

namespace sim {

class Partida;
class Heroi;

// A bot's state, one per hero, kept for the whole match.
struct Mente {
  std::string rota;
  double reacao = 0;
  double erroMira = 0;
  double agressividade = 0;
  double limiarFuga = 0;
  double proximoPensar = 0;
  bool fugindo = false;
};

// A team's shared objective, recomputed at most once a second by its bots' thinks.
struct TimeIa {
  double atualizadoEm = -1;
  std::string objetivo;
};

// One think of a living bot or autopilot hero.
void pensarIa(Partida& p, Heroi& h);
// Shopping of a dead bot or autopilot hero just before it respawns.
void comprarIa(Partida& p, Heroi& h);

}  // namespace sim
