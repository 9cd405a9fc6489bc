#pragma once
// Quick-chat phrases: only the id travels in chat messages, and every client shows the
// phrase in its own language from this fixed catalogue.

#include <string>
#include <string_view>
#include <vector>

#include "sim/src/primitivas.h"

namespace sim {

struct FraseRapida {
  std::string id;
  TextoL texto;
  std::string categoria;  // "time", "elogio" or "escolha"
};

// The whole catalogue in its fixed order.
const std::vector<FraseRapida>& frasesRapidas();
// The first phrase with that id; null for any other id.
const FraseRapida* fraseRapida(std::string_view id);
// The phrases of a running match (every category but "escolha"), in catalogue order.
const std::vector<const FraseRapida*>& frasesDaPartida();
// The pick-phase phrases (category "escolha"), in catalogue order.
const std::vector<const FraseRapida*>& frasesDaEscolha();

}  // namespace sim
