/*
 * Runs the data checkers over the game's own documents, which must give no problems, and then over
 * damaged copies, which must give a problem line naming the row and field. Each damaged case
 * starts from a fresh document, applies one change and searches the joined problem list for its
 * expected text. Further tests feed in malformed documents and check that the parsed tables use
 * the full range of kinds, roles and modes. Many cases address rows by number and quote the id
 * found there, so reordering the data means updating them.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "sim/src/dados/herois.h"
#include "sim/src/dados/itens.h"
#include "sim/src/dados/modos.h"
#include "sim/src/dados/verificacao.h"

namespace sim {
namespace {

using namespace dados;

// Joining the problems into one string lets a test compare with "" for a clean list, and a failure
// then prints each problem instead of just a count.
std::string juntar(const std::vector<std::string>& v) {
  std::string r;
  for (const auto& s : v) r += s + "\n";
  return r;
}

// These three return references into the document, so a case can edit a row in place by assigning
// to the result.
Json& heroi(Json& d, int i) { return d["herois"][static_cast<std::size_t>(i)]; }
Json& item(Json& d, int i) { return d["itens"][static_cast<std::size_t>(i)]; }
Json& modo(Json& d, int i) { return d["modos"][static_cast<std::size_t>(i)]; }

// Index of a row by id in a list of rows.
std::size_t pos(const Json& rows, const std::string& id) {
  for (std::size_t i = 0; i < rows.size(); ++i)
    if (rows[i]["id"] == id) return i;
  // Records the failure without stopping the test, then hands back 0 so that the caller still has
  // an index to use.
  ADD_FAILURE() << "no row " << id;
  return 0;
}

// This is the test that guards edits to the data itself: any rule broken in a shipped row shows up
// here with its row and field.
TEST(Verificacao, OsDadosDoJogoNaoTemProblemas) {
  EXPECT_EQ(juntar(verificarHerois(documentoHerois())), "");
  EXPECT_EQ(juntar(verificarItens(documentoItens())), "");
  EXPECT_EQ(juntar(verificarModos(documentoModos())), "");
  EXPECT_EQ(juntar(verificarFrases(documentoFrases())), "");
  EXPECT_EQ(juntar(verificarLore(documentoLore())), "");
}

// Picks which document a case starts from and, with it, which checker reads the result.
enum class Doc { herois, itens, modos };

// One rule to prove: mudar receives the document by reference and damages it, and esperado is a
// fragment of the report. A fragment is enough because one change can break several rules at once
// and so produce more than one line.
struct Caso {
  const char* regra;
  Doc doc;
  std::function<void(Json&)> mudar;
  const char* esperado;  // a problem line must contain this
};

// One broken copy of the real data per rule: each must be caught and pointed at.
const std::vector<Caso>& casos() {
  // Built once, on the first call. Expected lines follow the pattern list[index] id.field: reason,
  // and the id is read from the damaged row: the first case renames row 5 to "arvossa", so its
  // line starts with "herois[5] arvossa" and not with the old name.
  static const std::vector<Caso> c = {
      {"id repetido", Doc::herois, [](Json& d) { heroi(d, 5)["id"] = "arvossa"; },
       "herois[5] arvossa.id: repeated id"},
      {"ordem dos herois", Doc::herois, [](Json& d) { std::swap(heroi(d, 1), heroi(d, 2)); },
       "herois[1] astrel.id: out of place: this row belongs to 'arvossa'"},
      {"linhas a menos", Doc::herois, [](Json& d) { d["herois"].erase(49); },
       "herois: expected 50 rows, found 49"},
      {"id de skill", Doc::herois, [](Json& d) { heroi(d, 0)["s2"]["id"] = "aegis_s9"; },
       "herois[0] aegis.s2.id: must be 'aegis_s2'"},
      {"id da passiva", Doc::herois,
       [](Json& d) { heroi(d, 7)["passiva"]["id"] = "dravia_passiva"; },
       "herois[7] dravia.passiva.id: must be 'dravia_p'"},
      {"texto faltando", Doc::herois, [](Json& d) { heroi(d, 3)["titulo"]["ja"] = ""; },
       "herois[3] brannoc.titulo.ja: missing text"},
      {"texto de skill faltando", Doc::herois,
       [](Json& d) { heroi(d, 9)["ult"]["descricao"].erase("en"); },
       "herois[9] eiruna.ult.descricao.en: missing text"},
      {"papel desconhecido", Doc::herois, [](Json& d) { heroi(d, 2)["papel"] = "mago"; },
       "herois[2] astrel.papel: unknown value 'mago'"},
      {"efeito desconhecido", Doc::herois, [](Json& d) { heroi(d, 4)["s1"]["efeito"] = "congela"; },
       "herois[4] bront.s1.efeito: unknown value 'congela'"},
      {"passiva desconhecida", Doc::herois,
       [](Json& d) { heroi(d, 4)["passiva"]["tipo"] = "vampiro"; },
       "herois[4] bront.passiva.tipo: unknown value 'vampiro'"},
      {"dificuldade", Doc::herois, [](Json& d) { heroi(d, 6)["dificuldade"] = 4; },
       "herois[6] domrik.dificuldade: must be 1, 2 or 3"},
      {"rota", Doc::herois, [](Json& d) { heroi(d, 6)["rota"] = "norte"; },
       "herois[6] domrik.rota: unknown value 'norte'"},
      {"atributo base zero", Doc::herois, [](Json& d) { heroi(d, 8)["vidaBase"] = 0.0; },
       "herois[8] drazhen.vidaBase: must be above 0"},
      {"regeneracao", Doc::herois, [](Json& d) { heroi(d, 8)["regenVida"] = 6.5; },
       "herois[8] drazhen.regenVida: must be 7"},
      {"cura por vida", Doc::herois, [](Json& d) { heroi(d, 10)["s2"]["curaVida"] = 0.02; },
       "herois[10] elowen.s2.curaVida: must be 0"},
      {"projetil sem velocidade", Doc::herois,
       [](Json& d) { heroi(d, 1)["s1"]["velocidade"] = 0.0; },
       "herois[1] arvossa.s1.velocidade: must be above 0"},
      {"projetil sem alcance", Doc::herois, [](Json& d) { heroi(d, 1)["s1"].erase("alcance"); },
       "herois[1] arvossa.s1.alcance: must be above 0"},
      {"zona sem duracao", Doc::herois, [](Json& d) { heroi(d, 16)["s2"]["duracao"] = 0.0; },
       "herois[16] kethra.s2.duracao: must be above 0"},
      {"cone largo demais", Doc::herois, [](Json& d) { heroi(d, 3)["s2"]["largura"] = 361.0; },
       "herois[3] brannoc.s2.largura: cone angle must lie in (0, 360]"},
      {"cone sem abertura", Doc::herois, [](Json& d) { heroi(d, 3)["s2"]["largura"] = 0.0; },
       "herois[3] brannoc.s2.largura: cone angle must lie in (0, 360]"},
      {"area sem raio", Doc::herois, [](Json& d) { heroi(d, 2)["s2"]["raio"] = 0.0; },
       "herois[2] astrel.s2.raio: must be above 0"},
      {"item desconhecido na build", Doc::herois,
       [](Json& d) { heroi(d, 0)["build"][2] = "espada"; },
       "herois[0] aegis.build[2]: unknown item 'espada'"},
      {"centelha desconhecida", Doc::herois, [](Json& d) { heroi(d, 0)["centelha"] = "raio"; },
       "herois[0] aegis.centelha: unknown spell 'raio'"},
      {"ressonancia desconhecida", Doc::herois,
       [](Json& d) { heroi(d, 0)["ressonancia"] = "furia"; },
       "herois[0] aegis.ressonancia: unknown resonance 'furia'"},

      {"item repetido", Doc::itens, [](Json& d) { item(d, 12)["id"] = "cetro_estelar"; },
       "itens[12] cetro_estelar.id: repeated id"},
      {"linhas 0 a 3", Doc::itens, [](Json& d) { std::swap(item(d, 0), item(d, 1)); },
       "itens[0] grevas_runicas.id: out of place: this row belongs to 'passos_eter'"},
      {"ativo fora do fim", Doc::itens,
       [](Json& d) {
         // Moves the active item of row 41 to row 30. The copy is taken first because item()
         // returns a reference into the array that erase is about to change.
         Json a = item(d, 41);
         d["itens"].erase(41);
         // Rows 30 to 40 shift down by one, so the old row 30, luva_faisca, is now row 31. It is
         // the line reported: a passive item standing after an active one. begin() is called after
         // the erase because erasing invalidates earlier iterators.
         d["itens"].insert(d["itens"].begin() + 30, a);
       },
       "itens[31] luva_faisca: out of place: actives stand last"},
      {"item sem texto", Doc::itens, [](Json& d) { item(d, 10)["nome"]["en"] = ""; },
       "itens[10] broche_cadencia.nome.en: missing text"},
      {"ativo sem recarga", Doc::itens, [](Json& d) { item(d, 44).erase("recargaAtivo"); },
       "itens[44] lamina_veloz.recargaAtivo: must be above 0"},
      {"componente desconhecido", Doc::itens,
       [](Json& d) { item(d, 7)["receita"][1] = "placa_aco"; },
       "itens[7] bastiao_basalto.receita[1]: unknown component 'placa_aco'"},
      {"componente e o proprio item", Doc::itens,
       [](Json& d) { item(d, 7)["receita"].push_back("bastiao_basalto"); },
       "itens[7] bastiao_basalto.receita[2]: the item is its own component"},
      {"ciclo de receitas", Doc::itens,
       [](Json& d) {
         // Found by id, so this half of the case does not depend on where couraca_solar stands.
         const std::size_t solar = pos(d["itens"], "couraca_solar");
         item(d, 7)["receita"].push_back("couraca_solar");
         // Closes a loop of two: bastiao_basalto needs couraca_solar, which needs bastiao_basalto.
         // Neither lists itself, so the rule against an item being its own component does not
         // cover this, and the recipes have to be followed through.
         d["itens"][solar]["receita"].push_back("bastiao_basalto");
       },
       "itens[7] bastiao_basalto.receita: recipe cycle"},
      {"componente vendido menos vezes", Doc::itens,
       [](Json& d) { item(d, 3)["receita"].push_back("garra_rubra"); },
       "itens[3] lamina_fendida.receita[1]: component 'garra_rubra' is sold less often than the "
       "item"},
      {"tres talentos", Doc::itens,
       [](Json& d) {
         // Copies a talent from the next resonance, which gives this one three where exactly two
         // are required.
         d["ressonancias"][0]["talentos"].push_back(d["ressonancias"][1]["talentos"][0]);
       },
       "ressonancias[0] assalto.talentos: needs exactly two talents"},
      {"talento usado duas vezes", Doc::itens,
       [](Json& d) { d["ressonancias"][4]["talentos"][1] = d["ressonancias"][4]["talentos"][0]; },
       "talent 'predador' used twice"},
      {"talento sem uso", Doc::itens,
       [](Json& d) { d["ressonancias"][4]["talentos"][1] = d["ressonancias"][4]["talentos"][0]; },
       "ressonancias: talent 'rastro' unused"},

      {"modos a menos", Doc::modos, [](Json& d) { d["modos"].erase(10); },
       "modos: expected 11 rows, found 10"},
      {"linha dada mudada", Doc::modos,
       [](Json& d) { modo(d, 0)["descricao"]["en"] = "Special rules."; },
       "modos[0] evento: a fixed row was changed"},
      {"arena da alternada", Doc::modos, [](Json& d) { modo(d, 5)["arena"] = "ruina"; },
       "modos[5] alternada: a fixed row was changed"},
      {"arena desconhecida", Doc::modos, [](Json& d) { modo(d, 9)["arena"] = "lua"; },
       "modos[9] treino.arena: unknown arena 'lua'"},
      {"ponte com 5", Doc::modos, [](Json& d) { modo(d, pos(d["modos"], "ponte"))["porTime"] = 5; },
       "ponte.porTime: this mode is played 3 per team"},
      {"modo desconhecido", Doc::modos, [](Json& d) { modo(d, 10)["id"] = "festa"; },
       "modos[10] festa.id: unknown mode 'festa'"},
  };
  return c;
}

// Goes through casos() in order; SCOPED_TRACE puts the rule's name in any failure. A new rule in a
// checker needs just a new entry in that list.
TEST(Verificacao, CadaRegraRejeitaSuaFalhaComLinhaECampo) {
  for (const Caso& c : casos()) {
    SCOPED_TRACE(c.regra);
    // The document is built anew for each case, so damage from one never reaches the next.
    Json d = c.doc == Doc::herois  ? documentoHerois()
             : c.doc == Doc::itens ? documentoItens()
                                   : documentoModos();
    c.mudar(d);
    // Must choose by the same Doc value as the document above, or the checker would be handed a
    // document of another kind.
    const auto p = c.doc == Doc::herois  ? verificarHerois(d)
                   : c.doc == Doc::itens ? verificarItens(d)
                                         : verificarModos(d);
    // Looks for the fragment anywhere in the report and prints the whole report when it is absent,
    // which shows what the checker said instead.
    EXPECT_NE(juntar(p).find(c.esperado), std::string::npos) << juntar(p);
  }
}

// Two promises are tested: a checker goes on after the first problem, and input of the wrong shape
// is reported as a problem, not raised as an exception or a crash.
TEST(Verificacao, ListaTodosOsProblemasENaoQuebraComLixo) {
  Json d = documentoHerois();
  // Three different faults in three rows: a value out of range, text where a number belongs, and a
  // row that is not an object. All three must be in the same report.
  heroi(d, 1)["dificuldade"] = 0;
  heroi(d, 2)["s3"]["recarga"] = "dez";
  heroi(d, 40) = 7;
  const auto p = verificarHerois(d);
  const std::string t = juntar(p);
  EXPECT_NE(t.find("herois[1] arvossa.dificuldade"), std::string::npos) << t;
  EXPECT_NE(t.find("herois[2] astrel.s3.recarga: not a number"), std::string::npos) << t;
  // With the row replaced by the number 7 there is no id to read, so the line has the index alone.
  EXPECT_NE(t.find("herois[40]: not an object"), std::string::npos) << t;

  // A null, an empty array, a number where the list belongs, and a list of non-objects. Each goes
  // to all three checkers, so they also meet documents that lack their own list.
  for (const Json& lixo : {Json(), Json::array(), Json{{"herois", 3}}, Json{{"modos", {1, "x"}}}}) {
    EXPECT_FALSE(verificarHerois(lixo).empty());
    EXPECT_FALSE(verificarItens(lixo).empty());
    EXPECT_FALSE(verificarModos(lixo).empty());
  }
  // Reuses the problem list from above, which is not empty, so it must throw; an empty list must
  // pass quietly.
  EXPECT_THROW(exigirSemProblemas("herois", p), std::runtime_error);
  EXPECT_NO_THROW(exigirSemProblemas("herois", {}));
}

// The designed content: every kind, effect and passive appears, roles and lanes are all
// in use, and every build is a shop list of real items.
TEST(Verificacao, ConteudoUsaTodosOsTiposEPapeis) {
  // The sets keep distinct values, so their sizes tell how many different kinds the 50 heroes use
  // between them.
  std::set<TipoPassiva> passivas;
  std::set<TipoSkill> tipos;
  std::set<Efeito> efeitos;
  std::map<Papel, int> papeis;
  std::set<std::string> rotas;
  for (const HeroiDef& h : herois()) {
    passivas.insert(h.passiva.tipo);
    for (const SkillDef* s : {&h.s1, &h.s2, &h.ult, &h.s3}) {
      tipos.insert(s->tipo);
      efeitos.insert(s->efeito);
      // Where a cooldown falls with rank, rank 5 is the shortest of ranks 1 to 5, so it is the one
      // to test.
      EXPECT_GT(s->recargaNo(5), 0) << s->id;
    }
    ++papeis[h.papel];
    rotas.insert(h.rota);
    EXPECT_GE(h.build.size(), 6u) << h.id;
    EXPECT_GE(h.ult.recarga, 40) << h.id;  // an ultimate is a fight's turning point
  }
  EXPECT_EQ(passivas.size(), 12u);
  EXPECT_EQ(tipos.size(), 8u);
  // The count includes Efeito::nenhum, so the six are five real effects and "none".
  EXPECT_EQ(efeitos.size(), 6u);
  ASSERT_EQ(papeis.size(), 6u);
  // A floor for each role: six roles of at least 6 take up 36 of the 50 heroes, which leaves 14
  // free to be spread as wished.
  for (auto [p, n] : papeis) EXPECT_GE(n, 6) << static_cast<int>(p);
  // Equality of sets works both ways: a lane that no hero uses fails, and so does a lane name
  // outside these five.
  EXPECT_EQ(rotas, (std::set<std::string>{"top", "meio", "bot", "selva", "sup"}));
  // Names shared with the skins and the tutorial.
  EXPECT_EQ(heroiPorId("bront").nome, (TextoL{"Bront-7", "Bront-7", "ブロント7"}));
  EXPECT_EQ(heroiPorId("mirel").nome.pt, "Mirel");
  EXPECT_EQ(heroiPorId("torvak").nome.ja, "トーヴァク");
}

// The first six of the eleven modes are fixed in place and content; the remaining five are checked
// by id alone at the end.
TEST(Modos, LinhasDadasCampoACampo) {
  struct Linha {
    const char* id;
    const char* arena;
    int porTime;
    TextoL nome;
    const char* escolha;
  } dadas[] = {
      {"evento", "vale", 5, {"Fendas Vivas", "Living Rifts", "生きた裂け目"}, "livre"},
      {"gelo", "gelo", 3, {"Bastião do Degelo", "Thaw Bastion", "雪解けの砦"}, "livre"},
      {"captura", "gelo", 3, {"Captura", "Capture", "占領"}, "livre"},
      {"classica", "vale", 5, {"Clássica", "Classic", "クラシック"}, "livre"},
      {"ranqueada", "vale", 5, {"Ranqueada", "Ranked", "ランク戦"}, "draft"},
      {"alternada", "vale", 5, {"Escolha alternada", "Draft Pick", "ドラフトピック"}, nullptr},
  };
  const auto& t = modos();
  ASSERT_EQ(t.size(), 11u);
  for (std::size_t i = 0; i < std::size(dadas); ++i) {
    SCOPED_TRACE(dadas[i].id);
    EXPECT_EQ(t[i].id, dadas[i].id);
    EXPECT_EQ(t[i].arena, dadas[i].arena);
    EXPECT_EQ(t[i].porTime, dadas[i].porTime);
    EXPECT_EQ(t[i].nome, dadas[i].nome);
    // A null escolha, as in "alternada", skips both the pick-mode check and the reward check, so
    // that row is not required to give a reward. Its description below says that it grants no
    // stars.
    if (dadas[i].escolha) {
      EXPECT_EQ(t[i].escolha, dadas[i].escolha);
      EXPECT_TRUE(t[i].recompensa);
    }
  }
  EXPECT_EQ(t[0].descricao,
            (TextoL{"Regras especiais de combate por tempo limitado, iguais para os dois times.",
                    "Limited-time combat rules, equal for both teams.",
                    "期間限定の特別ルール。両チームで同じ条件。"}));
  EXPECT_EQ(t[5].descricao.en,
            "5v5 with bans and turn-based picks. No stars: practice your draft.");
  // The table has exactly 11 rows and the expected set holds 11 ids, so equality also proves that
  // no id is repeated.
  std::set<std::string> ids;
  for (const ModoDef& m : t) ids.insert(m.id);
  EXPECT_EQ(
      ids, (std::set<std::string>{"evento", "gelo", "captura", "classica", "ranqueada", "alternada",
                                  "caos", "ponte", "ia", "treino", "personalizada"}));
}

}  // namespace
}  // namespace sim
