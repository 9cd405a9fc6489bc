#pragma once
// What a match is built from: the arena, the roster, the balance settings, the mode,
// the rule flags and the seed. The same arguments build the same match everywhere.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "sim/src/balanceamento.h"
#include "sim/src/dados/arenas.h"

namespace sim {

// One roster entry.
struct JogadorCfg {
  int slot = 0;  // 0..9, unique in a match
  int time = 0;  // 0 or 1
  std::string nome;
  std::string heroi;
  std::string centelha;               // empty: the hero's recommended spell
  std::string ress;                   // empty: the hero's recommended resonance
  std::string talento;                // empty: the resonance's first talent
  std::string rota;                   // "top", "meio", "bot", "selva", "sup" or empty
  std::optional<std::string> quarta;  // the chosen fourth action (tactical rules only)
  int skin = 0;
  bool bot = false;
  int dificuldade = 2;  // bot difficulty 1..3
};

struct ConfigPartida {
  ArenaPtr arena;  // null reads as vale
  bool arvore_itens = false;
  Balanceamento balanceamento;
  std::vector<JogadorCfg> jogadores;
  std::string modo;
  bool regras_191 = false;
  bool regras_200 = false;
  bool regras_205 = false;
  std::int64_t seed = 0;
  bool taticas = false;
  bool evolucao = true;
  bool laboratorioTreino = false;
  bool treino = false;
};

}  // namespace sim
