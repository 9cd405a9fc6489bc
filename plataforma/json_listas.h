#pragma once
// Bounding the lists of a reply from outside before anything is built for them.
#include "plataforma/json.h"

#include <cstddef>
#include <string_view>

namespace json {

// The list under k of the object `j`, in place, cut to its first `maximo` entries that are
// objects (the others dropped). A value under k that is no list is left to the reader, which
// takes it as an empty list.
void aparar(Json& j, std::string_view k, std::size_t maximo);

} // namespace json
