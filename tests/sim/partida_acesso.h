#pragma once
// Tests build their scenes by writing a match's state by hand; the rules never let code
// outside the simulation do that.

#include "sim/src/partida.h"
#include "tests/sim/partida_acesso.h"

namespace sim {

struct AcessoTestePartida {
  static EstadoPartida& de(Partida& p) { return p; }
};

inline EstadoPartida& est(Partida& p) { return AcessoTestePartida::de(p); }
inline const EstadoPartida& est(const Partida& p) { return p.estado(); }

}  // namespace sim
