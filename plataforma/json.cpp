#include "plataforma/json.h"

#include <QByteArray>

#include <cmath>
#include <limits>

namespace json {

namespace {
const Json& nulo()
{
    static const Json n;
    return n;
}
} // namespace

const Json& em(const Json& j, std::string_view k)
{
    if (!j.is_object())
        return nulo();
    auto it = j.find(k);
    return it == j.end() ? nulo() : *it;
}

std::string texto(const Json& j, std::string_view k)
{
    const Json& v = em(j, k);
    return v.is_string() ? v.get<std::string>() : std::string();
}

QString qtexto(const Json& j, std::string_view k) { return QString::fromStdString(texto(j, k)); }

std::optional<std::int64_t> inteiro(const Json& j, std::string_view k)
{
    const Json& v = em(j, k);
    if (v.is_number_integer())
        return v.is_number_unsigned()
            ? static_cast<std::int64_t>(std::min<std::uint64_t>(v.get<std::uint64_t>(), std::numeric_limits<std::int64_t>::max()))
            : v.get<std::int64_t>();
    if (v.is_number_float()) {
        const double d = v.get<double>();
        // Casting NaN or an out-of-range double is undefined: refuse those.
        if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 9.2e18)
            return static_cast<std::int64_t>(d);
    }
    return std::nullopt;
}

std::int64_t inteiroOu(const Json& j, std::string_view k, std::int64_t padrao) { return inteiro(j, k).value_or(padrao); }

std::optional<double> numero(const Json& j, std::string_view k)
{
    const Json& v = em(j, k);
    if (v.is_number())
        return v.get<double>();
    return std::nullopt;
}

double numeroOu(const Json& j, std::string_view k, double padrao) { return numero(j, k).value_or(padrao); }

bool verdade(const Json& j, std::string_view k)
{
    const Json& v = em(j, k);
    return v.is_boolean() && v.get<bool>();
}

std::optional<bool> booleano(const Json& j, std::string_view k)
{
    const Json& v = em(j, k);
    if (v.is_boolean())
        return v.get<bool>();
    return std::nullopt;
}

Json mapa(const Json& j, std::string_view k)
{
    const Json& v = em(j, k);
    return v.is_object() ? v : Json::object();
}

Json lista(const Json& j, std::string_view k)
{
    const Json& v = em(j, k);
    return v.is_array() ? v : Json::array();
}

std::optional<Json> ler(std::string_view texto)
{
    Json j = Json::parse(texto, nullptr, /*allow_exceptions=*/false);
    if (j.is_discarded())
        return std::nullopt;
    return j;
}

std::optional<Json> ler(const QByteArray& bytes) { return ler(std::string_view(bytes.constData(), size_t(bytes.size()))); }

} // namespace json
