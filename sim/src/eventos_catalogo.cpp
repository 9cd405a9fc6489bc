/*
 * Holds the effect and event tables, checks messages against them, and picks what each viewer
 * gets. The lookups scan a table by exact name, and the two validators build on them, comparing a
 * message's arguments with the entry found. Choosing a viewer's events is separate: it goes by the
 * viewer's team and does not run the validators. Nothing here changes the match.
 */
#include "sim/src/eventos_catalogo.h"

#include <cmath>

#include "sim/src/json.h"
#include "sim/src/partida.h"

namespace sim {

// The table is static, so the pointers `tipoEfeito` returns stay good for the whole run.
const std::array<TipoEfeito, 26>& catalogoEfeitos() {
  static constexpr std::array<TipoEfeito, 26> tabela{{
      {"d", 4},  {"+", 2},  {"e", 2},  {"h", 2},  {"b", 3},  {"s", 4},   {"p", 9},
      {"px", 1}, {"a", 5},  {"z", 5},  {"c", 7},  {"i", 4},  {"u", 3},   {"o", 4},
      {"g", 2},  {"nv", 2}, {"ev", 2}, {"R", 2},  {"Rx", 1}, {"ret", 1}, {"r", 1},
      {"T", 1},  {"sl", 5}, {"sp", 2}, {"it", 3}, {"vg", 3},
  }};
  return tabela;
}

const std::array<TipoEvento, 17>& catalogoEventos() {
  static constexpr std::array<TipoEvento, 17> tabela{{
      // killer, victim, assists, first blood, multi-kill, streak, killing blow's kind
      {"abate", "nnnnnnn"},
      // team, lane, tier, credited slot
      {"torre", "nsnn"},
      {"inibidor", "ns"},
      {"super_tropas", "ns"},
      {"inibidor_renasceu", "ns"},
      {"nucleo", "n"},
      {"objetivo", "snn"},
      {"buff", "snn"},
      {"ancia", "n"},
      {"alma", "nn"},
      {"proxima_sentinela", "n"},
      // the sentinel's variant travels only under the newer rules
      {"nasceu", "sn", 1},
      {"execucao_ancia", "nn"},
      {"compra", "ns"},
      // team, slot, signal, x, y
      {"sinal", "nnsnn"},
      // team, yes votes, voters
      {"render", "nnn"},
      {"ponte_selos_abertos", ""},
  }};
  return tabela;
}

// Case counts: "R" and "r" are different kinds. Null means the kind is not in the table.
const TipoEfeito* tipoEfeito(std::string_view tipo) {
  for (const TipoEfeito& t : catalogoEfeitos())
    if (t.tipo == tipo) return &t;
  return nullptr;
}

const TipoEvento* tipoEvento(std::string_view nome) {
  for (const TipoEvento& t : catalogoEventos())
    if (t.nome == nome) return &t;
  return nullptr;
}

bool efeitoValido(const Fx& fx) {
  const TipoEfeito* t = tipoEfeito(fx.tipo);
  if (!t || static_cast<int>(fx.args.size()) != t->argumentos) return false;
  for (double a : fx.args)
    if (!std::isfinite(a)) return false;
  return std::isfinite(fx.x) && std::isfinite(fx.y);
}

// The name is checked to be text before it is read as such, so malformed JSON gives false instead
// of throwing.
bool eventoValido(const Json& evento) {
  if (!evento.is_array() || evento.empty() || !evento[0].is_string()) return false;
  const TipoEvento* t = tipoEvento(evento[0].get_ref<const std::string&>());
  if (!t) return false;
  const std::size_t n = evento.size() - 1;
  const std::size_t max = t->argumentos.size();
  // Adding the optional count avoids an unsigned subtraction. "nasceu" has two arguments, one
  // optional: with one given, 1 + 1 reaches 2 and passes; with none, 0 + 1 falls short.
  if (n > max || n + static_cast<std::size_t>(t->opcionais) < max) return false;
  for (std::size_t i = 0; i < n; ++i) {
    const Json& a = evento[i + 1];
    // Any letter but 's' asks for a number.
    if (t->argumentos[i] == 's' ? !a.is_string() : !a.is_number()) return false;
  }
  return true;
}

// A "sinal" whose team is not a number reaches nobody, while one with no arguments at all passes
// to everyone, as the size test fails first.
bool eventoParaTime(const Json& evento, int time) {
  if (evento.is_array() && evento.size() > 1 && evento[0] == "sinal")
    return evento[1].is_number() && evento[1] == time;
  return true;
}

// The events are copied into the message, so the match's own list stays whole for the next viewer.
std::optional<Json> eventosPara(const Partida& p, int slot) {
  const Heroi* h = p.heroiDoSlot(slot);
  if (!h) return std::nullopt;
  Json lista = Json::array();
  for (const Json& e : p.estado().eventos)
    if (eventoParaTime(e, h->time)) lista.push_back(e);
  if (lista.empty()) return std::nullopt;
  return Json{{"t", "ev"}, {"l", std::move(lista)}};
}

}  // namespace sim
