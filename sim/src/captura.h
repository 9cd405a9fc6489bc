#pragma once
// Capture mode: three shrines across the middle of the map. A team that holds a shrine
// uncontested scores one point a second; taking a shrine means driving its control all
// the way to the own end.

#include <array>
#include <string>
#include <vector>

#include "sim/src/json_fwd.h"
#include "sim/src/primitivas.h"

namespace sim {

class Heroi;
class Resumo;

struct Santuario {
  std::string id;
  V2 pos;
  int dono = -1;           // owning team, -1 for none
  double controle = 0;     // -1: team 0 holds it fully .. +1: team 1 holds it fully
  bool disputado = false;  // heroes of both teams stand on it
};

class Captura {
 public:
  // Living heroes at most this far from a shrine's centre stand on it.
  static constexpr double raio = 230;

  Captura();

  // One tick over the match's heroes.
  void passo(const std::vector<Heroi*>& herois);
  // The state sent inside snapshots under "captura".
  Json paraJson(double alvo, double tempoMax) const;
  void resumir(Resumo& r) const;

  std::array<Santuario, 3> santuarios;
  std::array<double, 2> pontos{0.0, 0.0};
};

}  // namespace sim
