// Steps of the tick and operations of the inputs whose rules are not built yet. Each
// does nothing for now and is filled here, in place, when its rules arrive; the tick
// already calls every one of them in its final order.

#include "sim/src/partida.h"

namespace sim {

// Statistics from definition, level, items, resonance, talent and buffs.
void Partida::stats_(Heroi&) {}
// One skill step on a level-up.
void Partida::subirSkill_(Heroi&) {}
// Spending evolution points by themselves (bots, autopilot, "auto_evoluir").
void Partida::evoluirSozinho_(Heroi&) {}

// Inhibitors rising again.
void Partida::renascerInibidores_() {}
// Troop waves and the troops' own step.
void Partida::ondas_() {}
void Partida::tropa_(Tropa&) {}
// Jungle camps respawning and the beasts' own step.
void Partida::acampamentosRenascer_() {}
void Partida::fera_(Fera&) {}
// A hero's action step: movement, dashes, recall, attack orders.
void Partida::heroi_(Heroi&) {}
// A dead hero returning at its base.
void Partida::renascer_(Heroi&) {}
// A tower or core choosing a target and shooting.
void Partida::torre_(Torre&) {}
// Projectiles in flight and ground zones.
void Partida::projeteis_() {}
void Partida::zonas_() {}
// Timed states: burns, buffs, regeneration, income, the once-a-second pulse.
void Partida::estados_() {}
// The bridge heal points of "ponte_caos".
void Partida::curasPonte_() {}
// Dead troops and beasts leaving the unit list; they stay owned by the match.
void Partida::limparMortos_() {}
// Ward charges and expiry, then who sees what.
void Partida::vigias_() {}
void Partida::visao_() {}

// Casting, shopping, flasks, benefits, recall, evolution, wards and the training lab.
void Partida::lancar(Heroi&, const std::string&, std::optional<double>, std::optional<double>,
                     std::optional<int>) {}
void Partida::comprar(Heroi&, const std::string&) {}
void Partida::vender(Heroi&, int) {}
void Partida::usarFrasco(Heroi&) {}
void Partida::escolherBeneficio(Heroi&, const Json&) {}
void Partida::iniciarRetorno(Heroi&) {}
void Partida::evoluir(Heroi&, const std::string&) {}
void Partida::colocarVigia(Heroi&, std::optional<double>, std::optional<double>) {}
void Partida::ajustarTreino_(Heroi&, const Json&) {}

}  // namespace sim
