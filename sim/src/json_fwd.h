#pragma once
// The simulation's JSON type, declared only: enough for headers that pass it around.

#include <nlohmann/json_fwd.hpp>

namespace sim {
// Ordered, so that what the match writes keeps the key order its readers expect; it
// also tells 7 from 7.0.
using Json = nlohmann::ordered_json;
}  // namespace sim
