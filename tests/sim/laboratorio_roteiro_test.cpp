// A training-lab match played through the player's messages alone, as the local lab
// builds it (every rule flag on): the hero takes gold, buys an item, gains levels and
// spends its points, walks out to the mid river, places four dummies, turns instant
// cooldowns on and casts the eight skill shapes, its spell and an item active. Every hit
// a dummy takes is checked, health and damage number, against a value worked out by hand
// below.

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <vector>

#include "sim/src/partida.h"
#include "tests/sim/partida_acesso.h"

namespace sim {
namespace {

// --- The hero's rows: round numbers ---

// Level 5, orbe_gelido (power 55) and the arcana resonance (power 22) give
//   ataque = 100 + 10 x (5 - 1) = 140, poder = 55 + 22 = 77.
HeroiDef heroiBase() {
  HeroiDef d = heroiPorId("aegis");
  d.vidaBase = 2000;
  d.vidaPorNivel = 100;
  d.ataqueBase = 100;
  d.ataquePorNivel = 10;
  d.armaduraBase = d.resistenciaBase = 20;
  d.armaduraPorNivel = d.resistenciaPorNivel = 0;
  d.velAtaqueBase = 1;
  d.velAtaquePorNivel = 0;
  d.alcance = 150;
  d.velocidade = 360;
  d.velProjetil = 0;
  // Reacts to every successful skill cast, never to the spell or an active.
  d.passiva.tipo = TipoPassiva::golpeForteAposSkill;
  d.passiva.valorA = 0.3;
  d.passiva.valorB = d.passiva.valorC = 0;
  return d;
}

SkillDef linha(const char* id, TipoSkill tipo) {
  SkillDef s;
  s.id = id;
  s.tipo = tipo;
  s.recarga = 10;
  return s;
}

// A hero has four skills and, with the fourth action "spell", casts three of them; the
// eight shapes come in three sets of rows put on the hero's definition in turn.
const HeroiDef& conjunto1() {
  static const HeroiDef d = [] {
    HeroiDef h = heroiBase();
    h.s1 = linha("lab_projetil", TipoSkill::projetil);
    h.s1.dano = 60;
    h.s1.danoPorRank = 20;
    h.s1.escalaAtaque = 0.5;
    h.s1.velocidade = 1500;
    h.s1.alcance = 600;
    h.s1.largura = 60;
    h.s2 = linha("lab_area", TipoSkill::area);
    h.s2.dano = 80;
    h.s2.danoPorRank = 10;
    h.s2.escalaPoder = 1;
    h.s2.tipoDano = TipoDano::magico;
    h.s2.alcance = 500;
    h.s2.raio = 100;
    h.s2.atraso = 0.5;
    h.ult = linha("lab_cone", TipoSkill::cone);
    h.ult.dano = 100;
    h.ult.escalaAtaque = 0.5;
    h.ult.alcance = 300;
    h.ult.largura = 120;
    h.ult.efeito = Efeito::atordoa;
    h.ult.efeitoDuracao = 0.5;
    return h;
  }();
  return d;
}

const HeroiDef& conjunto2() {
  static const HeroiDef d = [] {
    HeroiDef h = heroiBase();
    h.s1 = linha("lab_zona", TipoSkill::zona);
    h.s1.zonaDano = 100;
    h.s1.danoPorRank = 20;
    h.s1.zonaEscalaPoder = 0.5;
    h.s1.tipoDano = TipoDano::verdadeiro;
    h.s1.alcance = 500;
    h.s1.raio = 80;
    h.s1.duracao = 1.2;
    h.s1.efeito = Efeito::lento;
    h.s1.efeitoValor = 0.3;
    h.s1.efeitoDuracao = 1;
    h.s2 = linha("lab_volta", TipoSkill::emVolta);
    h.s2.dano = 50;
    h.s2.danoPorRank = 10;
    h.s2.escalaPoder = 0.5;
    h.s2.tipoDano = TipoDano::magico;
    h.s2.raio = 250;
    h.s2.escudo = 100;
    h.s2.escudoPorRank = 20;
    h.s2.duracaoBuff = 2;
    h.ult = linha("lab_proprio", TipoSkill::proprio);
    h.ult.buffAtaque = 0.5;
    h.ult.duracaoBuff = 4;
    return h;
  }();
  return d;
}

const HeroiDef& conjunto3() {
  static const HeroiDef d = [] {
    HeroiDef h = heroiBase();
    h.s1 = linha("lab_investida", TipoSkill::investida);
    h.s1.dano = 40;
    h.s1.danoPorRank = 20;
    h.s1.escalaAtaque = 0.5;
    h.s1.alcance = 200;
    h.s1.largura = 80;
    h.s2 = linha("lab_salto", TipoSkill::alvo);
    h.s2.dano = 30;
    h.s2.danoPorRank = 10;
    h.s2.escalaAtaque = 0.2;
    h.s2.executa = 0.1;
    h.s2.alcance = 400;
    return h;
  }();
  return d;
}

// --- The match, driven by messages ---

struct Lab {
  std::unique_ptr<Partida> p;
  Heroi* h = nullptr;
  int q = 0;
  // Damage numbers the hero put on each dummy, by dummy id, in order; and any number a
  // dummy got from someone else.
  std::map<int, std::vector<double>> numeros;
  int numerosAlheios = 0;
  std::vector<Json> eventos;

  Lab() {
    ConfigPartida c;
    c.arena = arenaVale();
    c.modo = "treino";
    c.treino = c.laboratorioTreino = true;
    c.evolucao = c.arvore_itens = c.regras_191 = c.regras_200 = c.regras_205 = c.taticas = true;
    c.seed = 31;
    JogadorCfg j;
    j.slot = 0;
    j.time = 0;
    j.nome = "Lab";
    j.heroi = "aegis";
    j.centelha = "egide";
    j.ress = "arcana";
    j.talento = "catalise";
    j.quarta = "spell";
    c.jogadores = {j};
    p = std::make_unique<Partida>(std::move(c));
    h = p->heroiDoSlot(0);
    h->def = &conjunto1();
  }

  void enviar(Json m) {
    m["q"] = ++q;
    p->entrada(0, m);
  }
  void lab(const char* acao, Json extra = Json::object()) {
    extra["t"] = "laboratorio";
    extra["acao"] = acao;
    enviar(extra);
  }
  void lancar(const char* k, V2 mira) {
    enviar({{"t", "cast"}, {"k", k}, {"ax", mira.x}, {"ay", mira.y}});
  }

  void passo() {
    p->passo();
    for (const Fx& f : est(*p).fx) {
      if (f.tipo != "d") continue;
      const Unidade* alvo = p->unidadePorId(static_cast<int>(f.args[0]));
      if (!alvo || alvo->tipo != tipo_unidade::boneco) continue;
      if (static_cast<int>(f.args[3]) == h->id)
        numeros[alvo->id].push_back(f.args[1]);
      else
        ++numerosAlheios;
    }
    for (const Json& e : est(*p).eventos) eventos.push_back(e);
  }
  void quadros(int n) {
    for (int i = 0; i < n; ++i) passo();
  }

  // Walks with the stick towards the point, one message a tick, and stops within a step.
  void andarAte(V2 alvo) {
    for (int i = 0; i < 1000; ++i) {
      const double dx = alvo.x - h->x, dy = alvo.y - h->y;
      const double d = std::hypot(dx, dy);
      if (d <= h->velocidade / 15) break;
      enviar({{"t", "in"}, {"mx", dx / d}, {"my", dy / d}});
      passo();
    }
  }

  std::vector<Unidade*> bonecos() const {
    std::vector<Unidade*> r;
    for (Unidade* u : est(*p).unidades)
      if (u->tipo == tipo_unidade::boneco) r.push_back(u);
    return r;
  }
};

double soma(const std::vector<double>& v) {
  double s = 0;
  for (double x : v) s += x;
  return s;
}

std::vector<double> arredondados(const std::vector<double>& v) {
  std::vector<double> r;
  for (double x : v) r.push_back(std::round(x));
  return r;
}

TEST(LaboratorioRoteiro, OitoFormasCentelhaEAtivoNosBonecos) {
  Lab l;
  Heroi& h = *l.h;
  Partida& p = *l.p;

  // --- At the base: gold, the orb, four levels and their points ---
  l.lab("ouro");
  l.lab("ouro");
  l.enviar({{"t", "comprar"}, {"item", "orbe_gelido"}});
  for (int i = 0; i < 4; ++i) l.lab("nivel");
  for (const char* k : {"ult", "s1", "s2", "s2"}) l.enviar({{"t", "evoluir"}, {"k", k}});
  l.passo();
  EXPECT_DOUBLE_EQ(h.ouro, 300 + 2 * 1000 - 1250);
  EXPECT_EQ(h.itens, std::vector<std::string>{"orbe_gelido"});
  ASSERT_FALSE(l.eventos.empty());
  EXPECT_EQ(l.eventos[0], Json::array({"compra", 0, "orbe_gelido"}));
  EXPECT_EQ(h.nivel, 5);
  EXPECT_EQ(h.pontosEvolucao, 0);
  EXPECT_EQ(h.ranks.ou("s1", 0), 2);
  EXPECT_EQ(h.ranks.ou("s2", 0), 2);
  EXPECT_EQ(h.ranks.ou("ult", 0), 1);
  const double ataque = 100 + 10 * (5 - 1);  // 140
  const double poder = 55 + 22;              // 77
  EXPECT_DOUBLE_EQ(h.ataque, ataque);
  EXPECT_DOUBLE_EQ(h.poder, poder);

  // --- Out past the own towers (they would shoot the dummies) to the mid river ---
  l.andarAte({420, 2160});
  l.andarAte({3350, 2160});
  l.andarAte({3380, 2000});
  l.andarAte({3500, 2000});
  l.enviar({{"t", "in"}, {"mx", 0}, {"my", 0}});
  ASSERT_EQ(h.direcao, 0);  // facing +x, so the dummies go ahead and to the sides
  const V2 P{h.x, h.y};
  ASSERT_LT(distancia(P.x, P.y, 3500, 2000), 30);

  // --- Four dummies: 230 ahead at 0, +0.8, -0.8 and +1.6 rad, then instant cooldowns ---
  for (int i = 0; i < 4; ++i) l.lab("boneco");
  l.lab("instantanea", {{"ligada", true}});
  l.passo();
  ASSERT_TRUE(h.recargaInstantanea);
  const std::vector<Unidade*> b = l.bonecos();
  ASSERT_EQ(b.size(), 4u);
  const double angulos[] = {0, 0.8, -0.8, 1.6};
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(b[i]->x, P.x + 230 * std::cos(angulos[i]), 1e-9) << i;
    EXPECT_NEAR(b[i]->y, P.y + 230 * std::sin(angulos[i]), 1e-9) << i;
    EXPECT_EQ(b[i]->time, 1);
    EXPECT_DOUBLE_EQ(b[i]->vida, 2400);
  }
  Unidade& D1 = *b[0];  // ahead
  Unidade& D2 = *b[1];  // ahead, below
  Unidade& D3 = *b[2];  // ahead, above
  Unidade& D4 = *b[3];  // straight below
  const auto em = [](const Unidade& u) { return V2{u.x, u.y}; };

  // What each dummy should lose, in the order it happens. A skill hit deals
  //   H = (dano + danoPorRank x (rank - 1) + escalaAtaque x ataque + escalaPoder x poder) x 1.15
  // and the catalise talent makes every hit through the skill-hit path x 1.08. Dummies
  // have no armour or resistance, so physical and magic damage arrive whole; no sentinel
  // has fallen, so the sentinel power adds nothing.
  std::map<int, std::vector<double>> esperado;
  const double cat = 1.08;

  // The spell: egide shields 220 + 35 x level; a spell is no skill cast, so the passive
  // does not react.
  l.enviar({{"t", "cast"}, {"k", "spell"}});
  l.passo();
  EXPECT_DOUBLE_EQ(h.escudo, 220 + 35 * 5);
  EXPECT_DOUBLE_EQ(h.golpeForte, 0);
  EXPECT_DOUBLE_EQ(h.recargas.ou("spell", -1.0), est(p).tempo);  // instant: ready again at once

  // s1, projectile (rank 2) at D1: (60 + 20 + 0.5 x 140) x 1.15 x 1.08 = 186.3. It flies
  // 100 a tick and reaches D1 on the next one.
  const double projetil = (60 + 20 * (2 - 1) + 0.5 * ataque) * 1.15 * cat;
  l.lancar("s1", em(D1));
  l.passo();
  EXPECT_DOUBLE_EQ(h.golpeForte, 0.3);  // the passive after a skill cast
  esperado[D1.id].push_back(projetil);

  // s2, area (rank 2) on D2, bursting 0.5 s later: (80 + 10 + 1 x 77) x 1.15 x 1.08.
  const double area = (80 + 10 * (2 - 1) + 1 * poder) * 1.15 * cat;
  l.lancar("s2", em(D2));
  l.passo();
  // ult, cone (rank 1) towards D1, 60 deg each side: D1, D2 and D3 (0.8 rad off), not D4
  // (1.6 rad): (100 + 0.5 x 140) x 1.15 x 1.08, and a 0.5 s stun.
  const double cone = (100 + 0.5 * ataque) * 1.15 * cat;
  l.lancar("ult", em(D1));
  l.passo();
  for (Unidade* u : {&D1, &D2, &D3}) {
    esperado[u->id].push_back(cone);
    EXPECT_NEAR(u->atordoadoAte, est(p).tempo + 0.5, 1e-9);
  }
  EXPECT_DOUBLE_EQ(D4.atordoadoAte, 0);

  // --- Second set of rows ---
  h.def = &conjunto2();
  // s1, zone (rank 2) on D4 for 1.2 s, pulsing every 0.5 s (0, 0.53 and 1.07 s after the
  // cast, ticks being 1/15 s): each pulse deals half of 100 + 20 + 0.5 x 77 as true damage,
  // straight, without the skill-hit path (no talent), and slows by 0.3.
  const double pulso = 0.5 * (100 + 20 * (2 - 1) + 0.5 * poder);
  l.lancar("s1", em(D4));
  l.passo();
  esperado[D4.id].push_back(pulso);
  EXPECT_DOUBLE_EQ(D4.lentidao, 0.3);
  // s2, around the hero (rank 2), radius 250: every dummy (edge 194 away) takes
  // (50 + 10 + 0.5 x 77) x 1.15 x 1.08; the hero shields itself by 100 + 20 on top of
  // egide's, which lasts 3 s.
  const double volta = (50 + 10 * (2 - 1) + 0.5 * poder) * 1.15 * cat;
  l.lancar("s2", P);
  l.passo();
  for (Unidade* u : b) esperado[u->id].push_back(volta);
  EXPECT_DOUBLE_EQ(h.escudo, 220 + 35 * 5 + 100 + 20);
  // ult, self buff: +50 % attack for 4 s, in the statistics from this tick on.
  l.lancar("ult", P);
  l.passo();
  EXPECT_TRUE(h.temBuff("lab_proprio"));
  const double ataqueBuff = ataque * 1.5;  // 210
  EXPECT_DOUBLE_EQ(h.ataque, ataqueBuff);

  // --- Third set of rows ---
  h.def = &conjunto3();
  // s1, dash (rank 2) 200 towards D4 at 1700 a second: the second tick's stretch passes
  // 30 from D4's centre (within 36 + 80 / 2): (40 + 20 + 0.5 x 210) x 1.15 x 1.08.
  const double investida = (40 + 20 * (2 - 1) + 0.5 * ataqueBuff) * 1.15 * cat;
  l.lancar("s1", em(D4));
  l.quadros(2);
  esperado[D4.id].push_back(investida);
  EXPECT_NEAR(distancia(h.x, h.y, P.x, P.y), 200, 1e-6);
  // The area of the second cast bursts on D2 during the following ticks.
  esperado[D2.id].push_back(area);
  // s2, leap (rank 2) onto D3, aimed at it: (30 + 10 + 0.2 x 210) x 1.15 plus 0.1 of what
  // D3 is missing (the cone and the around-hit), all x 1.08.
  const double faltaD3 = cone + volta;
  const double salto = ((30 + 10 * (2 - 1) + 0.2 * ataqueBuff) * 1.15 + 0.1 * faltaD3) * cat;
  EXPECT_NEAR(D3.vida, 2400 - faltaD3, 1e-9);
  l.lancar("s2", em(D3));
  l.passo();
  esperado[D3.id].push_back(salto);
  EXPECT_NEAR(distancia(h.x, h.y, D3.x, D3.y), 36 + h.raio, 1e-6);  // landed touching it
  l.quadros(2);                                                     // the area's burst
  // The orb (inventory slot 0) on the dummies' middle: every unit within 380 takes
  // 100 + 0.3 x 77 magic damage, not through the skill-hit path, and a 0.4 slow.
  const double orbe = 100 + 0.3 * poder;
  const V2 meio{(D1.x + D2.x + D3.x + D4.x) / 4, (D1.y + D2.y + D3.y + D4.y) / 4};
  l.enviar({{"t", "cast"}, {"k", "ativo"}, {"alvo", 0}, {"ax", meio.x}, {"ay", meio.y}});
  l.passo();
  for (Unidade* u : b) {
    esperado[u->id].push_back(orbe);
    EXPECT_DOUBLE_EQ(u->lentidao, 0.4);
  }
  // The zone's two later pulses.
  esperado[D4.id].push_back(pulso);
  esperado[D4.id].push_back(pulso);
  l.quadros(12);
  ASSERT_TRUE(est(p).zonas.empty());

  // Every dummy: the numbers in order, and the health lost.
  for (Unidade* u : b) {
    const std::vector<double>& e = esperado[u->id];
    EXPECT_EQ(l.numeros[u->id], arredondados(e)) << "boneco " << u->id;
    EXPECT_NEAR(u->vida, 2400 - soma(e), 1e-9) << "boneco " << u->id;
  }
  EXPECT_EQ(l.numerosAlheios, 0);
  // Nothing else came near: no troop yet, no beast.
  for (const Unidade* u : est(p).unidades)
    if (u->ehTropa() || u->ehFera()) ADD_FAILURE() << "unit of kind " << u->tipo;
}

}  // namespace
}  // namespace sim
