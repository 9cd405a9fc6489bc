#pragma once
// Bounding the lists of a reply from outside before anything is built for them.
#include "plataforma/json.h"

#include <cstddef>
#include <string_view>
#include <vector>

namespace json {

// The list under k of the object `j`, in place, cut to its first `maximo` entries that are
// objects (the others dropped). A value under k that is no list is left to the reader, which
// takes it as an empty list.
void aparar(Json& j, std::string_view k, std::size_t maximo);

// The first `maximo` objects of `lista`, each read by `ler`; anything that is not a list reads
// as empty, entries that are not objects are skipped.
template <typename T, typename Ler>
std::vector<T> lerMapasDe(const Json& lista, std::size_t maximo, Ler ler)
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

// The same for the list under k of the object `j`.
template <typename Ler>
auto lerMapas(const Json& j, std::string_view k, std::size_t maximo, Ler ler)
{
    return lerMapasDe<decltype(ler(j))>(em(j, k), maximo, ler);
}

} // namespace json
