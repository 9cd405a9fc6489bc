#pragma once
// One JSON type for the whole client: keeps the key order of a reply, tells 7 from 7.0.
#include <nlohmann/json.hpp>

#include <QString>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

using Json = nlohmann::ordered_json;

// Lenient getters: outside JSON is read as it comes, never trusted to have a shape.
namespace json {

// The object under k, or null when `j` is not an object or has no such key.
const Json& em(const Json& j, std::string_view k);
// The same as a pointer: null when there is no such key or it holds null.
const Json* campo(const Json& j, std::string_view k);

// The text under k, or empty when it is not a text.
std::string texto(const Json& j, std::string_view k);
QString qtexto(const Json& j, std::string_view k);
// An integer when it is one (a whole-valued float counts); otherwise none.
std::optional<std::int64_t> inteiro(const Json& j, std::string_view k);
// The integer under k, or `padrao`.
std::int64_t inteiroOu(const Json& j, std::string_view k, std::int64_t padrao);
// A number (integer or real) when it is one.
std::optional<double> numero(const Json& j, std::string_view k);
double numeroOu(const Json& j, std::string_view k, double padrao);
// true only for a JSON true.
bool verdade(const Json& j, std::string_view k);
std::optional<bool> booleano(const Json& j, std::string_view k);
// The map / list under k, or an empty one when it is not that.
Json mapa(const Json& j, std::string_view k);
Json lista(const Json& j, std::string_view k);

// A number (integer or real) truncated toward zero and clamped to minimo..maximo; none when it
// is not a number. Outside numbers go through here before any arithmetic: casting NaN or a huge
// double to an integer is undefined.
std::optional<std::int64_t> truncado(const Json& j, std::string_view k, std::int64_t minimo, std::int64_t maximo);
// The same for a value itself rather than a key of an object.
std::optional<std::int64_t> truncadoDe(const Json& v, std::int64_t minimo, std::int64_t maximo);
// The same for a number already read (from JSON or a bridge's reply): none for NaN.
std::optional<std::int64_t> truncar(double v, std::int64_t minimo, std::int64_t maximo);

// Parses without throwing: nullopt on malformed input.
std::optional<Json> ler(std::string_view texto);
std::optional<Json> ler(const QByteArray& bytes);

// Nesting that outside JSON may have; deeper text is refused whole.
inline constexpr int profundidadeMaxima = 64;
// Parses JSON from outside (replies, downloads): nesting deeper than `profundidade` counts as
// malformed (a deep value overflows the stack of every recursive copy, compare or dump), and a
// number beyond the range of a double reads as null instead of failing the whole text.
std::optional<Json> lerExterno(std::string_view texto, int profundidade = profundidadeMaxima);
std::optional<Json> lerExterno(const QByteArray& bytes, int profundidade = profundidadeMaxima);

} // namespace json

// std::string <-> QString at the UI edge.
inline QString qs(const std::string& s) { return QString::fromStdString(s); }
inline std::string ss(const QString& s) { return s.toStdString(); }
