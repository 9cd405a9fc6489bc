// The scoreboard, the result of a finished match and the performance score.

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "sim/src/partida.h"
#include "sim/src/placar.h"
#include "tests/sim/partida_acesso.h"
#include "tests/sim/partida_teste.h"

namespace sim {
namespace {

using teste::relogio;

// Entry s has slot 9 - s and team s % 2, so entry 0 is slot 9 on team 0 and entry 1 is slot 8 on
// team 1. Index, slot and team order all differ, and a message sorted by slot or grouped by team
// would fail the checks.
ConfigPartida config5v5Misturado() {
  ConfigPartida c;
  c.arena = arenaVale();
  // Teams interleaved: roster order, not team order, is what both messages follow.
  for (int s = 0; s < 10; ++s)
    c.jogadores.push_back(teste::jogador(9 - s, s % 2, s % 3 ? "aegis" : "arvossa"));
  c.modo = "classica";
  c.seed = 3;
  return c;
}

TEST(Placar, LinhasNaOrdemDoElencoENumeros) {
  Partida p(config5v5Misturado());
  // 1500 ticks of 1/15 s make 100 s, which is where the 100000 ms in the scoreboard and the 100 s
  // in the result come from.
  relogio(p, 1500);
  const double t = est(p).tempo;
  est(p).abatesTime = {4, 7};
  est(p).torresTime = {1, 0};
  est(p).herois[0]->ouroTotal = 100.4;
  est(p).herois[2]->ouroTotal = 100.4;  // team 0 sums 200.8 before rounding
  // Both entries are absolute clock times: one ends 12.5 s from now and reads 12500 ms, the other
  // ended 3 s ago.
  est(p).colossoAte = {t + 12.5, t - 3};
  Heroi& morto = *est(p).herois[1];
  morto.vivo = false;
  // Also an absolute time, which the message turns into the 2400 ms still to wait. Living heroes
  // read 0.
  morto.renasceEm = t + 2.4;

  const Json s = placar(p);
  EXPECT_EQ(s["t"], "placar");
  EXPECT_EQ(s["tm"], 100000);
  EXPECT_EQ(s["k"], Json::array({4, 7}));
  EXPECT_EQ(s["torres"], Json::array({1, 0}));
  // Rounding happens after the sum: 200.8 gives 201, while rounding each hero first would give
  // 200.
  EXPECT_EQ(s["ouro"], Json::array({201, 0}));
  EXPECT_EQ(s["conv"], Json::array({12500, 0})) << "an ended colossus power reads 0, never less";

  ASSERT_EQ(s["jogadores"].size(), 10u);
  for (std::size_t i = 0; i < 10; ++i) EXPECT_EQ(s["jogadores"][i]["slot"], est(p).herois[i]->slot);
  EXPECT_EQ(s["jogadores"][1]["vivo"], false);
  EXPECT_EQ(s["jogadores"][1]["renasce_ms"], 2400);
  EXPECT_EQ(s["jogadores"][0]["vivo"], true);
  EXPECT_EQ(s["jogadores"][0]["renasce_ms"], 0);

  // The end is set by hand, as resultado only needs the winner and the reason to be present.
  est(p).vencedor = 1;
  est(p).motivoFim = "nucleo";
  const Json r = resultado(p);
  ASSERT_EQ(r["jogadores"].size(), 10u);
  for (std::size_t i = 0; i < 10; ++i) EXPECT_EQ(r["jogadores"][i]["slot"], est(p).herois[i]->slot);
  EXPECT_EQ(r["vencedor"], 1);
  EXPECT_EQ(r["fim"], "nucleo");
  EXPECT_EQ(r["duracao_s"], 100);
  EXPECT_EQ(r["versao_sim"], "2.0.5");
  EXPECT_EQ(r["jogadores"][0]["conta"], nullptr);
  // Here the gold of a single hero is rounded by itself, so 100.4 gives 100.
  EXPECT_EQ(r["jogadores"][0]["ouro"], 100);
}

TEST(Nota, ExemplosDaFormula) {
  struct Caso {
    const char* nome;
    // Changes a fresh two-against-two match before scoring. The hero passed in is the one in slot
    // 0, on team 0.
    std::function<void(Partida&, Heroi&)> montar;
    double nota;
  };
  // The rows show the parts one by one: base 4, 1.5 for a win, 1.1 a kill, 0.7 an assist, 3 times
  // the share in team kills, 1 for 4000 tower damage. Damage share divides by the team total plus
  // 1, so 500 of 999 is exactly half. The result stays within 0 and 15: in the last row the base,
  // win and kills alone make 16.5.
  const std::vector<Caso> casos = {
      {"nothing done, unfinished", [](Partida&, Heroi&) {}, 4},
      {"nothing done, lost", [](Partida& p, Heroi&) { est(p).vencedor = 1; }, 4},
      {"nothing done, won", [](Partida& p, Heroi&) { est(p).vencedor = 0; }, 5.5},
      {"1 kill and 1 assist of 2 team kills",
       [](Partida& p, Heroi& h) {
         h.abates = h.assistencias = 1;
         est(p).abatesTime[0] = 2;
       },
       4 + 1.1 + 0.7 + 3},
      {"no team kills divides by 1", [](Partida&, Heroi& h) { h.assistencias = 1; }, 4 + 0.7 + 3},
      {"12 deaths", [](Partida&, Heroi& h) { h.mortes = 12; }, 0},
      {"no hero damage in the team", [](Partida&, Heroi& h) { h.danoTorres = 4000; }, 5},
      {"half the team's hero damage",
       [](Partida& p, Heroi& h) {
         h.danoHerois = 500;
         p.heroiDoSlot(1)->danoHerois = 499;
       },
       4 + 6 * 500.0 / 1000},
      {"a carry that won",
       [](Partida& p, Heroi& h) {
         h.abates = 10, h.assistencias = 5, h.mortes = 1;
         est(p).abatesTime[0] = 15;
         h.danoHerois = 30000, h.danoTorres = 8000, h.danoRecebido = 24000;
         est(p).vencedor = 0;
       },
       15},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    Partida p(teste::config2v2());
    Heroi& h = *p.heroiDoSlot(0);
    c.montar(p, h);
    EXPECT_NEAR(nota(p, h), c.nota, 1e-9);
  }
}

TEST(Resultado, MelhorJogadorENotaComUmaDecimal) {
  struct Caso {
    const char* nome;
    std::optional<int> vencedor;
    std::vector<double> danoTorres;  // per roster entry: slots 0, 1 (team 0), 5, 6 (team 1)
    std::vector<bool> mvp, mvpDerrota;
  };
  // The best of the winners gets mvp and the best of the losers mvp_derrota, with the earlier
  // roster entry taking a tie. In the second row 4001 beats 4000 although both scores print as
  // 5.0, so the comparison uses the unrounded score.
  const std::vector<Caso> casos = {
      {"tie on the winning team: the earlier one",
       0,
       {4000, 4000, 0, 8000},
       {true, false, false, false},
       {false, false, false, true}},
      {"strictly better later hero",
       0,
       {4000, 4001, 0, 0},
       {false, true, false, false},
       {false, false, true, false}},
      {"team 1 wins",
       1,
       {0, 0, 2000, 2000},
       {false, false, true, false},
       {true, false, false, false}},
      {"no winner: nobody",
       std::nullopt,
       {8000, 0, 0, 0},
       {false, false, false, false},
       {false, false, false, false}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    Partida p(teste::config2v2());
    est(p).vencedor = c.vencedor;
    // Tower damage is the only difference between the heroes, so the scores rank as these numbers
    // do.
    for (std::size_t i = 0; i < 4; ++i) est(p).herois[i]->danoTorres = c.danoTorres[i];
    const Json r = resultado(p);
    for (std::size_t i = 0; i < 4; ++i) {
      EXPECT_EQ(r["jogadores"][i]["mvp"], c.mvp[i]) << i;
      EXPECT_EQ(r["jogadores"][i]["mvp_derrota"], c.mvpDerrota[i]) << i;
    }
    if (!c.vencedor) {
      EXPECT_TRUE(r["vencedor"].is_null());
    }
  }

  // 4.25 exactly: decimal rounding gives 4.3 (binary printing would give 4.2), as a number.
  Partida p(teste::config2v2());
  // 1000 is a quarter of the 4000 that earns one point, hence 4 + 0.25. No winner is set, so no
  // bonus for winning enters the score.
  p.heroiDoSlot(0)->danoTorres = 1000;
  p.heroiDoSlot(1)->danoTorres = 4000.0 / 3;
  const Json r = resultado(p);
  EXPECT_TRUE(r["jogadores"][0]["nota"].is_number());
  EXPECT_EQ(r["jogadores"][0]["nota"].get<double>(), 4.3);
  EXPECT_EQ(r["jogadores"][1]["nota"].get<double>(), 4.3);  // 4.333...
  // An untouched hero keeps the base score.
  EXPECT_EQ(r["jogadores"][2]["nota"].get<double>(), 4.0);
}

}  // namespace
}  // namespace sim
