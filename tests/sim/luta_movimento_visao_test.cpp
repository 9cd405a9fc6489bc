// Hero movement, target choice, recall, and what each team sees.

#include <gtest/gtest.h>

#include <cmath>

#include "tests/sim/luta_apoio.h"
#include "tests/sim/partida_acesso.h"

namespace sim::luta {
namespace {

struct Cena {
  std::unique_ptr<Partida> p;
  Heroi* a;
  Heroi* b;
  RessonanciaDef r = ressonancia();
};

std::unique_ptr<Cena> cena(const Opcoes& o = {}) {
  auto c = std::make_unique<Cena>();
  c->p = duelo(o);
  c->a = est(*c->p).herois[0];
  c->b = est(*c->p).herois[1];
  neutralizar(*c->p, *c->a, c->r);
  neutralizar(*c->p, *c->b, c->r);
  por(*c->a, 3400, 2000);
  por(*c->b, 3900, 2000);
  c->b->visivel = {true, true};
  est(*c->p).tempo = 100;
  return c;
}

TEST(Movimento, ZonaMortaDoControleERetorno) {
  auto c = cena();
  Heroi& h = *c->a;
  c->p->iniciarRetorno(h);
  ASSERT_GT(h.retornoAte, 0);
  h.movX = 0.1;
  passos(*c->p).heroi_(h);
  EXPECT_EQ(h.x, 3400);
  EXPECT_GT(h.retornoAte, 0);
  h.movX = 0.15;
  passos(*c->p).heroi_(h);
  EXPECT_NEAR(h.x - 3400, 300 * (0.65 * 0.15 + 0.35) / 15, 1e-9);
  EXPECT_EQ(h.retornoAte, 0);
  EXPECT_NE(efeito(*c->p, "Rx"), nullptr);

  // A recall completes on the first tick at or after its end, about 90 ticks on.
  h.movX = 0;
  c->p->iniciarRetorno(h);
  int ticks = 0;
  while (h.retornoAte > 0 && ticks < 200) {
    est(*c->p).tempo += 1.0 / 15;
    passos(*c->p).heroi_(h);
    ++ticks;
  }
  EXPECT_NEAR(ticks, 90, 1);
  EXPECT_EQ(h.x, arenaVale()->bases[0].x + 60);
}

TEST(Movimento, EscolhaDeAlvo) {
  {
    SCOPED_TRACE("a hero within reach beats a troop in range");
    auto c = cena();
    por(*c->b, c->a->x + c->a->alcance + 200 + c->b->raio, 2000);
    tropa(*c->p, 1, c->a->x + 100, 2000);
    EXPECT_EQ(passos(*c->p).alvoBasico_(*c->a), c->b);
  }
  for (const double alem : {499.0, 500.0}) {
    SCOPED_TRACE(alem);
    auto c = cena();
    Tropa& t = tropa(*c->p, 1, c->a->x + 100, 2000);
    por(*c->b, c->a->x + c->a->alcance + alem + c->b->raio, 2000);
    c->a->alvoId = c->b->id;
    EXPECT_EQ(passos(*c->p).alvoBasico_(*c->a), alem < 500 ? static_cast<Unidade*>(c->b) : &t);
  }
  {
    SCOPED_TRACE("equal scores: the earlier troop");
    auto c = cena();
    por(*c->b, 100, 100);
    Tropa& t1 = tropa(*c->p, 1, c->a->x + 100, 2000);
    tropa(*c->p, 1, c->a->x - 100, 2000);
    EXPECT_EQ(passos(*c->p).alvoBasico_(*c->a), &t1);
  }
}

TEST(Movimento, EmpurradoPraForaDaTorre) {
  auto c = cena();
  Torre* torre = est(*c->p).torres[0];
  por(*c->a, torre->x + 150, torre->y);
  passos(*c->p).moverUnidade_(*c->a, -100, 0);
  EXPECT_NEAR(distancia(c->a->x, c->a->y, torre->x, torre->y), torre->raio + 0.8 * c->a->raio,
              1e-9);
}

// Inside the tick the push is skipped far from every tower; a tower moved between ticks must
// still push where it now stands.
TEST(Movimento, EmpurradoPelaTorreOndeElaEstaNoTick) {
  auto c = cena();
  Torre* torre = est(*c->p).torres[0];
  const auto andarAteATorre = [&] {
    const double r = torre->raio + 0.8 * c->a->raio;
    por(*c->a, torre->x + r + 5, torre->y);
    c->a->movX = -1;
    c->a->movY = 0;
    c->p->passo();
    EXPECT_NEAR(distancia(c->a->x, c->a->y, torre->x, torre->y), r, 1e-9);
  };
  andarAteATorre();
  torre->x += 700;
  andarAteATorre();
}

// A unit pushed out of one tower into a later one is pushed again, wherever the first push
// left it: as when every tower is asked.
TEST(Movimento, EmpurradoDeUmaTorreParaAOutra) {
  auto c = cena();
  Torre* primeira = est(*c->p).torres[0];
  Torre* segunda = est(*c->p).torres[1];
  const double r1 = primeira->raio + 0.8 * c->a->raio;
  const double r2 = segunda->raio + 0.8 * c->a->raio;
  // The first push leaves the hero on the first tower's edge, inside the second's reach.
  segunda->x = primeira->x + r1 + 10;
  segunda->y = primeira->y - r2 + 20;
  por(*c->a, primeira->x + r1 + 5, primeira->y);
  c->a->movX = -1;
  c->a->movY = 0;
  auto todas = AcessoTestePartida::semCelulas(*c->p);
  c->p->passo();
  todas->passo();
  EXPECT_NEAR(distancia(c->a->x, c->a->y, segunda->x, segunda->y), r2, 1e-9);
  EXPECT_EQ(c->p->hashEstado(), todas->hashEstado());
}

TEST(Visao, ArbustosExposicaoEDistancia) {
  const Arbusto moita = arenaVale()->arbustos[0];
  struct Caso {
    const char* nome;
    double distancia;
    bool mesmoArbusto;
    double exposto;
    bool visto;
  };
  const Caso casos[] = {
      {"fora do arbusto a 300", 300, false, 0, false},
      {"fora do arbusto a 250", 250, false, 0, true},
      {"no mesmo arbusto", 100, true, 0, true},
      {"golpeou ha 1.0 s", 600, false, 1.0, true},
      {"golpeou ha 1.2 s", 600, false, 1.2, false},
  };
  for (const Caso& k : casos) {
    SCOPED_TRACE(k.nome);
    auto c = cena();
    por(*c->b, moita.x, moita.y);
    // Beyond the bush's radius of 150 the observer stands outside it.
    por(*c->a, moita.x, moita.y + k.distancia);
    if (k.exposto > 0) c->b->agressaoAte = est(*c->p).tempo - k.exposto + 1.2;
    passos(*c->p).visao_();
    EXPECT_EQ(c->b->visivel[0], k.visto);
  }
  {
    SCOPED_TRACE("2.0.0: 900 away is out of a hero's sight");
    for (const bool r200 : {false, true}) {
      Opcoes o;
      o.r200 = r200;
      auto c = cena(o);
      for (Torre* t : est(*c->p).torres) t->vivo = false;  // the only observer is the hero
      por(*c->a, 3000, 2300);
      por(*c->b, 3900, 2300);
      passos(*c->p).visao_();
      EXPECT_EQ(c->b->visivel[0], !r200);
    }
  }
}

TEST(Visao, CargasDeVigia) {
  Opcoes o;
  o.r200 = true;
  auto c = cena(o);
  Heroi& h = *c->a;
  est(*c->p).tempo = 0;
  ASSERT_TRUE(c->p->colocarVigia(h, h.x + 1000, h.y));
  EXPECT_NEAR(est(*c->p).vigias.back().x, h.x + 450, 1e-9);
  EXPECT_EQ(h.cargasVigia, 1);
  EXPECT_EQ(h.proximaCargaVigia, 90);
  est(*c->p).tempo = 30;
  ASSERT_TRUE(c->p->colocarVigia(h, std::nullopt, std::nullopt));
  EXPECT_EQ(h.cargasVigia, 0);
  EXPECT_EQ(h.proximaCargaVigia, 90);
  EXPECT_FALSE(c->p->colocarVigia(h, std::nullopt, std::nullopt));
  est(*c->p).tempo = 90;
  passos(*c->p).vigias_();
  EXPECT_EQ(h.cargasVigia, 1);
  EXPECT_EQ(h.proximaCargaVigia, 180);
  est(*c->p).tempo = 180;
  passos(*c->p).vigias_();
  EXPECT_EQ(h.cargasVigia, 2);

  // A third ward of the same hero takes the place of its oldest; a teammate's do not count.
  auto d = cena(o);
  Heroi& g = *d->a;
  est(*d->p).vigias.push_back(Vigia{0, 7, 0, 0, 500});
  for (int i = 0; i < 3; ++i) {
    est(*d->p).tempo = 10.0 * i;
    g.cargasVigia = 2;
    ASSERT_TRUE(d->p->colocarVigia(g, std::nullopt, std::nullopt));
  }
  ASSERT_EQ(est(*d->p).vigias.size(), 3u);
  EXPECT_EQ(est(*d->p).vigias[0].slot, 7);
  EXPECT_EQ(est(*d->p).vigias[1].fim, 10 + 75);
  EXPECT_EQ(est(*d->p).vigias[2].fim, 20 + 75);
}

}  // namespace
}  // namespace sim::luta
