#pragma once
// Tests build their scenes by writing a match's state by hand; the rules never let code
// outside the simulation do that.

#include <memory>
#include <utility>

#include "sim/src/partida.h"
#include "sim/src/simulacao.h"

namespace sim {

struct AcessoTestePartida {
  static EstadoPartida& de(Partida& p) { return p; }
  static Partida& de(Simulacao& s) { return *s.partida_; }
  // A copy of the match whose neighbour look-ups all scan the whole lists.
  static std::unique_ptr<Partida> semCelulas(const Partida& p) {
    std::unique_ptr<Partida> c(new Partida(p));
    c->celulas_ = false;
    return c;
  }
};

inline EstadoPartida& est(Partida& p) { return AcessoTestePartida::de(p); }
inline EstadoPartida& est(Simulacao& s) { return est(AcessoTestePartida::de(s)); }
// The match behind the facade, for tests that drive its rules directly.
inline Partida& partidaDe(Simulacao& s) { return AcessoTestePartida::de(s); }

// One step of the tick or of the rules run on its own, as the match would run it inside `passo`.
class PassosTeste {
 public:
  explicit PassosTeste(Partida& p) : p_(p) {}

#define PASSO_TESTE(nome)                                    \
  template <typename... A>                                   \
  decltype(auto) nome(A&&... a) {                            \
    return p_.nome(std::forward<A>(a)...);                   \
  }
  PASSO_TESTE(acampamentosRenascer_)
  PASSO_TESTE(acertoBasico_)
  PASSO_TESTE(ajustarTreino_)
  PASSO_TESTE(alvoBasico_)
  PASSO_TESTE(criarTropa_)
  PASSO_TESTE(curasPonte_)
  PASSO_TESTE(decidirPorPlacar_)
  PASSO_TESTE(efeito_)
  PASSO_TESTE(empurrao_)
  PASSO_TESTE(estados_)
  PASSO_TESTE(fera_)
  PASSO_TESTE(golpe_)
  PASSO_TESTE(heroi_)
  PASSO_TESTE(limparMortos_)
  PASSO_TESTE(morrer_)
  PASSO_TESTE(moverUnidade_)
  PASSO_TESTE(ondas_)
  PASSO_TESTE(projeteis_)
  PASSO_TESTE(queimar_)
  PASSO_TESTE(renascer_)
  PASSO_TESTE(repartirXp_)
  PASSO_TESTE(rotaAberta_)
  PASSO_TESTE(stats_)
  PASSO_TESTE(subirSkill_)
  PASSO_TESTE(tempoRenascer_)
  PASSO_TESTE(torre_)
  PASSO_TESTE(vigias_)
  PASSO_TESTE(visao_)
  PASSO_TESTE(zonas_)
#undef PASSO_TESTE

 private:
  Partida& p_;
};

inline PassosTeste passos(Partida& p) { return PassosTeste(p); }
inline const EstadoPartida& est(const Partida& p) { return p.estado(); }

}  // namespace sim
