// Operations of the inputs whose rules are not built yet: shopping, the flask, the
// tactical benefits and the training lab. Each does nothing for now and is filled here,
// in place, when its rules arrive.

#include "sim/src/partida.h"

namespace sim {

void Partida::comprar(Heroi&, const std::string&) {}
void Partida::vender(Heroi&, int) {}
void Partida::usarFrasco(Heroi&) {}
void Partida::escolherBeneficio(Heroi&, const Json&) {}
void Partida::ajustarTreino_(Heroi&, const Json&) {}

}  // namespace sim
