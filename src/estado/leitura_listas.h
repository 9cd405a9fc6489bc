#pragma once
// The maps of a list in a reply, read one by one and capped: anything that is not a list reads as
// empty, entries that are not maps are skipped, and reading stops at `maximo` entries kept.
#include "plataforma/json.h"

#include <cstddef>
#include <vector>

template <typename T, typename Ler>
std::vector<T> lerMapasDaLista(const Json& lista, std::size_t maximo, Ler ler)
{
    std::vector<T> r;
    if (!lista.is_array())
        return r;
    for (const Json& e : lista) {
        if (r.size() >= maximo)
            break;
        if (e.is_object())
            r.push_back(ler(e));
    }
    return r;
}
