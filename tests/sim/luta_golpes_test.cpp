// Basic attacks, the critical draw, skill projectiles and zones.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/sim/luta_apoio.h"
#include "tests/sim/partida_acesso.h"

namespace sim::luta {
namespace {

// Plays out basic attacks, projectiles and zones one step at a time between two neutralised heroes
// and compares health lost, effects and random draws. golpe_ lands at once for a hero without
// projectile speed; otherwise it adds a projectile that projeteis_ must move later. Zones likewise
// act only when zonas_ is called, and the clock advances only where a test adds to it. The struct
// lives on the heap and owns the match, the resonance and the log of draws, so addresses handed
// out during set-up stay valid when it is returned.
struct Arena2 {
  std::unique_ptr<Partida> p;
  Heroi* a;
  Heroi* b;
  RessonanciaDef r = ressonancia();
  std::vector<std::string> sorteios;
};

std::unique_ptr<Arena2> arena2() {
  auto d = std::make_unique<Arena2>();
  d->p = duelo();
  d->a = est(*d->p).herois[0];
  d->b = est(*d->p).herois[1];
  neutralizar(*d->p, *d->a, d->r);
  neutralizar(*d->p, *d->b, d->r);
  por(*d->a, 3400, 2000);
  por(*d->b, 3500, 2000);
  est(*d->p).tempo = 100;
  // The callback holds a pointer to the log inside the struct, so the struct must outlive any step
  // that draws.
  d->p->aoSortear = [s = &d->sorteios](std::string_view onde) { s->emplace_back(onde); };
  return d;
}

TEST(Golpes, CadenciaMinimaECritico) {
  auto d = arena2();
  d->a->velAtaque = 0.1;
  passos(*d->p).golpe_(*d->a, *d->b);
  // 0.1 attacks per second would mean a 10 s wait, but the gap is held to 5 s: 100 + 5.
  EXPECT_EQ(d->a->proximoGolpe, 105);
  EXPECT_TRUE(d->sorteios.empty());  // no critical chance, no draw
  d->a->critico = 0.3;
  // golpe_ does not check proximoGolpe itself: the clock is still at 100, yet this second call
  // strikes and draws.
  passos(*d->p).golpe_(*d->a, *d->b);
  EXPECT_EQ(d->sorteios, std::vector<std::string>{"critico"});
}

// The critical draw belongs to the launch, so the number of draws stays the same whether or not
// the target lives until impact.
TEST(Golpes, SorteioPorGolpeMesmoQuandoOAlvoMorreEmVoo) {
  auto d = arena2();
  d->a->critico = 0.3;
  d->a->velProjetil = 1000;
  Tropa& t = tropa(*d->p, 1, 3900, 2000);
  passos(*d->p).golpe_(*d->a, t);
  ASSERT_EQ(est(*d->p).projeteis.size(), 1u);
  EXPECT_EQ(est(*d->p).projeteis[0].id, est(*d->p).proximoId - 1);  // projectiles take unit ids
  passos(*d->p).morrer_(t, *d->b);
  passos(*d->p).projeteis_();
  EXPECT_TRUE(est(*d->p).projeteis.empty());
  EXPECT_EQ(efeito(*d->p, "h"), nullptr);
  EXPECT_EQ(d->sorteios.size(), 1u);
}

TEST(Golpes, PassivasDoGolpe) {
  // The hero keeps only a pointer to its definition; static storage makes sure it outlives the
  // match.
  static HeroiDef acelera = heroiNeutro();
  acelera.passiva.tipo = TipoPassiva::aceleraGolpes;
  acelera.passiva.valorB = 4;
  static HeroiDef enesimo = heroiNeutro();
  enesimo.passiva.tipo = TipoPassiva::enesimoGolpe;
  enesimo.passiva.valorA = 3;
  enesimo.passiva.valorB = 0.5;

  auto d = arena2();
  d->a->def = &acelera;
  std::vector<int> acumulos;
  // Five hits on one target show the count stopping at valorB, 4.
  for (int i = 0; i < 5; ++i) {
    passos(*d->p).golpe_(*d->a, *d->b);
    acumulos.push_back(d->a->acumulos);
    est(*d->p).tempo += 1;
  }
  EXPECT_EQ(acumulos, (std::vector<int>{1, 2, 3, 4, 4}));
  // Striking another unit starts the count again at 1 rather than 0, because that hit counts too.
  Tropa& t = tropa(*d->p, 1, 3450, 2050);
  passos(*d->p).golpe_(*d->a, t);
  EXPECT_EQ(d->a->acumulos, 1);

  auto e = arena2();
  e->a->def = &enesimo;
  e->b->vida = e->b->vidaMax = 100000;
  std::vector<double> perdas;
  for (int i = 0; i < 4; ++i) {
    const double antes = e->b->vida;
    passos(*e->p).golpe_(*e->a, *e->b);
    perdas.push_back(antes - e->b->vida);
  }
  // With valorA 3 and valorB 0.5 the third hit deals 100 x 1.5, and the fourth starts a new round.
  EXPECT_EQ(perdas, (std::vector<double>{100, 100, 150, 100}));
}

// A skill shot with round numbers: 100 true damage (115 with the hit factor).
SkillDef tiro(bool perfura = false) {
  SkillDef s;
  s.id = "tiro";
  s.tipo = TipoSkill::projetil;
  s.dano = 100;
  s.tipoDano = TipoDano::verdadeiro;
  s.perfura = perfura;
  return s;
}

// Puts a projectile straight into the match, flying towards +x. It keeps the address of the skill
// and of its owner, so both must live as long as it flies.
void lancarTiro(Partida& p, Heroi& dono, const SkillDef& s, double x, double y, double alcance,
                double largura = 40) {
  Projetil j;
  j.id = p.novoId();
  j.dono = &dono;
  j.x = x;
  j.y = y;
  j.dx = 1;
  // At 15 ticks per second this is 120 units per tick.
  j.velocidade = 1800;
  j.alcance = alcance;
  j.largura = largura;
  j.skill = &s;
  j.rank = 1;
  est(p).projeteis.push_back(j);
}

TEST(Projeteis, SemTunelMaisProximoEAlcanceFinal) {
  const SkillDef s = tiro();
  {
    SCOPED_TRACE("a unit midway through the tick's 120 units is hit");
    auto d = arena2();
    por(*d->b, 3060, 2000);
    lancarTiro(*d->p, *d->a, s, 3000, 2000, 1000);
    passos(*d->p).projeteis_();
    EXPECT_NEAR(1000 - d->b->vida, 115, 1e-9);
    EXPECT_TRUE(est(*d->p).projeteis.empty());
    EXPECT_NE(efeito(*d->p, "px"), nullptr);
  }
  {
    SCOPED_TRACE("of two touched, the one nearer the start");
    auto d = arena2();
    // The farther troop is created first, so taking the first match in list order would give the
    // wrong answer.
    Tropa& longe = tropa(*d->p, 1, 3100, 2000);
    Tropa& perto = tropa(*d->p, 1, 3050, 2000);
    por(*d->b, 4000, 2000);
    lancarTiro(*d->p, *d->a, s, 3000, 2000, 1000);
    passos(*d->p).projeteis_();
    EXPECT_EQ(longe.vida, longe.vidaMax);
    EXPECT_LT(perto.vida, perto.vidaMax);
  }
  {
    SCOPED_TRACE("100 of reach left: moves 100 and vanishes without effect");
    auto d = arena2();
    por(*d->b, 4000, 2000);
    // The 100 units of reach end before the tick's 120 do.
    lancarTiro(*d->p, *d->a, s, 3000, 2000, 100);
    passos(*d->p).projeteis_();
    EXPECT_TRUE(est(*d->p).projeteis.empty());
    EXPECT_EQ(efeito(*d->p, "px"), nullptr);
  }
}

TEST(Projeteis, PerfuraComOitentaPorCentoForaDeHerois) {
  const SkillDef s = tiro(true);
  auto d = arena2();
  Tropa& t = tropa(*d->p, 1, 3050, 2000);
  por(*d->b, 3090, 2000);
  lancarTiro(*d->p, *d->a, s, 3000, 2000, 1000);
  passos(*d->p).projeteis_();
  // The second step moves the shot on to 3240; the ids in atingidos keep it from hitting the same
  // units twice.
  passos(*d->p).projeteis_();
  EXPECT_NEAR(1000 - d->b->vida, 115, 1e-9);
  // The troop is struck first and still takes only 92, while the hero behind it takes the full
  // 115: the cut depends on the kind of unit, not on the order.
  EXPECT_NEAR(t.vidaMax - t.vida, 115 * 0.8, 1e-9);
  ASSERT_EQ(est(*d->p).projeteis.size(), 1u);
  EXPECT_EQ(est(*d->p).projeteis[0].atingidos, (std::set<int>{t.id, d->b->id}));
}

TEST(Zonas, PulsosACadaOitoTicks) {
  SkillDef z;
  z.id = "zona";
  z.tipo = TipoSkill::zona;
  z.zonaDano = 30;
  z.tipoDano = TipoDano::verdadeiro;
  z.efeito = Efeito::lento;
  z.efeitoValor = 0.2;
  z.efeitoDuracao = 0.3;
  auto d = arena2();
  est(*d->p).tempo = 0;
  d->b->vida = d->b->vidaMax = 100000;
  est(*d->p).zonas.push_back(Zona{d->a, d->b->x, d->b->y, 200, &z, 1, 0, 2, 0, false});
  std::vector<int> pulsos;
  for (int tick = 0; tick < 40; ++tick) {
    const double antes = d->b->vida;
    passos(*d->p).zonas_();
    if (d->b->vida < antes) {
      pulsos.push_back(tick);
      EXPECT_NEAR(antes - d->b->vida, 15, 1e-9);
    }
    est(*d->p).tempo += 1.0 / 15;
  }
  // A pulse of 15, half of zonaDano, needs 0.5 s since the last one. Seven ticks are 0.467 s and
  // eight are 0.533 s, and the wait restarts at the actual pulse, hence 8, 16, 24 and not 15. Tick
  // 32 would fall at 2.13 s, when the zone is gone.
  EXPECT_EQ(pulsos, (std::vector<int>{0, 8, 16, 24}));
  EXPECT_TRUE(est(*d->p).zonas.empty());
}

}  // namespace
}  // namespace sim::luta
