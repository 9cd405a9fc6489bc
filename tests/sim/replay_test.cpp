// Replays from outside: the checks in their order, hostile numbers and texts, and the
// re-simulation of the recorded inputs tick by tick.

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "sim/base/json_texto.h"
#include "sim/src/partida.h"
#include "sim/src/primitivas.h"
#include "sim/src/replay.h"
#include "tests/sim/partida_acesso.h"

namespace sim {
namespace {

using Tipo = ErroReplay::Tipo;

// A small document that the player accepts as it stands, so that a test which alters one part of
// it can tie the refusal to that part. Input ticks run 2, 5, 5, 6 within 40 ticks, and slots 0 and
// 5 are both in the roster. Each call parses a fresh copy, so changes do not leak between cases.
Json replayBase() {
  return Json::parse(R"({
    "formato": 2, "versao_sim": "2.0.5", "total_ticks": 40,
    "jogadores": [
      {"slot": 0, "time": 0, "heroi": "aegis"},
      {"slot": 5, "time": 1, "heroi": "arvossa", "bot": true, "skin": 2, "dificuldade": 3}
    ],
    "arena": "vale", "seed": 11, "modo": "classica",
    "regras_200": true, "regras_205": true, "taticas": true, "evolucao": true,
    "balanceamento": {},
    "entradas": [
      [2, 0, {"t": "in", "mx": 1, "q": 1}],
      [5, 0, {"t": "sinal", "tipo": "ok", "x": 10, "y": 20, "q": 2}],
      [5, 5, {"t": "sinal", "tipo": "perigo", "x": 30, "y": 40}],
      [6, 0, {"t": "estado_ia", "on": true}]
    ]
  })");
}

// An empty codigo means the document was accepted. The tipo then only holds its default and says
// nothing.
struct Resultado {
  std::optional<std::string> codigo;
  Tipo tipo = Tipo::formato;
};

// Runs the constructor's checks and drops the player before any tick is played. Only ErroReplay is
// caught, so an exception of another type escapes and fails the calling test instead of passing
// for a refusal.
Resultado construir(const Json& r) {
  try {
    ReprodutorReplay rep(r, {});
    return {};
  } catch (const ErroReplay& e) {
    return {e.codigo, e.tipo};
  }
}

// Runs a table of single alterations to the base document, comparing both the code and the kind of
// refusal. Where two things are wrong at once, as with a missing version and zero ticks, the
// expected code shows which check must come first, so reordering the checks breaks that case.
TEST(Replay, ChecagensEmOrdem) {
  struct Caso {
    const char* nome;
    std::function<void(Json&)> mudar;
    const char* codigo;  // null: accepted
    Tipo tipo;
  };
  // The closure keeps only the pointer, which is sound because the callers pass string literals,
  // and those live for the whole program.
  const auto entradas = [](const char* json) {
    return [json](Json& r) { r["entradas"] = Json::parse(json); };
  };
  // Builds slots 0 to n-1 with teams alternating by parity. The inputs are emptied too: the base
  // ones name slot 5, which a roster of one does not have, and the refusal should be about the
  // roster.
  const auto jogadores = [](int n) {
    return [n](Json& r) {
      r["jogadores"] = Json::array();
      for (int s = 0; s < n; ++s)
        r["jogadores"].push_back(Json{{"slot", s}, {"time", s % 2}, {"heroi", "aegis"}});
      r["entradas"] = Json::array();
    };
  };
  // A few neighbours in the table mark exact limits. 81000 ticks pass and 81001 do not, which is
  // 90 minutes at 15 ticks a second. Input ticks may repeat but not fall, so 5, 5, 6 passes and 5,
  // 5, 4 does not. Slot -2 is accepted with fim_abandono and refused with a signal. A missing team
  // is a type error, while a missing hero is a format error.
  const std::vector<Caso> casos = {
      {"as recorded", [](Json&) {}, nullptr, {}},
      {"format 3", [](Json& r) { r["formato"] = 3; }, "replay_versao", Tipo::estado},
      {"format as text", [](Json& r) { r["formato"] = "2"; }, "replay_versao", Tipo::estado},
      {"unknown version", [](Json& r) { r["versao_sim"] = "2.0.2"; }, "replay_versao",
       Tipo::estado},
      {"version first, before a bad length",
       [](Json& r) { r.erase("versao_sim"), r["total_ticks"] = 0; }, "replay_versao", Tipo::estado},
      {"no ticks", [](Json& r) { r["total_ticks"] = 0; }, "replay_ticks", Tipo::formato},
      {"over 90 minutes", [](Json& r) { r["total_ticks"] = 81001; }, "replay_ticks", Tipo::formato},
      {"exactly 90 minutes", [](Json& r) { r["total_ticks"] = 81000; }, nullptr, {}},
      {"length as text", [](Json& r) { r["total_ticks"] = "40"; }, "replay_ticks", Tipo::tipo},
      {"length missing", [](Json& r) { r.erase("total_ticks"); }, "replay_ticks", Tipo::tipo},
      {"one player", jogadores(1), "replay_roster", Tipo::formato},
      {"ten players", jogadores(10), nullptr, {}},
      {"eleven players", jogadores(11), "replay_roster", Tipo::formato},
      {"roster not a list", [](Json& r) { r["jogadores"] = Json::object(); }, "replay_roster",
       Tipo::tipo},
      {"slot 3 twice",
       [](Json& r) { r["jogadores"][0]["slot"] = 3, r["jogadores"][1]["slot"] = 3; },
       "replay_roster", Tipo::formato},
      {"slot 10", [](Json& r) { r["jogadores"][1]["slot"] = 10; }, "replay_roster", Tipo::formato},
      {"team 2", [](Json& r) { r["jogadores"][1]["time"] = 2; }, "replay_roster", Tipo::formato},
      {"slot as text", [](Json& r) { r["jogadores"][1]["slot"] = "5"; }, "replay_roster",
       Tipo::tipo},
      {"team missing", [](Json& r) { r["jogadores"][1].erase("time"); }, "replay_roster",
       Tipo::tipo},
      {"unknown hero", [](Json& r) { r["jogadores"][1]["heroi"] = "ninguem"; }, "replay_roster",
       Tipo::formato},
      {"hero missing", [](Json& r) { r["jogadores"][1].erase("heroi"); }, "replay_roster",
       Tipo::formato},
      {"entry not an object", [](Json& r) { r["jogadores"][1] = 5; }, "replay_roster",
       Tipo::formato},
      {"seed as text", [](Json& r) { r["seed"] = "11"; }, "replay_seed", Tipo::tipo},
      {"seed missing", [](Json& r) { r.erase("seed"); }, "replay_seed", Tipo::tipo},
      {"inputs not a list", [](Json& r) { r["entradas"] = Json::object(); }, "replay_entrada",
       Tipo::tipo},
      {"ticks 5, 5, 4", entradas(R"([[5,0,{"t":"in"}],[5,0,{"t":"in"}],[4,0,{"t":"in"}]])"),
       "replay_entrada", Tipo::formato},
      {"ticks 5, 5, 6",
       entradas(R"([[5,0,{"t":"in"}],[5,0,{"t":"in"}],[6,0,{"t":"in"}]])"),
       nullptr,
       {}},
      {"first tick below 0", entradas(R"([[-1,0,{"t":"in"}]])"), "replay_entrada", Tipo::formato},
      {"tick past the end", entradas(R"([[41,0,{"t":"in"}]])"), "replay_entrada", Tipo::formato},
      {"slot -2 with a signal", entradas(R"([[3,-2,{"t":"sinal","tipo":"ok"}]])"), "replay_entrada",
       Tipo::formato},
      {"slot -2 ending the match", entradas(R"([[3,-2,{"t":"fim_abandono"}]])"), nullptr, {}},
      {"slot not in the roster", entradas(R"([[3,1,{"t":"in"}]])"), "replay_entrada",
       Tipo::formato},
      {"two elements", entradas(R"([[3,0]])"), "replay_entrada", Tipo::formato},
      {"four elements", entradas(R"([[3,0,{"t":"in"},1]])"), "replay_entrada", Tipo::formato},
      {"message not an object", entradas(R"([[3,0,"in"]])"), "replay_entrada", Tipo::formato},
      {"type outside the fifteen", entradas(R"([[3,0,{"t":"laboratorio"}]])"), "replay_entrada",
       Tipo::formato},
      {"no type", entradas(R"([[3,0,{"mx":1}]])"), "replay_entrada", Tipo::formato},
      // Hashes are checked as the player reaches them; here only their shape.
      {"no hashes", [](Json& r) { r.erase("hashes"); }, nullptr, {}},
      {"hashes not a list", [](Json& r) { r["hashes"] = Json::object(); }, "replay_hash",
       Tipo::formato},
      {"hash entry of one element",
       [](Json& r) { r["hashes"] = Json::parse(R"([[3]])"); }, "replay_hash", Tipo::formato},
      {"hash of 15 digits",
       [](Json& r) { r["hashes"] = Json::parse(R"([[3,"0123456789abcde"]])"); }, "replay_hash",
       Tipo::formato},
      {"hash in capitals",
       [](Json& r) { r["hashes"] = Json::parse(R"([[3,"0123456789ABCDEF"]])"); }, "replay_hash",
       Tipo::formato},
      {"hash as a number",
       [](Json& r) { r["hashes"] = Json::parse(R"([[3,81985529216486895]])"); }, "replay_hash",
       Tipo::formato},
      {"hash ticks not rising",
       [](Json& r) {
         // Both entries are well formed and share tick 3. Hash ticks must strictly rise, unlike
         // input ticks, where equal neighbours are accepted.
         r["hashes"] = Json::parse(R"([[3,"0123456789abcdef"],[3,"0123456789abcdef"]])");
       },
       "replay_hash", Tipo::formato},
      {"hash past the end",
       [](Json& r) { r["hashes"] = Json::parse(R"([[41,"0123456789abcdef"]])"); }, "replay_hash",
       Tipo::formato},
      {"hash tick 2.5",
       [](Json& r) { r["hashes"] = Json::parse(R"([[2.5,"0123456789abcdef"]])"); }, "replay_hash",
       Tipo::formato},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    Json r = replayBase();
    c.mudar(r);
    const Resultado res = construir(r);
    if (!c.codigo) {
      // The streamed text is evaluated only when the expectation fails, so the empty optional is
      // not read on the passing path.
      EXPECT_FALSE(res.codigo) << *res.codigo;
      continue;
    }
    // This has to be an ASSERT, since the next line dereferences the optional. It also ends the
    // whole test at the first case that was wrongly accepted.
    ASSERT_TRUE(res.codigo);
    EXPECT_EQ(*res.codigo, c.codigo);
    EXPECT_EQ(res.tipo, c.tipo);
  }
}

// Puts numbers that a careless cast to an integer would mangle into each numeric field. Converting
// NaN, an infinity or an out-of-range real to an integer type is undefined behaviour in C++, so
// the reader has to test the value before it converts.
TEST(Replay, NumerosHostis) {
  // No value here is a whole number that fits in 64 bits. 2.5 has a fraction, and 9.3e19 lies
  // above 2^64, which is about 1.8e19, so even the seed must refuse them.
  const std::vector<double> hostis = {NAN, INFINITY, -INFINITY, 1e300, -1e300, 2.5, 9.3e19};
  // Whole, but beyond what a 32-bit field holds (the seed takes 64 bits).
  const std::vector<double> largos = {9.3e18, 2147483648.0, -2147483649.0};
  // The pointer selects the field to overwrite, and de32bits adds the second list of values. The
  // expected kind differs by field: a bad number in total_ticks is a format error, while in the
  // seed it is a type error.
  struct Campo {
    const char* ponteiro;
    const char* codigo;
    Tipo tipo;
    bool de32bits;
  } campos[] = {
      {"/formato", "replay_versao", Tipo::estado, true},
      {"/total_ticks", "replay_ticks", Tipo::formato, true},
      {"/jogadores/0/slot", "replay_roster", Tipo::formato, true},
      {"/jogadores/1/time", "replay_roster", Tipo::formato, true},
      {"/seed", "replay_seed", Tipo::tipo, false},
      {"/entradas/0/0", "replay_entrada", Tipo::formato, true},
      {"/entradas/1/1", "replay_entrada", Tipo::formato, true},
  };
  for (const Campo& c : campos) {
    std::vector<double> valores = hostis;
    if (c.de32bits) valores.insert(valores.end(), largos.begin(), largos.end());
    for (double v : valores) {
      SCOPED_TRACE(std::string(c.ponteiro) + " = " + std::to_string(v));
      Json r = replayBase();
      // The value is set in the parsed document and not through text, because JSON text has no way
      // to write NaN or an infinity.
      r[Json::json_pointer(c.ponteiro)] = v;
      const Resultado res = construir(r);
      ASSERT_TRUE(res.codigo);
      EXPECT_EQ(*res.codigo, c.codigo);
      EXPECT_EQ(res.tipo, c.tipo);
    }
  }

  // A whole value written as a real is still whole; a seed beyond 32 bits is kept.
  Json r = replayBase();
  // Stored as a real, yet equal to the integer 40, so the length check must judge the value and
  // not the JSON number type.
  r["total_ticks"] = 40.0;
  r["seed"] = 1e15;
  EXPECT_FALSE(construir(r).codigo);

  // Skin and difficulty saturate instead.
  struct {
    // NaN reads as 0, the infinity stops at INT_MAX, -1e300 stops at INT_MIN, and 2.5 loses its
    // fraction to become 2. These two fields do not refuse the replay, unlike the ones above.
    double v;
    int lido;
  } saturados[] = {{NAN, 0}, {INFINITY, INT_MAX}, {-1e300, INT_MIN}, {2.5, 2}};
  for (const auto& s : saturados) {
    Json j = replayBase();
    j["jogadores"][1]["skin"] = s.v;
    j["jogadores"][1]["dificuldade"] = s.v;
    // Built directly and not through construir, because the hero has to be read afterwards. A
    // refusal would surface as an uncaught exception and fail the test.
    ReprodutorReplay rep(j, {});
    EXPECT_EQ(rep.partida().heroiDoSlot(5)->skin, s.lido);
    EXPECT_EQ(rep.partida().heroiDoSlot(5)->dificuldade, s.lido);
  }
}

// Checks how the recorded flags become match rules. A flag that is set can still be overruled by
// the version or the format, and a flag that is absent or is not the boolean true counts as off.
TEST(Replay, RegrasNomesEPilotoAutomatico) {
  struct Caso {
    const char* nome;
    std::function<void(Json&)> mudar;
    bool regras205, taticas, evolucao;
  };
  // The base document sets the three flags to true, so each false in the table is the work of that
  // case's change. With version 2.0.1 only regras_205 falls, and with format 1 only taticas. The
  // number 1 and the text "true" both turn their flag off.
  const std::vector<Caso> casos = {
      {"2.0.5, format 2", [](Json&) {}, true, true, true},
      {"2.0.1 ignores the 2.0.5 rules", [](Json& r) { r["versao_sim"] = "2.0.1"; }, false, true,
       true},
      {"format 1 ignores tactics", [](Json& r) { r["formato"] = 1; }, true, false, true},
      {"flags only when exactly true", [](Json& r) { r["evolucao"] = 1, r["regras_205"] = "true"; },
       false, true, false},
      {"missing evolution means none", [](Json& r) { r.erase("evolucao"); }, true, true, false},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    Json r = replayBase();
    c.mudar(r);
    ReprodutorReplay rep(r, {});
    EXPECT_EQ(est(rep.partida()).regras_205, c.regras205);
    EXPECT_EQ(est(rep.partida()).taticas, c.taticas);
    EXPECT_EQ(est(rep.partida()).evolucao, c.evolucao);
  }

  Json r = replayBase();
  // A third player, neither a bot nor named below, with the autopilot on from the start. It covers
  // the last way of naming and the auto field.
  r["jogadores"].push_back(Json{{"slot", 7}, {"time", 1}, {"heroi", "aegis"}, {"auto", true}});
  // Only slot 0 is given a name. The others fall back to the slot number plus one: the bot in slot
  // 5 becomes "IA 6", and the player in slot 7 becomes "8".
  ReprodutorReplay rep(r, {{0, "Ana"}});
  EXPECT_EQ(rep.partida().heroiDoSlot(0)->nome, "Ana");
  EXPECT_EQ(rep.partida().heroiDoSlot(5)->nome, "IA 6");
  EXPECT_EQ(rep.partida().heroiDoSlot(7)->nome, "8");
  EXPECT_TRUE(rep.partida().heroiDoSlot(7)->autoPiloto);
  EXPECT_FALSE(rep.partida().heroiDoSlot(0)->autoPiloto);
  EXPECT_EQ(rep.totalTicks(), 40);
  EXPECT_EQ(rep.entradas().size(), 4u);
}

// Fixes the order inside avancar: the inputs recorded for the current tick are applied first, and
// then the match steps. Doing it the other way round would make each input act one tick late and
// part the replay from the recorded match.
TEST(Replay, EntradasNoTickGravado) {
  ReprodutorReplay rep(replayBase(), {});
  const Partida& p = rep.partida();
  while (est(p).tick < 2) rep.avancar();
  // The match stands at tick 2, but the input recorded for tick 2 waits for the next call.
  EXPECT_EQ(p.heroiDoSlot(0)->movX, 0);
  rep.avancar();  // applies the tick-2 stick at once, then steps to 3
  EXPECT_EQ(p.heroiDoSlot(0)->movX, 1);
  // The q of the message, 1 here, ends up as the hero's last input number.
  EXPECT_EQ(p.heroiDoSlot(0)->ultimaEntrada, 1);

  while (est(p).tick < 6) rep.avancar();
  // Both tick-5 inputs, in their order, before the sixth step.
  const Json esperado =
      Json::parse(R"([["sinal", 0, 0, "ok", 10, 20], ["sinal", 1, 5, "perigo", 30, 40]])");
  std::vector<Json> sinais;
  // Other kinds of event may share the tick, so only the signals are kept, in the order they were
  // appended. The expected rows hold the team, the slot, the kind and the position, with slot 0
  // before slot 5 as in the recording.
  for (const Json& e : est(p).eventos)
    if (e[0] == "sinal") sinais.push_back(e);
  EXPECT_EQ(Json(sinais), esperado);
  // The match is at tick 6 and the estado_ia input of tick 6 is still pending. The next avancar
  // applies it.
  EXPECT_FALSE(p.heroiDoSlot(0)->autoPiloto);
  rep.avancar();
  EXPECT_TRUE(p.heroiDoSlot(0)->autoPiloto) << "the server's autopilot switch";
}

TEST(Replay, FimDaReproducao) {
  {
    // Inputs end long before the recorded length: it runs on to the end.
    Json r = replayBase();
    // 1200 ticks are 80 s at 15 ticks a second. The only input comes at tick 900, so a player that
    // stopped when its inputs ran out would fall well short of the end.
    r["total_ticks"] = 1200;
    r["entradas"] = Json::parse(R"([[900, 0, {"t": "in", "mx": -1}]])");
    ReprodutorReplay rep(r, {});
    // The step count bounds the loop. If terminou stayed false, the test would fail at the check
    // below instead of hanging.
    int passos = 0;
    while (!rep.terminou() && passos < 5000) rep.avancar(), ++passos;
    EXPECT_TRUE(rep.terminou());
    // A winner may also end the match before the recorded length, so either ending is accepted.
    EXPECT_TRUE(est(rep.partida()).tick == 1200 || est(rep.partida()).vencedor);
    // The stick of tick 900 is still held, which shows that the replay got that far and applied
    // it.
    EXPECT_EQ(rep.partida().heroiDoSlot(0)->movX, -1);
  }
  {
    // Everybody left: decided by the score at that tick.
    Json r = replayBase();
    // Tick 10 comes after the last recorded input, at tick 6, so the list stays in order and is
    // accepted.
    r["entradas"].push_back(Json::parse(R"([10, -2, {"t": "fim_abandono"}])"));
    ReprodutorReplay rep(r, {});
    while (!rep.terminou()) rep.avancar();
    // Tick 10 and not 11: the abandonment decides the match before that tick is simulated, and no
    // step follows.
    EXPECT_EQ(est(rep.partida()).tick, 10);
    EXPECT_EQ(est(rep.partida()).motivoFim, "abandono_total");
    EXPECT_EQ(est(rep.partida()).vencedor, 0);
  }
  {
    // Once the core fell, a late abandonment changes nothing.
    ReprodutorReplay rep(replayBase(), {});
    // The player exposes its match as const, while this scenario needs the final state written by
    // hand.
    Partida& p = const_cast<Partida&>(rep.partida());
    est(p).vencedor = 1;
    est(p).motivoFim = "nucleo";
    // The input is applied straight to the match, without playing a tick, because the case is
    // about an input that arrives after the result is settled.
    aplicarEntradaReplay(p, -2, Json{{"t", "fim_abandono"}});
    EXPECT_EQ(est(p).vencedor, 1);
    EXPECT_EQ(est(p).motivoFim, "nucleo");
  }
}

// The hashes of a replay played through once, at the recorder's interval.
Json comHashes(Json r) {
  // The replay is played from the document as it came in, and the hashes are added only
  // afterwards. The copy taken by value leaves the caller's document alone.
  ReprodutorReplay rep(r, {});
  Json hs = Json::array();
  while (!rep.terminou()) {
    rep.avancar();
    const int tick = rep.partida().estado().tick;
    // The hash is taken after the step, under the tick just reached, so tick 0 has no entry. The
    // player must compare at the same moment or every entry would differ.
    if (tick % intervaloHashes == 0) hs.push_back(Json::array({tick, textoHash(rep.partida().hashJogo())}));
  }
  r["hashes"] = std::move(hs);
  return r;
}

TEST(Replay, HashesGravadosConferidos) {
  Json r = replayBase();
  // The base length of 40 ticks would end before the first hash. With 600 the entries fall at
  // ticks 150, 300, 450 and 600, so index 1 below is tick 300.
  r["total_ticks"] = 600;
  r = comHashes(r);
  ASSERT_EQ(r["hashes"].size(), 4u);
  // The leading zero has to be kept, as a hash text of 15 digits is refused when the document is
  // read.
  EXPECT_EQ(textoHash(0x0123456789abcdefull), "0123456789abcdef");

  // As recorded, under other names: it plays to the end.
  {
    // The names given here differ from those of the recording run, so this passes only if names
    // stay out of the hash.
    ReprodutorReplay rep(r, {{0, "outro nome"}});
    EXPECT_NO_THROW(rep.prepararPontos());
    while (!rep.terminou()) rep.avancar();
    EXPECT_FALSE(rep.divergencia());
    EXPECT_EQ(rep.partida().estado().tick, 600);
  }

  // One digit changed at tick 300: the player stops there, and the preparing pass refuses it.
  Json torto = r;
  std::string h = torto["hashes"][1][1].get<std::string>();
  // The new digit differs from the old one and is still a hexadecimal digit. The entry keeps its
  // valid shape, so the constructor accepts it and the difference shows only when tick 300 is
  // reached.
  h[0] = h[0] == '0' ? '1' : '0';
  torto["hashes"][1][1] = h;
  ReprodutorReplay rep(torto, {});
  while (!rep.terminou()) rep.avancar();
  // The divergence holds the tick where the hashes parted, and it also makes terminou true, or the
  // loop above would have run on to tick 600.
  EXPECT_EQ(rep.divergencia(), 300);
  EXPECT_EQ(rep.partida().estado().tick, 300);
  try {
    // A fresh player is used because the one above has already stopped. The kind is estado, since
    // the document is well formed and it is the simulation that disagrees with it.
    ReprodutorReplay(torto, {}).prepararPontos();
    ADD_FAILURE() << "a diverged replay was prepared";
  } catch (const ErroReplay& e) {
    EXPECT_EQ(e.codigo, "replay_hash");
    EXPECT_EQ(e.tipo, Tipo::estado);
  }
  // A seek from before the bad tick stops there too.
  const auto depois = ReprodutorReplay(torto, {}).aPartirDe(0);
  while (!depois->terminou()) depois->avancar();
  // The player that made the seek was a temporary and is gone by now, so the one it returned has
  // to stand on its own and still compare the recorded hashes.
  EXPECT_EQ(depois->divergencia(), 300);
}

// A document built elsewhere, with one message nested 60,000 deep: refused before any copy or
// walk could overflow the stack, whether it is lent or handed over.
TEST(Replay, DocumentoFundoDemaisRecusadoSemCopiar) {
  // Builds the nesting with a loop, p pointing at the innermost array, so the construction itself
  // needs no deep recursion.
  const auto fundo = [] {
    Json r = replayBase();
    Json msg = Json::array();
    Json* p = &msg;
    for (int i = 0; i < 60000; ++i) {
      p->push_back(Json::array());
      p = &p->back();
    }
    Json e = Json::array();
    e.push_back(3);
    e.push_back(0);
    // Moved here and below, because copying a Json descends one call per level and could overflow
    // the stack before the player is even called.
    e.push_back(std::move(msg));
    r["entradas"].push_back(std::move(e));
    return r;
  };
  for (bool mover : {false, true}) {
    Json r = fundo();
    try {
      if (mover)
        ReprodutorReplay(std::move(r), {});
      else
        ReprodutorReplay(static_cast<const Json&>(r), {});
      ADD_FAILURE() << "accepted";
    } catch (const ErroReplay& e) {
      // The added input also breaks other rules: its tick 3 follows tick 6, and its message is a
      // list. Getting replay_json and not replay_entrada shows that the depth is checked before
      // the inputs.
      EXPECT_EQ(e.codigo, "replay_json");
      EXPECT_EQ(e.tipo, Tipo::formato);
    }
  }
}

TEST(Replay, TextoAntesDeAnalisar) {
  // Returns an empty text on acceptance. Only the reading of the text is tested here, so a
  // document such as {"x":[]} is accepted although it could not be played.
  const auto codigo = [](const std::string& texto, std::string_view envelope = {}) -> std::string {
    try {
      lerReplay(texto, envelope);
      return "";
    } catch (const ErroReplay& e) {
      EXPECT_EQ(e.tipo, Tipo::formato);
      return e.codigo;
    }
  };
  // The outer object is the first level and the brackets supply n-1 more. With n = 32 there are 31
  // brackets inside the object, the deepest nesting accepted.
  const auto aninhado = [](int n) {
    return "{\"x\":" + std::string(n - 1, '[') + std::string(n - 1, ']') + "}";
  };
  EXPECT_EQ(codigo(replayBase().dump()), "");
  EXPECT_EQ(codigo(aninhado(32)), "");
  EXPECT_EQ(codigo(aninhado(33)), "replay_json");
  // Inside a reply the depth counts from the record.
  EXPECT_EQ(codigo("{\"replay\":" + aninhado(32) + "}", "replay"), "");
  // The reply around the record adds a level that is not counted. The case before has 33 levels in
  // the whole text and passes, and this one has 33 in the record itself and fails.
  EXPECT_EQ(codigo("{\"replay\":" + aninhado(33) + "}", "replay"), "replay_json");
  EXPECT_EQ(codigo(std::string(100000, '[')), "replay_json");
  EXPECT_EQ(codigo("{\"x\": \"" + std::string(100, '[') + "\\\"{\"}"), "")
      << "brackets inside text do not nest";
  EXPECT_EQ(codigo(replayBase().dump().substr(0, 120)), "replay_json");
  EXPECT_EQ(codigo("[1, 2]"), "replay_json");
  EXPECT_EQ(codigo("não é json"), "replay_json");
  EXPECT_EQ(codigo(""), "replay_json");
  // A NUL would end the parse early, leaving what follows unread (and the reply around it open).
  for (const std::string& resto : {std::string(1, '\0'), std::string("\0lixo", 5)}) {
    // The second ending is built with an explicit length of 5, since a plain literal would stop at
    // its own NUL and add nothing.
    EXPECT_EQ(codigo(replayBase().dump() + resto), "replay_json");
    EXPECT_EQ(codigo("{\"replay\":" + replayBase().dump() + resto + "}", "replay"), "replay_json");
  }
  // An empty object padded with spaces, which is valid JSON of trivial depth. Only its size, one
  // byte over the maximum, can cause the refusal.
  std::string grande(tamanhoMaximoReplay + 1, ' ');
  grande.replace(0, 2, "{}");
  EXPECT_EQ(codigo(grande), "replay_json");
}

// A read text packs its inputs while parsing; it must end where the parsed document does:
// same refusal, same inputs, every message as recorded (7 stays apart from 7.0). Read inside a
// server's reply, beside lists that look like inputs and after an earlier record, it is the same.
TEST(Replay, TextoLidoIgualAoDocumento) {
  const std::string base = replayBase().dump();
  // Drops the closing brace and appends more keys, so an entradas in resto is a second key of the
  // same name in the same object. The reader must then discard the inputs it had already packed
  // from the first.
  const auto comEntradas = [&](const std::string& resto) {
    return base.substr(0, base.size() - 1) + "," + resto + "}";
  };
  struct Caso {
    const char* nome;
    std::string texto;
    std::optional<std::string> codigo;
    std::size_t entradas;
  };
  // The refused cases also expect zero inputs. The last case holds values that a detour through
  // double would spoil: 18446744073709551615 is 2^64-1, and -9007199254740993 is one past the 2^53
  // range where each integer has its own double. The sign of -0.0 and the escaped NUL inside the
  // text must survive too.
  const std::vector<Caso> casos = {
      {"as recorded", base, std::nullopt, 4},
      {"the last list wins", comEntradas(R"("entradas":[[3,5,{"t":"in","mx":-0.5,"q":7.0}]])"),
       std::nullopt, 1},
      {"a later list that is no list", comEntradas(R"("entradas":{"a":[1,0,{"t":"in"}]})"),
       "replay_entrada", 0},
      {"a number among the inputs", comEntradas(R"("entradas":[[1,0,{"t":"in"}],5])"),
       "replay_entrada", 0},
      {"an object among the inputs", comEntradas(R"("entradas":[{"t":"in"}])"), "replay_entrada",
       0},
      {"lists of lists elsewhere are no inputs",
       comEntradas(R"("extra":[[1,0,{"t":"in"}]],"balanceamento":{"x":[[2,0,{"t":"in"}]]})"),
       std::nullopt, 4},
      {"numbers, signs and texts as written",
       comEntradas(
           R"("entradas":[[0,0,{"t":"in","mx":1e-300,"my":-0.0,"q":18446744073709551615,"r":-9007199254740993,"s":"ação \u0000"}],[2,-2,{"t":"fim_abandono"}]])"),
       std::nullopt, 2},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    // The reply carries several decoys: an earlier replay with an input at tick 9, a list named
    // entradas outside the record, and an input nested under nomes. Only the last replay counts,
    // so none of them may reach the player.
    const std::string resposta = R"({"replay":{"entradas":[[9,0,{"t":"in"}]]},"entradas":[[1,0,{"t":"in"}]],)"
                                 R"("nomes":[[[1,0,{"t":"in"}]]],"replay":)" + c.texto + "}";
    std::optional<std::string> codigos[3];
    std::vector<std::string> mensagens[3];
    for (int caminho = 0; caminho < 3; ++caminho) {
      try {
        // The document read from a reply is the whole reply. The record is moved out of it and
        // joined again with the packed inputs, which gives the player the same pair as a bare
        // record would.
        const auto lerResposta = [&] {
          ReplayLido r = lerReplay(resposta, "replay");
          return ReplayLido{std::move(r.documento["replay"]), std::move(r.entradas)};
        };
        // Path 0 reads the text, path 1 takes the parsed document, and path 2 reads the record
        // inside the reply. The parsed document is the reference for the other two.
        ReprodutorReplay rep = caminho == 0   ? ReprodutorReplay(lerReplay(c.texto), {})
                               : caminho == 1 ? ReprodutorReplay(Json::parse(c.texto), {})
                                              : ReprodutorReplay(lerResposta(), {});
        for (std::size_t i = 0; i < rep.entradas().size(); ++i)
          mensagens[caminho].push_back(std::to_string(rep.entradas().tick(i)) + " " +
                                       std::to_string(rep.entradas().slot(i)) + " " +
                                       rep.entradas().mensagem(i).dump());
      } catch (const ErroReplay& e) {
        codigos[caminho] = e.codigo;
      }
    }
    EXPECT_EQ(codigos[0], c.codigo);
    EXPECT_EQ(codigos[1], c.codigo);
    EXPECT_EQ(codigos[2], c.codigo);
    // A refusal throws before the loop above stores a message, so the list stays empty and matches
    // the zero in the table.
    EXPECT_EQ(mensagens[0].size(), c.entradas);
    EXPECT_EQ(mensagens[0], mensagens[1]);
    EXPECT_EQ(mensagens[0], mensagens[2]);
    // Each message as the text has it.
    const Json doc = Json::parse(c.texto);
    // The tick and slot in front of each message contain no brace, so the first one found starts
    // the message. Comparing dumps and not values keeps 7 apart from 7.0, which compare equal as
    // Json numbers.
    for (std::size_t i = 0; i < mensagens[0].size(); ++i)
      EXPECT_EQ(mensagens[0][i].substr(mensagens[0][i].find('{')), doc["entradas"][i][2].dump());
  }

  // The read document keeps none of the inputs: they are held packed, in about the room of their
  // text (parsed, they would take several times that).
  std::string longo = base.substr(0, base.find("\"entradas\"")) + "\"entradas\":[";
  for (int i = 0; i < 5000; ++i)
    longo += (i ? "," : "") + std::string(R"([5,0,{"t":"in","mx":0.7071,"my":-0.7071,"q":)") +
             std::to_string(i) + "}]";
  longo += "]}";
  const ReplayLido lido = lerReplay(longo);
  // The key stays, with an empty list, while the inputs themselves are in lido.entradas.
  EXPECT_EQ(lido.documento["entradas"], Json::array());
  EXPECT_EQ(lido.entradas.size(), 5000u);
  EXPECT_LT(lido.entradas.bytesUsados(), longo.size() * 3 / 2);
}

// The scan that every reader of outside JSON text (replays, match frames, replies, the local
// service) runs before parsing.
TEST(JsonTexto, ContaSoOQueEstaForaDosTextos) {
  struct Caso {
    const char* nome;
    std::string texto;
    int limite;
    bool aceito;
  };
  // The limit is inclusive: "[[{}]]" opens three levels and passes at 3. Stray closers must not
  // push the count below zero, or five of them would hide the four openers that follow. An
  // unterminated text passes, as judging syntax is left to the parser. The NUL cases have a limit
  // of 9, more than their brackets, so only the NUL can refuse them.
  const std::vector<Caso> casos = {
      {"at the limit", "[[{}]]", 3, true},
      {"one past the limit", "[[{[]}]]", 3, false},
      {"brackets inside a text", R"(["[[[[[[", "{{{{"])", 1, true},
      {"escaped quote keeps the text open", R"(["\"[[[["])", 1, true},
      {"escaped backslash closes the text", R"(["\\", [[]]])", 2, false},
      {"stray closers buy no room", "]]]]][[[[", 3, false},
      {"unterminated text", R"([")", 1, true},
      {"empty", "", 0, true},
      {"NUL after a whole value", std::string("{}\0[[[[", 6), 9, false},
      {"NUL between items", std::string("[1,\0 2]", 7), 9, false},
  };
  for (const Caso& c : casos)
    EXPECT_EQ(json_texto::profundidadeAte(c.texto, c.limite), c.aceito) << c.nome;
}

TEST(JsonTexto, MostraCadaNumeroForaDosTextos) {
  const std::string texto = R"({"a-1": -12.5e+3, "b": [7, "8"], "c": true})";
  std::vector<std::string> numeros;
  // The callback gets the start and the end of each number, with the end exclusive. The digits of
  // the key "a-1" and of the text "8" are skipped, and the sign, fraction and exponent stay
  // together in one span.
  ASSERT_TRUE(json_texto::percorrer(texto, 8, [&](std::size_t i, std::size_t f) {
    numeros.push_back(texto.substr(i, f - i));
  }));
  EXPECT_EQ(numeros, (std::vector<std::string>{"-12.5e+3", "7"}));
}

// Every value of a document, by pointer.
void ponteiros(const Json& j, const Json::json_pointer& aqui,
               std::vector<Json::json_pointer>& saida) {
  // The root is left out because it has no parent, and a deletion needs the parent to erase from.
  if (!aqui.empty()) saida.push_back(aqui);
  if (j.is_object())
    for (const auto& [k, v] : j.items()) ponteiros(v, aqui / k, saida);
  else if (j.is_array())
    for (std::size_t i = 0; i < j.size(); ++i) ponteiros(j[i], aqui / i, saida);
}

// Makes 300 random changes to the base document and plays each result to its end. What matters is
// that each one is either refused with an ErroReplay or played to a finish, not which of the two
// happens.
TEST(Replay, MutacoesSemeadas) {
  // The fixed seed gives the same mutations on each run, so the number in a failure's trace is
  // enough to reproduce it.
  Sorteio s(20261216);
  const Json base = replayBase();
  const std::vector<Json> trocas = {"x", Json::array(), Json::object(), true, nullptr, 7, -2, 0.5};
  const std::vector<double> hostis = {NAN, INFINITY, -INFINITY, 1e300,       -1e300,
                                      0.5, -1,       9.3e18,    2147483648.0};
  int recusadas = 0, completas = 0;
  constexpr int kMutacoes = 300;
  for (int i = 0; i < kMutacoes; ++i) {
    Json j = base;
    std::vector<Json::json_pointer> ps;
    ponteiros(j, Json::json_pointer(), ps);
    const auto& alvo = ps[static_cast<std::size_t>(s.inteiro(static_cast<int>(ps.size())))];
    std::optional<std::string> texto;
    switch (s.inteiro(5)) {
      case 0: {  // a deleted key or element
        Json& pai = j[alvo.parent_pointer()];
        // An object erases by key and a list by position, so the pointer's last token, which is
        // text, has to be converted for a list.
        if (pai.is_object())
          pai.erase(alvo.back());
        else
          pai.erase(static_cast<std::size_t>(std::stoul(alvo.back())));
        break;
      }
      case 1:
        j[alvo] = trocas[static_cast<std::size_t>(s.inteiro(static_cast<int>(trocas.size())))];
        break;
      case 2:
        j[alvo] = hostis[static_cast<std::size_t>(s.inteiro(static_cast<int>(hostis.size())))];
        break;
      case 3: {
        const std::string t = j.dump();
        // The length drawn is below the full size, so at least the closing brace is missing and
        // the text cannot be a complete document.
        texto = t.substr(0, static_cast<std::size_t>(s.inteiro(static_cast<int>(t.size()))));
        break;
      }
      default: {
        Json fundo = 1;
        // Wraps the value in 20 to 49 lists. Added to the depth of the target itself, this falls
        // on both sides of the limit of 32 levels.
        for (int n = 20 + s.inteiro(30); n > 0; --n) fundo = Json::array({fundo});
        j[alvo] = fundo;
        break;
      }
    }
    SCOPED_TRACE("mutation " + std::to_string(i) + ": " +
                 (texto ? *texto : j.dump()).substr(0, 300));
    // The document itself, and the same through its text when there is one.
    const std::vector<std::function<ReprodutorReplay()>> caminhos = {
        [&] { return ReprodutorReplay(j, {}); },
        [&] { return ReprodutorReplay(lerReplay(texto ? *texto : j.dump()), {}); }};
    // The two paths need not agree. A cut text leaves j unchanged, so the first path plays the
    // base document while the second refuses the text. NaN and the infinities become null when
    // dumped, so the text can carry another value than the document.
    for (const auto& caminho : caminhos) {
      try {
        ReprodutorReplay rep = caminho();
        // 81000 is the longest length the checks accept, so an accepted replay must finish within
        // that many steps.
        int passos = 0;
        while (!rep.terminou() && passos++ < 81000) rep.avancar();
        EXPECT_TRUE(rep.terminou());
        ++completas;
      } catch (const ErroReplay&) {
        ++recusadas;
      } catch (const std::exception& e) {
        // A parser or type error that gets through in place of an ErroReplay ends up here and
        // counts as a failure.
        ADD_FAILURE() << "untyped failure: " << e.what();
      }
    }
  }
  // Both outcomes happen: the mutations reach past the first checks.
  EXPECT_GT(recusadas, kMutacoes / 4);
  // Two paths for 300 mutations make 600 runs, and each outcome needs more than 75 of them.
  // Otherwise the test could pass with everything refused at the first check, without playing
  // anything.
  EXPECT_GT(completas, kMutacoes / 4);
}

}  // namespace
}  // namespace sim
