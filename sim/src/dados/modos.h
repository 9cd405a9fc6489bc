#pragma once
// The game modes: arena, team size, pick format, rewards and texts. The table order
// is the order the knowledge pages show.

#include <string>
#include <string_view>
#include <vector>

#include "sim/src/primitivas.h"

namespace sim {

struct ModoDef {
  std::string id;
  std::string arena;
  int porTime = 5;
  TextoL nome;
  TextoL descricao;
  std::string escolha;  // "livre", "draft" or "aleatoria"
  bool recompensa = true;
};

// All 11 modes, in table order.
const std::vector<ModoDef>& modos();

// The first mode with that id; "evento" for any id the table lacks.
const ModoDef& modoPorId(std::string_view id);

}  // namespace sim
