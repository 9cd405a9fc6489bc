// A whole tactics match of bots, down to eight distinct placements.
#include <gtest/gtest.h>

#include <set>

#include "sim/src/json.h"
#include "sim/src/tatica/partida_tatica.h"

namespace sim {
namespace {

// Plays bot tactics matches to their end for three seeds, with shortened phases, and checks that
// the eight slots hold placements 1 to 8 without a tie.
TEST(PartidaTaticaLenta, BotsAteAsColocacoes) {
  for (const std::int64_t semente : {1, 2, 3}) {
    PartidaTatica p(semente, 0, {.preparoMs = 2000, .combateMs = 8000, .passoCombateMs = 500, .rodadasPve = 3});
    // The step cap turns a match that does not end into a failed assertion instead of a hang.
    int passos = 0;
    while (!p.terminada() && passos++ < 200'000) p.avancar(500);
    ASSERT_TRUE(p.terminada()) << semente;
    std::set<int> lugares;
    for (int s = 0; s < 8; ++s) {
      lugares.insert(p.colocacao(s));
      const Json m = p.mensagem(s);
      EXPECT_EQ(m["fase"], "fim");
      EXPECT_EQ(m["eu"]["colocacao"], p.colocacao(s));
    }
    EXPECT_EQ(lugares, (std::set<int>{1, 2, 3, 4, 5, 6, 7, 8})) << semente;
  }
}

}  // namespace
}  // namespace sim
