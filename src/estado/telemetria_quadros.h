#pragma once
// Where the match screen hands its frame telemetry when it closes. The entry point installs the
// hook once start-up is done; before that, none is installed and nothing is sent.
#include "plataforma/json.h"

#include <functional>

inline std::function<void(const Json&)>& ganchoTelemetriaQuadros()
{
    static std::function<void(const Json&)> g;
    return g;
}
