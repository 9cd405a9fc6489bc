// Hero statistics (health following its maximum, caps and floors) and skill ranks.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/sim/luta_apoio.h"
#include "tests/sim/partida_acesso.h"

namespace sim::luta {
namespace {

// Checks how stats_ derives a hero's numbers from its definition, resonance and items, and how
// levels and evolution points turn into skill ranks. The statistics tests change one source on a
// neutral hero, call stats_ again and read the fields, since an assignment alone recalculates
// nothing. The rank tests set the level by hand and call subirSkill_, or ask for the cap directly.
// This helper takes the first item with health from the table, so the test does not depend on an
// id, and throws if there is none.
const ItemDef& itemComVida() {
  for (const ItemDef& i : itens())
    if (i.bonus.vida > 0) return i;
  throw std::logic_error("no item with health in the table");
}

TEST(Estatisticas, VidaAcompanhaOMaximo) {
  auto p = duelo();
  Heroi& h = *est(*p).herois[0];
  const RessonanciaDef mil = ressonancia(1000);
  neutralizar(*p, h, mil);
  ASSERT_EQ(h.vidaMax, 1000);

  // Buying and selling health moves the current health with the maximum.
  const ItemDef& item = itemComVida();
  // The bonus is read from the table so that a change of balance does not break the test. Maximum
  // and current health both move by it, from 1000 and 300 and back.
  const double b = item.bonus.vida;
  h.vida = 300;
  h.itens.push_back(item.id);
  passos(*p).stats_(h);
  EXPECT_EQ(h.vidaMax, 1000 + b);
  EXPECT_EQ(h.vida, 300 + b);
  h.itens.clear();
  passos(*p).stats_(h);
  EXPECT_EQ(h.vidaMax, 1000);
  EXPECT_EQ(h.vida, 300);

  // Losing 300 maximum at 100 health leaves 1, never 0 or less.
  const RessonanciaDef setecentos = ressonancia(700);
  // Following the maximum down would give 100 - 300 = -200, so the floor of 1 applies: a change of
  // statistics must not kill.
  h.vida = 100;
  h.ressonancia = &setecentos;
  passos(*p).stats_(h);
  EXPECT_EQ(h.vidaMax, 700);
  EXPECT_EQ(h.vida, 1);

  // A dead hero's maximum follows its sources; its health stays.
  h.vivo = false;
  // The maximum rises by 300 here; a dead hero that followed it would end up with health.
  h.vida = 0;
  h.ressonancia = &mil;
  passos(*p).stats_(h);
  EXPECT_EQ(h.vidaMax, 1000);
  EXPECT_EQ(h.vida, 0);
}

TEST(Estatisticas, TetosEPiso) {
  struct Caso {
    const char* nome;
    std::function<void(RessonanciaDef&, Heroi&)> montar;
    std::function<double(const Heroi&)> ler;
    double esperado;
  };
  // Static, so the lambdas below can name them without a capture and the hero's pointer to them
  // stays valid.
  static HeroiDef rapido = heroiNeutro();
  rapido.velAtaqueBase = 2.4;
  static HeroiDef veloz = heroiNeutro();
  veloz.velocidade = 400;
  // Each row goes past its limit: 2.4 x 1.5 = 3.6 attack speed stops at 2.5, and 400 x 0.1 = 40
  // movement is lifted to 130.
  const Caso casos[] = {
      {"velocidade de ataque 2.4 x 1.5 para em 2.5",
       [](RessonanciaDef& r, Heroi& h) { r.bonus.velAtaque = 0.5, h.def = &rapido; },
       [](const Heroi& h) { return h.velAtaque; }, 2.5},
      {"critico 1.0 para em 0.8", [](RessonanciaDef& r, Heroi&) { r.bonus.critico = 1.0; },
       [](const Heroi& h) { return h.critico; }, 0.8},
      {"recarga 0.5 para em 0.4", [](RessonanciaDef& r, Heroi&) { r.bonus.reducaoRecarga = 0.5; },
       [](const Heroi& h) { return h.reducaoRecarga; }, 0.4},
      {"tenacidade 0.7 para em 0.5", [](RessonanciaDef& r, Heroi&) { r.bonus.tenacidade = 0.7; },
       [](const Heroi& h) { return h.tenacidade; }, 0.5},
      {"lentidao 0.9 a 400 para em 130",
       [](RessonanciaDef&, Heroi& h) {
         h.def = &veloz;
         h.lentidao = 0.9;
         h.lentoAte = 99;
       },
       [](const Heroi& h) { return h.velocidade; }, 130},
      {"nivel 1 sem nada regenera 7", [](RessonanciaDef&, Heroi&) {},
       [](const Heroi& h) { return h.regen; }, 7},
  };
  for (const Caso& k : casos) {
    SCOPED_TRACE(k.nome);
    auto p = duelo();
    Heroi& h = *est(*p).herois[0];
    RessonanciaDef r = ressonancia();
    neutralizar(*p, h, r);
    // The hero points at r, so a bonus changed here takes effect at the next stats_ call, which
    // must come after it.
    k.montar(r, h);
    passos(*p).stats_(h);
    EXPECT_DOUBLE_EQ(k.ler(h), k.esperado);
  }
}

TEST(Estatisticas, BotasAnunciamUmaVezPorSaidaDeCombate) {
  auto p = duelo();
  Heroi& h = *est(*p).herois[0];
  const RessonanciaDef r = ressonancia();
  neutralizar(*p, h, r);
  h.itens = {"botas_relampago"};
  est(*p).tempo = 10;
  h.combateAte = 5;
  // The 1.2 out of combat multiplies the sum of the hero's speed and the boots' flat bonus.
  const double base = itemPorId("botas_relampago")->bonus.velocidade + heroiNeutro().velocidade;
  // The second call finds the hero still out of combat and must not announce the boots again.
  for (int i = 0; i < 2; ++i) passos(*p).stats_(h);
  EXPECT_EQ(contarEfeitos(*p, "it"), 1);
  EXPECT_DOUBLE_EQ(h.velocidade, base * 1.2);
  h.combateAte = 12;
  passos(*p).stats_(h);
  EXPECT_DOUBLE_EQ(h.velocidade, base);
  // Combat ended at 12, so this is a new exit. The calculation during combat above is what lets
  // the boots announce again.
  est(*p).tempo = 13;
  passos(*p).stats_(h);
  EXPECT_EQ(contarEfeitos(*p, "it"), 2);
}

// Ranks after each level without evolution points, from level 1 with s1 at 1.
TEST(Ranks, TabelaDeNiveis) {
  // Each level up to 13 adds one rank, with ult rising at 4, 8 and 12. By then the ranks are 5, 5
  // and 3, so levels 14 and 15 add nothing.
  const int s1[] = {1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 5, 5, 5, 5, 5};
  const int s2[] = {0, 1, 1, 1, 2, 2, 3, 3, 3, 4, 4, 4, 5, 5, 5};
  const int ult[] = {0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3};
  auto p = duelo();
  Heroi& h = *est(*p).herois[0];
  for (int nivel = 1; nivel <= 15; ++nivel) {
    SCOPED_TRACE(nivel);
    if (nivel > 1) {
      // Ranks build up from call to call, so levels must be visited in order and once each.
      h.nivel = nivel;
      passos(*p).subirSkill_(h);
    }
    const auto i = static_cast<std::size_t>(nivel - 1);
    EXPECT_EQ(h.ranks.ou("s1", -1), s1[i]);
    EXPECT_EQ(h.ranks.ou("s2", -1), s2[i]);
    EXPECT_EQ(h.ranks.ou("ult", -1), ult[i]);
    EXPECT_EQ(h.ranks.ou("s3", -1), 0);
    EXPECT_EQ(h.pontosEvolucao, 0);
    EXPECT_FALSE(p->evoluir(h, "s1"));
  }
}

TEST(Ranks, BotEvoluiSozinhoEmCadaNivel) {
  Opcoes o;
  o.r200 = true;
  auto p = partida({jogador(0, 0, true), jogador(1, 1)}, o);
  Heroi& h = *est(*p).herois[0];
  std::vector<int> ordem;
  for (int nivel = 2; nivel <= 6; ++nivel) {
    // Clears the previous level's effect, so the count of 1 belongs to this level alone.
    est(*p).fx.clear();
    h.nivel = nivel;
    passos(*p).subirSkill_(h);
    ASSERT_EQ(contarEfeitos(*p, "ev"), 1);
    ordem.push_back(static_cast<int>(efeito(*p, "ev")->args[1]));
  }
  // s2, s3, s1, ult, s2 as positions in s1, s2, s3, ult.
  EXPECT_EQ(ordem, (std::vector<int>{1, 2, 0, 3, 1}));
  EXPECT_EQ(h.ranks.ou("s1", 0), 2);
  EXPECT_EQ(h.ranks.ou("s2", 0), 2);
  EXPECT_EQ(h.ranks.ou("s3", 0), 1);
  EXPECT_EQ(h.ranks.ou("ult", 0), 1);
  EXPECT_EQ(h.pontosEvolucao, 0);
}

TEST(Ranks, TetosPorNivelEQuartaAcao) {
  struct Caso {
    const char* nome;
    int nivel;
    std::optional<std::string> quarta;
    std::string k;
    int rankMax;
  };
  // The fourth action moves the caps: with spell, s3 stays at 0 and s1 may reach 5 as early as
  // level 9, while without one s1 stops at 4 even at level 15.
  const Caso casos[] = {
      {"ult no nivel 4", 4, std::nullopt, "ult", 0},
      {"ult no nivel 5", 5, std::nullopt, "ult", 1},
      {"ult no nivel 13", 13, std::nullopt, "ult", 3},
      {"s3 com spell", 15, "spell", "s3", 0},
      {"s1 com spell no 9", 9, "spell", "s1", 5},
      {"s1 sem quarta no 15", 15, std::nullopt, "s1", 4},
      {"s3 com s3 no 15", 15, "s3", "s3", 4},
  };
  Opcoes o;
  o.r200 = true;
  for (const Caso& k : casos) {
    SCOPED_TRACE(k.nome);
    auto p = duelo(o);
    Heroi& h = *est(*p).herois[0];
    h.nivel = k.nivel;
    h.quarta = k.quarta;
    EXPECT_EQ(p->rankMax(h, k.k), k.rankMax);
    // With a point in hand, the answer depends just on the current rank against the cap. At level
    // 4, ult has rank 0 and cap 0, so it is refused.
    h.pontosEvolucao = 1;
    EXPECT_EQ(p->podeEvoluir(h, k.k), h.ranks.ou(k.k, 0) < k.rankMax);
  }
  auto p = duelo(o);
  est(*p).herois[0]->pontosEvolucao = 3;
  // The spell is not a skill with ranks, so the request is refused and the three points stay.
  EXPECT_FALSE(p->evoluir(*est(*p).herois[0], "spell"));
  EXPECT_EQ(est(*p).herois[0]->pontosEvolucao, 3);
}

}  // namespace
}  // namespace sim::luta
