#pragma once
// Reading the compiled-in game data. The data is ours, so a malformed file is a build
// fault: it throws on first use, and the data tests catch it. Missing fields take
// their zero value, so a placeholder row needs only what it wants to say.

#include <array>
#include <stdexcept>
#include <string>
#include <string_view>

#include "sim/src/json.h"
#include "sim/src/primitivas.h"

namespace sim::dados {

inline std::runtime_error erroDados(std::string_view onde, std::string_view o_que) {
  return std::runtime_error("game data " + std::string(onde) + ": " + std::string(o_que));
}

inline Json analisar(std::string_view nome, const char* texto) {
  Json j = Json::parse(texto, nullptr, false);
  if (j.is_discarded() || !j.is_object()) throw erroDados(nome, "not a JSON object");
  return j;
}

inline const Json* campo(const Json& o, const char* k) {
  auto it = o.find(k);
  return it == o.end() || it->is_null() ? nullptr : &*it;
}

inline double numero(const Json& o, const char* k) {
  const Json* v = campo(o, k);
  if (!v) return 0;
  if (!v->is_number()) throw erroDados(k, "not a number");
  return v->get<double>();
}

inline int inteiro(const Json& o, const char* k, int padrao = 0) {
  const Json* v = campo(o, k);
  if (!v) return padrao;
  if (!v->is_number_integer()) throw erroDados(k, "not a whole number");
  return v->get<int>();
}

inline bool verdade(const Json& o, const char* k) {
  const Json* v = campo(o, k);
  if (!v) return false;
  if (!v->is_boolean()) throw erroDados(k, "not a boolean");
  return v->get<bool>();
}

inline std::string texto(const Json& o, const char* k) {
  const Json* v = campo(o, k);
  if (!v) return {};
  if (!v->is_string()) throw erroDados(k, "not a text");
  return v->get<std::string>();
}

inline TextoL textoL(const Json& o, const char* k) {
  const Json* v = campo(o, k);
  if (!v) return {};
  if (!v->is_object()) throw erroDados(k, "not a three-language text");
  return TextoL{texto(*v, "pt"), texto(*v, "en"), texto(*v, "ja")};
}

inline const Json& lista(const Json& o, const char* k) {
  static const Json vazia = Json::array();
  const Json* v = campo(o, k);
  if (!v) return vazia;
  if (!v->is_array()) throw erroDados(k, "not a list");
  return *v;
}

// An enumeration written as the name of its value; an absent name is the first value.
template <typename E, std::size_t N>
E enumeracao(const Json& o, const char* k, const std::array<std::string_view, N>& nomes) {
  const std::string t = texto(o, k);
  if (t.empty()) return static_cast<E>(0);
  for (std::size_t i = 0; i < N; ++i)
    if (nomes[i] == t) return static_cast<E>(i);
  throw erroDados(k, "unknown value " + t);
}

}  // namespace sim::dados
