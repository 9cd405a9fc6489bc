#pragma once
// Golden whole matches: a recorded match (its construction and every player input at its tick)
// with the result it must give, checked in under tests/sim/golden/. A run replays the inputs
// through the simulation's facade and compares the end and a state hash every 150 ticks, so a
// change that alters any match shows where it first diverged. TARVIX_GOLDEN_REESCREVER=1
// rewrites the expected part from the current simulation (after a change meant to alter play);
// every checked-in expectation of the simulation's tests follows the same variable.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "sim/src/json.h"

namespace golden {

// Whether this run rewrites the expectations instead of checking them.
inline bool reescrever() {
  const char* v = std::getenv("TARVIX_GOLDEN_REESCREVER");
  return v && *v && std::string(v) != "0";
}

struct Resultado {
  int ticks = 0;
  bool terminou = false;
  std::uint64_t hash = 0;
  std::vector<std::pair<int, std::uint64_t>> marcos;  // tick -> hash, every 150 ticks
  sim::Json json() const;
};

// Replays the recorded match of `gravada` (its "config", "limite" and "entradas").
Resultado rodar(const sim::Json& gravada);

// What differs between the expected and the actual result (empty: the same).
std::string diferenca(const sim::Json& esperado, const Resultado& atual);

}  // namespace golden
