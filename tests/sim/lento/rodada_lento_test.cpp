// Whole matches through the runner: the program's line is the same for the same
// arguments and for the replay it recorded, and everything a full match of ten bots
// emits fits the catalogue of effects and events.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>

#include "sim/src/eventos_catalogo.h"
#include "sim/src/partida.h"
#include "sim/src/rodada.h"
#include "tests/sim/partida_acesso.h"

namespace sim {
namespace {

// Both tests play full matches, one through the command-line entry point with string streams, the
// other by calling rodar with options and a callback. The first needs its three runs in order,
// since the last reads the file the second wrote. The second judges effects and events inside the
// callback and tallies them by kind.
TEST(RodadaInteira, ProgramaGravaEReproduzComAMesmaLinha) {
  // The process id in the name keeps test processes running at once from sharing a file.
  const std::string arquivo = (std::filesystem::temp_directory_path() /
                               ("tarvix-lento-" + std::to_string(::getpid()) + ".json"))
                                  .string();
  const std::vector<std::string> args = {"--arena",   "vale",
                                         "--semente", "2026",
                                         "--regras",  "evolucao,regras_200,regras_205,taticas",
                                         "--roteiro", "0,9"};
  std::ostringstream s1, s2, s3, erro;
  ASSERT_EQ(executarRodada(args, s1, erro), 0) << erro.str();
  // Only --gravar is added, so equal output also shows that recording does not alter the printed
  // line.
  std::vector<std::string> gravar = args;
  gravar.insert(gravar.end(), {"--gravar", arquivo});
  ASSERT_EQ(executarRodada(gravar, s2, erro), 0) << erro.str();
  // No arena, seed or rules are passed here, so the replay has to take them from the file.
  ASSERT_EQ(executarRodada({"--reproduzir", arquivo}, s3, erro), 0) << erro.str();
  std::filesystem::remove(arquivo);
  EXPECT_EQ(s1.str(), s2.str());
  EXPECT_EQ(s3.str(), s1.str());
  // Equal lines could still be equally empty, so the first is parsed and must name an ending and a
  // positive tick count.
  const Json linha = Json::parse(s1.str());
  EXPECT_FALSE(linha["fim"].get<std::string>().empty());
  EXPECT_GT(linha["ticks"].get<int>(), 0);
}

TEST(RodadaInteira, TudoQueDezBotsEmitemEstaNoCatalogo) {
  struct Caso {
    const char* nome;
    OpcoesRodada opcoes;
  };
  OpcoesRodada classica;
  classica.arena = "vale";
  classica.semente = 9;
  classica.evolucao = true;
  OpcoesRodada nova = classica;
  nova.regras_200 = nova.regras_205 = nova.taticas = nova.arvore_itens = true;
  nova.semente = 10;
  for (const Caso& c : {Caso{"vale", classica}, Caso{"vale, newest rules", nova}}) {
    SCOPED_TRACE(c.nome);
    std::map<std::string, int> vistos;
    const Rodada r = rodar(c.opcoes, [&](const Partida& p) {
      for (const Fx& f : est(p).fx) {
        ++vistos[f.tipo];
        EXPECT_TRUE(efeitoValido(f))
            << "tick " << est(p).tick << " effect " << f.tipo << " with " << f.args.size();
      }
      for (const Json& e : est(p).eventos) {
        // An event such as ["torre", 1, "x", 0] counts under "torre" with its quotes, because dump
        // keeps them, which holds it apart from an effect whose tipo is the bare word. Anything
        // but a non-empty array is keyed by its whole text, so e[0] is read only where it exists.
        ++vistos[e.is_array() && !e.empty() ? e[0].dump() : e.dump()];
        EXPECT_TRUE(eventoValido(e)) << "tick " << est(p).tick << " event " << e.dump();
      }
    });
    EXPECT_FALSE(r.fim.empty()) << "the match ended";
    std::string resumo;
    for (const auto& [k, n] : vistos) resumo += k + ":" + std::to_string(n) + " ";
    RecordProperty("emitidos", resumo);
  }
}

}  // namespace
}  // namespace sim
