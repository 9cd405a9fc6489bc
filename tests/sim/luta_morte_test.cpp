// Kill credit, assists, bounties, experience and respawn times.

#include <gtest/gtest.h>

#include "tests/sim/luta_apoio.h"
#include "tests/sim/partida_acesso.h"

namespace sim::luta {
namespace {

// Team 0: slots 0..3; team 1: slots 4 and 5. Every hero at level 1, close together.
std::unique_ptr<Partida> cinco(const Opcoes& o = {}) {
  auto p = partida(
      {jogador(0, 0), jogador(1, 0), jogador(2, 0), jogador(3, 0), jogador(4, 1), jogador(5, 1)},
      o);
  // Ten units apart, so everyone is in range to share rewards until a test moves them away.
  for (Heroi* h : est(*p).herois) por(*h, 3400 + 10 * h->slot, 2000);
  est(*p).tempo = 300;
  return p;
}

// Returns the team's first tower in the list. The tests only need some tower as killer, so that no
// hero has the last hit.
Torre& torreDo(Partida& p, int time) {
  for (Torre* t : est(p).torres)
    if (t->time == time) return *t;
  throw std::logic_error("no tower");
}

TEST(Abate, CreditoPorDezSegundosEDesempate) {
  struct Caso {
    const char* nome;
    double idade;
    int creditado;
  };
  // A hit 4 s old earns the tower's kill for slot 0. At 11 s nobody is credited, shown as -1, yet
  // the team's count still rises and first blood is still used up.
  for (const Caso& k : {Caso{"golpe 4 s antes", 4, 0}, Caso{"golpe 11 s antes", 11, -1}}) {
    SCOPED_TRACE(k.nome);
    auto p = cinco();
    Heroi& v = *est(*p).herois[4];
    v.golpesDeHerois[0] = est(*p).tempo - k.idade;
    passos(*p).morrer_(v, torreDo(*p, 0));
    EXPECT_EQ((*evento(*p, "abate"))[1], k.creditado);
    EXPECT_EQ(est(*p).abatesTime[0], 1);
    EXPECT_TRUE(est(*p).primeiroSangue);
  }
  // Both hit in the same tick: the first in the map's order takes it, the other assists.
  auto p = cinco();
  Heroi& v = *est(*p).herois[4];
  // Slot 2 is entered before slot 1 on purpose: it wins the tie although its number is higher.
  v.golpesDeHerois[2] = est(*p).tempo - 1;
  v.golpesDeHerois[1] = est(*p).tempo - 1;
  passos(*p).morrer_(v, torreDo(*p, 0));
  EXPECT_EQ(*evento(*p, "abate"), Json::array({"abate", 2, 4, 1, 1, 1, 1, tipo_unidade::torre}));
  EXPECT_EQ(est(*p).herois[1]->assistencias, 1);
}

TEST(Abate, OuroDeAssistenciaSequenciaEMultiAbate) {
  auto p = cinco();
  Heroi& v = *est(*p).herois[4];
  Heroi& k = *est(*p).herois[0];
  // Three helpers split one pool of 152, so each gets 50.67.
  for (int s : {1, 2, 3}) v.golpesDeHerois[s] = est(*p).tempo - 2;
  v.sequencia = 5;
  const double ouroAssist = est(*p).herois[1]->ouro;
  const double ouroK = k.ouro;
  passos(*p).morrer_(v, k);
  EXPECT_NEAR(est(*p).herois[1]->ouro - ouroAssist, 152.0 / 3, 1e-9);
  EXPECT_NEAR(est(*p).herois[1]->ouro - ouroAssist, 50.67, 0.005);
  // 220 + 12 for the level 1 victim, plus 180 for ending a streak of 5.
  EXPECT_NEAR(k.ouro - ouroK, 220 + 12 + 180, 1e-9);

  struct Caso {
    int sequencia;
    double bonus;
  };
  // The bonus is 60 for each kill of the streak past the second: 3 gives 60, while 9 would give
  // 420 and is held at 300.
  for (const Caso& c : {Caso{2, 0}, Caso{3, 60}, Caso{9, 300}, Caso{20, 300}}) {
    SCOPED_TRACE(c.sequencia);
    auto q = cinco();
    est(*q).herois[4]->sequencia = c.sequencia;
    const double antes = est(*q).herois[0]->ouro;
    passos(*q).morrer_(*est(*q).herois[4], *est(*q).herois[0]);
    EXPECT_NEAR(est(*q).herois[0]->ouro - antes, 232 + c.bonus, 1e-9);
  }

  // The multi-kill window is open at its end: a second kill after 9.9 s counts as 2, after exactly
  // 10 s the count restarts at 1.
  for (const double intervalo : {9.9, 10.0}) {
    SCOPED_TRACE(intervalo);
    auto q = cinco();
    passos(*q).morrer_(*est(*q).herois[4], *est(*q).herois[0]);
    est(*q).tempo += intervalo;
    passos(*q).morrer_(*est(*q).herois[5], *est(*q).herois[0]);
    EXPECT_EQ(est(*q).herois[0]->multiAbate, intervalo < 10 ? 2 : 1);
  }
}

TEST(Abate, ExperienciaRepartidaENivelMaximo) {
  auto p = cinco();
  // Slot 3 is on the rewarded team but too far away, so it must get nothing.
  for (Heroi* h : est(*p).herois)
    if (h->slot > 2) por(*h, 100, 100);
  // Sharing enlarges the pool: three heroes get 45.33 each, 136 in all from 100.
  passos(*p).repartirXp_(0, 3400, 2000, 100);
  for (int s : {0, 1, 2})
    EXPECT_NEAR(est(*p).herois[static_cast<std::size_t>(s)]->xp, 45.33, 0.005);
  EXPECT_EQ(est(*p).herois[3]->xp, 0);

  Heroi& h = *est(*p).herois[0];
  h.nivel = 14;
  h.xp = 700;
  ASSERT_EQ(h.xpProximo(), 892);
  // 700 + 300 passes the 892 needed. Level 15 is the last, so the 108 left over are dropped and
  // later experience is ignored.
  p->darXp(h, 300);
  EXPECT_EQ(h.nivel, 15);
  EXPECT_EQ(h.xp, 0);
  p->darXp(h, 300);
  EXPECT_EQ(h.xp, 0);
}

// Gold for a troop that a tower killed reaches heroes up to and including 900 units away.
// Experience carries farther and is still paid at 901.
TEST(Abate, TropaMortaPorTorreNaoPagaQuemEstaLonge) {
  for (const double dist : {900.0, 901.0}) {
    SCOPED_TRACE(dist);
    auto p = cinco();
    Tropa& t = tropa(*p, 1, 3000, 2000);
    for (Heroi* h : est(*p).herois) por(*h, 100, 100);
    por(*est(*p).herois[0], 3000 + dist, 2000);
    // A second hero at the same distance, so that both are in or out of range together.
    por(*est(*p).herois[1], 3000, 2000 + dist);
    const double antes = est(*p).herois[0]->ouro;
    passos(*p).morrer_(t, torreDo(*p, 0));
    EXPECT_NEAR(est(*p).herois[0]->ouro - antes, dist <= 900 ? 0.275 * t.ouroRecompensa : 0, 1e-9);
    EXPECT_GT(est(*p).herois[0]->xp, 0);
    EXPECT_EQ(efeito(*p, "g"), nullptr);
  }
}

TEST(Renascer, TempoDeRenascimento) {
  struct Caso {
    const char* nome;
    ArenaPtr arena;
    bool r200, treino;
    int nivel;
    double minuto, segundos;
  };
  // Each row pins one rule: 23 s at level 10 before minute 15, growth after it (25 at minute 19),
  // the longer r200 times, the 0.7 factor of the ruin arena (21.7), the cap of 48, and a flat 6 s
  // in training.
  const Caso casos[] = {
      {"nivel 10 antes do minuto 15", arenaVale(), false, false, 10, 14, 23},
      {"nivel 10 no minuto 19", arenaVale(), false, false, 10, 19, 25},
      {"2.0.0 no minuto 12", arenaVale(), true, false, 10, 12, 31},
      {"ruina", arenaRuina(), true, false, 10, 12, 31 * 0.7},
      {"teto de 48", arenaVale(), true, false, 15, 30, 48},
      {"treino", arenaVale(), false, true, 10, 5, 6},
  };
  for (const Caso& k : casos) {
    SCOPED_TRACE(k.nome);
    Opcoes o;
    o.arena = k.arena;
    o.r200 = k.r200;
    o.treino = k.treino;
    auto p = duelo(o);
    est(*p).herois[0]->nivel = k.nivel;
    est(*p).tempo = k.minuto * 60;
    EXPECT_NEAR(passos(*p).tempoRenascer_(*est(*p).herois[0]), k.segundos, 1e-9);
  }
}

TEST(Renascer, VoltaNaBaseComVidaCheia) {
  auto p = cinco();
  Heroi& h = *est(*p).herois[1];
  // Slow and stun are set far into the future, so the stun can only be 0 below if the rebirth
  // cleared it.
  h.lentoAte = h.atordoadoAte = 999;
  passos(*p).morrer_(h, *est(*p).herois[4]);
  EXPECT_FALSE(h.vivo);
  // renascer_ is called directly, so the clock is moved to the due time by hand.
  est(*p).tempo = h.renasceEm;
  passos(*p).renascer_(h);
  const V2 base = arenaVale()->bases[0];
  EXPECT_EQ(h.x, base.x + 60);
  // Teammates line up 50 units apart around the base point: slots 0 to 3 get -75, -25, 25 and 75.
  EXPECT_EQ(h.y, base.y + (1 - 1.5) * 50);
  EXPECT_EQ(h.vida, h.vidaMax);
  EXPECT_EQ(h.atordoadoAte, 0);
  EXPECT_NE(efeito(*p, "r"), nullptr);
}

TEST(Fim, NucleoDepoisDeUmaRendicaoSoAvisa) {
  auto p = cinco();
  est(*p).vencedor = 1;
  // Losing core 0 would also favour team 1, so the unchanged reason, more than the winner, shows
  // that the earlier ending was kept.
  est(*p).motivoFim = "rendicao";
  passos(*p).morrer_(*est(*p).nucleos[0], *est(*p).herois[4]);
  EXPECT_EQ(est(*p).vencedor, 1);
  EXPECT_EQ(est(*p).motivoFim, "rendicao");
  // The fall of the core is still announced.
  EXPECT_EQ(*evento(*p, "nucleo"), Json::array({"nucleo", 0}));
}

}  // namespace
}  // namespace sim::luta
