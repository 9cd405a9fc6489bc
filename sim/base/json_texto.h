#pragma once
// JSON text from outside, looked at before it is parsed. Standard C++ only: the simulation,
// the client's engine layer and the local service all read hostile text through this one scan.

#include <cstddef>
#include <string_view>

namespace json_texto {

// Walks `texto` outside its strings. False as soon as lists and objects nest deeper than
// `limite` (a deep value overflows the stack of every recursive copy, compare or dump later),
// and at a NUL byte: the parser takes one after a whole value as the end of the text and drops
// the rest unread, so the same bytes would read one way here and another inside a reply.
// `numero(inicio, fim)` is called for each run that may be a number token: a sign or digit and
// the digits, points, signs and exponents after it. A closer without an opener never lowers
// the count below zero, so stray closers cannot buy room for deeper nesting.
template <typename F>
bool percorrer(std::string_view texto, int limite, F&& numero) {
  const auto digito = [](char c) { return c >= '0' && c <= '9'; };
  int nivel = 0;
  for (std::size_t i = 0; i < texto.size();) {
    const char c = texto[i];
    if (c == '"') {
      for (++i; i < texto.size() && texto[i] != '"';) i += texto[i] == '\\' ? 2 : 1;
      ++i;
    } else if (c == '[' || c == '{') {
      if (++nivel > limite) return false;
      ++i;
    } else if (c == ']' || c == '}') {
      if (nivel > 0) --nivel;
      ++i;
    } else if (c == '\0') {
      return false;
    } else if (c == '-' || digito(c)) {
      std::size_t f = i + 1;
      while (f < texto.size() && (digito(texto[f]) || texto[f] == '.' || texto[f] == 'e' ||
                                  texto[f] == 'E' || texto[f] == '+' || texto[f] == '-'))
        ++f;
      numero(i, f);
      i = f;
    } else {
      ++i;
    }
  }
  return true;
}

// Whether no list or object in `texto` nests deeper than `limite`.
inline bool profundidadeAte(std::string_view texto, int limite) {
  return percorrer(texto, limite, [](std::size_t, std::size_t) {});
}

}  // namespace json_texto
