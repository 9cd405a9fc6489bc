// Unique item effects fired by hits and kills.

#include <gtest/gtest.h>

#include "tests/sim/luta_apoio.h"
#include "tests/sim/partida_acesso.h"

namespace sim::luta {
namespace {

// Gives one or both of two neutralised heroes a single item, deals damage and checks what the item
// adds. Each block builds a fresh pair at 100 s with 1000 health, so cooldowns and counters never
// carry over. Damage enters through causarDano, whose flags tell basic hits from skill hits, or
// through acertoBasico_ for a hit that has already landed.
struct Par {
  std::unique_ptr<Partida> p;
  Heroi* a;
  Heroi* b;
  RessonanciaDef r = ressonancia();
};

std::unique_ptr<Par> par() {
  auto d = std::make_unique<Par>();
  d->p = duelo();
  d->a = est(*d->p).herois[0];
  d->b = est(*d->p).herois[1];
  neutralizar(*d->p, *d->a, d->r);
  neutralizar(*d->p, *d->b, d->r);
  por(*d->a, 3400, 2000);
  por(*d->b, 3500, 2000);
  est(*d->p).tempo = 100;
  return d;
}

TEST(ItensDano, EfeitosUnicos) {
  {
    SCOPED_TRACE("lamina_eclipse: the third landed hit adds 40 + 6 x level");
    auto d = par();
    d->a->itens = {"lamina_eclipse"};
    d->a->nivel = 10;
    for (int i = 0; i < 3; ++i) passos(*d->p).acertoBasico_(*d->a, *d->b, false, 100);
    // Three hits of 100 plus 40 + 6 x 10 on the third.
    EXPECT_NEAR(1000 - d->b->vida, 400, 1e-9);
    EXPECT_EQ(contarEfeitos(*d->p, "it"), 1);
  }
  {
    SCOPED_TRACE("couraca_cardos: a basic hit reflects 10 + 25 %, never again");
    auto d = par();
    d->b->itens = {"couraca_cardos"};
    // Both wear the item, so a reflection that set off another would cost b more than 100.
    d->a->itens = {"couraca_cardos"};
    d->p->causarDano(*d->a, *d->b, 100, TipoDano::fisico, {.basico = true});
    EXPECT_NEAR(1000 - d->a->vida, 35, 1e-9);
    EXPECT_NEAR(1000 - d->b->vida, 100, 1e-9);
  }
  {
    SCOPED_TRACE("brasa_viva: skill damage, once every 4 s per target");
    auto d = par();
    d->a->itens = {"brasa_viva"};
    d->a->poder = 100;
    d->p->causarDano(*d->a, *d->b, 50, TipoDano::verdadeiro, {.skill = true});
    d->p->causarDano(*d->a, *d->b, 50, TipoDano::verdadeiro, {.skill = true});
    EXPECT_NEAR(1000 - d->b->vida, 100 + 45, 1e-9);
    // Exactly 4 s after the first trigger the item is ready again.
    est(*d->p).tempo = 104;
    d->p->causarDano(*d->a, *d->b, 50, TipoDano::verdadeiro, {.skill = true});
    EXPECT_NEAR(1000 - d->b->vida, 150 + 90, 1e-9);
  }
  {
    SCOPED_TRACE("egide_crepusculo: below 35 %, a shield every 40 s");
    auto d = par();
    d->b->itens = {"egide_crepusculo"};
    // This leaves 300 of 1000, under the 350 limit.
    d->p->causarDano(*d->a, *d->b, 700, TipoDano::verdadeiro);
    EXPECT_NEAR(d->b->escudo, 300 + 100, 1e-9);
    EXPECT_EQ(d->b->escudoAte, 103);
    EXPECT_EQ(d->b->egidePronta, 140);
  }
  {
    SCOPED_TRACE("coroa_colheita: the killer heals 12 % of its maximum");
    auto d = par();
    d->a->itens = {"coroa_colheita"};
    d->a->vida = 500;
    d->p->causarDano(*d->a, *d->b, 5000, TipoDano::verdadeiro);
    EXPECT_FALSE(d->b->vivo);
    // 500 + 12 % of 1000; the size of the killing blow plays no part.
    EXPECT_NEAR(d->a->vida, 620, 1e-9);
  }
}

}  // namespace
}  // namespace sim::luta
