#pragma once
// Headless matches from the command line: play a match of bots (some slots optionally
// driven by seeded scripted inputs) from an arena and a seed, record it as a replay, or
// re-simulate a replay. Same arguments, same match, same final hash.

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include "sim/src/json.h"

namespace sim {

class Partida;
struct ReplayLido;

struct OpcoesRodada {
  std::string arena = "vale";
  std::int64_t semente = 0;
  std::string modo;  // empty: the arena's usual mode
  // Match rules.
  bool evolucao = false;
  bool arvore_itens = false;
  bool regras_191 = false;
  bool regras_200 = false;
  bool regras_205 = false;
  bool taticas = false;
  // Arena switches.
  bool mapa_vivo = false;
  bool base_ampla = false;
  bool regras_201 = false;
  int dificuldade = 2;
  // Slots played by scripted inputs instead of bots.
  std::vector<int> roteiro;
  // The recording stops here even without a winner (a replay holds at most 90 minutes).
  int limiteTicks = 81000;
};

struct Rodada {
  std::string fim;  // how the match ended; empty when it was cut at the limit
  std::uint64_t hash = 0;
  int ticks = 0;
  Json resultado;  // the result object once there is a winner, else null
  Json replay;     // the recording; null for a re-simulated replay
};

// Players per team on an arena: 3 on the two 3 v 3 arenas, else 5.
int jogadoresPorTime(const std::string& arena);

// Plays a match to its end; `aposTick` sees the match after every step.
Rodada rodar(const OpcoesRodada& o, const std::function<void(const Partida&)>& aposTick = {});

// Re-simulates a replay to its end; throws ErroReplay for a bad one.
Rodada reproduzir(const Json& replay, const std::function<void(const Partida&)>& aposTick = {});
Rodada reproduzir(ReplayLido replay, const std::function<void(const Partida&)>& aposTick = {});

// {"fim": ..., "hash": "<16 hex digits>", "ticks": ...}
std::string linhaFinal(const Rodada& r);

// The program: arguments without the program's name. Exit code 0 on success, 1 for a bad
// replay or an unreadable or unwritable file, 2 for bad arguments (usage on `erro`).
int executarRodada(const std::vector<std::string>& args, std::ostream& saida, std::ostream& erro);

}  // namespace sim
