// Death and what it pays: kill credit, assists, gold and experience, objectives, the
// end of the match; then respawn and the clean-up of the dead.

#include <algorithm>
#include <string_view>
#include <cmath>

#include "sim/src/arredondar.h"
#include "sim/src/partida.h"

namespace sim {

using namespace std::string_view_literals;

namespace {

// Sets just the id and the end time; the caller fills in the effect fields it needs before handing
// the buff to `trocarBuff`.
Buff buffNovo(std::string id, double ate) {
  Buff b;
  b.id = std::move(id);
  b.ate = ate;
  return b;
}

// One buff per id: the old one is erased before the new one is added, so picking up the same buff
// again restarts its time instead of stacking its effect.
void trocarBuff(Heroi& h, Buff b) {
  std::erase_if(h.buffs, [&](const Buff& o) { return o.id == b.id; });
  h.buffs.push_back(std::move(b));
}

}  // namespace

double Partida::ouroMult_() const {
  return balanceamento.ouro * (modo == "evento" ? balanceamento.evento_ouro : 1) *
         (regras_200 ? 1.2 : 1);
}

double Partida::xpMult_() const {
  return balanceamento.xp * (modo == "evento" ? balanceamento.evento_xp : 1) *
         (regras_200 ? 1.3 : 1);
}

// `g` is the amount before the multiplier, so callers must not apply `ouroMult_` themselves.
void Partida::darOuro(Heroi& h, double g) {
  h.ouro += ouroMult_() * g;
  h.ouroTotal += ouroMult_() * g;
}

// Surplus experience carries over, so one large reward can give several levels; the cost is asked
// again on each turn because the level has changed. At the level cap the bar is emptied and later
// rewards are ignored.
void Partida::darXp(Heroi& h, double x) {
  if (h.nivel >= h.nivelMax) return;
  h.xp += x * xpMult_();
  while (h.nivel < h.nivelMax && h.xp >= h.xpProximo()) {
    h.xp -= h.xpProximo();
    h.nivel += 1;
    subirSkill_(h);
    stats_(h);
    if (taticas && h.vivo && !h.bot && h.nivel % 5 == 0) h.beneficioAte = tempo + 15;
    efeitoFx_("nv", h.x, h.y, h.time, {double(h.id), double(h.nivel)});
  }
  if (h.nivel >= h.nivelMax) h.xp = 0;
}

// Living heroes of one team within `raio`, the edge included, in the order of `herois`. Squared
// distances avoid a root.
std::vector<Heroi*> Partida::heroisPerto_(int time, double x, double y, double raio) const {
  std::vector<Heroi*> r;
  for (Heroi* h : herois)
    if (h->vivo && h->time == time && dist2(h->x, h->y, x, y) <= raio * raio) r.push_back(h);
  return r;
}

// The total grows by 18% for each extra hero and is then split evenly: one hero gets `a`, two get
// 0.59a each (1.18a in total). `garantido` shares in it from beyond 1150 units too, but only while
// alive, and is not counted twice.
void Partida::repartirXp_(int time, double x, double y, double a, Heroi* garantido) {
  std::vector<Heroi*> L = heroisPerto_(time, x, y, 1150);
  if (garantido && garantido->vivo && std::find(L.begin(), L.end(), garantido) == L.end())
    L.push_back(garantido);
  const auto n = static_cast<double>(L.size());
  if (L.empty()) return;
  for (Heroi* h : L) darXp(*h, a * (1 + 0.18 * (n - 1)) / n);
}

// A hero that lands the killing blow takes the credit. Otherwise it goes to the enemy hero with
// the latest hit in the last 10 seconds, or to nobody (null), so callers must check the result.
Heroi* Partida::creditoHeroi_(const Unidade& V, const Unidade& K) const {
  if (K.ehHeroi()) return const_cast<Heroi*>(static_cast<const Heroi*>(&K));
  Heroi* melhor = nullptr;
  double quando = 0;
  for (const auto& [slot, t] : V.golpesDeHerois) {
    if (tempo - t > 10) continue;
    Heroi* h = heroiDoSlot(slot);
    if (!h || h->time == V.time) continue;
    // The `!melhor` test lets a hit at time 0 count, which `t > quando` alone would reject.
    if (!melhor || t > quando) {
      melhor = h;
      quando = t;
    }
  }
  return melhor;
}

void Partida::morrer_(Unidade& V, Unidade& K) {
  // A unit struck again after dying in the same tick pays nothing more.
  if (!V.vivo) return;
  V.vivo = false;
  if (V.estrutura()) ++contagemEstruturas_;
  V.mortoEm = tempo;
  V.vida = 0;
  // Read before the hit list is cleared further down, since the credit depends on it.
  Heroi* Cr = creditoHeroi_(V, K);
  // The side that is paid: the opponent of team 0 or 1; for a neutral victim, the team of the
  // credited hero, or else that of the killer.
  const int R = V.time == 0 || V.time == 1 ? 1 - V.time : Cr ? Cr->time : K.time;

  if (V.ehHeroi()) {
    auto& v = static_cast<Heroi&>(V);
    v.mortes += 1;
    v.renasceEm = tempo + tempoRenascer_(v);
    v.retornoAte = 0;
    v.avancoAte = 0;
    v.escudo = 0;
    v.anciaAte = 0;
    v.buffs.clear();
    v.queimaduras.clear();
    // Bounty on a streak of three or more: 3 kills add 60, 4 add 120, and from 7 on it stays at
    // 300. It must be worked out before the streak is reset.
    const double B = v.sequencia >= 3 ? std::min((v.sequencia - 2) * 60.0, 300.0) : 0;
    v.sequencia = 0;
    if (R == 0 || R == 1) abatesTime[static_cast<std::size_t>(R)] += 1;

    std::vector<Heroi*> A;
    for (const auto& [slot, t] : v.golpesDeHerois) {
      if (tempo - t > 10) continue;
      Heroi* h = heroiDoSlot(slot);
      if (h && h != Cr && h->time != v.time) A.push_back(h);
    }
    // A living `tecela` on the credited team within 900 units (810000 is 900 squared) earns an
    // assist without having hit the victim; the search in `A` keeps her from being listed twice.
    if (Cr)
      for (Heroi* h : herois)
        if (h->time == Cr->time && h->vivo && h != Cr &&
            std::find(A.begin(), A.end(), h) == A.end() && dist2(h->x, h->y, v.x, v.y) < 810000 &&
            h->def->papel == Papel::tecela)
          A.push_back(h);
    if (Cr) {
      Cr->abates += 1;
      Cr->sequencia += 1;
      // Kills less than 10 seconds apart extend the chain; a gap of 10 or more starts again at 1.
      Cr->multiAbate = tempo - Cr->ultimoAbateEm >= 10 ? 1 : Cr->multiAbate + 1;
      Cr->ultimoAbateEm = tempo;
      darOuro(*Cr, 220 + 12.0 * v.nivel + B);
    }
    std::vector<Heroi*> colheita;
    if (Cr) colheita.push_back(Cr);
    colheita.insert(colheita.end(), A.begin(), A.end());
    for (Heroi* h : colheita) {
      if (!h->vivo || !h->possui("coroa_colheita")) continue;
      efeitoItem_(*h, *h, "coroa_colheita");
      // An active wound cuts the healing: with `ferida` at 0.4 the 12% of maximum life becomes
      // 7.2%.
      const double w = h->feridaAte > tempo ? 1 - h->ferida : 1;
      h->vida = std::min(h->vidaMax, h->vida + 0.12 * h->vidaMax * w);
    }
    const auto n = static_cast<int>(A.size());
    for (Heroi* h : A) {
      h->assistencias += 1;
      // The assistants share one pot of 152, so three of them get about 50.7 each before the
      // multiplier. With none the loop does not run and nothing is divided by zero.
      darOuro(*h, 152.0 / n);
    }
    if (R == 0 || R == 1) repartirXp_(R, v.x, v.y, 60 + 34.0 * v.nivel, Cr);
    const bool primeiro = !primeiroSangue;
    primeiroSangue = true;
    eventos.push_back(Json::array({"abate", Cr ? Cr->slot : -1, v.slot, n, primeiro ? 1 : 0,
                                   Cr ? Cr->multiAbate : 0, Cr ? Cr->sequencia : 0, K.tipo}));
    v.golpesDeHerois.clear();
    return;
  }

  if (V.ehTropa()) {
    auto& t = static_cast<Tropa&>(V);
    // Without a hero's last hit, 55% of the gold is split among the heroes within 900 units: 20
    // gold and two heroes give 5.5 each. Experience is shared either way, over the wider radius of
    // `repartirXp_`.
    if (!K.ehHeroi()) {
      const std::vector<Heroi*> perto = heroisPerto_(R, t.x, t.y, 900);
      for (Heroi* h : perto)
        darOuro(*h, 0.55 * t.ouroRecompensa / static_cast<double>(perto.size()));
    } else {
      // `Cr` cannot be null here, because `creditoHeroi_` returns the killer itself when it is a
      // hero.
      darOuro(*Cr, t.ouroRecompensa);
      Cr->abatesTropas += 1;
      efeitoFx_("g", t.x, t.y, Cr->time, {double(Cr->id), arredondar(t.ouroRecompensa)});
    }
    repartirXp_(R, t.x, t.y, t.xpRecompensa);
    return;
  }

  // A range test: it relies on the neutral types being numbered consecutively between these two.
  if (V.tipo >= tipo_unidade::feraPequena && V.tipo <= tipo_unidade::reliquia) {
    auto& f = static_cast<Fera&>(V);
    // Done before the return below, so the camp's timer starts even when no hero is credited.
    if (regras_205)
      for (Acampamento& a : acampamentos)
        if (a.def.id == f.acampamento && !a.vivo()) a.proximoNascimento = tempo + a.def.renasceApos;
    if (f.tipo == tipo_unidade::reliquia || !Cr) return;
    Heroi& H = *Cr;
    const auto th = static_cast<std::size_t>(H.time);
    // A flask already held is kept, not replaced.
    if (taticas && H.vivo && !H.frasco) {
      if (f.tipo == tipo_unidade::sentinela)
        H.frasco = Frasco::vigor;
      else if (f.tipo == tipo_unidade::colosso)
        H.frasco = Frasco::guarda;
    }
    if (f.tipo == tipo_unidade::sentinela) {
      if (regras_205) {
        if (f.variante == 4) {
          for (Heroi* h : herois)
            if (h->time == H.time && h->vivo) h->anciaAte = tempo + 90;
          eventos.push_back(Json::array({"ancia", H.time}));
        } else if (f.variante >= 0 && f.variante < 4) {
          acumulosSentinela[th][static_cast<std::size_t>(f.variante)] += 1;
          sentinelasAbatidas[th] += 1;
          // Equality makes this happen once per team: the variant of the fourth kill sets the
          // soul, and a fifth leaves it alone. Variant 4 does not add to this count.
          if (sentinelasAbatidas[th] == 4) {
            almaSentinela[th] = f.variante;
            eventos.push_back(Json::array({"alma", H.time, f.variante}));
          }
        }
        eventos.push_back(Json::array({"proxima_sentinela", proximaSentinela()}));
      }
      // The whole team is paid in full, with no split, distance limit or check for being alive.
      for (Heroi* h : herois) {
        if (h->time != H.time) continue;
        darOuro(*h, f.ouroRecompensa);
        darXp(*h, f.xpRecompensa);
        if (evolucao && !regras_205) {
          Buff b = buffNovo("lucidez", tempo + balanceamento.lucidez_duracao);
          b.velocidade = balanceamento.lucidez_velocidade;
          trocarBuff(*h, std::move(b));
        }
      }
      eventos.push_back(Json::array({"objetivo", "sentinela", H.time, H.slot}));
      return;
    }
    if (f.tipo == tipo_unidade::colosso) {
      // Another kill restarts the 90 seconds rather than adding to them.
      colossoAte[th] = tempo + 90;
      for (Heroi* h : herois) {
        if (h->time != H.time) continue;
        darOuro(*h, f.ouroRecompensa);
        if (evolucao) {
          Buff b = buffNovo("vigilia", tempo + balanceamento.vigilia_duracao);
          b.regen = balanceamento.vigilia_regen;
          trocarBuff(*h, std::move(b));
        }
      }
      repartirXp_(H.time, f.x, f.y, f.xpRecompensa, &H);
      eventos.push_back(Json::array({"objetivo", "colosso", H.time, H.slot}));
      return;
    }
    // The talent raises the gold only (40 becomes 46); the experience below uses the plain reward.
    const double g = f.ouroRecompensa * (H.talento == "predador" ? 1.15 : 1);
    darOuro(H, g);
    efeitoFx_("g", f.x, f.y, H.time, {double(H.id), arredondar(g)});
    repartirXp_(H.time, f.x, f.y, f.xpRecompensa, &H);
    if (f.tipo == tipo_unidade::feraBuff) {
      const bool fluxo = f.variante != 0;
      Buff b = buffNovo(fluxo ? "fluxo" : "furia", tempo + 90);
      if (fluxo) {
        b.recarga = 0.12;
        b.regen = 0.01;
      } else {
        b.ataque = 0.12;
      }
      // Copied because `b` is moved from on the next line and the event still needs the id.
      const std::string id = b.id;
      trocarBuff(H, std::move(b));
      eventos.push_back(Json::array({"buff", id, H.time, H.slot}));
    }
    return;
  }

  if (V.estrutura()) {
    auto& t = static_cast<Torre&>(V);
    const int outro = 1 - t.time;
    if (t.tipo == tipo_unidade::inibidor) {
      // `renascerInibidores_` waits for this time.
      t.renasceEm = tempo + 240;
      eventos.push_back(Json::array({"inibidor", t.time, t.rota}));
      eventos.push_back(Json::array({"super_tropas", outro, t.rota}));
    } else if (t.tipo == tipo_unidade::nucleo) {
      // A match ends once: a core falling after the match was decided earlier in the
      // tick is only reported.
      if (!vencedor) {
        vencedor = outro;
        motivoFim = "nucleo";
      }
      eventos.push_back(Json::array({"nucleo", t.time}));
    } else {
      torresTime[static_cast<std::size_t>(outro)] += 1;
      // Dead heroes are paid too. The credited hero gets 130 on top, 220 in all before the
      // multiplier.
      for (Heroi* h : herois)
        if (h->time == outro) darOuro(*h, 90);
      if (Cr) darOuro(*Cr, 130);
      repartirXp_(outro, t.x, t.y, 120);
      eventos.push_back(Json::array({"torre", t.time, t.rota, t.nivel, Cr ? Cr->slot : -1}));
      efeitoFx_("T", t.x, t.y, -1, {double(t.id)});
    }
  }
}

// Seconds until respawn, growing with level and match length: at minute 12 `regras_200` adds 8
// seconds, while the other rules add nothing until minute 15. The arena factor comes before the
// caps, so the ceiling holds whatever the arena.
double Partida::tempoRenascer_(const Heroi& h) const {
  const double m = tempo / 60;
  double t = balanceamento.renascimento_base + balanceamento.renascimento_nivel * h.nivel;
  if (regras_200) {
    if (m > 8) t += 2 * (m - 8);
  } else if (m > 15) {
    t += 0.5 * (m - 15);
  }
  if (arena->id == "ponte")
    t *= 0.8;
  else if (arena->id == "ruina")
    t *= 0.7;
  if (treino) t = std::min(t, 6.0);
  return std::min(t, balanceamento.renascimento_teto);
}

void Partida::renascer_(Heroi& h) {
  const V2 P = arena->bases[static_cast<std::size_t>(h.time)];
  int i = 0, n = 0;
  for (const Heroi* o : herois) {
    if (o->time != h.time) continue;
    // The hero's place in its team, counting dead teammates too, so it does not depend on who is
    // alive.
    if (o == &h) i = n;
    ++n;
  }
  h.vivo = true;
  h.x = h.time == 0 ? P.x + 60 : P.x - 60;
  // Spreads the team 50 units apart, centred on the base: three heroes stand at -50, 0 and +50.
  h.y = P.y + (i - (n - 1) / 2.0) * 50;
  h.atordoadoAte = h.presoAte = h.lentoAte = h.empurradoAte = h.feridaAte = h.ferida = 0;
  // Far enough back to count as long ago even at the start of a match.
  h.atingidoEm = -99;
  h.memoria = h.memoriaAte = 0;
  stats_(h);
  // Must follow `stats_`, so that life is filled to the maximum in force after it.
  h.vida = h.vidaMax;
  efeitoFx_("r", h.x, h.y, -1, {double(h.id)});
}

void Partida::renascerInibidores_() {
  for (Torre* i : inibidores) {
    if (i->vivo || i->renasceEm > tempo) continue;
    i->vivo = true;
    i->vida = i->vidaMax;
    i->alvo = nullptr;
    i->escudo = 0;
    i->queimaduras.clear();
    i->golpesDeHerois.clear();
    eventos.push_back(Json::array({"inibidor_renasceu", i->time, i->rota}));
  }
}

// Dead troops and beasts stay listed for 1.2 seconds; heroes and structures are never removed,
// since they can come back or are still referred to by their own lists.
void Partida::limparMortos_() {
  std::erase_if(unidades, [&](const Unidade* u) {
    if (u->vivo || u->ehHeroi() || u->estrutura()) return false;
    return tempo - u->mortoEm > 1.2;
  });
  for (Acampamento& a : acampamentos) {
    if (a.feras.empty() || a.def.tipo == "reliquia"sv || a.vivo()) continue;
    // The later time wins, so a respawn already set further ahead is not brought forward. Emptying
    // `feras` next makes this run once per clearing; otherwise the timer would be pushed back on
    // each call.
    a.proximoNascimento = std::max(a.proximoNascimento, tempo + a.def.renasceApos);
    a.feras.clear();
  }
}

}  // namespace sim
