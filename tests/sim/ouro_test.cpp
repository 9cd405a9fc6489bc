// A checked-in replay re-simulated against a checked-in record of what its slot 0
// receives. TARVIX_GOLDEN_REESCREVER=1 rewrites the record instead, as for the golden
// matches: do it only when a change of the messages or of the rules is meant, and review
// the difference.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "sim/src/eventos_catalogo.h"
#include "sim/src/partida.h"
#include "sim/src/placar.h"
#include "sim/src/replay.h"
#include "sim/src/retrato.h"
#include "tests/apoio/raiz_fontes.h"
#include "tests/sim/golden_partida.h"
#include "tests/sim/partida_acesso.h"

namespace sim {
namespace {

constexpr int kTickRetrato = 300;

std::string ler(const std::string& caminho) {
  std::ifstream f(caminho, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

TEST(Ouro, Replay2v2NoVale) {
  const std::string pasta = std::string(raizFontesTeste()) + "/tests/sim/dados";
  ReprodutorReplay rep(lerReplay(ler(pasta + "/ouro_vale_2v2.json")), {{0, "Ana"}, {5, "Bia"}});
  const Partida& p = rep.partida();

  Json obtido = Json::object();
  Json eventos = Json::array();
  while (!rep.terminou()) {
    rep.avancar();
    if (est(p).tick == kTickRetrato) obtido["retrato_0"] = retratoPara(p, 0);
    if (auto ev = eventosPara(p, 0)) eventos.push_back(Json::array({est(p).tick, *ev}));
  }
  obtido["eventos_0"] = std::move(eventos);
  obtido["placar"] = placar(p);
  obtido["resultado"] = resultado(p);
  obtido["tick_final"] = est(p).tick;

  const std::string esperado = pasta + "/ouro_vale_2v2_esperado.json";
  if (golden::reescrever()) {
    std::ofstream(esperado, std::ios::binary | std::ios::trunc) << obtido.dump(1) << "\n";
    GTEST_SKIP() << "rewrote " << esperado;
  }
  const Json ref = Json::parse(ler(esperado), nullptr, false);
  ASSERT_FALSE(ref.is_discarded()) << "missing or broken " << esperado;
  // The difference as a patch from the record to what came out, short enough to read.
  const Json diferenca = Json::diff(ref, obtido);
  EXPECT_TRUE(diferenca.empty()) << diferenca.dump(1).substr(0, 4000);
}

}  // namespace
}  // namespace sim
