/*
 * Reads values out of parsed JSON, answering a missing key or a wrong type with an empty result or
 * a default, and parses text without throwing. The keyed getters rest on `em`, which gives a
 * shared null for a miss, so each of them only has to check the type. `lerExterno` scans the raw
 * text before parsing, for depth and for numbers too large for a double, then hands `ler` the
 * original text or a patched copy.
 */
#include "plataforma/json.h"

#include "sim/base/json_texto.h"

#include <QByteArray>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <system_error>

namespace json {

namespace {
// `em` returns a reference, so the null it gives for a miss has to outlive the call.
const Json& nulo()
{
    static const Json n;
    return n;
}

bool digito(char c) { return c >= '0' && c <= '9'; }

// A whole JSON number token: -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)?
bool numeroJson(std::string_view t)
{
    size_t i = 0;
    const auto digitos = [&] {
        const size_t de = i;
        while (i < t.size() && digito(t[i]))
            ++i;
        return i > de;
    };
    if (i < t.size() && t[i] == '-')
        ++i;
    // Nothing more is taken after a leading zero, so "012" stops at index 1 and fails the length
    // check at the end.
    if (i < t.size() && t[i] == '0')
        ++i;
    else if (!digitos())
        return false;
    if (i < t.size() && t[i] == '.') {
        ++i;
        if (!digitos())
            return false;
    }
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        ++i;
        if (i < t.size() && (t[i] == '+' || t[i] == '-'))
            ++i;
        if (!digitos())
            return false;
    }
    return i == t.size();
}

// A valid number token whose value lies beyond the range of a double (a tiny one is fine: it
// reads as 0).
bool estoura(std::string_view t)
{
    // A malformed token such as "01e999" is left in the text for the parser to refuse, rather than
    // hidden behind a null.
    if (!numeroJson(t))
        return false;
    double d = 0;
    const auto [fim, ec] = std::from_chars(t.data(), t.data() + t.size(), d);
    if (ec != std::errc::result_out_of_range || fim != t.data() + t.size())
        return false;
    // Out of range both ways: the decimal order of magnitude tells overflow from underflow.
    size_t i = t[0] == '-' ? 1 : 0;
    // `inteiros` counts integer digits from the first non-zero one; `zerosFracao` counts the zeros
    // between the point and the first non-zero digit, when the integer part is zero.
    std::int64_t inteiros = 0, zerosFracao = 0, expoente = 0;
    bool significativo = false;
    for (; i < t.size() && digito(t[i]); ++i)
        if (significativo || t[i] != '0') {
            significativo = true;
            ++inteiros;
        }
    if (i < t.size() && t[i] == '.') {
        for (++i; i < t.size() && digito(t[i]); ++i) {
            if (!significativo && t[i] == '0')
                ++zerosFracao;
            else
                significativo = true;
        }
    }
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        ++i;
        const bool negativo = i < t.size() && t[i] == '-';
        if (i < t.size() && (t[i] == '+' || t[i] == '-'))
            ++i;
        // The cap keeps a long run of exponent digits from overflowing the accumulator.
        for (; i < t.size() && digito(t[i]); ++i)
            expoente = std::min<std::int64_t>(expoente * 10 + (t[i] - '0'), 1'000'000'000);
        if (negativo)
            expoente = -expoente;
    }
    // "1e400" gives 0 + 400, an overflow; "0.001e-400" gives -3 - 400, an underflow that is left
    // alone.
    return (inteiros > 0 ? inteiros - 1 : -(zerosFracao + 1)) + expoente > 0;
}

// One pass over the text outside its strings: false when nesting goes beyond `limite`; numbers
// that overflow a double are written as null into `copia` (`copiou` tells whether it was used).
bool examinar(std::string_view t, int limite, std::string& copia, bool& copiou)
{
    // The text before `copiado` is already dealt with: for "[1e999,2]" the copy receives "[", then
    // "null", and the tail ",2]" once the scan ends.
    size_t copiado = 0;
    const bool raso = json_texto::percorrer(t, limite, [&](size_t i, size_t f) {
        if (!estoura(t.substr(i, f - i)))
            return;
        // An overflowing token has at least five characters ("2e308"), so writing null in its
        // place never needs more room than the original.
        if (!copiou)
            copia.reserve(t.size());
        copiou = true;
        copia.append(t.substr(copiado, i - copiado));
        copia.append("null");
        copiado = f;
    });
    if (!raso)
        return false;
    if (copiou)
        copia.append(t.substr(copiado));
    return true;
}
} // namespace

// The result refers into `j` or to the shared null, so it is good only while `j` lives and that
// entry stays in place.
const Json& em(const Json& j, std::string_view k)
{
    if (!j.is_object())
        return nulo();
    auto it = j.find(k);
    return it == j.end() ? nulo() : *it;
}

const Json* campo(const Json& j, std::string_view k)
{
    const Json& v = em(j, k);
    return v.is_null() ? nullptr : &v;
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
    // An unsigned value above the int64 maximum saturates to it. Among floats, 7.0 reads as 7 and
    // 7.5 as none.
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

std::optional<std::int64_t> truncado(const Json& j, std::string_view k, std::int64_t minimo, std::int64_t maximo)
{
    return truncadoDe(em(j, k), minimo, maximo);
}

std::optional<std::int64_t> truncadoDe(const Json& v, std::int64_t minimo, std::int64_t maximo)
{
    // Reversed bounds collapse to `minimo`; std::clamp is undefined when the upper bound is the
    // smaller one.
    maximo = std::max(minimo, maximo);
    std::int64_t n = 0;
    // Tested first because is_number_integer is also true for unsigned values, and those above the
    // int64 maximum need the saturation here.
    if (v.is_number_unsigned()) {
        const auto u = v.get<std::uint64_t>();
        n = u > std::uint64_t(std::numeric_limits<std::int64_t>::max()) ? std::numeric_limits<std::int64_t>::max() : std::int64_t(u);
    } else if (v.is_number_integer()) {
        n = v.get<std::int64_t>();
    } else if (v.is_number_float()) {
        return truncar(v.get<double>(), minimo, maximo);
    } else {
        return std::nullopt;
    }
    return std::clamp(n, minimo, maximo);
}

std::optional<std::int64_t> truncar(double v, std::int64_t minimo, std::int64_t maximo)
{
    maximo = std::max(minimo, maximo);
    const double d = std::trunc(v);
    if (std::isnan(d))
        return std::nullopt;
    // The bounds are compared as doubles before the cast. The int64 maximum rounds up to 2^63 as a
    // double, so >= stops that value too, and infinities end at a bound. With bounds 0..10, 3.9
    // gives 3 and -2.7 gives 0.
    if (d <= double(minimo))
        return minimo;
    if (d >= double(maximo))
        return maximo;
    return std::int64_t(d);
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
    // Returns a copy that may outlive `j`, at the cost of duplicating the whole object; `em` only
    // borrows.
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
    // With exceptions off, a failure comes back as a discarded value, which must not leave here as
    // if it were JSON. The text "null" is a success that holds null.
    Json j = Json::parse(texto, nullptr, /*allow_exceptions=*/false);
    if (j.is_discarded())
        return std::nullopt;
    return j;
}

std::optional<Json> ler(const QByteArray& bytes) { return ler(std::string_view(bytes.constData(), size_t(bytes.size()))); }

std::optional<Json> lerExterno(std::string_view texto, int profundidade)
{
    // Owns the patched text that the view passed to `ler` points at, so it must live until the
    // parse ends.
    std::string copia;
    bool copiou = false;
    if (!examinar(texto, profundidade, copia, copiou))
        return std::nullopt;
    return ler(copiou ? std::string_view(copia) : texto);
}

std::optional<Json> lerExterno(const QByteArray& bytes, int profundidade)
{
    return lerExterno(std::string_view(bytes.constData(), size_t(bytes.size())), profundidade);
}

} // namespace json
