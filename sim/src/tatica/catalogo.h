#pragma once
// The 26 heroes of the tactics arena with their cost tiers, and the names of the synergy keys
// that the arena server counts.
#include <string>
#include <string_view>
#include <vector>

namespace sim {

struct HeroiDef;

struct HeroiTatico {
  const HeroiDef* heroi = nullptr;  // never null: the built-in definition
  int custo = 1;                    // 1..5, the shop price
};

// In catalogue order, built once on first use.
const std::vector<HeroiTatico>& heroisTaticos();
// The hero with this id; std::invalid_argument naming "id" and the value for any other id.
const HeroiTatico& heroiTatico(std::string_view id);
// The same lookup without the error: null for an id outside the catalogue.
const HeroiTatico* buscarHeroiTatico(std::string_view id);

// "o" + index names an origin, any other letter + index a role. A key whose rest is not a
// decimal index in range (or an empty key) names itself.
std::string nomeSinergiaTatica(std::string_view chave, std::string_view lingua);

}  // namespace sim
