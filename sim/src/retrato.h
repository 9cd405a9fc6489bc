#pragma once
// The snapshot a player slot receives after every tick: the units its team may see, the
// tick's effects it may see and the private state of its own hero. Pure reads of the
// match at the end of a tick, before the next step empties its lists.

#include "sim/src/json_fwd.h"

namespace sim {

class Partida;
class Unidade;
class Heroi;

// {"t": "s", ...} for the hero of `slot`; null when the slot holds no hero.
Json retratoPara(const Partida& p, int slot);

// One unit as a flat list of whole numbers: 22 for a hero, 18 for any other unit.
Json codificarUnidade(const Partida& p, const Unidade& u);

// The unit's status bits.
int estado_(const Partida& p, const Unidade& u);

// The "eu" object: everything the hero's own player sees of it.
Json estadoDoHeroi(const Partida& p, const Heroi& h);

// Whether team `time` sees the point: a living unit of the team has it strictly within
// its sight, or a ward of the team is strictly within 650. Bushes play no part.
bool pontoVisivelPara(const Partida& p, int time, double x, double y);

}  // namespace sim
