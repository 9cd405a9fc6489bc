// Damage, shields, healing and the timed states.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "tests/sim/luta_apoio.h"
#include "tests/sim/partida_acesso.h"

namespace sim::luta {
namespace {

// Checks damage, healing, slows, stuns, pushes, burns and the enemy fountain on two neutral heroes
// with 1000 health. No test advances a whole tick: each sets clock, positions and fields by hand,
// calls the one step it is about, such as causarDano or estados_, and reads the units, effects or
// events. The expected numbers therefore come from that step alone, and steps that work per tick
// use a tick of 1/15 s.
struct Dois {
  std::unique_ptr<Partida> p;
  Heroi* a;
  Heroi* b;
  RessonanciaDef r = ressonancia();
};

// Hero a (team 0) and hero b (team 1), both neutral, side by side in the open mid lane.
std::unique_ptr<Dois> dois(const Opcoes& o = {}) {
  // Kept on the heap because both heroes store the address of its resonance; moving the struct
  // would leave them pointing at the old place.
  auto d = std::make_unique<Dois>();
  d->p = duelo(o);
  d->a = est(*d->p).herois[0];
  d->b = est(*d->p).herois[1];
  neutralizar(*d->p, *d->a, d->r);
  neutralizar(*d->p, *d->b, d->r);
  por(*d->a, 3400, 2000);
  por(*d->b, 3500, 2000);
  // Timed fields are compared with this clock: a shield until 105 still holds, and a wound until 0
  // is over.
  est(*d->p).tempo = 100;
  return d;
}

TEST(Dano, Mitigacao) {
  struct Caso {
    const char* nome;
    double armadura, penetracao;
    TipoDano tipo;
    double perda;
  };
  // Penetration is subtracted first: 50 - 10 = 40 armour, and 100 x 100 / (100 + 40) = 71.43. In
  // the second row 5 - 10 stops at 0, so penetration cannot raise a hit above its full 100.
  const Caso casos[] = {
      {"armadura 50, penetracao 10", 50, 10, TipoDano::fisico, 100 * 100 / 140.0},
      {"armadura 5, penetracao 10", 5, 10, TipoDano::fisico, 100},
      {"verdadeiro ignora armadura", 50, 0, TipoDano::verdadeiro, 100},
  };
  for (const Caso& k : casos) {
    SCOPED_TRACE(k.nome);
    auto d = dois();
    d->b->armadura = k.armadura;
    d->a->penArmadura = k.penetracao;
    d->p->causarDano(*d->a, *d->b, 100, k.tipo);
    EXPECT_NEAR(1000 - d->b->vida, k.perda, 1e-9);
  }
  auto d = dois();
  d->b->armadura = 50;
  d->a->penArmadura = 10;
  d->p->causarDano(*d->a, *d->b, 100, TipoDano::fisico);
  EXPECT_NEAR(1000 - d->b->vida, 71.43, 0.005);
}

TEST(Dano, EscudoQuebraEscudoEAcertoTodoAbsorvido) {
  auto d = dois();
  d->b->escudo = 50;
  d->b->escudoAte = 105;
  d->a->quebraEscudo = 0.5;
  d->p->causarDano(*d->a, *d->b, 80, TipoDano::verdadeiro);
  // Shield break of 0.5 makes 50 shield absorb just 50 / 1.5 = 33.33 of the hit, so 46.67 of the
  // 80 reaches health and the shield is used up.
  EXPECT_NEAR(1000 - d->b->vida, 80 - 50 / 1.5, 1e-9);
  EXPECT_NEAR(1000 - d->b->vida, 46.67, 0.005);
  EXPECT_EQ(d->b->escudo, 0);

  // A hit the shield stops whole still shows 0, counts as combat and for credit.
  auto e = dois();
  e->b->escudo = 1000;
  e->b->escudoAte = 105;
  e->p->causarDano(*e->a, *e->b, 50, TipoDano::verdadeiro);
  EXPECT_EQ(e->b->vida, 1000);
  const Fx* n = efeito(*e->p, "d");
  ASSERT_NE(n, nullptr);
  EXPECT_EQ(n->args, (std::vector<double>{double(e->b->id), 0, 2, double(e->a->id)}));
  // Combat lasts 3 s from the hit at 100, and the hit time is kept under key 0 for credit.
  EXPECT_EQ(e->b->combateAte, 103);
  EXPECT_EQ(e->b->golpesDeHerois.ou(0, -1.0), 100);
}

TEST(Dano, AlvoInvulneravelNaoMuda) {
  auto d = dois();
  d->b->invulneravelAte = 101;
  // Comparing the whole state catches more than lost health, such as a combat mark. The second
  // call covers a hit of zero.
  const auto antes = d->p->hashEstado();
  d->p->causarDano(*d->a, *d->b, 100, TipoDano::verdadeiro);
  d->p->causarDano(*d->a, *d->a, 0, TipoDano::verdadeiro);
  EXPECT_EQ(d->p->hashEstado(), antes);
}

TEST(Dano, TorresDeHeroiSemTropas) {
  struct Caso {
    const char* nome;
    double tempo;
    bool r200;
    bool tropaPerto;
    double fator;
  };
  // With no allied troop near, a hero's hit of 100 takes 30 during the fortification and 50 after
  // it. The 2.0.0 rules end it at 150 s, so 160 s already gives 50. A troop 200 away lifts the
  // reduction.
  const Caso casos[] = {
      {"antes da fortificacao, sem tropas", 100, false, false, 0.3},
      {"depois da fortificacao, sem tropas", 300, false, false, 0.5},
      {"fortificacao de 150 s com as regras 2.0.0", 160, true, false, 0.5},
      {"com tropa aliada perto", 300, false, true, 1},
  };
  for (const Caso& k : casos) {
    SCOPED_TRACE(k.nome);
    Opcoes o;
    o.r200 = k.r200;
    auto d = dois(o);
    Torre* torre = nullptr;
    for (Torre* t : est(*d->p).torres)
      if (t->time == 1 && t->rota == "meio" && t->nivel == 0) torre = t;
    ASSERT_NE(torre, nullptr);
    if (k.tropaPerto) tropa(*d->p, 0, torre->x - 200, torre->y);
    est(*d->p).tempo = k.tempo;
    const double antes = torre->vida;
    d->p->causarDano(*d->a, *torre, 100, TipoDano::verdadeiro);
    EXPECT_NEAR(antes - torre->vida, 100 * k.fator, 1e-9);
  }
}

TEST(Cura, PoderFeridaTetoEPontosDaPonte) {
  auto d = dois();
  Heroi& A = *d->a;
  Heroi& B = *d->b;
  // Moved to the healer's team, since duelo puts the two heroes on opposite ones.
  B.time = 0;
  A.poderCura = 0.2;
  B.vida = 500;
  B.ferida = 0.4;
  B.feridaAte = 101;
  // Healing power and wound multiply: 100 x 1.2 x (1 - 0.4) = 72.
  d->p->curar(A, B, 100);
  EXPECT_NEAR(B.vida, 572, 1e-9);
  EXPECT_NEAR(A.cura, 72, 1e-9);

  B.vida = 970;
  B.feridaAte = 0;
  // The wound has expired, but only 30 health is missing, so the healer is credited 30 and not
  // 600: 72 + 30 = 102.
  d->p->curar(A, B, 500);
  EXPECT_EQ(B.vida, 1000);
  EXPECT_NEAR(A.cura, 102, 1e-9);
  // Clears the effects of the earlier heals, so the check sees whether healing a full hero adds
  // one.
  est(*d->p).fx.clear();
  d->p->curar(A, B, 500);
  EXPECT_TRUE(est(*d->p).fx.empty());

  // The point's radius of 96 includes its edge. Using it at 75 s makes it ready again at 145, 70 s
  // later; a hero just outside leaves it at 75.
  for (const double dist : {96.0, 96.01}) {
    SCOPED_TRACE(dist);
    Opcoes o;
    o.arena = arenaPonteCaos();
    o.modo = "ponte_caos";
    auto c = dois(o);
    est(*c->p).tempo = 75;
    por(*c->a, 1840 + dist, 1510);
    c->a->vida = 500;
    passos(*c->p).curasPonte_();
    EXPECT_EQ(c->a->vida > 500, dist == 96.0);
    EXPECT_EQ(est(*c->p).curasProntas[0], dist == 96.0 ? 145 : 75);
  }
}

TEST(Estados, LentidaoTenacidadeEChefes) {
  SkillDef lento;
  lento.efeito = Efeito::lento;
  SkillDef atordoa;
  atordoa.efeito = Efeito::atordoa;
  atordoa.efeitoDuracao = 2;

  auto d = dois();
  Heroi& A = *d->a;
  Heroi& B = *d->b;
  est(*d->p).tempo = 0;
  lento.efeitoValor = 0.5;
  lento.efeitoDuracao = 2;
  passos(*d->p).efeito_(A, B, lento, A.x, A.y);
  est(*d->p).tempo = 1;
  lento.efeitoValor = 0.3;
  lento.efeitoDuracao = 3;
  passos(*d->p).efeito_(A, B, lento, A.x, A.y);
  // The stronger slow and the later end are kept separately: 0.5 came from the first slow, and 1 +
  // 3 = 4 from the second. The third, weaker and ending at 2, changes neither.
  EXPECT_EQ(B.lentidao, 0.5);
  EXPECT_EQ(B.lentoAte, 4);
  lento.efeitoValor = 0.2;
  lento.efeitoDuracao = 1;
  passos(*d->p).efeito_(A, B, lento, A.x, A.y);
  EXPECT_EQ(B.lentidao, 0.5);
  EXPECT_EQ(B.lentoAte, 4);

  struct Caso {
    const char* nome;
    std::function<Unidade&(Partida&)> alvo;
    double atordoadoAte;
  };
  // A stun of 2 s at time 10 ends at 12 on a troop, at 11 with tenacity 0.5, and does not take
  // hold on the sentinela.
  const Caso casos[] = {
      {"heroi com tenacidade 0.5",
       [&](Partida&) -> Unidade& {
         B.tenacidade = 0.5;
         return B;
       },
       11},
      {"tropa", [](Partida& p) -> Unidade& { return tropa(p, 1, 3600, 2000); }, 12},
      {"sentinela",
       [](Partida& p) -> Unidade& {
         return *p.criar<Fera>(tipo_unidade::sentinela, std::string("sentinela"), 0, 3600, 1250,
                               80);
       },
       0},
  };
  for (const Caso& k : casos) {
    SCOPED_TRACE(k.nome);
    est(*d->p).tempo = 10;
    Unidade& u = k.alvo(*d->p);
    u.lentoAte = 0;
    passos(*d->p).efeito_(A, u, atordoa, A.x, A.y);
    EXPECT_EQ(u.atordoadoAte, k.atordoadoAte);
    // The duration is still the 1 s set above. It ends at 11 for the hero as well, so tenacity
    // does not shorten slows.
    lento.efeitoValor = 0.3;
    passos(*d->p).efeito_(A, u, lento, A.x, A.y);
    EXPECT_EQ(u.lentoAte, 11);  // no one is immune to slows
  }
}

TEST(Estados, EmpurraoEQueimadura) {
  auto d = dois();
  Heroi& A = *d->a;
  Heroi& B = *d->b;
  SkillDef empurra;
  empurra.efeito = Efeito::empurra;
  empurra.efeitoValor = 300;
  empurra.efeitoDuracao = 0;
  // Standing on the push point: pushed along the caster's facing.
  A.lado = 1;
  // On the same point there is no direction from caster to target, so the facing set above has to
  // supply one.
  por(B, A.x, A.y);
  passos(*d->p).efeito_(A, B, empurra, A.x, A.y);
  EXPECT_NEAR(B.empurraoVx, 2000, 1e-9);
  const double x0 = B.x;
  passos(*d->p).empurrao_(B);
  EXPECT_NEAR(B.x - x0, 2000.0 / 15, 1e-9);
  EXPECT_NEAR(B.x - x0, 133.3, 0.05);

  // A burn of 60 a second for 2 s takes 4 a tick, silently, and stops at death.
  Tropa& t = tropa(*d->p, 1, 3600, 1900);
  t.vida = t.vidaMax = 10;
  // Applied twice on purpose, because burns add up: 2 x 4 = 8 a tick takes health from 10 to 2,
  // and the next tick kills.
  passos(*d->p).queimar_(A, t, TipoDano::verdadeiro, 60, 2);
  passos(*d->p).queimar_(A, t, TipoDano::verdadeiro, 60, 2);
  est(*d->p).fx.clear();
  passos(*d->p).estados_();
  EXPECT_EQ(t.vida, 2);
  EXPECT_EQ(efeito(*d->p, "d"), nullptr);
  passos(*d->p).estados_();
  EXPECT_FALSE(t.vivo);
  EXPECT_EQ(t.vida, 0);
}

TEST(Estados, FonteInimigaCreditaONucleo) {
  auto d = dois();
  Heroi& A = *d->a;
  const V2 base = arenaVale()->bases[1];
  por(A, base.x - 379, base.y);
  // The shield is still active, yet the fountain takes its full 650 / 15 = 43.33 from health.
  A.escudo = 1000;
  A.escudoAte = 200;
  passos(*d->p).estados_();
  EXPECT_NEAR(A.vida, 1000 - 650.0 / 15, 1e-9);
  A.vida = 10;
  passos(*d->p).estados_();
  EXPECT_FALSE(A.vivo);
  const Json* abate = evento(*d->p, "abate");
  ASSERT_NE(abate, nullptr);
  // No hero has hit A, so the killer is -1 and the last field names the nucleus. The kill still
  // counts for team 1.
  EXPECT_EQ(*abate, Json::array({"abate", -1, 0, 0, 1, 0, 0, tipo_unidade::nucleo}));
  EXPECT_EQ(est(*d->p).abatesTime[1], 1);
}

}  // namespace
}  // namespace sim::luta
