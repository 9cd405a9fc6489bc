// Seeking a whole recorded match through the kept copies of its match reaches, tick for tick,
// the state a replay played from its first tick reaches.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

#include "sim/src/partida.h"
#include "sim/src/primitivas.h"
#include "sim/src/replay.h"
#include "sim/src/rodada.h"

namespace sim {
namespace {

// As the replay source seeks: to the target, to the winner, or through the last tick's inputs.
void irAte(ReprodutorReplay& r, int alvo) {
  const auto chegou = [&] {
    return r.partida().estado().tick >= alvo || r.partida().estado().vencedor || r.terminou();
  };
  while (!chegou()) r.avancar();
  if (alvo == r.totalTicks() && !r.terminou()) r.avancar();
}

TEST(ReplayPontos, CinquentaBuscasIguaisAReproduzirDoInicio) {
  OpcoesRodada o;
  o.arena = "vale";
  o.semente = 77;
  o.evolucao = o.regras_200 = o.regras_205 = o.taticas = o.arvore_itens = true;
  o.roteiro = {0, 7};  // scripted inputs too, not only bots
  const Json replay = rodar(o).replay;

  ReprodutorReplay rep(replay, {});
  rep.prepararPontos();
  ASSERT_GT(rep.quantosPontos(), 5u);
  EXPECT_LE(rep.bytesPontos(), ReprodutorReplay::orcamentoPontos);

  Sorteio s(2027);
  std::vector<int> alvos;
  for (int i = 0; i < 48; ++i) alvos.push_back(int(s.entre(0, rep.totalTicks())));
  alvos.push_back(0);
  alvos.push_back(rep.totalTicks());

  // From the first tick, once, through the targets in order.
  std::map<int, std::uint64_t> esperado;
  std::vector<int> crescentes = alvos;
  std::sort(crescentes.begin(), crescentes.end());
  ReprodutorReplay doInicio(replay, {});
  for (int alvo : crescentes) {
    irAte(doInicio, alvo);
    esperado[alvo] = doInicio.partida().hashEstado();
  }

  // Through the copies, in random order; each seek also steps on a little and matches.
  for (int alvo : alvos) {
    SCOPED_TRACE("tick " + std::to_string(alvo));
    std::unique_ptr<ReprodutorReplay> r = rep.aPartirDe(alvo);
    EXPECT_LE(r->partida().estado().tick, alvo);
    irAte(*r, alvo);
    EXPECT_EQ(r->partida().hashEstado(), esperado[alvo]);
  }
}

}  // namespace
}  // namespace sim
