#pragma once
// The clang check of the test run includes this before every source it checks: the getters
// that return a reference into their argument are declared again as lifetime-bound, so a
// reference kept past the end of a temporary they were given (`em(f(), "k")` held in a local)
// is an error there. Nothing else includes it.
#include "plataforma/json.h"

namespace json {
const Json& em(const Json& j [[clang::lifetimebound]], std::string_view k);
const Json* campo(const Json& j [[clang::lifetimebound]], std::string_view k);
} // namespace json
