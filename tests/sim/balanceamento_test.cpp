/*
 * Feeds JSON to Balanceamento::deJson and checks the outcome through the public fields, the
 * ajustes object and the JSON that paraJson writes. Two layers are covered: plain balance values,
 * each falling back on its own, and the adjustments, which are read only when a valid revision
 * comes with them. Bad input never raises an error in these cases; it shows up as a default or a
 * missing adjustment. The last test closes the loop by reading back what was written.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "sim/src/balanceamento.h"
#include "sim/src/json.h"

namespace sim {
namespace {

TEST(Balanceamento, ObjetoVazioDaOsPadroes) {
  // An empty object, null, an array and a string must all act alike: a root that is not an object
  // counts as having no keys.
  for (const Json& j : {Json::object(), Json(), Json::array({1, 2}), Json("ouro")}) {
    const Balanceamento b = Balanceamento::deJson(j);
    EXPECT_EQ(b.ouro, 1.0);
    EXPECT_EQ(b.renascimento_teto, 48.0);
    EXPECT_EQ(b.captura_alvo, 480.0);
    EXPECT_EQ(b.vigilia_regen, 0.003);
    EXPECT_EQ(b.captura_nivel_inicial, 3);
    EXPECT_FALSE(b.revisao);
    // The pointer is dereferenced with no adjustments given, so deJson has to set it even then.
    // Its getters then answer with their own defaults, such as 120 for precoFrasco().
    EXPECT_TRUE(b.ajustes->mantidos().empty());
    EXPECT_EQ(b.nivelMax(), 15);
    EXPECT_EQ(b.ajustes->precoFrasco(), 120);
    EXPECT_EQ(b.ajustes->recargaFrasco(), 45);
    EXPECT_EQ(b.ajustes->forcaBeneficio(), 1);
  }
}

// Each value is taken only when it is a finite number inside its range; anything else
// (out of range included: no clamping) gives the default.
TEST(Balanceamento, FaixasDosValores) {
  struct Caso {
    const char* chave;
    Json valor;
    double esperado;
  };
  // Both ends of a range belong to it: ouro keeps 0.5 and 2.0, while 0.49 and 2.5 give 1.0. The
  // integer 2 is a number, but true and "1.2" are not converted. A lucidez_velocidade of 0 stays
  // 0, so zero is not mistaken for a missing value.
  const Caso casos[] = {
      {"ouro", 0.5, 0.5},
      {"ouro", 2.0, 2.0},
      {"ouro", 0.49, 1.0},
      {"ouro", 2.5, 1.0},
      {"ouro", "1.2", 1.0},
      {"ouro", true, 1.0},
      {"ouro", nullptr, 1.0},
      {"ouro", 2, 2.0},
      {"vida_estrutura", 0.65, 0.65},
      {"vida_estrutura", 0.64, 1.0},
      {"renascimento_base", 12, 12.0},
      {"renascimento_base", 12.01, 5.0},
      {"onda_intervalo", 20, 20.0},
      {"captura_tempo", 901, 720.0},
      {"lucidez_velocidade", 0, 0.0},
      {"lucidez_velocidade", -0.01, 0.06},
      {"vigilia_regen", 0.008, 0.008},
      {"evento_vida", 1.3, 1.3},
      {"evento_vida", 0.79, 1.0},
      {"custo_itens", 1.25, 1.25},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.chave) + "=" + c.valor.dump());
    // Going through paraJson lets one loop look a value up by its key; it works because the same
    // key is used for reading and writing.
    const Json j = Balanceamento::deJson(Json{{c.chave, c.valor}}).paraJson();
    EXPECT_EQ(j[c.chave].get<double>(), c.esperado);
  }
  // Not finite: only reachable from code, never from text.
  Json j = Json::object();
  j["xp"] = std::numeric_limits<double>::infinity();
  j["ouro"] = std::nan("");
  const Balanceamento b = Balanceamento::deJson(j);
  EXPECT_EQ(b.xp, 1.0);
  EXPECT_EQ(b.ouro, 1.0);
}

TEST(Balanceamento, NivelInicialDaCapturaArredondado) {
  // The range is tested before rounding: 0.9 would round to a valid 1, yet it gives the default 3.
  // Inside the range the nearest integer is taken, so 4.4 becomes 4.
  const std::pair<Json, int> casos[] = {{4.4, 4}, {2.5, 3}, {1, 1},  {6, 6},
                                        {6.5, 3}, {0.9, 3}, {"4", 3}};
  for (const auto& [v, esperado] : casos) {
    const Balanceamento b = Balanceamento::deJson(Json{{"captura_nivel_inicial", v}});
    EXPECT_EQ(b.captura_nivel_inicial, esperado) << v.dump();
    EXPECT_TRUE(b.paraJson()["captura_nivel_inicial"].is_number_integer());
  }
}

// 7 is a revision; 7.0 is not, and without a revision the adjustments are ignored.
TEST(Balanceamento, RevisaoInteiraLiberaOsAjustes) {
  // A probe: nivelMax() is 14 if the adjustments were read and 15, the default, if they were
  // ignored.
  const Json ajustes = Json{{"nivel_max", 14}};
  // Zero is a valid revision. The Json() row stands for a missing key, which is why the loop
  // leaves "revisao" out for it.
  const std::pair<Json, int> casos[] = {{7, 14},   {0, 14},   {Json(), 15}, {-1, 15},
                                        {7.0, 15}, {"7", 15}, {true, 15}};
  for (const auto& [rev, nivel] : casos) {
    Json j = Json{{"ajustes", ajustes}};
    if (!rev.is_null()) j["revisao"] = rev;
    const Balanceamento b = Balanceamento::deJson(j);
    EXPECT_EQ(b.nivelMax(), nivel) << rev.dump();
    EXPECT_EQ(b.revisao.has_value(), nivel == 14) << rev.dump();
  }
  // The integer or real distinction also has to survive parsing from text, where only the decimal
  // point tells 7 from 7.0.
  const Balanceamento b = Balanceamento::deJson(Json::parse(R"({"revisao": 7})"));
  ASSERT_TRUE(b.revisao);
  EXPECT_EQ(*b.revisao, 7u);
  EXPECT_EQ(Balanceamento::deJson(Json::parse(R"({"revisao": 7.0})")).revisao, std::nullopt);
}

TEST(Balanceamento, AjustesPorFamilia) {
  struct Caso {
    const char* chave;
    Json valor;
    bool mantido;
  };
  // A whole-number adjustment may be written as a real (14.0) but may not have a fraction (14.5,
  // 100.5), while frasco_recarga accepts 30.5. Ids inside keys are lower case and 1 to 32
  // characters long: "arma___custo" leaves "_" between prefix and suffix, "arma__custo" leaves
  // nothing. Boss names and boss fields come from fixed sets, so "dragao" and "velocidade" are
  // refused.
  const Caso casos[] = {
      {"nivel_max", 14, true},
      {"nivel_max", 14.0, true},
      {"nivel_max", 14.5, false},
      {"nivel_max", 16, false},
      {"nivel_max", 13, true},
      {"frasco_preco", 150.0, true},
      {"frasco_preco", 80, true},
      {"frasco_preco", 79, false},
      {"frasco_preco", 100.5, false},
      {"frasco_recarga", 30.5, true},
      {"frasco_recarga", 91, false},
      {"beneficio_forca", 1.3, true},
      {"beneficio_forca", "1", false},
      {"arma_lamina_eclipse_custo", 0.8, true},
      {"arma_Lamina_custo", 0.8, false},
      {"arma_aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa_custo", 0.8, true},    // 32 characters
      {"arma_aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa_custo", 0.8, false},  // 33
      {"arma___custo", 0.8, true},                                   // the id "_"
      {"arma__custo", 0.8, false},                                   // no id at all
      {"arma_custo", 0.8, false},
      {"arma_x_custo", 1.26, false},
      {"ia_1_reacao", 1.5, true},
      {"ia_3_reacao", 0.7, true},
      {"ia_4_reacao", 1.0, false},
      {"ia_12_reacao", 1.0, false},
      {"campeao_aegis_vida", 1.2, true},
      {"campeao__vida", 1.2, false},
      {"campeao_aegis_vida", 1.31, false},
      {"chefe_sentinela_vida", 0.7, true},
      {"chefe_colosso_recompensa", 1.3, true},
      {"chefe_ancia_dano", 1.0, true},
      {"chefe_dragao_vida", 1.0, false},
      {"chefe_ancia_velocidade", 1.0, false},
      {"chefe_ancia_", 1.0, false},
      {"outra_coisa", 1.0, false},
      {"nivel_max", true, false},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.chave) + "=" + c.valor.dump());
    // The revision is required here; without it every adjustment would be dropped and the rows
    // expecting false would prove nothing.
    const Balanceamento b =
        Balanceamento::deJson(Json{{"revisao", 1}, {"ajustes", Json{{c.chave, c.valor}}}});
    EXPECT_EQ(b.ajustes->valor(c.chave).has_value(), c.mantido);
    // When nothing is kept, the "ajustes" key is left out instead of being written as an empty
    // object.
    EXPECT_EQ(b.paraJson().contains("ajustes"), c.mantido);
  }
}

TEST(Balanceamento, LeiturasDosAjustes) {
  const Balanceamento b = Balanceamento::deJson(Json::parse(R"({
    "revisao": 3,
    "ajustes": {"frasco_preco": 150.0, "frasco_recarga": 60, "beneficio_forca": 0.9,
                "arma_lamina_eclipse_custo": 0.8, "arma_passos_eter_custo": 1.2,
                "campeao_vex_vida": 1.1, "chefe_colosso_dano": 0.75, "nivel_max": 13}
  })"));
  const AjustesCombate& a = *b.ajustes;
  EXPECT_EQ(a.precoFrasco(), 150);
  EXPECT_EQ(a.recargaFrasco(), 60);
  EXPECT_EQ(a.forcaBeneficio(), 0.9);
  EXPECT_EQ(a.nivelMax(), 13);
  EXPECT_EQ(a.custoArma("lamina_eclipse"), 0.8);
  // An id without an adjustment reads as 1.0, so callers need no separate test for presence.
  EXPECT_EQ(a.custoArma("grevas_runicas"), 1.0);
  EXPECT_EQ(a.custosArmas().size(), 2u);
  // This map is keyed by the bare item id, while valor() below takes the whole key with its prefix
  // and suffix.
  EXPECT_EQ(a.custosArmas().at("passos_eter"), 1.2);
  EXPECT_EQ(a.valor("arma_lamina_eclipse_custo"), 0.8);
  EXPECT_EQ(a.vidaCampeao("vex"), 1.1);
  EXPECT_EQ(a.vidaCampeao("aegis"), 1.0);
  EXPECT_EQ(a.ajusteChefe("colosso", "dano"), 0.75);
  EXPECT_EQ(a.ajusteChefe("colosso", "vida"), 1.0);
}

TEST(Balanceamento, MaisDe150AjustesNaoGuardaNenhum) {
  Json a = Json::object();
  a["nivel_max"] = 14;
  // The loop stops on the size of the object. nivel_max is already in it, so i runs from 0 to 148
  // and adds 149 items, for exactly 150 entries.
  for (int i = 0; a.size() < 150; ++i) a["arma_item" + std::to_string(i) + "_custo"] = 0.9;
  const Balanceamento cento50 = Balanceamento::deJson(Json{{"revisao", 1}, {"ajustes", a}});
  EXPECT_EQ(cento50.ajustes->mantidos().size(), 150u);
  a["arma_extra_custo"] = 0.9;
  const Balanceamento cento51 = Balanceamento::deJson(Json{{"revisao", 1}, {"ajustes", a}});
  // One entry too many discards the whole set instead of cutting it to 150; even nivel_max goes,
  // so the level returns to 15.
  EXPECT_TRUE(cento51.ajustes->mantidos().empty());
  EXPECT_EQ(cento51.nivelMax(), 15);
  EXPECT_TRUE(Balanceamento::deJson(Json{{"revisao", 1}, {"ajustes", Json::array()}})
                  .ajustes->mantidos()
                  .empty());
}

TEST(Balanceamento, EscritaNaOrdemEIdaEVolta) {
  const Json padrao = Balanceamento().paraJson();
  // With no revision or adjustments those two keys are absent, leaving just the 24 values. The
  // assertion also keeps the index into ordem within bounds in the loop below.
  ASSERT_EQ(padrao.size(), 24u);
  // This is the order of writing, not the alphabetical one, which would start at captura_alvo; the
  // JSON type must therefore keep insertion order.
  const char* ordem[] = {"evento_ouro",
                         "evento_xp",
                         "evento_vida",
                         "evento_recarga",
                         "ouro",
                         "xp",
                         "vida_estrutura",
                         "dano_torre",
                         "renascimento_base",
                         "renascimento_nivel",
                         "renascimento_teto",
                         "fortificacao",
                         "onda_intervalo",
                         "captura_alvo",
                         "captura_tempo",
                         "captura_ouro_inicial",
                         "captura_nivel_inicial",
                         "captura_xp_passiva",
                         "skill_recarga",
                         "custo_itens",
                         "lucidez_duracao",
                         "lucidez_velocidade",
                         "vigilia_duracao",
                         "vigilia_regen"};
  std::size_t i = 0;
  for (const auto& [k, v] : padrao.items()) {
    EXPECT_EQ(k, ordem[i++]);
    EXPECT_EQ(v.is_number_integer(), k == "captura_nivel_inicial") << k;
  }
  // Whole values are written as reals.
  EXPECT_NE(padrao.dump().find("\"ouro\":1.0,"), std::string::npos);

  const Json entrada = Json::parse(R"({
    "ouro": 1.5, "captura_nivel_inicial": 5, "fortificacao": 60, "revisao": 12,
    "ajustes": {"nivel_max": 14, "arma_x_custo": 0.75, "ia_2_reacao": 1.4, "lixo": 3}
  })");
  const Balanceamento b = Balanceamento::deJson(entrada);
  const Json escrito = b.paraJson();
  // The revision has to be written as an integer: as 12.0 it would be refused on the next read and
  // take the adjustments with it.
  EXPECT_EQ(escrito["revisao"], 12);
  EXPECT_EQ(escrito["ajustes"].dump(),
            R"({"nivel_max":14.0,"arma_x_custo":0.75,"ia_2_reacao":1.4})");
  // What was written must read back to the same state: 14 is stored as 14.0 and still gives level
  // 14. "lixo" fits no family and is already gone.
  const Balanceamento relido = Balanceamento::deJson(escrito);
  EXPECT_EQ(relido.paraJson(), escrito);
  EXPECT_EQ(relido.nivelMax(), 14);
  EXPECT_EQ(relido.ajustes->custoArma("x"), 0.75);
}

}  // namespace
}  // namespace sim
