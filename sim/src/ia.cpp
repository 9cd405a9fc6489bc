#include "sim/src/ia.h"

namespace sim {

// Bots do not act yet: decisions, combat and shopping come with their own rules.
void pensarIa(Partida&, Heroi&) {}
void comprarIa(Partida&, Heroi&) {}

}  // namespace sim
