// The tick, the end of the match and the surrender vote.

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "sim/src/partida.h"
#include "sim/src/simulacao.h"
#include "sim/src/variacao_arena.h"
#include "tests/sim/partida_acesso.h"

namespace sim {
namespace passo_fim_teste {

// The slot is the id that entrada and votarRendicao take, while est(p).herois is indexed by roster
// position. The two agree here only where a test lists its slots as 0, 1, 2 and so on. The hero is
// fixed, so players differ just in slot, team and bot flag.
JogadorCfg jogadorFim(int slot, int time, bool bot = false) {
  JogadorCfg j;
  j.slot = slot;
  j.time = time;
  j.heroi = "aegis";
  j.bot = bot;
  return j;
}

// Rule flags such as regras_200 keep their defaults, so a test that needs them must set them on
// the returned config before moving it into the match. The seed is fixed, which makes each test
// repeatable.
ConfigPartida config(ArenaPtr arena, std::vector<JogadorCfg> jogadores,
                     std::string modo = "classica") {
  ConfigPartida c;
  c.arena = std::move(arena);
  c.jogadores = std::move(jogadores);
  c.modo = std::move(modo);
  c.seed = 99;
  return c;
}

// Ticks until the match ends (or the bound), returning how many ran.
int rodarAteOFim(Partida& p, int limite = 100000) {
  // A match that has already ended gives 0. Reaching the bound returns limite with vencedor
  // possibly still empty, so a caller must check the count or the end reason to know that the
  // match really finished.
  int n = 0;
  while (!est(p).vencedor && n < limite) {
    p.passo();
    ++n;
  }
  return n;
}

TEST(Passo, RelogioEListasDoTick) {
  Partida p(config(arenaVale(), {jogadorFim(0, 0)}));
  // A stale effect and a stale event are planted so that the empty lists below show the tick
  // clearing what the previous one left.
  est(p).fx.push_back(Fx{"d", 1, 2, -1, {}});
  est(p).eventos.push_back(Json::array({"velho"}));
  p.passo();
  EXPECT_EQ(est(p).tick, 1);
  // Exact comparison holds because the clock is a running sum of 1/15 from 0. The check after the
  // second tick repeats the same addition instead of writing 2.0 / 15.0, since further sums need
  // not equal the plain quotient.
  EXPECT_EQ(est(p).tempo, 1.0 / 15.0);
  EXPECT_TRUE(est(p).fx.empty());
  EXPECT_TRUE(est(p).eventos.empty());
  p.passo();
  EXPECT_EQ(est(p).tempo, 1.0 / 15.0 + 1.0 / 15.0);
}

TEST(Passo, PartidaTerminadaFicaCongelada) {
  Partida p(config(arenaVale(), {jogadorFim(0, 0)}));
  p.passo();
  // Planted after the tick and still there after the next passo: a finished match does not even
  // clear its event list, so the closing events stay readable.
  est(p).eventos.push_back(Json::array({"nucleo", 1}));
  est(p).vencedor = 0;
  est(p).motivoFim = "nucleo";
  // Taken after the winner and the reason are set by hand, so the hash comparison covers only what
  // the frozen step does.
  const auto antes = p.hashEstado();
  p.passo();
  EXPECT_EQ(est(p).tick, 1);
  EXPECT_EQ(est(p).tempo, 1.0 / 15.0);
  EXPECT_EQ(est(p).eventos.size(), 1u);
  EXPECT_EQ(p.hashEstado(), antes);
  // Inputs still reach the stick and "q", and queue, but nothing applies them any more.
  p.entrada(0, Json{{"t", "in"}, {"mx", 1}, {"q", 4}});
  p.entrada(0, Json{{"t", "auto"}, {"on", true}});
  p.passo();
  EXPECT_EQ(est(p).herois[0]->movX, 1);
  EXPECT_EQ(est(p).herois[0]->ultimaEntrada, 4);
  // Two inputs were sent but one is queued: "in" wrote the stick and "q" at once, while "auto"
  // waits for a tick that applies it, which is why autoPiloto stays false.
  EXPECT_EQ(est(p).filaEntradas.size(), 1u);
  EXPECT_FALSE(est(p).herois[0]->autoPiloto);
}

TEST(Passo, LimiteDeTempo) {
  struct Caso {
    const char* nome;
    ArenaPtr arena;
    std::string modo;
    bool r200;
    double limite;
  };
  // The limit depends on arena, mode and rule set together: vale drops from 1500 to 1080 s with
  // regras_200, yet keeps 1500 s under the same flag when the mode is ponte_caos.
  const Caso casos[] = {
      {"vale", arenaVale(), "classica", false, 1500},
      {"vale 2.0.0", arenaVale(), "classica", true, 1080},
      {"gelo 2.0.0", arenaGelo(), "gelo", true, 1080},
      {"ruina 2.0.0", arenaRuina(), "classica", true, 780},
      {"ponte_caos 2.0.0 no vale", arenaVale(), "ponte_caos", true, 1500},
  };
  for (const Caso& k : casos) {
    SCOPED_TRACE(k.nome);
    ConfigPartida c = config(k.arena, {jogadorFim(0, 0), jogadorFim(1, 1)}, k.modo);
    c.regras_200 = k.r200;
    Partida p(std::move(c));
    EXPECT_EQ(p.tempoMax(), k.limite);
    // Half a second is 7.5 ticks, so the eighth tick crosses the limit, well inside the bound of
    // 20.
    est(p).tempo = k.limite - 0.5;
    const int ticks = rodarAteOFim(p, 20);
    EXPECT_LT(ticks, 20);
    EXPECT_EQ(est(p).motivoFim, "tempo");
    EXPECT_GE(est(p).tempo, k.limite);
    // Taking one tick off the clock must land below the limit, which proves that the match ended
    // on the first tick to reach it and not later.
    EXPECT_LT(est(p).tempo - 1.0 / 15.0, k.limite);
  }
}

TEST(Passo, DecisaoPorPlacar) {
  struct Caso {
    const char* nome;
    int torres0, torres1, abates0, abates1;
    double ouro0, ouro1;
    int vencedor;
  };
  // Each row isolates one level of the order: towers, then kills, then gold, with team 0 winning a
  // full tie. The huge values on the losing side show that a lower level cannot outweigh a higher
  // one.
  const Caso casos[] = {
      {"empate vai ao time 0", 0, 0, 0, 0, 0, 0, 0},
      {"empate com tudo igual", 2, 2, 5, 5, 3000, 3000, 0},
      {"uma torre vale mais que 999 abates", 1, 0, 0, 999, 0, 0, 0},
      {"uma torre a menos", 0, 1, 999, 0, 0, 0, 1},
      {"um abate vale mais que ouro", 0, 0, 0, 1, 99999, 0, 1},
      {"ouro desempata", 0, 0, 3, 3, 100, 101, 1},
  };
  for (const Caso& k : casos) {
    SCOPED_TRACE(k.nome);
    Partida p(config(arenaVale(), {jogadorFim(0, 0), jogadorFim(1, 1, true), jogadorFim(2, 1)}));
    est(p).torresTime = {k.torres0, k.torres1};
    est(p).abatesTime = {k.abates0, k.abates1};
    est(p).herois[0]->ouroTotal = k.ouro0;
    // A team's gold is every hero's, bots included.
    est(p).herois[1]->ouroTotal = k.ouro1 / 2;
    // The gold is split over both heroes of team 1 so that leaving one out changes the result: 101
    // becomes 50.5 each, which beats 100 only when summed.
    est(p).herois[2]->ouroTotal = k.ouro1 / 2;
    // The scoring step is called directly, without a tick, so the clock and the time limit play no
    // part in these cases.
    passos(p).decidirPorPlacar_();
    EXPECT_EQ(est(p).vencedor, k.vencedor);
  }
}

// A whole match of two idle heroes on vale runs from construction to its time limit.
TEST(Passo, PartidaOciosaNoValeAteOLimite) {
  Simulacao s(config(arenaVale(), {jogadorFim(0, 0), jogadorFim(1, 1)}));
  int ticks = 0;
  while (!s.terminou()) {
    s.passo();
    ++ticks;
    // 1500 s at 15 ticks a second is 22500 ticks. One more is allowed because the summed clock may
    // fall a hair short of 1500 at that point. The fatal assertion also stops the loop if the
    // match never ends.
    ASSERT_LE(ticks, 22501);
  }
  const Partida& p = s.partida();
  EXPECT_EQ(est(p).tick, ticks);
  EXPECT_GE(est(p).tempo, 1500);
  EXPECT_LT(est(p).tempo - 1.0 / 15.0, 1500);
  EXPECT_EQ(est(p).motivoFim, "tempo");
  // Waves fight on their own, so the score (towers first) picks the winner.
  ASSERT_TRUE(est(p).vencedor.has_value());
  EXPECT_EQ(*est(p).vencedor, est(p).torresTime[0] >= est(p).torresTime[1] ? 0 : 1);
  const auto fim = s.hashEstado();
  s.passo();
  EXPECT_EQ(s.hashEstado(), fim);
}

// One surrender scenario, voted on by team 0. The votes list needs one entry for each human, as
// the test indexes it by slot, and a vote that passes makes team 1 the winner.
struct Rendicao {
  const char* nome;
  int humanos;
  int bots;
  std::vector<bool> votos;  // one per human slot in order, sent in that order
  bool passa;
  int emFavor;  // in the last "render" event; -1: no event
  int eleitores;
};

TEST(Rendicao, Eleitorado) {
  // The rows bracket the share needed: 3 of 5 fails and 2 of 3 passes, while a pair must agree.
  // Bots do not enlarge the electorate, so 2 humans with 3 bots still count as 2 voters.
  const Rendicao casos[] = {
      {"5 humanos, 4 a favor", 5, 0, {true, true, true, true, false}, true, 4, 5},
      {"5 humanos, 3 a favor", 5, 0, {true, true, true, false, false}, false, 3, 5},
      {"3 humanos, 2 a favor", 3, 0, {true, false, true}, true, 2, 3},
      {"2 humanos, 1 a favor", 2, 0, {true, false}, false, 1, 2},
      {"2 humanos, os dois", 2, 0, {true, true}, true, 2, 2},
      {"1 humano", 1, 0, {true}, true, 1, 1},
      {"1 humano contra", 1, 0, {false}, false, 0, 1},
      {"2 humanos e 3 bots", 2, 3, {true, false}, false, 1, 2},
      {"2 humanos e 3 bots, os dois", 2, 3, {true, true}, true, 2, 2},
  };
  for (const Rendicao& k : casos) {
    SCOPED_TRACE(k.nome);
    std::vector<JogadorCfg> js;
    for (int i = 0; i < k.humanos; ++i) js.push_back(jogadorFim(i, 0));
    // Bots start at slot 10 and the lone opponent sits at 20, which keeps slots 0 to humanos - 1
    // for the voters and lets the loop index serve as the slot.
    for (int i = 0; i < k.bots; ++i) js.push_back(jogadorFim(10 + i, 0, true));
    js.push_back(jogadorFim(20, 1));
    Partida p(config(arenaVale(), js));
    // Late enough for votes to count under the default rules. With regras_200 the same arena
    // accepts them only from 480 s.
    est(p).tempo = 400;
    // The votes are queued here and applied in sending order by the single tick below. The cast
    // turns the proxy that vector<bool> returns into a real bool for the JSON value.
    for (int i = 0; i < k.humanos; ++i)
      p.entrada(i, Json{{"t", "render"}, {"voto", static_cast<bool>(k.votos[i])}});
    p.passo();
    EXPECT_EQ(est(p).vencedor.has_value(), k.passa);
    if (k.passa) {
      EXPECT_EQ(est(p).vencedor, 1);
      EXPECT_EQ(est(p).motivoFim, "rendicao");
    }
    // Camps due by then spawn in the same tick; the vote's event is the last "render".
    Json ultimo;
    for (const Json& e : est(p).eventos)
      if (e[0] == "render") ultimo = e;
    // The event carries the voting team, the votes in favour and the electorate. A vote against
    // also produces one, with 0 in favour when nobody else has voted.
    EXPECT_EQ(ultimo, Json::array({"render", 0, k.emFavor, k.eleitores}));
  }
}

TEST(Rendicao, SoBotsNaoVotamEPilotoAutomaticoConta) {
  Partida p(config(arenaVale(),
                   {jogadorFim(0, 0, true), jogadorFim(1, 0, true), jogadorFim(2, 1), jogadorFim(3, 1)}));
  est(p).tempo = 400;
  // Both heroes of team 0 are bots, so the vote is dropped without even an event.
  p.votarRendicao(0, true);
  EXPECT_TRUE(est(p).eventos.empty());
  EXPECT_FALSE(est(p).vencedor);

  // A human on autopilot remains a voter: the event below reports 1 of 2. Were slot 3 left out,
  // the single vote would be 1 of 1 and end the match.
  est(p).herois[3]->autoPiloto = true;
  p.votarRendicao(2, true);
  EXPECT_EQ(est(p).eventos.back(), Json::array({"render", 1, 1, 2}));
  EXPECT_FALSE(est(p).vencedor);
  p.votarRendicao(9, true);  // no hero in that slot
  // votarRendicao is called without ticks in between, so events pile up, and a count still at 1
  // shows that the unknown slot added nothing.
  EXPECT_EQ(est(p).eventos.size(), 1u);
}

TEST(Rendicao, VotoCedoDemaisEEsquecidoEVotoTrocado) {
  ConfigPartida c = config(arenaVale(), {jogadorFim(0, 0), jogadorFim(1, 0), jogadorFim(2, 1)});
  c.regras_200 = true;  // vale: 360 s, limit above 1080 -> votes count from 480 s
  Partida p(std::move(c));
  est(p).tempo = 479;
  p.votarRendicao(0, true);
  EXPECT_TRUE(est(p).votosRendicao.empty());
  EXPECT_TRUE(est(p).eventos.empty());
  est(p).tempo = 480;
  p.votarRendicao(1, true);
  // The vote sent at 479 s was discarded, not held back: had it been kept, this one would make 2
  // of 2 and end the match.
  EXPECT_EQ(est(p).eventos.back(), Json::array({"render", 0, 1, 2}));
  EXPECT_FALSE(est(p).vencedor);
  // A vote against is recorded and announced but leaves the count at 1. It does not bind the slot,
  // whose next vote replaces it and completes 2 of 2.
  p.votarRendicao(0, false);
  EXPECT_EQ(est(p).eventos.back(), Json::array({"render", 0, 1, 2}));
  p.votarRendicao(0, true);
  EXPECT_EQ(est(p).eventos.back(), Json::array({"render", 0, 2, 2}));
  EXPECT_EQ(est(p).vencedor, 1);
  EXPECT_EQ(est(p).motivoFim, "rendicao");
}

TEST(Rendicao, SoOPrimeiroFimConta) {
  Partida p(config(arenaVale(), {jogadorFim(0, 0), jogadorFim(1, 1)}));
  est(p).tempo = 400;
  // Each team has one human, so either vote alone is enough to surrender. Both land in the same
  // tick, and the queue order decides: team 0 gives up first and team 1 wins.
  p.entrada(0, Json{{"t", "render"}, {"voto", true}});
  p.entrada(1, Json{{"t", "render"}, {"voto", true}});
  p.passo();
  EXPECT_EQ(est(p).vencedor, 1);
  const auto votos = std::count_if(est(p).eventos.begin(), est(p).eventos.end(),
                                   [](const Json& e) { return e[0] == "render"; });
  // The second vote is still counted and announced, but it must not overwrite the winner, which
  // would otherwise become 0.
  EXPECT_EQ(votos, 2);
}

TEST(Captura, FimPorPontosOuPorPlacar) {
  struct Caso {
    const char* nome;
    double p0, p1, tempo;
    bool terminaJa;
    int vencedor;
  };
  // The target is 480 points and the time limit 720 s. Reaching the target ends the match only
  // with a lead of at least 0.001, so 480.0004 against 480.0 plays on. A vencedor of -1 marks rows
  // where no end is expected.
  const Caso casos[] = {
      {"ninguem no alvo antes do tempo", 300, 200, 100, false, -1},
      {"time 0 no alvo", 480, 200, 100, true, 0},
      {"time 1 passa do alvo", 100, 500, 100, true, 1},
      {"tempo esgotado com lider", 10, 20, 720, true, 1},
      {"alvo empatado por menos de 0.001", 480.0004, 480.0, 100, false, -1},
  };
  for (const Caso& k : casos) {
    SCOPED_TRACE(k.nome);
    Partida p(config(arenaGelo(), {jogadorFim(0, 0), jogadorFim(1, 1)}, "captura"));
    est(p).captura.pontos = {k.p0, k.p1};
    est(p).tempo = k.tempo;
    p.passo();
    EXPECT_EQ(est(p).vencedor.has_value(), k.terminaJa);
    if (k.terminaJa) {
      EXPECT_EQ(est(p).vencedor, k.vencedor);
      EXPECT_EQ(est(p).motivoFim, "captura");
    }
  }
  // Points within 0.001 of each other: the match goes on to captura_tempo + 60 and is
  // decided by score.
  Partida p(config(arenaGelo(), {jogadorFim(0, 0), jogadorFim(1, 1)}, "captura"));
  est(p).captura.pontos = {480.0004, 480.0};
  // Team 0 keeps the tiny lead in points while team 1 has the only kill, so a win for team 1 shows
  // that the score decides and the points do not.
  est(p).abatesTime = {0, 1};
  est(p).tempo = 700;
  // From 700 to 780 s is about 1200 ticks, far below the default bound. The run passes 720 s
  // without ending, because the tie holds there too.
  rodarAteOFim(p);
  EXPECT_GE(est(p).tempo, 780);
  EXPECT_LT(est(p).tempo - 1.0 / 15.0, 780);
  EXPECT_EQ(est(p).vencedor, 1);
  // The reason stays "captura" even though the score picked the winner.
  EXPECT_EQ(est(p).motivoFim, "captura");
}

TEST(Passo, SelosDaPonteAbremUmaVez) {
  Partida p(config(arenaPonteCaos(), {jogadorFim(0, 0)}, "ponte_caos"));
  // One second before the seals open. The 40 ticks cover about 2.7 s, so the event comes near the
  // fifteenth and the remaining ticks would reveal a repeat.
  est(p).tempo = 719;
  int vezes = 0;
  for (int i = 0; i < 40; ++i) {
    p.passo();
    // The list is emptied by each tick, so it has to be read inside the loop. A look after the
    // loop would miss the event.
    for (const Json& e : est(p).eventos)
      if (e == Json::array({"ponte_selos_abertos"})) {
        ++vezes;
        EXPECT_GE(est(p).tempo, 720);
        EXPECT_LT(est(p).tempo - 1.0 / 15.0, 720);
      }
  }
  EXPECT_EQ(vezes, 1);
}

// The same construction and the same inputs at the same ticks give the same state,
// bit for bit, every tick.
TEST(Determinismo, MesmaSementeEEntradasDaoOMesmoEstado) {
  auto construir = [](std::int64_t seed) {
    // The seed feeds both the arena and the match, so two runs agree only if everything drawn from
    // it agrees.
    ConfigPartida c = config(arenaDaPartida("vale", true, true, true, seed),
                             {jogadorFim(0, 0), jogadorFim(1, 1, true), jogadorFim(2, 0, true)});
    c.seed = seed;
    c.regras_200 = true;
    c.regras_205 = true;
    c.taticas = true;
    return Simulacao(std::move(c));
  };
  // Inputs depend on the tick number alone, so each simulation can be fed the same stream
  // separately. They mix the stick, a ping, a skill cast and, at tick 600, the switch to
  // autopilot.
  auto entradas = [](Simulacao& s, int tick) {
    if (tick % 7 == 0)
      s.entrada(0, Json{{"t", "in"}, {"mx", (tick % 5) - 2}, {"my", 0.3}, {"q", tick}});
    if (tick % 45 == 3) s.entrada(0, Json{{"t", "sinal"}, {"tipo", "perigo"}, {"q", tick}});
    if (tick % 90 == 11) s.entrada(0, Json{{"t", "cast"}, {"k", "s1"}, {"ax", 10.5}, {"ay", -3}});
    if (tick == 600) s.entrada(0, Json{{"t", "auto"}, {"on", true}});
  };
  Simulacao a = construir(1234);
  Simulacao b = construir(1234);
  Simulacao outra = construir(1235);
  EXPECT_EQ(a.hashEstado(), b.hashEstado());
  EXPECT_NE(a.hashEstado(), outra.hashEstado());
  // A copy taken mid-match plays on as the original does, and on state of its own.
  std::optional<Simulacao> copia;
  for (int tick = 0; tick < 1500; ++tick) {
    if (tick == 400) {
      copia = a.copia();
      ASSERT_EQ(copia->hashEstado(), a.hashEstado());
      // The copy is pushed off course by one input and one step. If it shared state with the
      // original, a would change as well and stop matching b in the checks below.
      copia->entrada(0, Json{{"t", "in"}, {"mx", 1}, {"my", 1}, {"q", 1}});
      copia->passo();
      ASSERT_NE(copia->hashEstado(), a.hashEstado());
      // Copied afresh to drop that detour. From here the copy gets the same inputs as a and must
      // match it at every tick.
      copia = a.copia();
    }
    entradas(a, tick);
    entradas(b, tick);
    a.passo();
    b.passo();
    ASSERT_EQ(a.hashEstado(), b.hashEstado()) << "tick " << tick;
    if (copia) {
      entradas(*copia, tick);
      copia->passo();
      ASSERT_EQ(copia->hashEstado(), a.hashEstado()) << "copy, tick " << tick;
    }
  }
  EXPECT_TRUE(est(a.partida()).herois[0]->autoPiloto);
  // The copy was taken at tick 400 and autopilot switched on at 600, so it reached this state
  // through its own input.
  EXPECT_TRUE(est(copia->partida()).herois[0]->autoPiloto);
}

// A copy of a match that never stepped (tower cells listed at construction, no path searched
// yet) plays as the original, bots' paths included, and its first search fills buffers of its
// own.
TEST(Determinismo, CopiaAntesDoPrimeiroPassoJogaComoOOriginal) {
  ConfigPartida c = config(arenaVale(), {jogadorFim(0, 0), jogadorFim(1, 1, true), jogadorFim(2, 0, true)});
  c.regras_200 = true;
  c.regras_205 = true;
  Simulacao a(std::move(c));
  Simulacao copia = a.copia();
  for (int tick = 0; tick < 300; ++tick) {
    for (Simulacao* s : {&a, &copia})
      if (tick % 11 == 0) s->entrada(0, Json{{"t", "in"}, {"mx", tick % 3 - 1}, {"my", 1}, {"q", tick}});
    a.passo();
    copia.passo();
    ASSERT_EQ(copia.hashEstado(), a.hashEstado()) << "tick " << tick;
  }
  // A filled cache proves that paths were searched during the run. Without that, matching hashes
  // would say nothing about the buffers of the copy.
  EXPECT_GT(est(a.partida()).mapa.tamanhoCache(), 0u);
  EXPECT_EQ(est(copia.partida()).mapa.tamanhoCache(), est(a.partida()).mapa.tamanhoCache());
}

TEST(Determinismo, OHashVeCadaMudanca) {
  Partida p(config(arenaVale(), {jogadorFim(0, 0), jogadorFim(1, 1)}));
  std::vector<std::uint64_t> vistos{p.hashEstado()};
  // Compares the current hash with every earlier one, not just the last. Changes are never undone
  // between calls, so each call must yield a value not seen before.
  auto mudou = [&](const char* o_que) {
    const auto h = p.hashEstado();
    for (auto v : vistos) EXPECT_NE(h, v) << o_que;
    vistos.push_back(h);
  };
  // The smallest step a double can take: a hash that rounded positions or went through float would
  // miss it.
  est(p).herois[0]->x = std::nextafter(est(p).herois[0]->x, 1e9);
  mudou("x");
  est(p).herois[1]->recargas["s2"] = 3;
  mudou("recarga");
  est(p).torres[4]->vivo = false;
  mudou("vivo");
  // Moves only the random generator on. Nothing visible changes yet, but later draws would differ,
  // so the hash has to include it.
  est(p).sorteio.proximo();
  mudou("sorteio");
  est(p).herois[0]->alvo = est(p).torres[0];
  mudou("alvo");
  est(p).eventos.push_back(Json::array({"x", 1}));
  mudou("evento");
  est(p).captura.pontos[1] = 0.5;
  mudou("captura");
}

}  // namespace passo_fim_teste
}  // namespace sim
