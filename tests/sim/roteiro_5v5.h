#pragma once
// A scripted 5 v 5 match on vale, driven through inputs only. Team 0 (slots 0..4) pushes
// the mid lane behind its waves; slot 0 first clears its two small jungle camps. Team 1
// (slots 5..9) walks to its outer towers and stands there, never ordering an attack.
// The driver reads the match but writes to it only through `entrada`; it keeps its own
// walk grid, since path queries on the match's grid would fill the match's path cache.

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "sim/src/partida.h"
#include "sim/src/simulacao.h"
#include "tests/sim/partida_acesso.h"

namespace sim::roteiro {

inline ConfigPartida config5v5(bool todasAsFlags) {
  ConfigPartida c;
  c.arena = arenaVale();
  c.modo = "classica";
  c.seed = 20260101;
  c.arvore_itens = c.regras_191 = c.regras_200 = c.regras_205 = c.taticas = todasAsFlags;
  const char* rotas[5] = {"meio", "top", "meio", "bot", "meio"};
  for (int s = 0; s < 10; ++s) {
    JogadorCfg j;
    j.slot = s;
    j.time = s < 5 ? 0 : 1;
    j.heroi = heroiPorId("").id;
    j.nome = "J" + std::to_string(s);
    j.rota = rotas[s % 5];
    c.jogadores.push_back(j);
  }
  return c;
}

// S is `Simulacao` or anything with the same `entrada`, `passo`, `terminou` and
// `partida`: the driver reaches the match through those alone.
template <typename S>
class Roteiro {
 public:
  explicit Roteiro(S& sim) : sim_(sim), mapa_(est(sim.partida()).arena) {}

  // The inputs of one tick, sent before it runs.
  void antesDoPasso() {
    const Partida& p = sim_.partida();
    for (const Heroi* h : est(p).herois) {
      if (!h->vivo) continue;
      if (h->time == 1)
        defender(p, *h);
      else if (h->slot == 0 && !selvaFeita(p))
        selva(p, *h);
      else if (h->slot == 0 && passoVolta_ < volta_.size())
        seguir(p, *h, volta_, passoVolta_);
      else
        empurrar(p, *h);
    }
  }

 private:
  void mover(const Heroi& h, double mx, double my) {
    if (h.movX == mx && h.movY == my) return;
    sim_.entrada(h.slot, Json{{"t", "in"}, {"mx", mx}, {"my", my}});
  }

  void parar(const Heroi& h) { mover(h, 0, 0); }

  void irPara(const Partida&, const Heroi& h, double x, double y, double folga = 30) {
    if (distancia(h.x, h.y, x, y) <= folga) {
      parar(h);
      return;
    }
    V2 w(x, y);
    if (!mapa_.linhaLivre(h.x, h.y, x, y)) w = mapa_.caminho(h.x, h.y, x, y).front();
    const V2 u = V2(w.x - h.x, w.y - h.y).unit();
    mover(h, u.x, u.y);
  }

  void atacar(const Heroi& h, const Unidade& alvo) {
    parar(h);
    sim_.entrada(h.slot, Json{{"t", "cast"}, {"k", "atk"}, {"alvo", alvo.id}});
  }

  // Within the reach of an ordered target, with margin for a tick of movement.
  static bool aoAlcance(const Heroi& h, const Unidade& u, double folga = 400) {
    return distancia(h.x, h.y, u.x, u.y) - u.raio < h.alcance + folga;
  }

  void defender(const Partida& p, const Heroi& h) {
    for (const Torre* t : est(p).torres)
      if (t->time == 1 && t->nivel == 0 && t->rota == h.rota) {
        irPara(p, h, t->x + 220, t->y + (t->rota == "meio" ? 160 : 0));
        return;
      }
    parar(h);
  }

  // Camps cleared once seen alive and then empty; the small ones of team 0's top quarter.
  bool selvaFeita(const Partida& p) {
    for (std::size_t i = 0; i < campos_.size(); ++i) {
      const Acampamento* a = nullptr;
      for (const Acampamento& c : est(p).acampamentos)
        if (c.def.id == campos_[i]) a = &c;
      if (!a) continue;
      if (a->vivo())
        vistos_[i] = true;
      else if (vistos_[i])
        feitos_[i] = true;
    }
    return feitos_[0] && feitos_[1];
  }

  // Walks a fixed route point by point; true once at its end.
  bool seguir(const Partida& p, const Heroi& h, const std::vector<V2>& rota, std::size_t& i) {
    while (i < rota.size() && distancia(h.x, h.y, rota[i].x, rota[i].y) <= 40) ++i;
    if (i >= rota.size()) return true;
    irPara(p, h, rota[i].x, rota[i].y, 0);
    return false;
  }

  void selva(const Partida& p, const Heroi& h) {
    const std::size_t i = feitos_[0] ? 1 : 0;
    for (const Acampamento& c : est(p).acampamentos) {
      if (c.def.id != campos_[i]) continue;
      // Along the jungle trails first: the path grid is made for a smaller body.
      if (!seguir(p, h, rotasSelva_[i], passoSelva_[i])) return;
      for (const Fera* f : c.feras)
        if (f->vivo && f->visivel[0] && aoAlcance(h, *f)) {
          atacar(h, *f);
          return;
        }
      parar(h);
      return;
    }
  }

  void empurrar(const Partida& p, const Heroi& h) {
    // An enemy structure with an allied troop near it to draw its fire.
    for (const Unidade* u : est(p).unidades) {
      if (!u->vivo || u->time != 1 || !u->estrutura() || !aoAlcance(h, *u)) continue;
      if (!p.podeAtacarEstrutura(static_cast<const Torre&>(*u))) continue;
      if (u->tipo == tipo_unidade::nucleo || tropaPerto(p, *u, 700)) {
        atacar(h, *u);
        return;
      }
    }
    // Else the nearest enemy troop in reach.
    const Unidade* melhor = nullptr;
    double d2 = 0;
    for (const Unidade* u : est(p).unidades) {
      if (!u->vivo || u->time != 1 || !u->ehTropa() || !u->visivel[0] || !aoAlcance(h, *u, 300))
        continue;
      const double d = dist2(h.x, h.y, u->x, u->y);
      if (!melhor || d < d2) {
        melhor = u;
        d2 = d;
      }
    }
    if (melhor) {
      atacar(h, *melhor);
      return;
    }
    // Else follow the mid wave's front, a little behind it.
    const Unidade* frente = nullptr;
    for (const Unidade* u : est(p).unidades)
      if (u->vivo && u->time == 0 && u->ehTropa() && static_cast<const Tropa*>(u)->rota == "meio" &&
          (!frente || u->x > frente->x))
        frente = u;
    const double atras = 60.0 * (h.slot % 5);
    if (frente)
      irPara(p, h, frente->x - 120 - atras, 2000 + 40 * (h.slot % 3 - 1));
    else
      irPara(p, h, 2500 - atras, 2000);
  }

  static bool tropaPerto(const Partida& p, const Unidade& s, double raio) {
    for (const Unidade* u : est(p).unidades)
      if (u->vivo && u->time == 0 && u->ehTropa() && dist2(u->x, u->y, s.x, s.y) < raio * raio)
        return true;
    return false;
  }

  S& sim_;
  Mapa mapa_;
  std::vector<std::string> campos_{"a_top_p2", "a_top_p1"};
  std::vector<bool> vistos_{false, false};
  std::vector<bool> feitos_{false, false};
  std::vector<std::vector<V2>> rotasSelva_{
      {{1300, 2000}, {1380, 1810}, {1450, 1500}, {1900, 1250}, {2580, 1560}},
      {{2300, 1415}, {1900, 1250}, {2580, 960}}};
  std::vector<std::size_t> passoSelva_{0, 0};
  std::vector<V2> volta_{{1900, 1250}, {1450, 1500}, {1380, 1810}, {1300, 2000}};
  std::size_t passoVolta_ = 0;
};

// Runs the match to its end (or `limite` ticks), calling `aCadaTick` after each tick.
template <typename S, typename F>
int jogar(S& sim, int limite, F&& aCadaTick) {
  Roteiro<S> r(sim);
  int ticks = 0;
  while (!sim.terminou() && ticks < limite) {
    r.antesDoPasso();
    sim.passo();
    ++ticks;
    aCadaTick(sim);
  }
  return ticks;
}

// A match held directly, for the test hooks `Simulacao` does not reach.
struct PartidaDireta {
  Partida& p;
  void entrada(int slot, const Json& msg) { p.entrada(slot, msg); }
  void passo() { p.passo(); }
  bool terminou() const { return est(p).vencedor.has_value(); }
  std::uint64_t hashEstado() const { return p.hashEstado(); }
  const Partida& partida() const { return p; }
};

}  // namespace sim::roteiro
