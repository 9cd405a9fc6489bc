/*
 * Builds the per-slot snapshot of a match as JSON, reading the state and changing nothing.
 * `retratoPara` finds the slot's hero, picks the units and effects its team may see, encodes each
 * unit as a positional list and adds the hero's private object. Visibility combines the units' own
 * `visivel` flags with the geometric test in `pontoVisivelPara`. Times leave as whole milliseconds
 * measured against the match clock, so a reader needs no clock in common with the match. Lists are
 * positional: a value added or moved in one shifts what readers find after it.
 */
#include "sim/src/retrato.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

#include "sim/src/arredondar.h"
#include "sim/src/dados/itens.h"
#include "sim/src/json.h"
#include "sim/src/partida.h"

namespace sim {

namespace {

// Ages and remaining times of units never leave 0..999999 ms.
constexpr std::int64_t tetoMs = 999999;

// The clamp keeps both ends: a time still ahead gives 0, and an age of 1000 s or more stays at
// 999999.
std::int64_t ms(double segundos) {
  return std::clamp<std::int64_t>(arredondarInt64(segundos * 1000), 0, tetoMs);
}
// Only the ceiling is applied here; the floor at 0 rests on `restanteMs`.
std::int64_t msRestante(double fim, double agora) {
  return std::min<std::int64_t>(restanteMs(fim, agora), tetoMs);
}
std::int64_t inteiro(double v) { return arredondarInt64(v); }

// A unit that died this long ago still shows, lying; the tolerance keeps the 18th tick
// after a death (1.2 s of summed fifteenths, a hair above 1.2) on the same side.
constexpr double tempoCadaver = 1.2;
constexpr double folgaTick = 1e-6;
bool cadaverRecente(const Partida& p, const Unidade& u) {
  return p.estado().tempo - u.mortoEm <= tempoCadaver + folgaTick;
}

// Presence in the list is the whole test: `ate` is not compared with the clock, so a buff counts
// until it is removed from the list.
bool temBuff(const Heroi& h, std::string_view id) {
  for (const Buff& b : h.buffs)
    if (b.id == id) return true;
  return false;
}

// The ultimate opens at level 5 and gains a rank at 9 and 13. The others allow one rank per two
// levels, so level 3 gives 2 and level 7 gives 4, the usual cap. A hero whose fourth slot is
// "spell" has no s3 and may take s1 and s2 to rank 5, reached at level 9.
int rankMax(const Heroi& h, std::string_view k) {
  const bool quartaSpell = h.quarta && *h.quarta == "spell";
  if (k == "ult") return h.nivel < 5 ? 0 : h.nivel <= 8 ? 1 : h.nivel <= 12 ? 2 : 3;
  if (k == "s3" && quartaSpell) return 0;
  return std::min((h.nivel + 1) / 2, quartaSpell ? 5 : 4);
}

// A skill without a recorded rank counts as rank 0, so the ultimate below level 5 fails the
// comparison 0 < 0 even with points to spend.
bool podeEvoluir(const Partida& p, const Heroi& h, std::string_view k) {
  return p.estado().regras_200 && h.pontosEvolucao > 0 && h.ranks.ou(k, 0) < rankMax(h, k);
}

// Level 1 asks for 80 + 58 = 138. At the hero's top level it is 0, meaning there is no next level.
int xpProximo(const Heroi& h) { return h.nivel < h.nivelMax ? 80 + 58 * h.nivel : 0; }

// A fourth kill by either team fixes the answer at 4. Before that the spawn count walks the order
// in a circle: with three entries and four spawned, index 4 % 3 = 1. The empty test must stay
// ahead of the modulo, which would otherwise divide by zero.
int proximaSentinela(const Partida& p) {
  if (p.estado().sentinelasAbatidas[0] > 3 || p.estado().sentinelasAbatidas[1] > 3) return 4;
  if (p.estado().ordemSentinelas.empty()) return 0;
  return p.estado().ordemSentinelas[static_cast<std::size_t>(p.estado().sentinelasNascidas) %
                                    p.estado().ordemSentinelas.size()];
}

// The event factor multiplies the general one and applies in that mode alone.
double recargaMult(const Partida& p) {
  const Balanceamento& b = p.estado().balanceamento;
  return b.skill_recarga * (p.estado().modo == "evento" ? b.evento_recarga : 1.0);
}

// A key other than s2, ult and s3 falls back to s1. The reference points into the hero's
// definition, so it is valid as long as that is.
const SkillDef& skillDe(const Heroi& h, std::string_view k) {
  if (k == "s2") return h.def->s2;
  if (k == "ult") return h.def->ult;
  if (k == "s3") return h.def->s3;
  return h.def->s1;
}

// Animation state, its age and its length, in that order.
struct Animacao {
  // 0 still, 1 moving, 2 striking, 3 s1, 4 s2, 5 ultimate, 6 dead. s3 has its own 7 under
  // `regras_200` and shares 5 with the ultimate otherwise.
  int estado;
  std::int64_t idade;
  std::int64_t duracao;
};

// The order of the tests is the priority: death hides everything, a cast of the last 0.7 s hides a
// basic attack, and an attack hides movement.
Animacao animacao(const Partida& p, const Unidade& u) {
  const double t = p.estado().tempo;
  if (!u.vivo) return {6, ms(t - u.mortoEm), 1200};
  if (const auto* hp = dynamic_cast<const Heroi*>(&u)) {
    const Heroi& h = *hp;
    if (t - h.ultimoLancamentoEm < 0.7) {
      int e = -1;
      if (h.ultimaSkill == "s1")
        e = 3;
      else if (h.ultimaSkill == "s2")
        e = 4;
      else if (h.ultimaSkill == "s3")
        e = p.estado().regras_200 ? 7 : 5;
      else if (h.ultimaSkill == "ult")
        e = 5;
      // A last skill outside these four leaves -1, and the hero is then shown by its attack or
      // movement like any other unit.
      if (e >= 0) return {e, ms(t - h.ultimoLancamentoEm), 700};
    }
  }
  // Attack speed 2 gives 0.45 s, while 1.5 or less gives the 0.6 s cap. The lower bound of 0.5
  // keeps a zero speed from dividing.
  const double ataque = std::min(0.9 / std::max(u.velAtaque, 0.5), 0.6);
  if (t - u.golpeEm < ataque) return {2, ms(t - u.golpeEm), inteiro(ataque * 1000)};
  // These two states have no start of their own: the age is the match clock and the length 0.
  return {t - u.ultimoMovimento < 0.2 ? 1 : 0, ms(t), 0};
}

// A key with no recorded cooldown is read as ending at time 0, the start of the match.
Json recargasRestantes(const Partida& p, const Heroi& h) {
  Json cd = Json::object();
  for (const char* k : {"s1", "s2", "ult", "spell"})
    cd[k] = msRestante(h.recargas.ou(k, 0.0), p.estado().tempo);
  if (p.estado().regras_200)
    for (const char* k : {"s3", "ativo"})
      cd[k] = msRestante(h.recargas.ou(k, 0.0), p.estado().tempo);
  return cd;
}

// The length a cooldown would have if started now, beside the time left in `recargasRestantes`. A
// skill of 10 s with 0.2 reduction and a multiplier of 1 gives 8000.
Json recargasTotais(const Partida& p, const Heroi& h) {
  const double fator = (1 - h.reducaoRecarga) * recargaMult(p) * 1000;
  // Rank 0 is raised to 1, so a skill not yet learned shows its first-rank cooldown and
  // `recargaNo` is not asked for a rank below 1.
  const auto total = [&](std::string_view k, int teto) {
    const int rank = std::clamp(h.ranks.ou(k, 0), 1, teto);
    return inteiro(skillDe(h, k).recargaNo(rank) * fator);
  };
  Json cdt = Json::object();
  cdt["s1"] = total("s1", 5);
  cdt["s2"] = total("s2", 5);
  if (p.estado().regras_200) cdt["s3"] = total("s3", 5);
  cdt["ult"] = total("ult", 3);
  // Neither the hero's reduction nor the balance multiplier enters here.
  cdt["spell"] = inteiro(centelhaPorId(h.centelha).recarga * 1000);
  return cdt;
}

Json sentinelas(const Partida& p, const Heroi& h) {
  Json atuais = Json::array();
  // A camp can hold several creatures, so each is tested; the list has one variant per living one
  // and is empty between spawns.
  for (const Acampamento& a : p.estado().acampamentos)
    for (const Fera* f : a.feras)
      if (f->vivo && f->tipo == tipo_unidade::sentinela) atuais.push_back(f->variante);
  Json pilhas = Json::array();
  for (const auto& time : p.estado().acumulosSentinela) pilhas.push_back(Json(time));
  return Json{
      {"proxima", proximaSentinela(p)},
      {"atuais", std::move(atuais)},
      {"pilhas", std::move(pilhas)},
      {"almas", Json::array({p.estado().almaSentinela[0], p.estado().almaSentinela[1]})},
      {"abates", Json::array({p.estado().sentinelasAbatidas[0], p.estado().sentinelasAbatidas[1]})},
      {"ancia_ms", msRestante(h.anciaAte, p.estado().tempo)}};
}

}  // namespace

// Squares are compared, so no root is taken, and a point exactly on the edge stays unseen. The
// search stops at the first unit or ward that sees it, but an unseen point costs a pass over all
// units and all wards.
bool pontoVisivelPara(const Partida& p, int time, double x, double y) {
  for (const Unidade* u : p.estado().unidades) {
    if (u->time != time || !u->vivo) continue;
    const double r = raioVisao(*u, p.estado().regras_200);
    if (dist2(u->x, u->y, x, y) < r * r) return true;
  }
  for (const Vigia& v : p.estado().vigias)
    if (v.time == time && dist2(v.x, v.y, x, y) < 650.0 * 650.0) return true;
  return false;
}

// The conditions are independent bits, so several can hold together: a slowed unit that has just
// moved inside a bush gives 1 + 8 + 16 = 25. Effects compare strictly with their end time, so the
// bit is gone on the tick that reaches it.
int estado_(const Partida& p, const Unidade& u) {
  const double t = p.estado().tempo;
  const auto* h = dynamic_cast<const Heroi*>(&u);
  const auto* torre = dynamic_cast<const Torre*>(&u);
  int e = 0;
  if (t - u.ultimoMovimento < 0.2) e |= 1;
  if (t - u.golpeEm < 0.3) e |= 2;
  if (t < u.atordoadoAte || t < u.empurradoAte) e |= 4;
  if (t < u.lentoAte) e |= 8;
  if (u.arbusto >= 0) e |= 16;
  if (u.escudo > 0 && t < u.escudoAte) e |= 32;
  if (h && h->retornoAte > 0) e |= 64;
  // Set while the match refuses attacks on this tower.
  if (torre && !p.podeAtacarEstrutura(*torre)) e |= 128;
  if (h && t < h->avancoAte) e |= 256;
  if (h && temBuff(*h, "furia")) e |= 512;
  if (h && temBuff(*h, "fluxo")) e |= 1024;
  const bool tropaOuHeroi = u.ehHeroi() || u.ehTropa();
  // The team test must come before the index: a unit of neither team has no entry in `colossoAte`.
  if (tropaOuHeroi && (u.time == 0 || u.time == 1) &&
      t < p.estado().colossoAte[static_cast<std::size_t>(u.time)])
    e |= 2048;
  if (t < u.presoAte || t < u.invulneravelAte) e |= 4096;
  // Marks the autopilot on a player's hero; a bot's own never sets it.
  if (h && h->autoPiloto && !h->bot) e |= 8192;
  return e;
}

Json codificarUnidade(const Partida& p, const Unidade& u) {
  // Health is rounded up, so a unit left with 0.3 still shows 1 rather than 0.
  Json a = Json::array({u.id, u.tipo, u.time, inteiro(u.x), inteiro(u.y),
                        std::clamp<std::int64_t>(arredondarInt64(std::ceil(u.vida)), 0, tetoMs),
                        inteiro(u.vidaMax), u.lado, estado_(p, u)});
  if (const auto* h = dynamic_cast<const Heroi*>(&u)) {
    a.push_back(h->def->indice);
    a.push_back(h->nivel);
    a.push_back(p.estado().tempo < h->escudoAte ? inteiro(h->escudo) : 0);
    a.push_back(h->slot);
    a.push_back(h->skin);
  } else if (const auto* t = dynamic_cast<const Torre*>(&u)) {
    a.push_back(t->nivel);
  } else if (const auto* f = dynamic_cast<const Fera*>(&u)) {
    a.push_back(f->variante);
  } else {
    // The filler keeps one kind-specific value for every unit that is not a hero, so the eight
    // that follow start at index 10 for all of them, and at 14 for heroes.
    a.push_back(0);
  }
  const Animacao an = animacao(p, u);
  a.push_back(u.direcao);
  a.push_back(an.estado);
  a.push_back(an.idade);
  a.push_back(an.duracao);
  a.push_back(ms(p.estado().tempo - u.atingidoEm));
  // The blow's direction is sent in thousandths: 0.707 becomes 707.
  a.push_back(inteiro(u.golpeDx * 1000));
  a.push_back(inteiro(u.golpeDy * 1000));
  a.push_back(msRestante(u.feridaAte, p.estado().tempo));
  return a;
}

Json estadoDoHeroi(const Partida& p, const Heroi& h) {
  const double t = p.estado().tempo;
  const Balanceamento& bal = p.estado().balanceamento;
  Json eu = Json::object();
  // Rounded down, so 299.9 gold shows as 299 and not as a 300 the hero does not have yet.
  eu["ouro"] = std::clamp<std::int64_t>(paraInt64(std::floor(h.ouro)), 0, tetoMs);
  eu["evolucao"] = p.estado().evolucao;
  eu["arvore"] = p.estado().arvore_itens;
  eu["r191"] = p.estado().regras_191;
  eu["loja_aqui"] = p.podeComprar(h);
  if (p.estado().modo == "ponte_caos") {
    Json curas = Json::array();
    for (double c : p.estado().curasProntas) curas.push_back(t >= c);
    eu["cura_ponte"] = std::move(curas);
  }
  // A real with the evolution rules, the int 1 without: readers tell them apart.
  if (p.estado().evolucao)
    eu["custo_itens"] = bal.custo_itens;
  else
    eu["custo_itens"] = 1;
  if (p.estado().evolucao && !bal.ajustes->custosArmas().empty()) {
    Json custos = Json::object();
    for (const auto& [id, f] : bal.ajustes->custosArmas()) custos[id] = f;
    eu["custos_armas"] = std::move(custos);
  }
  if (bal.revisao) eu["bal_rev"] = *bal.revisao;
  // The stored amount may outlive its term, so the clock decides whether it is shown.
  eu["memoria"] = t < h.memoriaAte ? inteiro(h.memoria) : 0;
  eu["memoria_ms"] = msRestante(h.memoriaAte, t);
  eu["xp"] =
      Json::array({std::clamp<std::int64_t>(paraInt64(std::floor(h.xp)), 0, tetoMs), xpProximo(h)});
  eu["nv"] = h.nivel;
  // Keys tied to a rule are absent when it is off, while a null here means the rule is on and
  // nothing was chosen.
  if (p.estado().taticas) {
    eu["quarta"] = h.quarta ? Json(*h.quarta) : Json();
    eu["frasco"] = h.frasco ? Json(std::string(idFrasco(*h.frasco))) : Json();
    eu["frasco_ms"] = msRestante(h.frascoPronto, t);
    eu["frasco_preco"] = bal.ajustes->precoFrasco();
    eu["beneficio_ms"] = msRestante(h.beneficioAte, t);
  }
  eu["cd"] = recargasRestantes(p, h);
  eu["cdt"] = recargasTotais(p, h);
  Json rk = Json::object();
  for (const char* k : {"s1", "s2", "ult"}) rk[k] = h.ranks.ou(k, 0);
  if (p.estado().regras_200) rk["s3"] = h.ranks.ou("s3", 0);
  eu["rk"] = std::move(rk);
  if (p.estado().regras_200) eu["r200"] = true;
  if (p.estado().regras_205) {
    eu["r205"] = true;
    eu["sentinela205"] = sentinelas(p, h);
    Json inibidores = Json::array();
    for (const Torre* i : p.estado().inibidores)
      inibidores.push_back(Json::array({i->id, i->time, i->rota, inteiro(i->x), inteiro(i->y),
                                        i->vivo, msRestante(i->renasceEm, t)}));
    eu["inibidores"] = std::move(inibidores);
  }
  if (p.estado().regras_200) {
    eu["pts"] = h.pontosEvolucao;
    Json evo = Json::array();
    for (const char* k : {"s1", "s2", "s3", "ult"})
      if (podeEvoluir(p, h, k)) evo.push_back(k);
    eu["evo"] = std::move(evo);
    eu["auto_ev"] = h.autoEvoluir;
    Json obj = Json::array();
    for (const Acampamento& a : p.estado().acampamentos) {
      if (a.def.tipo != "sentinela" && a.def.tipo != "colosso") continue;
      // A living camp sends 1 and 0 ms; an empty one sends 0 and the time to its next spawn.
      const bool vivo = a.vivo();
      obj.push_back(Json::array({a.def.tipo, inteiro(a.def.x), inteiro(a.def.y), vivo ? 1 : 0,
                                 vivo ? 0 : msRestante(a.proximoNascimento, t)}));
    }
    eu["obj"] = std::move(obj);
    eu["vg_c"] = h.cargasVigia;
    // With two or more charges no countdown is shown.
    eu["vg_ms"] = h.cargasVigia > 1 ? 0 : msRestante(h.proximaCargaVigia, t);
    Json vg = Json::array();
    for (const Vigia& v : p.estado().vigias)
      if (v.time == h.time)
        vg.push_back(Json::array({inteiro(v.x), inteiro(v.y), msRestante(v.fim, t)}));
    eu["vg"] = std::move(vg);
    Json atv = Json::array();
    // The index is the item's position in the hero's bag, kept even though items without an active
    // are skipped. Cooldowns are keyed by item id, so two copies of one item show the same time
    // left.
    for (std::size_t i = 0; i < h.itens.size(); ++i) {
      const ItemDef* item = itemPorId(h.itens[i]);
      if (!item || !item->descricaoAtivo) continue;
      atv.push_back(Json::array({i, msRestante(h.recargas.ou("at_" + item->id, 0.0), t),
                                 inteiro(item->recargaAtivo * 1000)}));
    }
    eu["atv"] = std::move(atv);
  }
  eu["it"] = h.itens;
  Json buf = Json::array();
  for (const Buff& b : h.buffs) buf.push_back(Json::array({b.id, msRestante(b.ate, t)}));
  eu["buf"] = std::move(buf);
  eu["morto_ms"] = h.vivo ? 0 : msRestante(h.renasceEm, t);
  eu["retorno_ms"] = h.retornoAte > 0 ? msRestante(h.retornoAte, t) : 0;
  eu["vel"] = inteiro(h.velocidade);
  // Attack speed, critical chance, cooldown reduction and life steal go in hundredths, so that
  // rounding keeps two decimals: 1.25 is sent as 125.
  eu["st"] = Json::array({inteiro(h.ataque), inteiro(h.poder), inteiro(h.armadura),
                          inteiro(h.resistencia), inteiro(h.velAtaque * 100),
                          inteiro(h.critico * 100), inteiro(h.reducaoRecarga * 100),
                          inteiro(h.rouboVida * 100), inteiro(h.vidaMax), inteiro(h.regen)});
  eu["spell"] = h.centelha;
  eu["cs"] = h.abatesTropas;
  eu["kda"] = Json::array({h.abates, h.mortes, h.assistencias});
  eu["auto"] = h.autoPiloto;
  return eu;
}

Json retratoPara(const Partida& p, int slot) {
  const Heroi* eu = p.heroiDoSlot(slot);
  if (!eu) return Json();
  const int v = eu->time;
  Json u = Json::array();
  for (const Unidade* x : p.estado().unidades) {
    // Structures go out in any state, even destroyed. Old corpses are dropped before the team
    // test, so they vanish for their own side too. An enemy needs its `visivel` flag, indexed only
    // for teams 0 and 1; a fresh enemy corpse without it is still sent when the team sees the
    // spot.
    bool envia;
    if (x->estrutura())
      envia = true;
    else if (!x->vivo && !cadaverRecente(p, *x))
      envia = false;
    else if (x->time == v)
      envia = true;
    else if ((v == 0 || v == 1) && x->visivel[static_cast<std::size_t>(v)])
      envia = true;
    else
      envia = !x->vivo && pontoVisivelPara(p, v, x->x, x->y);
    if (envia) u.push_back(codificarUnidade(p, *x));
  }
  Json fx = Json::array();
  // Filled in step with `fx`: entry i here is the team of effect i there, so both must be pushed
  // for the same effects.
  Json fxTime = Json::array();
  for (const Fx& f : p.estado().fx) {
    // Team -1 marks an effect everyone receives, wherever it happens.
    if (f.time != v && f.time != -1 && !pontoVisivelPara(p, v, f.x, f.y)) continue;
    Json e = Json::array({f.tipo});
    for (double a : f.args) e.push_back(inteiro(a));
    fx.push_back(std::move(e));
    fxTime.push_back(f.time);
  }
  Json s = Json::object();
  s["t"] = "s";
  s["k"] = p.estado().tick;
  s["tm"] = inteiro(p.estado().tempo * 1000);
  s["a"] = eu->ultimaEntrada;
  s["u"] = std::move(u);
  s["fx"] = std::move(fx);
  s["fx_time"] = std::move(fxTime);
  s["eu"] = estadoDoHeroi(p, *eu);
  if (p.estado().modo == "captura")
    s["captura"] = p.estado().captura.paraJson(p.estado().balanceamento.captura_alvo,
                                               p.estado().balanceamento.captura_tempo);
  return s;
}

}  // namespace sim
