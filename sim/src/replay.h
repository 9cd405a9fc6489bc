#pragma once
// A replay is a match's starting conditions and every input that reached it, with the
// tick it arrived at; re-simulating them reproduces the match. Replays come from
// outside: every field is checked before anything is built, and a bad one is refused
// with a typed error, never a crash.

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "sim/src/json.h"

namespace sim {

class Partida;

class ErroReplay : public std::runtime_error {
 public:
  enum class Tipo {
    formato,  // a value outside its rules
    estado,   // a format or simulation version this player does not know
    tipo,     // a required value of the wrong type
  };
  ErroReplay(Tipo tipo, std::string codigo)
      : std::runtime_error(codigo), tipo(tipo), codigo(std::move(codigo)) {}

  Tipo tipo;
  // "replay_json", "replay_versao", "replay_ticks", "replay_roster", "replay_seed",
  // "replay_entrada" or "replay_hash" (a malformed hash list, or a match that left it).
  std::string codigo;
};

// Limits on a replay's text, checked before parsing.
constexpr std::size_t tamanhoMaximoReplay = 64u << 20;
constexpr int profundidadeMaximaReplay = 32;

// A replay's inputs, packed: each message kept in a compact binary form and decoded only when
// its tick comes. A long match holds about a million of them, and as parsed documents they
// would take several times the memory of their text.
class EntradasReplay {
 public:
  std::size_t size() const { return indice_.size(); }
  // Input `i` is applied when the match's tick shows `tick(i)`; its slot is -2 only for
  // "fim_abandono".
  int tick(std::size_t i) const { return indice_[i].tick; }
  int slot(std::size_t i) const { return indice_[i].slot; }
  Json mensagem(std::size_t i) const;

  // Packs one entry as recorded: [tick, slot, message] with whole-number tick and slot and a
  // message of a known type. Anything else only marks the list as malformed (its place in the
  // match is checked later, against the replay's length and roster).
  void acrescentar(const Json& entrada);
  bool malformada() const { return malformada_; }
  void limpar();
  // Room for the inputs of a text of `bytes` characters; untouched, it costs no memory.
  void reservar(std::size_t bytes);
  // Bytes the packed inputs take (room reserved and never written is left out).
  std::size_t bytesUsados() const;

 private:
  struct Indice {
    std::int32_t tick;
    std::int32_t slot;
    std::uint64_t fim;  // end of the message in `bytes_`; it starts where the previous ends
  };
  std::vector<std::uint8_t> bytes_;
  std::vector<Indice> indice_;
  bool malformada_ = false;
};

// A replay as read: every field but the inputs as a document ("entradas", when it is a list,
// left empty), and the inputs packed.
struct ReplayLido {
  Json documento;
  EntradasReplay entradas;
};

// Reads a replay's text. Refuses with "replay_json" a text over the size cap, nested deeper
// than the depth limit, not JSON, or not an object. The inputs are packed as the parser meets
// them, so the text's whole document never exists at once.
// With `envelope`, the text is an object that holds the replay under that key (a server's
// reply): `documento` is then the whole object, the record under the key with its inputs left
// out, and the depth limit counts from the record.
ReplayLido lerReplay(std::string_view texto, std::string_view envelope = {});

// A replay may carry the match's `hashJogo` at some ticks, as "hashes": [[tick, "<16 hex
// digits>"], ...] with rising ticks within the recorded length. The recorder writes one every
// `intervaloHashes` ticks; the player checks each one it reaches.
inline constexpr int intervaloHashes = 150;
std::string textoHash(std::uint64_t hash);

// Applies one recorded message as the server applied it: "estado_ia" switches the
// autopilot, "fim_abandono" ends an unfinished match by the score, anything else is a
// player input.
void aplicarEntradaReplay(Partida& p, int slot, const Json& mensagem);

// Copies of a replay's match kept every `intervalo` ticks, so that a seek starts from the
// nearest one rather than from the first tick.
struct PontosReplay;

class ReprodutorReplay {
 public:
  // Validates the replay in a fixed order and builds its match; throws ErroReplay on the
  // first failing check. `nomes` gives player names by slot. A document's depth is checked
  // before anything in it is copied; its inputs are packed as a read text's are, and the
  // moving form lets go of each one as it is packed.
  ReprodutorReplay(ReplayLido replay, const std::map<int, std::string>& nomes);
  ReprodutorReplay(const Json& replay, const std::map<int, std::string>& nomes);
  ReprodutorReplay(Json&& replay, const std::map<int, std::string>& nomes);
  ~ReprodutorReplay();
  ReprodutorReplay(ReprodutorReplay&&) noexcept;
  ReprodutorReplay& operator=(ReprodutorReplay&&) noexcept;

  // Applies the inputs recorded for the current tick, then steps the match once unless
  // it is over. Every `intervaloPontos` ticks a copy of the match is kept, within the
  // memory budget.
  void avancar();
  // The match has a winner, or it reached the recorded length with every input applied, or it
  // left the recorded hashes.
  bool terminou() const;
  // The tick whose recorded hash the match did not reach: from there on it would show another
  // match than the one recorded, so it stops.
  std::optional<int> divergencia() const { return divergencia_; }

  const Partida& partida() const { return *partida_; }
  int totalTicks() const { return totalTicks_; }
  const EntradasReplay& entradas() const { return *entradas_; }

  // Plays a copy of the start to the end once, keeping the copies seeks start from. Long:
  // meant for a worker thread, before the player is shared. Throws "replay_hash" when the
  // match leaves the recorded hashes.
  void prepararPontos();
  // A new player standing at the nearest kept copy at or before `tick` (the start when
  // none is nearer), sharing this one's inputs and copies; stepping it on reaches the
  // same states a player built from the replay would.
  std::unique_ptr<ReprodutorReplay> aPartirDe(int tick) const;

  // Two copies a minute of play at first: a seek then steps at most 900 ticks. When the
  // copies pass the budget, every other one goes and the interval doubles.
  static constexpr int intervaloInicial = 900;
  static constexpr std::size_t orcamentoPontos = 64u << 20;
  int intervaloPontos() const;
  std::size_t quantosPontos() const;
  std::size_t bytesPontos() const;

 private:
  ReprodutorReplay() = default;
  void montar_(ReplayLido& r, const std::map<int, std::string>& nomes);
  void guardarPonto_();
  void conferirHash_();

  std::unique_ptr<Partida> partida_;
  int totalTicks_ = 0;
  std::shared_ptr<const EntradasReplay> entradas_;
  std::size_t proxima_ = 0;
  std::shared_ptr<PontosReplay> pontos_;
  std::shared_ptr<const std::map<int, std::uint64_t>> hashes_;
  std::optional<int> divergencia_;
};

}  // namespace sim
