#pragma once
// The simulation's JSON type, complete (see json_fwd.h).

#include <nlohmann/json.hpp>

#include "sim/src/json_fwd.h"
