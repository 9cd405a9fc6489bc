#pragma once
// The scoreboard every player may see, the final account of a finished match and the
// performance score it rates each hero with. Pure reads of the match.

#include "sim/src/json_fwd.h"

namespace sim {

class Partida;
class Heroi;

// {"t": "placar", ...}: team totals and one row per hero in roster order.
Json placar(const Partida& p);

// The result object (without "t"), once the match has a winner: per-hero totals, the
// score to one decimal and each team's most valuable player.
Json resultado(const Partida& p);

// The hero's performance, 0..15, unrounded. The win bonus counts once there is a winner.
double nota(const Partida& p, const Heroi& h);

}  // namespace sim
