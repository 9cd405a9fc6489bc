#pragma once
// The maps of a reply's list, read one by one and capped, for the typed documents of the services.
#include "plataforma/json.h"

#include <cstddef>
#include <string_view>
#include <vector>

namespace resposta {

// The first `maximo` maps of the list under k, each read by `ler`; entries that are not maps are
// skipped, and anything under k that is not a list reads as empty.
template <typename Ler>
auto mapas(const Json& j, std::string_view k, std::size_t maximo, Ler ler)
{
    std::vector<decltype(ler(j))> r;
    const Json& l = json::em(j, k);
    if (!l.is_array())
        return r;
    for (const Json& e : l) {
        if (r.size() >= maximo)
            break;
        if (e.is_object())
            r.push_back(ler(e));
    }
    return r;
}

} // namespace resposta
