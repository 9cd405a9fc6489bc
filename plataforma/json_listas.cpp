/*
 * Cuts a list inside a parsed object to a bounded number of object entries, moving those it keeps.
 */
#include "plataforma/json_listas.h"

namespace json {

void aparar(Json& j, std::string_view k, std::size_t maximo)
{
    if (!j.is_object())
        return;
    auto it = j.find(k);
    if (it == j.end() || !it->is_array())
        return;
    Json cortada = Json::array();
    for (Json& e : *it) {
        // With a `maximo` of 0 the list ends up empty.
        if (cortada.size() >= maximo)
            break;
        if (e.is_object())
            cortada.push_back(std::move(e));
    }
    *it = std::move(cortada);
}

} // namespace json
