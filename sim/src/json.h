#pragma once
// The simulation's JSON type. Ordered, so that what the match writes keeps the key order
// its readers expect, and it tells 7 from 7.0.

#include <nlohmann/json.hpp>

namespace sim {
using Json = nlohmann::ordered_json;
}  // namespace sim
