// Whole scripted 5 v 5 matches on vale: they end by a core, the same way every run.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/sim/partida_acesso.h"
#include "tests/sim/roteiro_5v5.h"

namespace sim {
namespace {

struct Corrida {
  std::vector<std::uint64_t> hashes;
  std::vector<Json> estruturas;  // "torre", "inibidor" and "nucleo" events, in order
  std::vector<std::string> sorteios;
  int ticks = 0;
  std::optional<int> vencedor;
  std::string motivo;
};

Corrida correr(bool flags) {
  Corrida c;
  Partida p(roteiro::config5v5(flags));
  p.aoSortear = [&](std::string_view onde) { c.sorteios.emplace_back(onde); };
  roteiro::PartidaDireta s{p};
  c.ticks = roteiro::jogar(s, 15 * 60 * 15, [&](roteiro::PartidaDireta& d) {
    c.hashes.push_back(d.hashEstado());
    for (const Json& e : est(d.partida()).eventos)
      if (e[0] == "torre" || e[0] == "inibidor" || e[0] == "nucleo") c.estruturas.push_back(e);
  });
  c.vencedor = est(p).vencedor;
  c.motivo = est(p).motivoFim;
  return c;
}

TEST(Partida5v5, EmpurraUmaRotaAteONucleo) {
  for (const bool flags : {false, true}) {
    SCOPED_TRACE(flags ? "all five rule flags" : "no rule flags");
    const Corrida a = correr(flags);
    EXPECT_EQ(a.motivo, "nucleo");
    EXPECT_EQ(a.vencedor, 0);
    EXPECT_LT(a.ticks, 15 * 60 * 15);

    // Team 1's structures fell along one lane, from the outside in.
    std::vector<Json> time1;
    for (const Json& e : a.estruturas)
      if (e[1] == 1) time1.push_back(e);
    ASSERT_FALSE(time1.empty());
    const std::string rota = time1.front()[2];
    std::vector<Json> esperado{Json::array({"torre", 1, rota, 0}),
                               Json::array({"torre", 1, rota, 1}),
                               Json::array({"torre", 1, rota, 2})};
    if (flags) esperado.push_back(Json::array({"inibidor", 1, rota}));
    esperado.push_back(Json::array({"nucleo", 1}));
    ASSERT_EQ(time1.size(), esperado.size());
    for (std::size_t i = 0; i < time1.size(); ++i) {
      Json sem = time1[i];
      if (sem[0] == "torre") sem.erase(4);  // the credited slot
      EXPECT_EQ(sem, esperado[i]) << i;
    }

    // Nobody has critical chance, so the generator is never drawn.
    EXPECT_TRUE(a.sorteios.empty());

    const Corrida b = correr(flags);
    ASSERT_EQ(a.hashes.size(), b.hashes.size());
    for (std::size_t i = 0; i < a.hashes.size(); ++i)
      ASSERT_EQ(a.hashes[i], b.hashes[i]) << "tick " << i + 1;
  }
}

}  // namespace
}  // namespace sim
