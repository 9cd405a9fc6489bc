#pragma once
// Situational item advice: items that answer what the enemy team does, or that
// strengthen a support role. The shop's next-item rule takes the first suggestion; the
// shop screen shows all of them with their reasons.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "sim/src/primitivas.h"

namespace sim {

struct HeroiDef;
enum class Frasco;

// The flask an id names ("frasco_vigor", "frasco_guarda"), or none.
std::optional<Frasco> frascoPorId(std::string_view id);

struct ItemSugestao {
  std::string item;
  TextoL motivo;
};

// 0 to 3 suggestions, in a fixed order; draws nothing.
std::vector<ItemSugestao> itensSituacionais(const HeroiDef& heroi,
                                            std::span<const HeroiDef* const> inimigos);

}  // namespace sim
