// The headless runner: who plays, the scripted inputs, the determinism of a run and its
// recording, and the program's arguments.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "sim/src/dados/herois.h"
#include "sim/src/replay.h"
#include "sim/src/rodada.h"

namespace sim {
namespace {

// Each test starts a whole match from a small set of options and checks what comes out, either
// through `rodar` directly or through `executarRodada` with command-line arguments and captured
// streams. The options built here turn on three rule flags, hand slots 0 and 7 to the scripts, one
// on each side of a ten-player match, and stop at 900 ticks. Tests override single fields from
// there, so a changed default reaches the tests that call it. The bad-argument and bad-file cases
// bypass these options and look at the exit code and the text written.
OpcoesRodada curta(std::string arena = "vale", std::int64_t semente = 77) {
  OpcoesRodada o;
  o.arena = std::move(arena);
  o.semente = semente;
  o.regras_200 = o.taticas = o.evolucao = true;
  o.roteiro = {0, 7};
  o.limiteTicks = 900;
  return o;
}

TEST(Rodada, QuemJoga) {
  struct Caso {
    const char* arena;
    int jogadores;
  } casos[] = {{"vale", 10}, {"ruina", 10}, {"ponte_caos", 10}, {"gelo", 6}, {"ponte", 6}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.arena);
    OpcoesRodada o = curta(c.arena);
    // Slot 1 exists in the six-player arenas too, while the default slot 7 does not.
    o.roteiro = {1};
    o.limiteTicks = 1;
    const Json js = rodar(o).replay["jogadores"];
    // A wrong count ends the test here, before the loop compares slots that may not exist.
    ASSERT_EQ(js.size(), static_cast<std::size_t>(c.jogadores));
    std::set<std::string> herois;
    for (std::size_t i = 0; i < js.size(); ++i) {
      EXPECT_EQ(js[i]["slot"], i);
      // The first half of the slots is team 0: 0 to 4 of ten players, 0 to 2 of six.
      EXPECT_EQ(js[i]["time"], static_cast<int>(i) < c.jogadores / 2 ? 0 : 1);
      EXPECT_EQ(js[i]["bot"], i != 1);
      EXPECT_TRUE(heroiExiste(js[i]["heroi"].get<std::string>()));
      herois.insert(js[i]["heroi"].get<std::string>());
    }
    EXPECT_EQ(herois.size(), js.size()) << "no hero twice";
  }
  // The picks follow the seed.
  OpcoesRodada a = curta(), b = curta();
  a.limiteTicks = b.limiteTicks = 1;
  b.semente = 78;
  EXPECT_EQ(rodar(a).replay["jogadores"], rodar(a).replay["jogadores"]);
  EXPECT_NE(rodar(a).replay["jogadores"], rodar(b).replay["jogadores"]);
}

TEST(Rodada, MesmosArgumentosMesmoHashEGravacaoIdentica) {
  const Rodada a = rodar(curta());
  const Rodada b = rodar(curta());
  EXPECT_EQ(linhaFinal(a), linhaFinal(b));
  EXPECT_EQ(a.replay, b.replay);
  EXPECT_NE(rodar(curta("vale", 78)).hash, a.hash);

  // The recording carries every kind of input the scripts send, the server's autopilot
  // switch included, and re-simulates to the same state and result.
  std::set<std::string> tipos;
  // Each recorded entry is an array whose element 2 is the message, with its kind under "t".
  for (const Json& e : a.replay["entradas"]) tipos.insert(e[2]["t"].get<std::string>());
  // Set equality fails on a missing kind and on an extra one, so a change to the scripts or to the
  // tick limit can require a change here.
  EXPECT_EQ(tipos, (std::set<std::string>{"in", "cast", "comprar", "vender", "retorno", "sinal",
                                          "auto", "render", "vigia", "evoluir", "frasco",
                                          "beneficio", "auto_evoluir", "estado_ia"}));
  // Going through text and back makes the comparison cover serialization as well as the
  // simulation.
  const Rodada r = reproduzir(lerReplay(a.replay.dump()));
  EXPECT_EQ(r.hash, a.hash);
  EXPECT_EQ(r.ticks, a.ticks);
  EXPECT_EQ(r.fim, a.fim);
  EXPECT_EQ(r.resultado, a.resultado);
  EXPECT_EQ(linhaFinal(r), linhaFinal(a));
}

// The process id keeps test processes running at the same time from sharing a file. Only the path
// is built; nothing is created.
std::string temporario(const std::string& nome) {
  return (std::filesystem::temp_directory_path() /
          ("tarvix-rodada-" + std::to_string(::getpid()) + "-" + nome))
      .string();
}

TEST(Rodada, ArgumentosRuinsEReplayRuim) {
  // The long seed exceeds 64 bits, and slot 6 is the first one past the end in "gelo", whose slots
  // are 0 to 5.
  const std::vector<std::vector<std::string>> ruins = {
      {},
      {"--arena", "vale"},
      {"--semente", "3"},
      {"--arena", "lua", "--semente", "3"},
      {"--arena", "vale", "--semente", "3x"},
      {"--arena", "vale", "--semente", "99999999999999999999"},
      {"--arena", "vale", "--semente", "3", "--modo", "nenhum"},
      {"--arena", "vale", "--semente", "3", "--regras", "regras_200,voar"},
      {"--arena", "vale", "--semente", "3", "--chaves", "mapa_morto"},
      {"--arena", "vale", "--semente", "3", "--dificuldade", "4"},
      {"--arena", "gelo", "--semente", "3", "--roteiro", "6"},
      {"--arena", "vale", "--semente", "3", "--gravar"},
      {"--arena", "vale", "--semente", "3", "--reproduzir", "x.json"},
      {"--arena", "vale", "--semente", "3", "--voar", "1"},
  };
  for (const auto& args : ruins) {
    std::ostringstream saida, erro;
    std::string todos;
    for (const auto& a : args) todos += a + " ";
    // Exit code 2 means bad arguments and comes with the usage text; a replay that fails to load
    // gives 1 below.
    EXPECT_EQ(executarRodada(args, saida, erro), 2) << todos;
    EXPECT_NE(erro.str().find("uso:"), std::string::npos) << todos;
    EXPECT_TRUE(saida.str().empty()) << todos;
  }

  struct Caso {
    const char* conteudo;
    const char* codigo;
  } arquivos[] = {
      {"{\"formato\": 9}", "replay_versao"},
      {"[[[[", "replay_json"},
      {"{\"formato\": 2, \"versao_sim\": \"2.0.5\", \"total_ticks\": 1e300}", "replay_ticks"},
  };
  const std::string caminho = temporario("ruim.json");
  for (const auto& c : arquivos) {
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before the runner opens it.
    std::ofstream(caminho, std::ios::trunc) << c.conteudo;
    std::ostringstream saida, erro;
    EXPECT_EQ(executarRodada({"--reproduzir", caminho}, saida, erro), 1) << c.conteudo;
    EXPECT_EQ(erro.str(), std::string(c.codigo) + "\n");
    EXPECT_TRUE(saida.str().empty());
  }
  std::filesystem::remove(caminho);
  std::ostringstream saida, erro;
  EXPECT_EQ(executarRodada({"--reproduzir", temporario("nao-existe.json")}, saida, erro), 1);
}

}  // namespace
}  // namespace sim
