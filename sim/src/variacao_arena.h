#pragma once
// The arena a match is actually played on: the built arena, with wider bases, cores
// moved inward and seed-driven geometry as the match's switches ask. Every step is a
// pure function of its inputs so that the match, the client and a replay all derive
// the same arena.

#include <cstdint>
#include <string_view>

#include "sim/src/dados/arenas.h"

namespace sim {

// Setback of a widened base: 700 for "vale", 520 for "ponte", 0 for any other id.
double recuoBaseDe(std::string_view id);

// Both bases widened by the setback; the input itself when it has none or is widened already.
ArenaPtr ampliarBase(const ArenaPtr& arena);

// Cores moved towards their base points; the input itself unless widened and not yet moved.
ArenaPtr centralizarNucleo(const ArenaPtr& arena);

// Stretched by `fator` along x, trail bends and bushes shifted by amounts drawn from the seed.
ArenaPtr variarArena(const ArenaPtr& arena, std::int64_t seed, double fator);

// The match's arena from its id, its three switches and its seed. With every switch
// off it is the very object of arenaPorId.
ArenaPtr arenaDaPartida(std::string_view id, bool baseAmpla, bool mapaVivo, bool regras201,
                        std::int64_t seed);

}  // namespace sim
