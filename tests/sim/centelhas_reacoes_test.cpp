// The support and jungle spells (egide, arrancada, ceifa, restauro with its allies) and
// the passives that react once a skill cast went through.

#include <gtest/gtest.h>

#include <deque>
#include <functional>

#include "tests/sim/luta_apoio.h"
#include "tests/sim/partida_acesso.h"

namespace sim::luta {
namespace {

// Hero a (team 0) mid lane, its allies c (300 below) and e (far up), enemy b far right;
// every hero on the neutral row with 1000 health, at level 4.
struct Mesa {
  std::unique_ptr<Partida> p;
  Heroi* a;
  Heroi* b;
  Heroi* c;
  Heroi* e;
  RessonanciaDef r = ressonancia();
};

std::unique_ptr<Mesa> mesa(const std::string& centelha) {
  auto m = std::make_unique<Mesa>();
  Opcoes o;
  o.r200 = true;
  m->p = partida({jogador(0, 0), jogador(1, 1), jogador(2, 0), jogador(3, 0)}, o);
  m->a = m->p->heroiDoSlot(0);
  m->b = m->p->heroiDoSlot(1);
  m->c = m->p->heroiDoSlot(2);
  m->e = m->p->heroiDoSlot(3);
  for (Heroi* h : est(*m->p).herois) {
    neutralizar(*m->p, *h, m->r);
    h->nivel = 4;
  }
  m->a->centelha = centelha;
  por(*m->a, 3400, 2000);
  por(*m->b, 5400, 2000);
  por(*m->c, 3400, 2300);
  por(*m->e, 3400, 1000);
  for (Unidade* u : est(*m->p).unidades) u->visivel = {true, true};
  est(*m->p).tempo = 100;
  est(*m->p).fx.clear();
  return m;
}

Fera& fera(Partida& p, double x, double y, double raio) {
  Fera* f = p.criar<Fera>(tipo_unidade::feraPequena, "teste", 0, x, y, raio);
  f->vida = f->vidaMax = 3000;
  est(p).unidades.push_back(f);
  return *f;
}

Tropa& alvo(Partida& p, int time, double x, double y) {
  Tropa& t = tropa(p, time, x, y);
  t.raio = 20;
  t.vida = t.vidaMax = 3000;
  return t;
}

TEST(Centelhas, EgideArrancadaECeifa) {
  struct Caso {
    const char* nome;
    std::string centelha;
    std::function<void(Mesa&)> preparar;
    // Checks what the spell did; empty when it must spend nothing.
    std::function<void(Mesa&)> conferir;
    double recarga = 0;
  };
  // The ceifa victim: its health left and the "h" marker on it.
  const auto ceifou = [](const Unidade& u) {
    return [&u](Mesa& m) {
      EXPECT_DOUBLE_EQ(u.vida, 3000 - (450 + 40 * 4));
      const Fx* h = efeito(*m.p, "h");
      ASSERT_NE(h, nullptr);
      EXPECT_EQ(h->args, (std::vector<double>{double(u.id), 4}));
    };
  };
  // Units made by `preparar` and read by `conferir`, per case.
  static Unidade* u1;
  static Unidade* u2;
  const Caso casos[] = {
      {"egide: 220 + 35 x level for 3 s", "egide", [](Mesa&) {},
       [](Mesa& m) {
         EXPECT_DOUBLE_EQ(m.a->escudo, 220 + 35 * 4);
         EXPECT_DOUBLE_EQ(m.a->escudoAte, 103);
         EXPECT_DOUBLE_EQ(m.c->escudo, 0);
       },
       90},
      {"arrancada: +0.5 speed for 4 s", "arrancada", [](Mesa&) {},
       [](Mesa& m) {
         ASSERT_EQ(m.a->buffs.size(), 1u);
         EXPECT_EQ(m.a->buffs[0].id, "arrancada");
         EXPECT_DOUBLE_EQ(m.a->buffs[0].velocidade, 0.5);
         EXPECT_DOUBLE_EQ(m.a->buffs[0].ate, 104);
         const double antes = m.a->velocidade;
         passos(*m.p).stats_(*m.a);
         EXPECT_DOUBLE_EQ(m.a->velocidade, antes * 1.5);
       },
       75},
      {"ceifa: a troop in reach", "ceifa", [](Mesa& m) { u1 = &alvo(*m.p, 1, 3700, 2000); },
       [&](Mesa& m) { ceifou (*u1)(m); }, 30},
      {"ceifa: nearest edge wins, a big beast over a nearer centre", "ceifa",
       [](Mesa& m) {
         u1 = &alvo(*m.p, 1, 3400 + 395, 2000);   // edge 375
         u2 = &fera(*m.p, 3400, 2000 - 430, 60);  // edge 370
       },
       [&](Mesa& m) {
         ceifou (*u2)(m);
         EXPECT_DOUBLE_EQ(u1->vida, 3000);
       },
       30},
      {"ceifa: an unseen troop still counts", "ceifa",
       [](Mesa& m) {
         u1 = &alvo(*m.p, 1, 3700, 2000);
         u1->visivel = {false, false};
       },
       [&](Mesa& m) { ceifou (*u1)(m); }, 30},
      {"ceifa: edge beyond 380", "ceifa", [](Mesa& m) { alvo(*m.p, 1, 3400 + 401, 2000); }, {}},
      {"ceifa: heroes, dummies and own troops are no prey",
       "ceifa",
       [](Mesa& m) {
         por(*m.b, 3500, 2000);
         alvo(*m.p, 0, 3500, 2100);
         Unidade* d = m.p->criar<Unidade>(tipo_unidade::boneco, 1, 3300, 2000, 36.0);
         d->vida = d->vidaMax = 2400;
         est(*m.p).unidades.push_back(d);
       },
       {}},
  };
  for (const Caso& c : casos) {
    auto m = mesa(c.centelha);
    c.preparar(*m);
    const std::uint64_t antes = m->p->hashEstado();
    m->p->lancar(*m->a, "spell", std::nullopt, std::nullopt, std::nullopt);
    if (!c.conferir) {
      EXPECT_EQ(m->p->hashEstado(), antes) << c.nome;
      EXPECT_TRUE(est(*m->p).fx.empty()) << c.nome;
      continue;
    }
    SCOPED_TRACE(c.nome);
    c.conferir(*m);
    EXPECT_DOUBLE_EQ(m->a->recargas.ou("spell", 0.0), 100 + c.recarga);
    const Fx* sp = efeito(*m->p, "sp");
    ASSERT_NE(sp, nullptr);
    EXPECT_EQ(sp->args,
              (std::vector<double>{double(m->a->id), double(indiceCentelha(c.centelha))}));
  }
}

TEST(Centelhas, RestauroCuraOHeroiEOsAliadosPerto) {
  auto m = mesa("restauro");
  Heroi& a = *m->a;
  a.vida = 500;
  // c 300 away heals 10 % of its own maximum; an ally at exactly 600 does not, nor a dead
  // one, nor an enemy.
  m->c->vidaMax = 2000;
  m->c->vida = 1000;
  por(*m->e, 3400 + 600, 2000);
  m->e->vida = 100;
  por(*m->b, 3500, 2000);
  m->b->vida = 100;
  m->p->lancar(a, "spell", std::nullopt, std::nullopt, std::nullopt);
  EXPECT_DOUBLE_EQ(a.vida, 500 + 0.18 * 1000);
  EXPECT_DOUBLE_EQ(m->c->vida, 1000 + 0.10 * 2000);
  EXPECT_DOUBLE_EQ(m->e->vida, 100);
  EXPECT_DOUBLE_EQ(m->b->vida, 100);
  EXPECT_DOUBLE_EQ(a.cura, 180 + 200);  // the caster heals both
  const Fx* o = efeito(*m->p, "o");
  ASSERT_NE(o, nullptr);
  EXPECT_EQ(o->args, (std::vector<double>{3400, 2000, 600, 900}));
  EXPECT_EQ(contarEfeitos(*m->p, "+"), 2);

  // A near ally that is dead gets nothing; a full caster still spends the spell.
  auto n = mesa("restauro");
  n->c->vida = 100;
  n->c->vivo = false;
  n->p->lancar(*n->a, "spell", std::nullopt, std::nullopt, std::nullopt);
  EXPECT_DOUBLE_EQ(n->c->vida, 100);
  EXPECT_DOUBLE_EQ(n->a->recargas.ou("spell", 0.0), 190);
  EXPECT_EQ(contarEfeitos(*n->p, "+"), 0);
}

// The neutral row with a leap in s1 and the given passive, kept alive for the test.
const HeroiDef& comPassiva(TipoPassiva tipo, double a, double b) {
  static std::deque<HeroiDef> guardados;
  HeroiDef d = heroiNeutro();
  d.s1 = SkillDef{};
  d.s1.id = "teste";
  d.s1.tipo = TipoSkill::alvo;
  d.s1.recarga = 12;
  d.s1.alcance = 400;
  d.s1.dano = 100;
  d.passiva.tipo = tipo;
  d.passiva.valorA = a;
  d.passiva.valorB = b;
  guardados.push_back(d);
  return guardados.back();
}

TEST(Centelhas, ReacoesAposLancar) {
  struct Caso {
    const char* nome;
    TipoPassiva passiva;
    std::string k;
    bool comAlvo;       // an enemy troop within the leap's reach
    double golpeAntes;  // golpeForte before the cast
    double escudo;      // shield on the caster afterwards
    double escudoAte;
    double golpeForte;  // afterwards
  };
  const Caso casos[] = {
      // Shield of 0.1 x 1000 for 2 s after the cast.
      {"escudo apos skill", TipoPassiva::escudoAposSkill, "s1", true, 0, 100, 102, 0},
      {"escudo: leap without target", TipoPassiva::escudoAposSkill, "s1", false, 0, 0, 0, 0},
      {"escudo: the spell is no skill", TipoPassiva::escudoAposSkill, "spell", true, 0, 0, 0, 0},
      {"escudo: an attack order neither", TipoPassiva::escudoAposSkill, "atk", true, 0, 0, 0, 0},
      // golpeForte becomes the larger of its value and 0.1.
      {"golpe forte", TipoPassiva::golpeForteAposSkill, "s1", true, 0, 0, 0, 0.1},
      {"golpe forte keeps a larger one", TipoPassiva::golpeForteAposSkill, "s1", true, 0.6, 0, 0,
       0.6},
      {"golpe forte: leap without target", TipoPassiva::golpeForteAposSkill, "s1", false, 0, 0, 0,
       0},
      {"golpe forte: the spell", TipoPassiva::golpeForteAposSkill, "spell", true, 0, 0, 0, 0},
  };
  for (const Caso& c : casos) {
    auto m = mesa("arrancada");
    Heroi& a = *m->a;
    a.def = &comPassiva(c.passiva, 0.1, 2);
    a.golpeForte = c.golpeAntes;
    if (c.comAlvo) alvo(*m->p, 1, 3700, 2000);
    m->p->lancar(a, c.k, std::nullopt, std::nullopt, std::nullopt);
    EXPECT_DOUBLE_EQ(a.escudo, c.escudo) << c.nome;
    EXPECT_DOUBLE_EQ(a.escudoAte, c.escudoAte) << c.nome;
    EXPECT_DOUBLE_EQ(a.golpeForte, c.golpeForte) << c.nome;
  }
}

}  // namespace
}  // namespace sim::luta
