// Match inputs, the order in which structures fall, and the capture shrines.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "sim/src/captura.h"
#include "sim/src/partida.h"
#include "tests/sim/partida_acesso.h"

namespace sim {
namespace {

// Feeds a match client messages and edits its state directly to pin three sets of rules: how
// inputs are applied, which structures may be attacked, and how shrines are captured. Movement and
// the q counter act as soon as entrada is called, while the other inputs tested wait in a queue
// until passo. The structure tests change vivo or the clock and ask podeAtacarEstrutura again,
// with no tick between. The shrine tests step a bare Captura with hand-placed heroes, and the last
// test repeats one capture inside a full match.
JogadorCfg jogadorCaptura(int slot, int time) {
  JogadorCfg j;
  j.slot = slot;
  j.time = time;
  j.heroi = "aegis";
  return j;
}

// Each test gets a fresh match with two heroes. Messages address heroes by slot, but herois is
// indexed by position, so slot 4 of team 1 is herois[1].
class Entradas : public ::testing::Test {
 protected:
  Entradas() : p(montar()) {}
  static ConfigPartida montar() {
    ConfigPartida c;
    c.arena = arenaVale();
    c.jogadores = {jogadorCaptura(0, 0), jogadorCaptura(4, 1)};
    c.modo = "classica";
    return c;
  }
  Heroi& h() { return *est(p).herois[0]; }

  Partida p;
};

// The rows share one match, so each must overwrite the last. After (0.5, 0.5), a message with only
// mx -7 must give (-1, 0): an absent axis counts as 0 and does not keep its old value. For (3, 4)
// the length is 5, giving (0.6, 0.8), while (0.5, 0.5) is already inside the circle and stays as
// sent. The 1e308 row needs a length computed without squaring the raw values, which would
// overflow to infinity.
TEST_F(Entradas, MovimentoAplicaNaHoraLimitadoAoCirculo) {
  struct Caso {
    Json msg;
    double mx, my;
  };
  const Caso casos[] = {
      // Scaled to length 1 as a whole, the worked example's way; clamping each axis first would
      // give (0.707, 0.707) here and (0.894, 0.447) on the next row.
      {{{"t", "in"}, {"mx", 3}, {"my", 4}}, 0.6, 0.8},
      {{{"t", "in"}, {"mx", 2}, {"my", 0.5}}, 2 / std::sqrt(4.25), 0.5 / std::sqrt(4.25)},
      {{{"t", "in"}, {"mx", 0.5}, {"my", 0.5}}, 0.5, 0.5},
      {{{"t", "in"}, {"mx", -7}}, -1, 0},
      {{{"t", "in"}}, 0, 0},
      {{{"t", "in"}, {"mx", 1}, {"my", 1}}, 1 / std::sqrt(2.0), 1 / std::sqrt(2.0)},
      {{{"t", "in"}, {"mx", 1e308}, {"my", -1e308}}, 1 / std::sqrt(2.0), -1 / std::sqrt(2.0)},
  };
  for (const Caso& c : casos) {
    p.entrada(0, c.msg);
    EXPECT_DOUBLE_EQ(h().movX, c.mx) << c.msg.dump();
    EXPECT_DOUBLE_EQ(h().movY, c.my) << c.msg.dump();
  }
  // Movement bypasses the queue: it took effect with nothing queued and no tick run.
  EXPECT_TRUE(est(p).filaEntradas.empty());
  EXPECT_EQ(est(p).tick, 0);
}

TEST_F(Entradas, NumeroQSoSobe) {
  p.entrada(0, Json{{"t", "in"}, {"q", 5}});
  EXPECT_EQ(h().ultimaEntrada, 5);
  // A lower number never replaces a higher one, so 3 leaves 5 in place.
  p.entrada(0, Json{{"t", "comprar"}, {"item", "x"}, {"q", 3}});
  EXPECT_EQ(h().ultimaEntrada, 5);
  // Stored at once for queued inputs too; fractions are cut towards zero.
  p.entrada(0, Json{{"t", "retorno"}, {"q", 8.9}});
  EXPECT_EQ(h().ultimaEntrada, 8);
  // An unknown kind still raises the counter, because q is taken before the kind matters.
  p.entrada(0, Json{{"t", "outra_coisa"}, {"q", 9}});
  EXPECT_EQ(h().ultimaEntrada, 9);
  p.entrada(0, Json{{"t", "in"}, {"q", 1e30}});
  // 1e30 does not fit an int and is stored as the largest int instead of wrapping.
  EXPECT_EQ(h().ultimaEntrada, std::numeric_limits<int>::max());
  EXPECT_EQ(est(p).herois[1]->ultimaEntrada, 0);
}

// One bad field must reject the whole message, even when a valid q of 50 comes with it. The last
// row is well formed, but slot 7 has no hero. The hash is compared once, after all the rows, so a
// failure here does not say which row caused it.
TEST_F(Entradas, MensagensMalFormadasOuSemHeroiNaoMudamNada) {
  const std::pair<int, Json> casos[] = {
      {0, Json{{"t", "in"}, {"mx", "1"}, {"q", 50}}},
      {0, Json{{"t", "in"}, {"my", true}}},
      {0, Json{{"t", "cast"}, {"k", "s1"}, {"alvo", "7"}, {"q", 50}}},
      {0, Json{{"t", "sinal"}, {"tipo", "ok"}, {"x", Json::array()}}},
      {0, Json{{"t", "vender"}, {"slot", Json::object()}}},
      {0, Json{{"t", "retorno"}, {"q", "12"}}},
      {0, Json::array({"t", "in"})},
      {0, Json("in")},
      {7, Json{{"t", "in"}, {"mx", 1}, {"q", 50}}},
  };
  const auto antes = p.hashEstado();
  for (const auto& [slot, msg] : casos) p.entrada(slot, msg);
  EXPECT_EQ(p.hashEstado(), antes);
}

TEST_F(Entradas, FilaAplicaNoProximoTickNaOrdem) {
  p.entrada(0, Json{{"t", "sinal"}, {"tipo", "atacar"}, {"x", 10.5}, {"y", -10.5}});
  p.entrada(4, Json{{"t", "sinal"}, {"tipo", "ok"}});
  p.entrada(0, Json{{"t", "sinal"}, {"tipo", "dança"}});
  p.entrada(0, Json{{"t", "sinal"}, {"x", 1}});
  p.entrada(0, Json{{"t", "auto"}, {"on", true}});
  // All five are queued, including the signal with an unknown tipo and the one with none. Those
  // two are dropped only when the tick handles them, so two events come out of four signals.
  EXPECT_EQ(est(p).filaEntradas.size(), 5u);
  EXPECT_TRUE(est(p).eventos.empty());
  EXPECT_FALSE(h().autoPiloto);

  p.passo();
  EXPECT_TRUE(est(p).filaEntradas.empty());
  const Heroi& outro = *est(p).herois[1];
  ASSERT_EQ(est(p).eventos.size(), 2u);
  // The event holds team, slot, tipo and position. Halves round away from zero: 10.5 becomes 11
  // and -10.5 becomes -11.
  EXPECT_EQ(est(p).eventos[0], Json::array({"sinal", 0, 0, "atacar", 11, -11}));
  // A signal sent without coordinates is placed at the sender's own position.
  EXPECT_EQ(est(p).eventos[1],
            Json::array({"sinal", 1, 4, "ok", std::llround(outro.x), std::llround(outro.y)}));
  EXPECT_TRUE(h().autoPiloto);
}

// Only the boolean true switches on. The text "true", the number 1 and an absent key all switch
// off.
TEST_F(Entradas, InterruptoresSoComVerdadeExata) {
  struct Caso {
    Json on;
    bool esperado;
  } casos[] = {{true, true}, {false, false}, {"true", false}, {1, false}, {Json(), false}};
  for (const Caso& c : casos) {
    Json a{{"t", "auto"}};
    Json e{{"t", "auto_evoluir"}};
    if (!c.on.is_null()) a["on"] = e["on"] = c.on;
    // Starting from the opposite value means that the tick must really write the flag, so an
    // ignored input would fail the check.
    h().autoPiloto = !c.esperado;
    h().autoEvoluir = !c.esperado;
    p.entrada(0, a);
    p.entrada(0, e);
    p.passo();
    EXPECT_EQ(h().autoPiloto, c.esperado) << c.on.dump();
    EXPECT_EQ(h().autoEvoluir, c.esperado) << c.on.dump();
  }
}

// recargas maps a key to the match time at which it is ready, so a cleared entry equals the
// current time. With recargaInstantanea, casting s1 clears the other entry as well. Without it,
// the second hero's s2 stays at 40 after the cast attempt.
TEST_F(Entradas, LancarComRecargaInstantaneaZeraAsRecargas) {
  h().recargas["s1"] = 50;
  h().recargas["at_orbe_gelido"] = 70;
  h().recargaInstantanea = true;
  p.entrada(0, Json{{"t", "cast"}, {"k", "s1"}});
  p.passo();
  for (const auto& [k, pronto] : h().recargas) EXPECT_EQ(pronto, est(p).tempo) << k;

  est(p).herois[1]->recargas["s2"] = 40;
  p.entrada(4, Json{{"t", "cast"}, {"k", "s2"}});
  p.passo();
  EXPECT_EQ(est(p).herois[1]->recargas.ou("s2", 0), 40);
}

// --- Structures ---

class Estruturas : public ::testing::Test {
 protected:
  // The match has no players, since these tests only touch structures. regras205 decides whether a
  // core is also guarded by inhibitors.
  static Partida montar(bool regras205, std::string modo = "classica") {
    ConfigPartida c;
    c.arena = arenaVale();
    c.modo = std::move(modo);
    c.regras_205 = regras205;
    return Partida(std::move(c));
  }
  // Returns a reference into the match, so changing vivo on it changes what podeAtacarEstrutura
  // sees. It throws when nothing matches, which makes a mistyped lane fail the test at once.
  static Torre& torre(Partida& p, int time, const std::string& rota, int nivel) {
    for (Torre* t : est(p).torres)
      if (t->time == time && t->rota == rota && t->nivel == nivel) return *t;
    throw std::logic_error("no such tower");
  }
  static Torre& inibidor(Partida& p, int time, const std::string& rota) {
    for (Torre* t : est(p).inibidores)
      if (t->time == time && t->rota == rota) return *t;
    throw std::logic_error("no such inhibitor");
  }
  // Fells levels 0 to 2 of a lane, from the outermost to the innermost, by clearing vivo.
  static void derrubar(Partida& p, int time, const std::string& rota) {
    for (int n = 0; n < 3; ++n) torre(p, time, rota, n).vivo = false;
  }
};

TEST_F(Estruturas, TorresCaemDeForaParaDentro) {
  Partida p = montar(false);
  EXPECT_TRUE(p.podeAtacarEstrutura(torre(p, 1, "top", 0)));
  EXPECT_FALSE(p.podeAtacarEstrutura(torre(p, 1, "top", 1)));
  torre(p, 1, "meio", 0).vivo = false;
  torre(p, 1, "meio", 1).vivo = false;
  // Lanes are independent: losing two towers in meio does not expose the second tower of top.
  EXPECT_FALSE(p.podeAtacarEstrutura(torre(p, 1, "top", 1)));
  torre(p, 1, "top", 0).vivo = false;
  EXPECT_TRUE(p.podeAtacarEstrutura(torre(p, 1, "top", 1)));
  EXPECT_FALSE(p.podeAtacarEstrutura(torre(p, 1, "top", 2)));
  EXPECT_FALSE(passos(p).rotaAberta_(1, "top"));
  EXPECT_FALSE(passos(p).rotaAberta_(1, "selva"));  // a lane without towers is not open
}

TEST_F(Estruturas, NucleoSemInibidores) {
  Partida p = montar(false);
  EXPECT_FALSE(p.podeAtacarEstrutura(*est(p).nucleos[0]));
  torre(p, 0, "bot", 2).vivo = false;  // the innermost tower alone is enough
  EXPECT_TRUE(passos(p).rotaAberta_(0, "bot"));
  EXPECT_TRUE(p.podeAtacarEstrutura(*est(p).nucleos[0]));
  // An open lane exposes only the core of the team that lost it.
  EXPECT_FALSE(p.podeAtacarEstrutura(*est(p).nucleos[1]));

  // In ponte_caos an open lane is not enough, because the core also stays closed until the clock
  // reaches 720. The bound is inclusive: 719.9 refuses and 720 allows.
  Partida caos = montar(false, "ponte_caos");
  derrubar(caos, 0, "meio");
  est(caos).tempo = 719.9;
  EXPECT_FALSE(caos.podeAtacarEstrutura(*est(caos).nucleos[0]));
  est(caos).tempo = 720;
  EXPECT_TRUE(caos.podeAtacarEstrutura(*est(caos).nucleos[0]));
}

TEST_F(Estruturas, NucleoComInibidores) {
  Partida p = montar(true);
  Torre& inibTop = inibidor(p, 1, "top");
  EXPECT_FALSE(p.podeAtacarEstrutura(inibTop));
  derrubar(p, 1, "top");
  EXPECT_TRUE(p.podeAtacarEstrutura(inibTop));
  EXPECT_FALSE(p.podeAtacarEstrutura(*est(p).nucleos[1]));  // the inhibitor still stands
  inibTop.vivo = false;
  EXPECT_TRUE(p.podeAtacarEstrutura(*est(p).nucleos[1]));
  // The answer follows the inhibitor's present state, so a core that was once exposed closes
  // again.
  inibTop.vivo = true;  // risen again
  EXPECT_FALSE(p.podeAtacarEstrutura(*est(p).nucleos[1]));
  // A fallen inhibitor whose lane is closed opens nothing.
  inibidor(p, 1, "bot").vivo = false;
  EXPECT_FALSE(p.podeAtacarEstrutura(*est(p).nucleos[1]));
}

// --- Capture shrines ---

class Santuarios : public ::testing::Test {
 protected:
  // Both size() calls run before the push, so the first hero gets id 1 and slot 0. donos owns the
  // heroes on the heap, which keeps the raw pointers in herois valid when the vectors grow.
  Heroi& heroi(int time, V2 pos) {
    donos.push_back(std::make_unique<Heroi>(static_cast<int>(donos.size()) + 1, heroiPorId("aegis"),
                                            static_cast<int>(donos.size()), time, 15, pos.x,
                                            pos.y));
    herois.push_back(donos.back().get());
    return *donos.back();
  }
  void ticks(int n) {
    for (int i = 0; i < n; ++i) c.passo(herois);
  }

  Captura c;
  std::vector<std::unique_ptr<Heroi>> donos;
  std::vector<Heroi*> herois;
};

TEST_F(Santuarios, TresSantuariosNeutros) {
  const char* ids[] = {"aurora", "verudadudezu", "umbra"};
  const double xs[] = {1500, 2600, 3700};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(c.santuarios[i].id, ids[i]);
    EXPECT_EQ(c.santuarios[i].pos, V2(xs[i], 1400));
    EXPECT_EQ(c.santuarios[i].dono, -1);
    EXPECT_EQ(c.santuarios[i].controle, 0);
  }
  // The exact text fixes the key order and the number forms too: positions are written as
  // integers, while points and control keep a decimal part.
  const Json j = c.paraJson(480, 720);
  EXPECT_EQ(j.dump(),
            R"({"pontos":[0.0,0.0],"alvo":480.0,"tempo_max":720.0,"santuarios":[)"
            R"({"id":"aurora","x":1500,"y":1400,"dono":-1,"controle":0.0,"disputado":false},)"
            R"({"id":"verudadudezu","x":2600,"y":1400,"dono":-1,"controle":0.0,"disputado":false},)"
            R"({"id":"umbra","x":3700,"y":1400,"dono":-1,"controle":0.0,"disputado":false}]})");
}

// Team 1 pushes control upwards and team 0 downwards. Ownership comes only when control reaches
// the end of the scale, which is still just out of reach after 75 ticks.
TEST_F(Santuarios, UmHeroiSozinhoDominaNoTick76) {
  heroi(1, V2(2600, 1400 + 230));  // exactly on the rim counts
  ticks(75);
  const Santuario& s = c.santuarios[1];
  EXPECT_LT(s.controle, 1.0);
  EXPECT_EQ(s.dono, -1);
  EXPECT_EQ(c.pontos[1], 0);
  ticks(1);
  EXPECT_EQ(s.controle, 1.0);
  EXPECT_EQ(s.dono, 1);
  EXPECT_EQ(c.pontos[1], 1.0 / 15.0);  // scores in the tick it is taken
  ticks(15);
  // An owned shrine gives 1/15 point per tick. The capture tick plus 15 more make 16/15.
  EXPECT_NEAR(c.pontos[1], 16.0 / 15.0, 1e-12);
  EXPECT_EQ(c.pontos[0], 0);
  EXPECT_EQ(c.santuarios[0].controle, 0);
}

TEST_F(Santuarios, ForaDoRaioOuMortoNaoConta) {
  heroi(0, V2(1500 + 230.001, 1400));
  heroi(0, V2(3700, 1400)).vivo = false;
  // 100 ticks are more than the 76 a lone hero needs, so even one wrongly counted hero would show
  // in control.
  ticks(100);
  for (const Santuario& s : c.santuarios) EXPECT_EQ(s.controle, 0) << s.id;
}

// Retaking crosses the whole scale from 1 to -1, about twice the way from neutral. The old owner
// keeps the shrine, and its points, until the far end is reached: 150 ticks at 1/15 give it 10
// points, and tick 151 already scores for team 0.
TEST_F(Santuarios, RetomadaNoTick151EDisputa) {
  Santuario& s = c.santuarios[0];
  s.controle = 1;
  s.dono = 1;
  heroi(0, s.pos);
  ticks(150);
  EXPECT_EQ(s.dono, 1);
  EXPECT_NEAR(c.pontos[1], 10.0, 1e-9);  // team 1 scored all along
  ticks(1);
  EXPECT_EQ(s.dono, 0);
  EXPECT_EQ(s.controle, -1.0);
  EXPECT_EQ(c.pontos[0], 1.0 / 15.0);

  // One hero of each side: nothing moves and nobody scores, not even the owner.
  heroi(1, s.pos);
  const auto pontos = c.pontos;
  ticks(30);
  EXPECT_TRUE(s.disputado);
  EXPECT_EQ(s.controle, -1.0);
  EXPECT_EQ(c.pontos, pontos);
  // Left empty, it keeps scoring for its owner.
  for (Heroi* h : herois) h->vivo = false;
  ticks(15);
  EXPECT_FALSE(s.disputado);
  EXPECT_NEAR(c.pontos[0], pontos[0] + 1.0, 1e-12);
}

// The same hero stands on the third shrine for the 76 ticks a capture takes, in the same arena
// both times, so only the mode name can explain a different owner.
TEST(CapturaNaPartida, SoOModoCapturaPontua) {
  for (const char* modo : {"captura", "gelo"}) {
    ConfigPartida cfg;
    cfg.arena = arenaGelo();
    cfg.modo = modo;
    cfg.jogadores = {jogadorCaptura(0, 1)};
    Partida p(std::move(cfg));
    est(p).herois[0]->x = 3700;
    est(p).herois[0]->y = 1400;
    for (int i = 0; i < 76; ++i) p.passo();
    EXPECT_EQ(est(p).captura.santuarios[2].dono, std::string(modo) == "captura" ? 1 : -1) << modo;
  }
}

}  // namespace
}  // namespace sim
