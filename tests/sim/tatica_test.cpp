// The tactics catalogue, the board cell key, the synergy names and the rules of a tactics match.
#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <string>
#include <unordered_map>

#include "sim/src/dados/herois.h"
#include "sim/src/json.h"
#include "sim/src/tatica/catalogo.h"
#include "sim/src/tatica/modelos.h"
#include "sim/src/tatica/partida_tatica.h"

namespace sim {
namespace {

// The counts per cost, 6 + 5 + 5 + 5 + 5, add up to the 26 rows, so adding a hero or changing a
// cost means updating both numbers here.
TEST(CatalogoTatico, VinteESeisHeroisComCustosEOrdem) {
  const auto& c = heroisTaticos();
  ASSERT_EQ(c.size(), 26u);
  std::map<int, int> porCusto;
  for (const HeroiTatico& h : c) {
    // An assertion rather than an expectation, because the lines below dereference the pointer.
    ASSERT_NE(h.heroi, nullptr);
    ++porCusto[h.custo];
    // Comparing addresses shows that the look-up returns the table's own row and not a copy. It
    // also rules out duplicate ids, since the second of two equal ids would resolve to the first
    // one's address.
    EXPECT_EQ(&heroiTatico(h.heroi->id), &h);
  }
  EXPECT_EQ(porCusto, (std::map<int, int>{{1, 6}, {2, 5}, {3, 5}, {4, 5}, {5, 5}}));
  EXPECT_EQ(c.front().heroi->id, "aegis");
  EXPECT_EQ(c.back().heroi->id, "orvanel");
  EXPECT_EQ(heroiTatico("aegis").custo, 1);
  EXPECT_EQ(heroiTatico("orvanel").custo, 5);
  // Every catalogue id is a real hero, not the fallback row.
  for (const HeroiTatico& h : c) EXPECT_TRUE(heroiExiste(h.heroi->id)) << h.heroi->id;
}

TEST(CatalogoTatico, IdForaDoCatalogo) {
  // Two look-ups with different contracts: this one answers an unknown or empty id with null,
  // while heroiTatico throws.
  EXPECT_EQ(buscarHeroiTatico("ninguem"), nullptr);
  EXPECT_EQ(buscarHeroiTatico(""), nullptr);
  try {
    heroiTatico("ninguem");
    // FAIL returns from the test without throwing, so the catch below cannot swallow it.
    FAIL() << "no error";
  } catch (const std::invalid_argument& e) {
    const std::string m = e.what();
    // The text "ninguem" does not contain "id", so this check needs wording of its own in the
    // message, beside the echoed value.
    EXPECT_NE(m.find("id"), std::string::npos);
    EXPECT_NE(m.find("ninguem"), std::string::npos);
  }
}

TEST(CatalogoTatico, HexIgualdadeEHash) {
  // The hash is 31 * x + y, so {1, 0} and {0, 31} both give 31. The pair is chosen to collide
  // while comparing unequal.
  const HexTatico a{1, 0}, b{0, 31};
  EXPECT_EQ(a.hash(), b.hash());
  EXPECT_NE(a, b);
  EXPECT_EQ((HexTatico{3, 5}), (HexTatico{3, 5}));
  EXPECT_EQ(std::hash<HexTatico>{}(HexTatico{3, 5}), 31u * 3 + 5);
  // Colliding keys stay apart in a map.
  std::unordered_map<HexTatico, int> m{{a, 1}, {b, 2}};
  EXPECT_EQ(m.at(a), 1);
  EXPECT_EQ(m.at(b), 2);
}

TEST(CatalogoTatico, NomesDeSinergia) {
  struct Caso {
    const char* chave;
    const char* lingua;
    const char* nome;
  } casos[] = {
      {"o0", "pt", "Aurora"},  {"o0", "en", "Dawn"},     {"o4", "ja", "樹海"},     {"x5", "ja", "ウィーヴァー"},
      {"p5", "pt", "Tecelão"}, {"r0", "en", "Guardian"}, {"o0", "es", "Aurora"},   {"p3", "es", "Arcanista"},
      {"o9", "pt", "o9"},      {"p6", "en", "p6"},       {"x", "pt", "x"},         {"", "pt", ""},
      {"o-1", "pt", "o-1"},    {"oa", "en", "oa"},       {"o99999999999", "pt", "o99999999999"},
  };
  // A key that names no synergy comes back unchanged: an index out of range (o9, p6), no digits, a
  // minus sign, a letter, or a number too large for 32 bits. In the table es gets "Aurora" for o0,
  // the same name as pt.
  for (const Caso& c : casos) EXPECT_EQ(nomeSinergiaTatica(c.chave, c.lingua), c.nome) << c.chave << " " << c.lingua;
}

// Short times keep the matches quick. Fields not named here keep their defaults, and the combat
// test below counts on the 1000 and the 250.
RegrasTatica regrasCurtas() { return {.preparoMs = 1000, .combateMs = 3000, .passoCombateMs = 250, .rodadasPve = 2}; }

// The extra fields are copied in after the action's name, so an "acao" key among them would
// replace it.
Json acao(const char* nome, Json extra = Json::object()) {
  Json a = {{"acao", nome}};
  for (auto& [k, v] : extra.items()) a[k] = v;
  return a;
}

// A reply of another type counts as not ok without its ok field being read. A missing "t" throws
// from at(), so a malformed reply breaks the test instead of passing for a refusal.
bool ok(const Json& r) { return r.at("t") == "acao" && r.at("ok") == true; }

TEST(PartidaTatica, MensagemInicialDoAssento) {
  // The first argument is the seed. The second, 1, leaves seat 0 to a person and gives seats such
  // as 3 and 7 to bots.
  PartidaTatica p(7, 1, regrasCurtas());
  const Json m = p.mensagem(0);
  EXPECT_EQ(m["t"], "tatica");
  EXPECT_EQ(m["protocolo"], 1);
  EXPECT_EQ(m["fase"], "preparo");
  EXPECT_EQ(m["rodada"], 1);
  EXPECT_EQ(m["pve"], true);
  ASSERT_EQ(m["jogadores"].size(), 8u);
  EXPECT_EQ(m["jogadores"][0]["bot"], false);
  EXPECT_EQ(m["jogadores"][7]["bot"], true);
  EXPECT_EQ(m["eu"]["slot"], 0);
  EXPECT_EQ(m["eu"]["ouro"], 5);
  EXPECT_EQ(m["eu"]["loja"].size(), 5u);
  // heroiTatico throws on an unknown id, so this also shows that the shop offers catalogue heroes.
  for (const Json& s : m["eu"]["loja"]) EXPECT_EQ(heroiTatico(s.get<std::string>()).custo, 1);
}

TEST(PartidaTatica, ComprarColocarVenderERecusas) {
  PartidaTatica p(11, 1, regrasCurtas());
  // For buying, "id" is the shop slot's index; for moving, equipping and selling it is the id of
  // the piece.
  EXPECT_TRUE(ok(p.aplicar(0, acao("comprar", {{"id", 0}}))));
  EXPECT_FALSE(ok(p.aplicar(0, acao("comprar", {{"id", 0}})))) << "the slot is empty now";
  // This is a copy of the state, so it has to be fetched again after later actions.
  Json eu = p.mensagem(0)["eu"];
  EXPECT_EQ(eu["ouro"], 4);
  EXPECT_TRUE(eu["loja"][0].is_null());
  ASSERT_EQ(eu["pecas"].size(), 1u);
  const int id = eu["pecas"][0]["id"];
  // A null x marks a piece that is owned but not yet on the board.
  EXPECT_TRUE(eu["pecas"][0]["x"].is_null());
  struct Caso {
    Json acao;
    bool ok;
  } casos[] = {
      {acao("mover", {{"id", id}, {"x", 3}, {"y", 2}}), false},  // the other half
      {acao("mover", {{"id", id}, {"x", 7}, {"y", 5}}), false},
      {acao("mover", {{"id", id}, {"x", 3}}), false},
      {acao("mover", {{"id", id}, {"x", "3"}, {"y", 5}}), false},
      {acao("mover", {{"id", 999}, {"x", 3}, {"y", 5}}), false},
      {acao("mover", {{"id", id}, {"x", 3}, {"y", 5}}), true},
      {acao("equipar", {{"id", id}, {"item", 0}}), false},  // nothing held yet
      {acao("vender", {{"id", 999}}), false},
      {acao("dancar"), false},
      {Json::array(), false},
      {acao("travar"), true},
  };
  // The cases run in order on one match, and the checks below depend on what the two accepted ones
  // leave behind: the piece at 3, 5 and the lock on. The refusals cover a missing coordinate, a
  // string in place of a number, an unknown id, an unknown action and a message that is not an
  // object.
  for (const Caso& c : casos) EXPECT_EQ(ok(p.aplicar(0, c.acao)), c.ok) << c.acao.dump();
  eu = p.mensagem(0)["eu"];
  ASSERT_EQ(eu["campo"].size(), 1u);
  EXPECT_EQ(eu["campo"][0]["x"], 3);
  EXPECT_EQ(eu["campo"][0]["y"], 5);
  EXPECT_EQ(eu["trava"], true);
  EXPECT_EQ(eu["sinergias"].size(), 2u);
  EXPECT_TRUE(ok(p.aplicar(0, acao("vender", {{"id", id}}))));
  eu = p.mensagem(0)["eu"];
  // The gold went 5, 4 and back to 5: a one-star piece of cost 1 sells for what it cost.
  EXPECT_EQ(eu["ouro"], 5);
  EXPECT_TRUE(eu["pecas"].empty());
  EXPECT_FALSE(ok(p.aplicar(3, acao("travar")))) << "a bot's seat takes no actions from outside";
}

TEST(PartidaTatica, TresCopiasEvoluem) {
  // Buys every copy of the first slot's hero over rerolls until three meet.
  PartidaTatica p(3, 1, {.preparoMs = 1'000'000});
  // Set once from the first filled slot and then kept, so all the buying goes towards one hero.
  std::string alvo;
  // The bound makes a failure end; the way to pass is the return inside the loop.
  for (int tentativa = 0; tentativa < 400; ++tentativa) {
    const Json eu = p.mensagem(0)["eu"];
    for (const Json& pc : eu["pecas"])
      if (pc["estrelas"] == 2) return;
    const Json& loja = eu["loja"];
    for (int s = 0; s < 5; ++s) {
      if (!loja[size_t(s)].is_string()) continue;
      if (alvo.empty()) alvo = loja[size_t(s)].get<std::string>();
      // The shop being read was copied before these purchases, so slot numbers stay valid through
      // the loop. A purchase refused for lack of gold is ignored, and a later attempt tries again.
      if (loja[size_t(s)] == alvo) p.aplicar(0, acao("comprar", {{"id", s}}));
    }
    if (p.mensagem(0)["eu"]["ouro"].get<int>() < 2) {
      p.avancar(1'000'000);  // the fight, and the next round's gold
      p.avancar(20'000);
    }
    p.aplicar(0, acao("rolar"));
  }
  FAIL() << "no two-star piece";
}

TEST(PartidaTatica, DeterministaPelaSemente) {
  const auto rodar = [](std::int64_t semente) {
    PartidaTatica p(semente, 0, regrasCurtas());
    std::string trilha;
    for (int i = 0; i < 60 && !p.terminada(); ++i) {
      // At most 60 steps of 500 ms, 30 seconds of match time, with the seats' views recorded in
      // turn so that a difference in a single seat can show up.
      p.avancar(500);
      trilha += p.mensagem(i % 8).dump();
    }
    return trilha;
  };
  EXPECT_EQ(rodar(42), rodar(42));
  // Without this, a match that ignored its seed would pass the check above.
  EXPECT_NE(rodar(42), rodar(43));
}

TEST(PartidaTatica, CombateMostraUnidadesEEfeitosDoLado) {
  PartidaTatica p(5, 0, regrasCurtas());
  // The 1000 ms of preparation plus one combat step of 250 ms.
  p.avancar(1000 + 250);
  ASSERT_EQ(p.fase(), PartidaTatica::Fase::combate);
  for (int s = 0; s < 8; ++s) {
    const Json m = p.mensagem(s);
    EXPECT_EQ(m["fase"], "combate");
    // Asserted first because the lines below index into this key of a const object, which must
    // exist. The two lists may be empty; their type is what is checked.
    ASSERT_TRUE(m.contains("combate"));
    EXPECT_TRUE(m["combate"]["u"].is_array());
    EXPECT_TRUE(m["combate"]["fx"].is_array());
  }
}

}  // namespace
}  // namespace sim
