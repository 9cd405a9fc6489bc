#pragma once
// Where the match screen hands its frame telemetry when it closes: up to the app root, which
// installs the hook when it is built; before that, none is installed and nothing is sent.
#include "plataforma/json.h"

#include <functional>

inline std::function<void(const Json&)>& ganchoTelemetriaQuadros()
{
    static std::function<void(const Json&)> g;
    return g;
}
