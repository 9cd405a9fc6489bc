// The tick and the end of the match.

#include <algorithm>
#include <cmath>

#include "sim/src/ia.h"
#include "sim/src/partida.h"

namespace sim {

namespace {
constexpr double dt = 1.0 / 15.0;
}  // namespace

void Partida::passo() {
  // A finished match is frozen: not even the clock moves.
  if (vencedor) return;
  tempo += dt;
  tick += 1;
  fx.clear();
  eventos.clear();
  marcarPertoTorres_();

  processarEntradas_();
  if (regras_205) renascerInibidores_();
  if (modo != "captura") {
    ondas_();
    acampamentosRenascer_();
  }

  for (Heroi* h : herois) {
    if (h->vivo) {
      if (h->bot || h->autoPiloto) {
        if (h->pontosEvolucao > 0) evoluirSozinho_(*h);
        pensarIa(*this, *h);
      }
      heroi_(*h);
    } else if (tempo >= h->renasceEm) {
      if (modo == "ponte_caos" && (h->bot || h->autoPiloto)) comprarIa(*this, *h);
      renascer_(*h);
    }
  }

  // Units made during the walk act from the next tick on; one killed earlier in the
  // walk does not act. The kind decides the class: troops are always `Tropa`, towers and
  // cores `Torre`, kinds 6 to 10 `Fera`.
  copiaUnidades_.assign(unidades.begin(), unidades.end());
  tropasCaminhada_.clear();
  inicioTropas_.clear();
  alcanceTropas_.resize(copiaUnidades_.size());
  desvioTropas_ = raioTropas_ = 0;
  tropasValidas_ = true;
  for (std::size_t l = 0; l < 2; ++l) {
    ladosCaminhada_[l].clear();
    heroisLados_[l].clear();
    inicioLados_[l].clear();
  }
  for (Unidade* u : copiaUnidades_) {
    if (u->ehTropa()) {
      alcanceTropas_[tropasCaminhada_.size()] = u->raio;
      tropasCaminhada_.push_back(u);
      if (!std::isfinite(u->x) || !std::isfinite(u->y) || !std::isfinite(u->raio) || u->raio < 0)
        tropasValidas_ = false;
      raioTropas_ = std::max(raioTropas_, u->raio);
      inicioTropas_.push_back({u->x, u->y});
    }
    if (u->time == 0 || u->time == 1) {
      const auto l = static_cast<std::size_t>(u->time);
      // Only a living hero the other side sees can be a troop's target in this walk.
      if (u->ehHeroi() && u->vivo && u->visivel[1 - l]) heroisLados_[l].push_back(ladosCaminhada_[l].size());
      ladosCaminhada_[l].push_back(u);
      inicioLados_[l].push_back({u->x, u->y});
    }
  }
  // Cells about as wide as the distances asked: troops of each other (their radii apart),
  // and troops and towers of the other side (640 and a tower's reach). A short list is
  // scanned whole instead: there the cells cost more than they save.
  constexpr std::size_t kListaCurta = 16;
  if (celulas_ && tropasValidas_ && tropasCaminhada_.size() > kListaCurta)
    gradeTropas_.montar(inicioTropas_, 128, arena->largura, arena->altura);
  else
    gradeTropas_.desligar();
  // A crowded side's cells are narrower than tall: a query reads each row of its square as one
  // run, which then ends closer to the square; their count costs a few cells more a tick.
  constexpr std::size_t kLadoCheio = 64;
  for (std::size_t l = 0; l < 2; ++l) {
    if (!celulas_ || ladosCaminhada_[l].size() <= kListaCurta)
      gradeLados_[l].desligar();
    else
      gradeLados_[l].montar(inicioLados_[l], ladosCaminhada_[l].size() > kLadoCheio ? 700.0 / 3 : 700, 700,
                            arena->largura, arena->altura);
  }
  naCaminhada_ = true;
  ++contagemEstruturas_;
  golpesRecentesValidos_ = false;
  std::size_t proximaTropa = 0;
  for (Unidade* u : copiaUnidades_) {
    if (u->ehTropa()) {
      const std::size_t k = proximaTropa++;
      const V2 inicio = inicioTropas_[k];
      if (!u->vivo) continue;
      tropa_(static_cast<Tropa&>(*u));
      // A troop that left the finite plane leaves no bound.
      const double d = distancia(u->x, u->y, inicio.x, inicio.y);
      if (std::isfinite(d)) {
        desvioTropas_ = std::max(desvioTropas_, d);
        alcanceTropas_[k] += d;
      } else {
        tropasValidas_ = false;
      }
      continue;
    }
    if (!u->vivo) continue;
    if (u->tipo == tipo_unidade::torre || u->tipo == tipo_unidade::nucleo) {
      torre_(static_cast<Torre&>(*u));
    } else if (u->tipo >= tipo_unidade::feraPequena && u->tipo <= tipo_unidade::reliquia) {
      fera_(static_cast<Fera&>(*u));
    }
  }
  naCaminhada_ = false;

  projeteis_();
  zonas_();
  estados_();

  if (modo == "ponte_caos") {
    curasPonte_();
    if (tempo >= 720 && tempo - dt < 720) eventos.push_back(Json::array({"ponte_selos_abertos"}));
  }

  limparMortos_();
  if (regras_200) vigias_();
  visao_();
  if (modo == "captura") captura.passo(herois);
  checarFim_();
  pertoValido_ = false;
}

double Partida::tempoMax() const {
  if (regras_200 && modo != "ponte_caos") return std::min(arena->tempoLimite, 1080.0);
  return arena->tempoLimite;
}

void Partida::checarFim_() {
  if (vencedor) return;
  if (modo != "captura") {
    if (tempo >= tempoMax()) {
      decidirPorPlacar_();
      motivoFim = "tempo";
    }
    return;
  }
  const double p0 = captura.pontos[0];
  const double p1 = captura.pontos[1];
  const double alvo = balanceamento.captura_alvo;
  const double limite = balanceamento.captura_tempo;
  if (p0 < alvo && p1 < alvo && tempo < limite) return;
  if (std::abs(p0 - p1) >= 0.001) {
    vencedor = p0 > p1 ? 0 : 1;
    motivoFim = "captura";
  } else if (tempo >= limite + 60) {
    decidirPorPlacar_();
    motivoFim = "captura";
  }
}

void Partida::decidirPorPlacar_() {
  double placar[2];
  for (int t = 0; t < 2; ++t) {
    double ouro = 0;
    for (const Heroi* h : herois)
      if (h->time == t) ouro += h->ouroTotal;
    placar[t] = torresTime[static_cast<std::size_t>(t)] * 1000000.0 +
                abatesTime[static_cast<std::size_t>(t)] * 1000.0 + ouro / 100;
  }
  vencedor = placar[0] >= placar[1] ? 0 : 1;
}

void Partida::encerrarPorAbandono() {
  if (vencedor) return;
  decidirPorPlacar_();
  motivoFim = "abandono_total";
}

void Partida::votarRendicao(int slot, bool voto) {
  Heroi* eleitor = heroiDoSlot(slot);
  if (!eleitor) return;
  double inicio = arena->tempoRendicao;
  if (regras_200 && arena->tempoRendicao < 480 && arena->tempoLimite > 1080) inicio = 480;
  // Too early: the vote is forgotten, not kept for later.
  if (tempo < inicio) return;
  votosRendicao[slot] = voto;

  int aFavor = 0;
  int n = 0;
  for (const Heroi* h : herois) {
    if (h->time != eleitor->time || h->bot) continue;
    ++n;
    if (votosRendicao.ou(h->slot, false)) ++aFavor;
  }
  if (n == 0) return;
  eventos.push_back(Json::array({"render", eleitor->time, aFavor, n}));
  // A match ends once: when both teams pass a surrender in the same tick, the first
  // decides it.
  if (!vencedor && (aFavor == n || (n > 2 && aFavor >= n - 1))) {
    vencedor = 1 - eleitor->time;
    motivoFim = "rendicao";
  }
}

}  // namespace sim
