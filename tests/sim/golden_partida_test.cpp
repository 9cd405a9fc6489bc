// Every recorded match under tests/sim/golden/ replays to its expected result.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "tests/apoio/raiz_fontes.h"
#include "tests/sim/golden_partida.h"

namespace {

namespace fs = std::filesystem;

// Directory iteration has no specified order; sorting makes the recordings replay, and fail, in
// the same order everywhere.
std::vector<fs::path> gravadas() {
  std::vector<fs::path> r;
  for (const auto& e : fs::directory_iterator(fs::path(raizFontesTeste()) / "tests/sim/golden"))
    if (e.path().extension() == ".json") r.push_back(e.path());
  std::sort(r.begin(), r.end());
  return r;
}

TEST(Golden, PartidasGravadasDaoOResultadoEsperado) {
  const auto arquivos = gravadas();
  // With no recordings the loop below would check nothing and the test would still pass.
  ASSERT_FALSE(arquivos.empty());
  for (const auto& caminho : arquivos) {
    SCOPED_TRACE(caminho.filename().string());
    std::ifstream in(caminho);
    sim::Json g = sim::Json::parse(in);
    const golden::Resultado r = golden::rodar(g);
    // This comes before the check for "esperado", so a new recording that has no expected result
    // yet can receive its first one.
    if (golden::reescrever()) {
      g["esperado"] = r.json();
      std::ofstream(caminho) << g.dump(2) << '\n';
      continue;
    }
    // A missing result ends the whole test, while a mismatch below is noted and the remaining
    // recordings still run.
    ASSERT_TRUE(g.contains("esperado"))
        << "no expected result: run once with TARVIX_GOLDEN_REESCREVER=1";
    EXPECT_EQ(golden::diferenca(g["esperado"], r), "");
  }
}

// The harness itself: a recorded input changes the run, and a wrong hash is reported.
TEST(Golden, UmaEntradaMudaOResultadoEUmHashErradoAparece) {
  sim::Json g = {{"config",
                  {{"arena", "vale"},
                   {"modo", "classica"},
                   {"seed", 5},
                   {"jogadores",
                    {{{"slot", 0}, {"time", 0}, {"heroi", "aegis"}},
                     {{"slot", 1}, {"time", 1}, {"heroi", "aegis"}}}}}},
                 {"limite", 300}};
  const golden::Resultado parado = golden::rodar(g);
  EXPECT_EQ(parado.ticks, 300);
  EXPECT_EQ(parado.marcos.size(), 3u);  // ticks 0, 150 and 300
  // Two runs of the same recording must agree, or the difference shown further down could not be
  // put down to the input.
  EXPECT_EQ(golden::diferenca(parado.json(), golden::rodar(g)), "");

  // Tick 10 comes after the checkpoint at 0 and before the one at 150, so 150 is the earliest
  // checkpoint this input can change.
  g["entradas"] = {
      {{"tick", 10}, {"slot", 0}, {"msg", {{"t", "in"}, {"mx", 1}, {"my", 0}, {"q", 1}}}}};
  const golden::Resultado andou = golden::rodar(g);
  EXPECT_NE(andou.hash, parado.hash);
  EXPECT_NE(golden::diferenca(parado.json(), andou).find("diverged by tick 150"),
            std::string::npos);
}

}  // namespace
