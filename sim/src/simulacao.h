#pragma once
// What code outside the simulation may do with a match: build it, step it, feed it the
// players' inputs, hash it and read it. Nothing outside the simulation writes match
// state; the screens send inputs and the match applies them on its tick.

#include <cstdint>
#include <memory>

#include "sim/src/config_partida.h"
#include "sim/src/json_fwd.h"

namespace sim {

class Partida;
struct EstadoPartida;

class Simulacao {
 public:
  // Throws std::invalid_argument for a roster with a team other than 0 or 1.
  explicit Simulacao(ConfigPartida cfg);
  ~Simulacao();
  Simulacao(Simulacao&&) noexcept;
  Simulacao& operator=(Simulacao&&) noexcept;

  // A copy of the whole match, its units its own: it plays on exactly as this one would, and
  // costs far less than building the arena's grids again.
  Simulacao copia() const;

  // One tick of 1/15 s; nothing happens once the match has ended.
  void passo();
  // A player's input message for the hero of that slot.
  void entrada(int slot, const Json& msg);
  // The whole simulated state in one number: equal runs give equal hashes every tick.
  std::uint64_t hashEstado() const;
  // The hash a replay records: the same but for the players' names.
  std::uint64_t hashJogo() const;
  bool terminou() const;

  // Read-only views: the match for the message writers (snapshots, events, score), and its
  // state for the rest.
  const Partida& partida() const { return *partida_; }
  const EstadoPartida& estado() const;

 private:
  // Tests build their scenes by hand.
  friend struct AcessoTestePartida;

  explicit Simulacao(std::unique_ptr<Partida> partida);

  std::unique_ptr<Partida> partida_;
};

}  // namespace sim
