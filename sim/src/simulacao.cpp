/*
 * Forwards calls to the Partida it owns, so users of the header can work with a match without that
 * class's definition.
 */
#include "sim/src/simulacao.h"

#include "sim/src/partida.h"

namespace sim {

Simulacao::Simulacao(ConfigPartida cfg) : partida_(std::make_unique<Partida>(std::move(cfg))) {}
Simulacao::Simulacao(std::unique_ptr<Partida> partida) : partida_(std::move(partida)) {}
// Defined here because unique_ptr cannot destroy a type that is only forward declared.
Simulacao::~Simulacao() = default;
// The moved-from object holds no match and must not be stepped or read.
Simulacao::Simulacao(Simulacao&&) noexcept = default;
Simulacao& Simulacao::operator=(Simulacao&&) noexcept = default;

Simulacao Simulacao::copia() const { return Simulacao(partida_->copia()); }

void Simulacao::passo() { partida_->passo(); }
void Simulacao::entrada(int slot, const Json& msg) { partida_->entrada(slot, msg); }
std::uint64_t Simulacao::hashEstado() const { return partida_->hashEstado(); }
std::uint64_t Simulacao::hashJogo() const { return partida_->hashJogo(); }
bool Simulacao::terminou() const { return partida_->estado().vencedor.has_value(); }
const EstadoPartida& Simulacao::estado() const { return partida_->estado(); }

}  // namespace sim
