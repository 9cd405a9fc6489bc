#pragma once
// Every kind of tick effect and every match event, with the arguments each carries, in
// one table; and the event message each viewer receives after a tick. Writers and
// readers of these lists check themselves against the table.

#include <array>
#include <optional>
#include <string_view>

#include "sim/src/json_fwd.h"

namespace sim {

class Partida;
struct Fx;

// An effect kind and how many numbers follow it.
struct TipoEfeito {
  std::string_view tipo;
  int argumentos;
};

// An event and its arguments after the name: 'n' a number, 's' a text. Only the last
// `opcionais` of them may be left out.
struct TipoEvento {
  std::string_view nome;
  std::string_view argumentos;
  int opcionais = 0;
};

const std::array<TipoEfeito, 26>& catalogoEfeitos();
const std::array<TipoEvento, 17>& catalogoEventos();

const TipoEfeito* tipoEfeito(std::string_view tipo);
const TipoEvento* tipoEvento(std::string_view nome);

// A known kind with exactly its number of finite arguments.
bool efeitoValido(const Fx& fx);
// A list led by a known name, then its arguments with their types.
bool eventoValido(const Json& evento);

// Whether a viewer on team `time` receives the event: everyone does, except that a
// "sinal" goes only to its own team.
bool eventoParaTime(const Json& evento, int time);

// {"t": "ev", "l": [...]}: the tick's events the hero of `slot` may receive, in order;
// nothing when none remain or the slot holds no hero.
std::optional<Json> eventosPara(const Partida& p, int slot);

}  // namespace sim
