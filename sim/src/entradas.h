#pragma once
// The messages a player sends into a match, as one table: each kind's wire key and fields.
// The client builds its messages with `codificarEntrada`, and the match, the local service
// and the replay reader take them apart with `decodificarEntrada`, so a kind or a field
// changes in one place. Messages come from outside: the decoder bounds the text, never
// throws, and says why it refused one.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "sim/src/json.h"

namespace sim {

enum class TipoEntrada : std::uint8_t {
  // Applied by the match and kept in replays.
  mover,        // "in"
  lancar,       // "cast"
  comprar,
  vender,
  retorno,
  sinal,
  piloto,       // "auto"
  render,
  vigia,
  evoluir,
  frasco,
  beneficio,
  autoEvoluir,  // "auto_evoluir"
  // Applied by a training match only; never in a replay.
  laboratorio,
  // Written by the server into replays.
  estadoIa,     // "estado_ia"
  fimAbandono,  // "fim_abandono"
  // The match session's own: they never reach the match.
  chat,
  emote,
  ping,
  carga,
  remake,
  sairTreino,   // "sair_treino"
  escolher,
  sugerir,
  ban,
  travar,
  rerrolar,
  trocarAliado, // "trocar_aliado"
  spell,
  quarta,
  ress,
  prontoLoadout,  // "pronto_loadout"
};

// Who acts on a kind.
enum class AlcanceEntrada : std::uint8_t { partida, treino, servidor, sessao };

// A message with its fields typed. Only the fields of its kind are written or read.
struct Entrada {
  TipoEntrada tipo = TipoEntrada::mover;
  std::optional<int> q;  // the move number the input follows
  std::optional<double> mx, my, ax, ay, x, y;
  std::optional<int> alvo, slot, c, p;
  std::optional<std::string> k, item, tipoSinal, acao, canal, frase, txt, id, heroi, talento,
      votoRemake;
  std::optional<bool> on, voto, ligada;

  bool operator==(const Entrada&) const = default;
};

// How a field's value is read: a number must be finite (a whole number is truncated and
// saturated); any other value of a text field is taken in its text form; a flag is set only
// by a boolean. Absent and null leave the field unset.
using CampoMembro =
    std::variant<std::optional<double> Entrada::*, std::optional<int> Entrada::*,
                 std::optional<std::string> Entrada::*, std::optional<bool> Entrada::*>;

struct CampoEntrada {
  std::string_view chave;
  CampoMembro membro;
  // Written as null when unset, rather than left out.
  bool nuloSeAusente = false;
};

struct DefEntrada {
  TipoEntrada tipo;
  std::string_view chave;
  AlcanceEntrada alcance;
  // In the order the encoder writes them.
  std::array<std::optional<CampoEntrada>, 5> campos;
};

extern const std::array<DefEntrada, 32> tabelaEntradas;

const DefEntrada& defEntrada(TipoEntrada tipo);
// Null for a key no kind has.
const DefEntrada* defEntrada(std::string_view chave);

// The message on the wire: {"t": key} and the set fields of its kind, in the table's order.
Json codificarEntrada(const Entrada& e);

enum class ErroEntrada : std::uint8_t {
  grande,        // text over the size cap
  profunda,      // nested past the depth limit
  invalida,      // not JSON
  naoObjeto,     // JSON but not an object
  semTipo,       // no text "t"
  desconhecida,  // a "t" no kind has
  campo,         // a number field holding something else
};
const char* nome(ErroEntrada e);

struct EntradaLida {
  std::optional<Entrada> entrada;
  std::optional<ErroEntrada> erro;
  std::string_view campo;  // the bad field, for `ErroEntrada::campo`
};

inline constexpr std::size_t tamanhoMaximoEntrada = 4096;
inline constexpr int profundidadeMaximaEntrada = 8;

// A parsed message. "q" is checked before the kind, so that a bad move number refuses even a
// message of a kind this table does not know.
EntradaLida decodificarEntrada(const Json& msg);
// A message's text: size and depth are checked before it is parsed.
EntradaLida decodificarEntrada(std::string_view texto);

}  // namespace sim
