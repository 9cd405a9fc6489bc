// The snapshot one slot receives: which units and effects it may see, how each unit is
// written, the private state of its own hero, and the events it receives.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "sim/src/dados/itens.h"
#include "sim/src/eventos_catalogo.h"
#include "sim/src/partida.h"
#include "sim/src/retrato.h"
#include "tests/sim/partida_acesso.h"
#include "tests/sim/partida_teste.h"

namespace sim {
namespace {

using teste::config2v2;
using teste::relogio;
using teste::tempoApos;

constexpr int kAgora = 1500;  // 100 s into the match

// The first element of a unit's array is its id. A set is enough here, since the callers only ask
// whether an id is present.
std::set<int> idsEm(const Json& retrato) {
  std::set<int> ids;
  for (const Json& u : retrato["u"]) ids.insert(u[0].get<int>());
  return ids;
}

// Some unit array of the snapshot by id, or null.
Json unidadeEm(const Json& retrato, int id) {
  for (const Json& u : retrato["u"])
    if (u[0] == id) return u;
  return Json();
}

// Level 0 is the outer tower of a lane and higher levels lie further in. The result is null when
// nothing matches, and the callers use it unchecked, so they must ask for a tower that exists.
Torre* torreDe(Partida& p, int time, const char* rota, int nivel) {
  for (Torre* t : est(p).torres)
    if (t->time == time && t->rota == rota && t->nivel == nivel) return t;
  return nullptr;
}

// Far from every unit of team 0, and in plain sight of its middle outer tower.
const V2 longeDoTime0{6000, 2000};
const V2 vistoPeloTime0{3250, 1880};  // also a bush

// Each case prepares one unit and asks whether a given slot's snapshot lists it. Neighbouring
// cases differ in a single condition, such as the place or one tick of age, so a failure points at
// the rule that changed.
TEST(Retrato, QuemCadaSlotVe) {
  // At this tick the 18 summed fifteenths since a death come to a hair above 1.2 s.
  constexpr int agora = 901;
  struct Caso {
    const char* nome;
    std::function<Unidade*(Partida&)> montar;  // the unit under test
    int slot;
    bool presente;
  };
  // The time of death comes from tempoApos, which adds up ticks as the match clock does, and not
  // from subtracting 1.2. This keeps the rounding error that the limit has to tolerate: 18 ticks
  // are still shown, and 19, about 1.27 s, are not.
  const auto morto = [](Unidade& u, int ticksAtras, V2 onde) {
    u.vivo = false;
    u.mortoEm = tempoApos(agora - ticksAtras);
    u.x = onde.x;
    u.y = onde.y;
  };
  // Creating the troop is followed by adding it to the match's unit list by hand, so that it
  // stands there like the units already in play.
  const auto tropaInimiga = [](Partida& p) {
    auto* t = p.criar<Tropa>(tipo_unidade::tropaCorpo, 1, "meio", nullptr, 0.0, 0.0, 20.0);
    est(p).unidades.push_back(t);
    return t;
  };
  const std::vector<Caso> casos = {
      {"enemy hiding in a bush, no one of ours close: unseen",
       [](Partida& p) {
         // The spot is in plain sight of a team 0 tower, so distance cannot be what hides the
         // hero. Only the bush does.
         Heroi* e = p.heroiDoSlot(5);
         e->x = vistoPeloTime0.x, e->y = vistoPeloTime0.y, e->arbusto = 3;
         return e;
       },
       0, false},
      {"enemy in the bush with one of ours close: flagged seen",
       [](Partida& p) {
         Heroi* e = p.heroiDoSlot(5);
         e->x = vistoPeloTime0.x, e->y = vistoPeloTime0.y, e->arbusto = 3;
         // The flags are indexed by the viewing team. The test sets the flag directly and does not
         // bring a teammate close, so this covers how the snapshot uses it and not how it is
         // computed.
         e->visivel[0] = true;
         return e;
       },
       0, true},
      {"enemy hero dead 1.2 s ago where we see",
       [&](Partida& p) {
         morto(*p.heroiDoSlot(5), 18, vistoPeloTime0);
         return p.heroiDoSlot(5);
       },
       0, true},
      {"enemy hero dead one tick longer",
       [&](Partida& p) {
         morto(*p.heroiDoSlot(5), 19, vistoPeloTime0);
         return p.heroiDoSlot(5);
       },
       0, false},
      {"enemy troop just dead where we do not see",
       [&](Partida& p) {
         // Three ticks are well inside the 1.2 s, so only the place can hide this one.
         Tropa* t = tropaInimiga(p);
         morto(*t, 3, longeDoTime0);
         return t;
       },
       0, false},
      {"enemy troop dead 1.2 s ago where we see",
       [&](Partida& p) {
         Tropa* t = tropaInimiga(p);
         morto(*t, 18, vistoPeloTime0);
         return t;
       },
       0, true},
      {"destroyed enemy tower, long ago and far away",
       [](Partida& p) {
         // Dead since second 1 and out of sight, which would remove any of the other units in this
         // table. Structures are exempt from both rules.
         Torre* t = torreDe(p, 1, "top", 2);
         t->vivo = false;
         t->mortoEm = 1;
         return t;
       },
       0, true},
      {"own teammate dead beyond 1.2 s: gone for its team",
       [&](Partida& p) {
         morto(*p.heroiDoSlot(1), 19, vistoPeloTime0);
         return p.heroiDoSlot(1);
       },
       0, false},
      {"own hero dead beyond 1.2 s: gone from its own snapshot",
       [&](Partida& p) {
         // The viewer is the dead hero itself. Its unit obeys the same time limit as for others,
         // while its private state is still sent.
         morto(*p.heroiDoSlot(1), 19, vistoPeloTime0);
         return p.heroiDoSlot(1);
       },
       1, false},
      {"living teammate far away",
       [](Partida& p) {
         Heroi* h = p.heroiDoSlot(1);
         h->x = longeDoTime0.x, h->y = longeDoTime0.y;
         return h;
       },
       0, true},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    // The clock is set before the case is built, because the times of death are counted back from
    // it.
    Partida p(config2v2());
    relogio(p, agora);
    const Unidade* u = c.montar(p);
    const Json r = retratoPara(p, c.slot);
    EXPECT_EQ(idsEm(r).count(u->id) == 1, c.presente);
    // The dead that still show lie down.
    if (c.presente && !u->vivo && !u->estrutura()) {
      // The animation state sits at index 15 for a hero and at 11 for a troop, whose array has
      // fewer fields before it. 6 is the dead state.
      EXPECT_EQ(unidadeEm(r, u->id)[u->tipo == tipo_unidade::heroi ? 15 : 11], 6);
    }
    // Every structure is always there, and the viewer's own state keeps coming.
    for (const Torre* t : est(p).torres) EXPECT_TRUE(idsEm(r).count(t->id));
    EXPECT_TRUE(r["eu"].is_object());
  }
}

TEST(Retrato, HeroiMortoSomeMasOEuContinua) {
  Partida p(config2v2());
  relogio(p, kAgora);
  Heroi* h = p.heroiDoSlot(0);
  h->vivo = false;
  // 30 ticks are 2 s, past the 1.2 s for which a dead unit is still shown.
  h->mortoEm = tempoApos(kAgora - 30);
  h->renasceEm = est(p).tempo + 2.4;
  const Json r = retratoPara(p, 0);
  EXPECT_FALSE(idsEm(r).count(h->id));
  // The time left until the rebirth at 2.4 s from now, in milliseconds.
  EXPECT_EQ(r["eu"]["morto_ms"], 2400);
  EXPECT_EQ(r["t"], "s");
  EXPECT_EQ(r["k"], kAgora);
  // 1500 ticks at 15 a second are 100 s, written in milliseconds.
  EXPECT_EQ(r["tm"], 100000);
  EXPECT_TRUE(retratoPara(p, 3).is_null()) << "no hero in that slot";
}

TEST(Retrato, NumerosDaUnidade) {
  Partida p(config2v2());
  relogio(p, 18000);  // 20 minutes
  Heroi* h = p.heroiDoSlot(0);
  // Encodes the hero again on each call, so each check sees the fields as just changed.
  const auto linha = [&] { return codificarUnidade(p, *h); };

  ASSERT_EQ(linha().size(), 22u);
  ASSERT_EQ(codificarUnidade(p, *est(p).torres[0]).size(), 18u);

  struct Caso {
    double vida;
    int escrita;
  } vidas[] = {{1'500'000, 999999}, {-3, 0}, {10.2, 11}, {0.01, 1}, {NAN, 0}};
  // Life is rounded up, so 10.2 is written as 11, and 0.01 still shows as 1 and not as a dead 0.
  // Above 999999 it is capped, and a negative value or NaN becomes 0.
  for (const auto& c : vidas) {
    h->vida = c.vida;
    EXPECT_EQ(linha()[5], c.escrita) << c.vida;
  }

  // Idle this late: state 0, the age capped, no length.
  EXPECT_EQ(linha()[15], 0);
  // 18000 ticks are 1,200,000 ms, more than the cap, which is why this test sets the clock so
  // late.
  EXPECT_EQ(linha()[16], 999999);
  EXPECT_EQ(linha()[17], 0);

  // A shield counts only while it lasts, even when its amount was never cleared.
  h->escudo = 49.6;
  h->escudoAte = est(p).tempo + 1;
  EXPECT_EQ(linha()[11], 50);
  h->escudoAte = est(p).tempo - 0.01;
  EXPECT_EQ(linha()[11], 0);

  // Halves round away from zero on both sides, 100.5 to 101 and -2.5 to -3. The direction of the
  // blow is written in thousandths, so 0.6 becomes 600.
  h->x = 100.5, h->y = -2.5, h->golpeDx = 0.6, h->golpeDy = -0.8;
  h->atingidoEm = est(p).tempo - 0.25;
  h->feridaAte = est(p).tempo + 1.5;
  const Json l = linha();
  EXPECT_EQ(l[3], 101);
  EXPECT_EQ(l[4], -3);
  EXPECT_EQ(l[18], 250);
  EXPECT_EQ(l[19], 600);
  EXPECT_EQ(l[20], -800);
  EXPECT_EQ(l[21], 1500);
  // The meaning of index 9 depends on the kind of unit: the hero's number in its definition here,
  // and the tier for a structure below.
  EXPECT_EQ(l[9], h->def->indice);
  EXPECT_EQ(l[12], 0);  // slot

  // The tier of a structure sits right after the common part.
  EXPECT_EQ(codificarUnidade(p, *torreDe(p, 1, "top", 1))[9], 1);
  // The core has no lane level and is written with tier 9.
  EXPECT_EQ(codificarUnidade(p, *est(p).nucleos[0])[9], 9);
}

// Checks the three animation fields together: the state, its age in milliseconds and its length.
// Each case sets only the times it needs on a fresh hero, so the order of precedence among states
// is tested just where a case combines two.
TEST(Retrato, EstadoDeAnimacao) {
  struct Caso {
    const char* nome;
    std::function<void(Heroi&, double)> montar;
    bool regras200;
    int estado, idade, duracao;
  };
  // The cases just past a limit, 0.71 s after a cast and 0.31 s after a fast strike, fall back to
  // idle. The age is then the whole match time, 100000 ms, and the length is 0, which moving
  // shares. A strike lasts 600 ms at attack speed 1 and 300 at speed 3. Skill s3 has state 7 with
  // regras_200 and shares state 5 with ult without it.
  const std::vector<Caso> casos = {
      {"dead", [](Heroi& h, double t) { h.vivo = false, h.mortoEm = t - 0.5; }, false, 6, 500,
       1200},
      {"s1", [](Heroi& h, double t) { h.ultimaSkill = "s1", h.ultimoLancamentoEm = t - 0.3; },
       false, 3, 300, 700},
      {"s2", [](Heroi& h, double t) { h.ultimaSkill = "s2", h.ultimoLancamentoEm = t - 0.3; },
       false, 4, 300, 700},
      {"s3, newer rules",
       [](Heroi& h, double t) { h.ultimaSkill = "s3", h.ultimoLancamentoEm = t; }, true, 7, 0, 700},
      {"s3, older rules",
       [](Heroi& h, double t) { h.ultimaSkill = "s3", h.ultimoLancamentoEm = t; }, false, 5, 0,
       700},
      {"ult", [](Heroi& h, double t) { h.ultimaSkill = "ult", h.ultimoLancamentoEm = t - 0.1; },
       false, 5, 100, 700},
      {"cast over after 0.7 s",
       [](Heroi& h, double t) { h.ultimaSkill = "s1", h.ultimoLancamentoEm = t - 0.71; }, false, 0,
       100000, 0},
      {"dead beats casting",
       [](Heroi& h, double t) {
         // Both states start at this same instant, so the newer time cannot decide between them
         // and death must win by rank.
         h.ultimaSkill = "s1", h.ultimoLancamentoEm = t, h.vivo = false, h.mortoEm = t;
       },
       false, 6, 0, 1200},
      {"attacking, slow", [](Heroi& h, double t) { h.velAtaque = 1, h.golpeEm = t - 0.2; }, false,
       2, 200, 600},
      {"attacking, fast", [](Heroi& h, double t) { h.velAtaque = 3, h.golpeEm = t - 0.2; }, false,
       2, 200, 300},
      {"attack over", [](Heroi& h, double t) { h.velAtaque = 3, h.golpeEm = t - 0.31; }, false, 0,
       100000, 0},
      {"moving", [](Heroi& h, double t) { h.ultimoMovimento = t - 0.1; }, false, 1, 100000, 0},
      {"idle", [](Heroi&, double) {}, false, 0, 100000, 0},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    ConfigPartida cfg = config2v2();
    // The rule has to be set before the match is built, since the configuration is moved into it.
    cfg.regras_200 = c.regras200;
    Partida p(std::move(cfg));
    relogio(p, kAgora);
    Heroi& h = *p.heroiDoSlot(0);
    c.montar(h, est(p).tempo);
    const Json l = codificarUnidade(p, h);
    EXPECT_EQ(l[15], c.estado);
    EXPECT_EQ(l[16], c.idade);
    EXPECT_EQ(l[17], c.duracao);
  }
}

// Each case expects the exact sum of bits and not just its own bit, so a condition that also
// raised another bit would fail too.
TEST(Retrato, BitsDeEstado) {
  struct Caso {
    const char* nome;
    std::function<Unidade*(Partida&, double)> montar;
    int bits;
  };
  // Turns a function on the hero of slot 0 into one that returns the unit under test, so the hero
  // cases fit the same table as the tower cases.
  const auto heroi = [](std::function<void(Heroi&, double)> f) {
    return [f](Partida& p, double t) -> Unidade* {
      Heroi* h = p.heroiDoSlot(0);
      f(*h, t);
      return h;
    };
  };
  // Some bits join two conditions: 4 covers stunned and knocked back, and 4096 covers rooted and
  // immune. Bush number 0 raises its bit, so 0 must not be read as no bush. A shield with time
  // left but no amount counts as none. A bot does not show the autopilot bit even when it is on
  // autopilot.
  const std::vector<Caso> casos = {
      {"nothing", heroi([](Heroi&, double) {}), 0},
      {"moved", heroi([](Heroi& h, double t) { h.ultimoMovimento = t - 0.19; }), 1},
      {"struck", heroi([](Heroi& h, double t) { h.golpeEm = t - 0.29; }), 2},
      {"stunned", heroi([](Heroi& h, double t) { h.atordoadoAte = t + 1; }), 4},
      {"knocked back", heroi([](Heroi& h, double t) { h.empurradoAte = t + 1; }), 4},
      {"slowed", heroi([](Heroi& h, double t) { h.lentoAte = t + 1; }), 8},
      {"in a bush", heroi([](Heroi& h, double) { h.arbusto = 0; }), 16},
      {"shielded", heroi([](Heroi& h, double t) { h.escudo = 5, h.escudoAte = t + 1; }), 32},
      {"empty shield", heroi([](Heroi& h, double t) { h.escudo = 0, h.escudoAte = t + 1; }), 0},
      {"recalling", heroi([](Heroi& h, double t) { h.retornoAte = t + 3; }), 64},
      {"dashing", heroi([](Heroi& h, double t) { h.avancoAte = t + 0.2; }), 256},
      {"furia", heroi([](Heroi& h, double t) {
         h.buffs.push_back(Buff{"furia", t + 9});
       }),
       512},
      {"fluxo", heroi([](Heroi& h, double t) {
         h.buffs.push_back(Buff{"fluxo", t + 9});
       }),
       1024},
      {"colossus power",
       [](Partida& p, double t) -> Unidade* {
         // Indexed by team. The next case sets the other team's entry and expects nothing on this
         // hero.
         est(p).colossoAte[0] = t + 5;
         return p.heroiDoSlot(0);
       },
       2048},
      {"colossus power of the other team",
       [](Partida& p, double t) -> Unidade* {
         est(p).colossoAte[1] = t + 5;
         return p.heroiDoSlot(0);
       },
       0},
      {"rooted", heroi([](Heroi& h, double t) { h.presoAte = t + 1; }), 4096},
      {"immune", heroi([](Heroi& h, double t) { h.invulneravelAte = t + 1; }), 4096},
      {"autopilot", heroi([](Heroi& h, double) { h.autoPiloto = true; }), 8192},
      {"bot", heroi([](Heroi& h, double) { h.autoPiloto = true, h.bot = true; }), 0},
      {"inner tower behind a standing one",
       [](Partida& p, double) -> Unidade* { return torreDe(p, 1, "meio", 1); }, 128},
      {"outer tower", [](Partida& p, double) -> Unidade* { return torreDe(p, 1, "meio", 0); }, 0},
      {"inner tower once the outer fell",
       [](Partida& p, double) -> Unidade* {
         // Bit 128 marks a tower still covered by the one in front of it. Once the outer tower of
         // the lane has fallen, the bit on the inner one goes out.
         torreDe(p, 1, "meio", 0)->vivo = false;
         return torreDe(p, 1, "meio", 1);
       },
       0},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    Partida p(config2v2());
    relogio(p, kAgora);
    const Unidade* u = c.montar(p, est(p).tempo);
    EXPECT_EQ(estado_(p, *u), c.bits);
    // The state word travels at index 8 of the unit's array and must be the one the function
    // returns by itself.
    EXPECT_EQ(codificarUnidade(p, *u)[8], c.bits);
  }
}

// Lists the keys in the order the object yields them. The comparison below is between vectors, so
// a key that moved fails as surely as one that is missing.
std::vector<std::string> chaves(const Json& o) {
  std::vector<std::string> k;
  for (const auto& [chave, v] : o.items()) k.push_back(chave);
  return k;
}

// Fixes which keys the hero's private state has under each set of rules, and their order. The
// shared groups are spelled once and joined, so a key added to a group changes the expectation of
// each case that uses it.
TEST(Retrato, ChavesDoEuPorRegra) {
  using V = std::vector<std::string>;
  const V inicio{"ouro", "evolucao", "arvore", "r191", "loja_aqui"};
  const V fim{"it", "buf", "morto_ms", "retorno_ms", "vel", "st", "spell", "cs", "kda", "auto"};
  const V taticas{"quarta", "frasco", "frasco_ms", "frasco_preco", "beneficio_ms"};
  const V r200{"pts", "evo", "auto_ev", "obj", "vg_c", "vg_ms", "vg", "atv"};
  // Joins the groups in the order given, which becomes the expected order of the keys.
  const auto junta = [](std::initializer_list<V> partes) {
    V v;
    for (const V& p : partes) v.insert(v.end(), p.begin(), p.end());
    return v;
  };
  struct Caso {
    const char* nome;
    std::function<void(ConfigPartida&)> regras;
    V eu, cd, cdt, rk;
  };
  // The inner objects do not share one order. With regras_200, cd appends s3 and ativo after
  // spell, while cdt puts s3 before ult and leaves ativo out, and rk ends with s3.
  const std::vector<Caso> casos = {
      {"no rules",
       [](ConfigPartida& c) { c.evolucao = false; },
       junta(
           {inicio, {"custo_itens", "memoria", "memoria_ms", "xp", "nv", "cd", "cdt", "rk"}, fim}),
       {"s1", "s2", "ult", "spell"},
       {"s1", "s2", "ult", "spell"},
       {"s1", "s2", "ult"}},
      {"tactics",
       [](ConfigPartida& c) { c.taticas = true; },
       junta({inicio,
              {"custo_itens", "memoria", "memoria_ms", "xp", "nv"},
              taticas,
              {"cd", "cdt", "rk"},
              fim}),
       {"s1", "s2", "ult", "spell"},
       {"s1", "s2", "ult", "spell"},
       {"s1", "s2", "ult"}},
      {"evolution with weapon costs and a revision",
       [](ConfigPartida& c) {
         c.evolucao = true;
         // The adjusted weapon cost and the revision are what bring the custos_armas and bal_rev
         // keys in.
         c.balanceamento = Balanceamento::deJson(
             Json{{"revisao", 3}, {"ajustes", {{"arma_" + itens()[0].id + "_custo", 1.2}}}});
       },
       junta({inicio,
              {"custo_itens", "custos_armas", "bal_rev", "memoria", "memoria_ms", "xp", "nv", "cd",
               "cdt", "rk"},
              fim}),
       {"s1", "s2", "ult", "spell"},
       {"s1", "s2", "ult", "spell"},
       {"s1", "s2", "ult"}},
      {"2.0.0 rules",
       [](ConfigPartida& c) { c.regras_200 = true; },
       junta({inicio,
              {"custo_itens", "memoria", "memoria_ms", "xp", "nv", "cd", "cdt", "rk", "r200"},
              r200,
              fim}),
       {"s1", "s2", "ult", "spell", "s3", "ativo"},
       {"s1", "s2", "s3", "ult", "spell"},
       {"s1", "s2", "ult", "s3"}},
      {"2.0.5 rules on the bridge of chaos",
       [](ConfigPartida& c) {
         c.regras_200 = c.regras_205 = true;
         // The mode and its arena are set together with both rules. This case adds cura_ponte near
         // the start, and r205, sentinela205 and inibidores right after r200.
         c.modo = "ponte_caos";
         c.arena = arenaPonteCaos();
       },
       junta({inicio,
              {"cura_ponte", "custo_itens", "memoria", "memoria_ms", "xp", "nv", "cd", "cdt", "rk",
               "r200", "r205", "sentinela205", "inibidores"},
              r200,
              fim}),
       {"s1", "s2", "ult", "spell", "s3", "ativo"},
       {"s1", "s2", "s3", "ult", "spell"},
       {"s1", "s2", "ult", "s3"}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    ConfigPartida cfg = config2v2();
    c.regras(cfg);
    Partida p(std::move(cfg));
    const Json eu = estadoDoHeroi(p, *p.heroiDoSlot(0));
    EXPECT_EQ(chaves(eu), c.eu);
    EXPECT_EQ(chaves(eu["cd"]), c.cd);
    EXPECT_EQ(chaves(eu["cdt"]), c.cdt);
    EXPECT_EQ(chaves(eu["rk"]), c.rk);
    // A real with the evolution rules, the int 1 without.
    if (est(p).evolucao)
      EXPECT_TRUE(eu["custo_itens"].is_number_float());
    else
      EXPECT_TRUE(eu["custo_itens"].is_number_integer() && eu["custo_itens"] == 1);
  }
}

TEST(Retrato, NumerosDoEu) {
  ConfigPartida cfg = config2v2();
  // Both rules are on because the keys read below depend on them: frasco comes with the tactics,
  // and vg, vg_ms and atv with the 2.0.0 rules.
  cfg.regras_200 = cfg.taticas = true;
  Partida p(std::move(cfg));
  relogio(p, kAgora);
  const double t = est(p).tempo;
  Heroi& h = *p.heroiDoSlot(0);
  const auto eu = [&] { return estadoDoHeroi(p, h); };

  struct {
    double ouro;
    int escrito;
  } ouros[] = {{12.9, 12}, {2e6, 999999}, {-5, 0}, {NAN, 0}};
  // Gold is rounded down, 12.9 to 12, so the player is not shown a coin the hero lacks. The cap
  // and the treatment of negative values and NaN are the same as for life.
  for (const auto& c : ouros) {
    h.ouro = c.ouro;
    EXPECT_EQ(eu()["ouro"], c.escrito) << c.ouro;
  }
  h.xp = 57.99;
  h.nivel = 1;
  // The pair is the experience held, rounded down, and the amount the level asks for, 138 at level
  // 1. At the highest level there is nothing left to reach and the second number is 0.
  EXPECT_EQ(eu()["xp"], Json::array({57, 138}));
  h.nivel = h.nivelMax;
  EXPECT_EQ(eu()["xp"][1], 0);

  h.memoria = 40.4;
  h.memoriaAte = t + 0.5;
  EXPECT_EQ(eu()["memoria"], 40);
  EXPECT_EQ(eu()["memoria_ms"], 500);
  // Only the time is moved into the past and the amount stays at 40.4, so the 0 below comes from
  // the expiry alone.
  h.memoriaAte = t - 0.5;
  EXPECT_EQ(eu()["memoria"], 0);
  EXPECT_EQ(eu()["memoria_ms"], 0);

  h.recargas["s2"] = t + 3.25;
  // A cooldown that ended 4 s ago is written as 0 and not as -4000.
  h.recargas["ult"] = t - 4;
  EXPECT_EQ(eu()["cd"]["s2"], 3250);
  EXPECT_EQ(eu()["cd"]["ult"], 0);

  h.cargasVigia = 1;
  // The wait for the next ward charge is shown while the hero holds one charge. With two, below,
  // it is 0 although this time is still ahead.
  h.proximaCargaVigia = t + 30;
  est(p).vigias.push_back(Vigia{0, 1, 1000.4, 999.6, t + 10});  // a teammate's ward counts
  est(p).vigias.push_back(Vigia{1, 5, 5000, 2000, t + 10});     // an enemy's does not
  EXPECT_EQ(eu()["vg_ms"], 30000);
  // Positions are rounded to the nearest whole, 1000.4 and 999.6 both to 1000, and followed by the
  // 10 s left in milliseconds.
  EXPECT_EQ(eu()["vg"], Json::parse("[[1000, 1000, 10000]]"));
  h.cargasVigia = 2;
  EXPECT_EQ(eu()["vg_ms"], 0);

  // Only items with an active, at their inventory position.
  const ItemDef& ativo = itens()[static_cast<std::size_t>(itensAntes200())];
  ASSERT_TRUE(ativo.descricaoAtivo);
  // The item without an active takes position 0, so the expected entry starts with 1. A count of
  // active items alone would give 0. The entry goes on with the 2 s left and the full cooldown.
  h.itens = {itens()[0].id, ativo.id};
  h.recargas["at_" + ativo.id] = t + 2;
  EXPECT_EQ(eu()["atv"],
            Json::array({Json::array({1, 2000, std::llround(ativo.recargaAtivo * 1000)})}));

  h.buffs.push_back(Buff{"furia", t + 90});
  EXPECT_EQ(eu()["buf"], Json::parse(R"([["furia", 90000]])"));
  h.retornoAte = t + 6;
  EXPECT_EQ(eu()["retorno_ms"], 6000);
  EXPECT_EQ(eu()["frasco"], nullptr);
  h.frasco = Frasco::guarda;
  EXPECT_EQ(eu()["frasco"], "frasco_guarda");
}

TEST(Retrato, EfeitosQueOSlotPodeVer) {
  Partida p(config2v2());
  relogio(p, kAgora);
  const Json vazio = retratoPara(p, 0);
  // With nothing to show, both lists are still sent, empty.
  EXPECT_EQ(vazio["fx"], Json::array());
  EXPECT_EQ(vazio["fx_time"], Json::array());

  // After the kind come the position, the team, with -1 for everyone, and the arguments. The
  // position serves to decide who may see the effect and is not written out by itself.
  est(p).fx = {
      Fx{"d", 1000, 2000, 0, {7, 12.5, 0, 3}},                  // ours, deep in our half
      Fx{"T", longeDoTime0.x, longeDoTime0.y, -1, {40}},        // for everyone
      Fx{"h", longeDoTime0.x, longeDoTime0.y, 1, {7, 0}},       // theirs, out of our sight
      Fx{"nv", vistoPeloTime0.x, vistoPeloTime0.y, 1, {9, 4}},  // theirs, where we see
  };
  const Json r = retratoPara(p, 0);
  // The third effect is dropped, as it belongs to the enemy and lies out of sight. Real arguments
  // are rounded, 12.5 to 13.
  EXPECT_EQ(r["fx"], Json::parse(R"([["d", 7, 13, 0, 3], ["T", 40], ["nv", 9, 4]])"));
  // One team for each effect, in the same order as fx. An effect filtered out of one list has to
  // leave the other too, or the rest would be matched with the wrong team.
  EXPECT_EQ(r["fx_time"], Json::parse("[0, -1, 1]"));
  // The other team gets its own and the shared ones.
  EXPECT_EQ(retratoPara(p, 5)["fx_time"], Json::parse("[-1, 1, 1]"));
}

TEST(Eventos, CadaSlotRecebeOsSeus) {
  Partida p(config2v2());
  EXPECT_FALSE(eventosPara(p, 0)) << "a quiet tick sends nothing";

  // The second element of a signal is the team it belongs to, and the third is the slot that sent
  // it.
  const Json sinal1 = Json::array({"sinal", 1, 5, "perigo", 100, 200});
  const Json sinal0 = Json::array({"sinal", 0, 1, "ok", 10, 20});
  const Json abate = Json::array({"abate", 0, 5, 1, 1, 1, 1, 0});
  est(p).eventos = {sinal1};
  // With the only event filtered out, the result is empty as a whole and not a message with an
  // empty list.
  EXPECT_FALSE(eventosPara(p, 0)) << "another team's signal alone sends nothing";
  EXPECT_EQ(*eventosPara(p, 6), (Json{{"t", "ev"}, {"l", {sinal1}}}));

  est(p).eventos = {sinal1, abate, sinal0};
  // The kill goes to both teams, while each signal stays with its own. What remains keeps the
  // order in which it was appended.
  EXPECT_EQ((*eventosPara(p, 0))["l"], Json::array({abate, sinal0}));
  EXPECT_EQ((*eventosPara(p, 5))["l"], Json::array({sinal1, abate}));
  EXPECT_FALSE(eventosPara(p, 3)) << "no hero in that slot";
}

TEST(Catalogo, TiposEAridades) {
  std::set<std::string_view> efeitos, eventos;
  for (const TipoEfeito& t : catalogoEfeitos()) efeitos.insert(t.tipo);
  for (const TipoEvento& t : catalogoEventos()) eventos.insert(t.nome);
  // The names were gathered in sets, so a name entered twice in the table would lower the count
  // and fail here.
  EXPECT_EQ(efeitos.size(), 26u);
  EXPECT_EQ(eventos.size(), 17u);

  struct CasoFx {
    Fx fx;
    // The number of arguments belongs to the kind: "d" passes with four and fails with three. An
    // unknown kind is refused, and so is NaN in an argument even when the count is right.
    bool valido;
  } fxs[] = {
      {Fx{"d", 0, 0, 1, {1, 2, 3, 4}}, true},
      {Fx{"d", 0, 0, 1, {1, 2, 3}}, false},
      {Fx{"p", 0, 0, 1, {1, 2, 3, 4, 5, 6, 7, 8, 9}}, true},
      {Fx{"Rx", 0, 0, -1, {1}}, true},
      {Fx{"zz", 0, 0, -1, {}}, false},
      {Fx{"o", 0, 0, -1, {1, 2, NAN, 4}}, false},
  };
  for (const auto& c : fxs)
    EXPECT_EQ(efeitoValido(c.fx), c.valido) << c.fx.tipo << " " << c.fx.args.size();

  struct CasoEv {
    const char* json;
    // Types are checked as well as counts: the lane of a fallen tower must be text, so 2 in its
    // place is refused. "nasceu" takes one or two arguments, and "ponte_selos_abertos" none. A
    // value that is not a list, or does not start with a text, is refused without an error being
    // thrown.
    bool valido;
  } evs[] = {
      {R"(["abate", -1, 5, 2, 0, 0, 0, 4])", true},
      {R"(["abate", -1, 5, 2, 0, 0, 0])", false},
      {R"(["torre", 1, "top", 0, 3])", true},
      {R"(["torre", 1, 2, 0, 3])", false},
      {R"(["nasceu", "sentinela"])", true},
      {R"(["nasceu", "sentinela", 2])", true},
      {R"(["nasceu"])", false},
      {R"(["ponte_selos_abertos"])", true},
      {R"(["festa", 1])", false},
      {R"([1, 2])", false},
      {R"({"t": "abate"})", false},
  };
  for (const auto& c : evs) EXPECT_EQ(eventoValido(Json::parse(c.json)), c.valido) << c.json;

  // What the match itself appends already fits the table.
  ConfigPartida cfg = config2v2();
  Partida p(std::move(cfg));
  // The signal is handed in before the step, so the list checked below holds at least one event
  // made by the match itself.
  p.entrada(0, Json{{"t", "sinal"}, {"tipo", "ok"}});
  p.passo();
  // With an empty list the loop below would check nothing and pass, so the test stops here
  // instead.
  ASSERT_FALSE(est(p).eventos.empty());
  for (const Json& e : est(p).eventos) EXPECT_TRUE(eventoValido(e)) << e.dump();
}

}  // namespace
}  // namespace sim
