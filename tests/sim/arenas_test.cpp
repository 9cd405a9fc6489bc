/*
 * Pins the arena and mode tables of the simulation, so that an edit to the data shows up as a
 * failed check. Arenas are looked up by id and compared with expected counts, rules and single
 * objects, and then each is tested against its own mirror image, since both teams must get the
 * same ground. Modes refer to arenas by id and are checked against the same lookup. Many checks go
 * by index, so the order of the entries matters as well as their content.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "sim/src/dados/arenas.h"
#include "sim/src/dados/modos.h"

namespace sim {
namespace {

const char* const kIds[] = {"vale", "ruina", "gelo", "ponte", "ponte_caos"};

TEST(Arenas, PorIdNuncaFalhaEPartilhaOMesmoObjeto) {
  // These compare pointers: an unknown or empty id gives the very same vale object, not an equal
  // copy.
  EXPECT_EQ(arenaPorId("vale"), arenaPorId(""));
  EXPECT_EQ(arenaPorId("vale"), arenaPorId("nenhuma"));
  EXPECT_EQ(arenaPorId("VALE")->id, "vale");
  EXPECT_EQ(arenaPorId("gelo"), arenaPorId("gelo"));
  for (const char* id : kIds) EXPECT_EQ(arenaPorId(id)->id, id);
}

TEST(Arenas, ContagensERegrasPorArena) {
  // Rows are filled by position: id, size, six counts, eight rule values, starting level and two
  // flags. A field added in the middle shifts everything after it in each row.
  struct Caso {
    const char* id;
    double largura, altura;
    std::size_t caminhos, clareiras, arbustos, torres, acampamentos, rotas;
    double ouro, ouroSeg, xpSeg, onda, intervalo, limite, rendicao, vida;
    int nivel;
    bool cura, retorno;
  };
  const Caso casos[] = {
      {"vale", 7200, 4000, 32, 16, 24, 18, 14, 3, 300, 3, 1, 20, 30, 1500, 360, 1, 1, true, true},
      {"ruina", 4400, 1800, 1, 3, 8, 2, 2, 1, 1400, 6, 6, 8, 25, 780, 240, 1.3, 3, true, false},
      {"gelo", 5200, 2800, 6, 5, 4, 8, 3, 2, 300, 3, 1, 20, 30, 1200, 240, 0.85, 1, true, true},
      {"ponte", 5200, 2200, 9, 8, 12, 4, 6, 1, 400, 3.2, 3, 15, 26, 960, 240, 1, 1, true, true},
      {"ponte_caos", 6000, 2400, 1,   2,   2, 4,     1,    1, 1050, 5, 5,
       32,           26,   1080, 480, 1.5, 3, false, false},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.id);
    const ArenaDef& a = *arenaPorId(c.id);
    EXPECT_EQ(a.largura, c.largura);
    EXPECT_EQ(a.altura, c.altura);
    EXPECT_EQ(a.caminhos.size(), c.caminhos);
    EXPECT_EQ(a.clareiras.size(), c.clareiras);
    EXPECT_EQ(a.arbustos.size(), c.arbustos);
    EXPECT_EQ(a.torres.size(), c.torres);
    EXPECT_EQ(a.acampamentos.size(), c.acampamentos);
    EXPECT_EQ(a.rotas.size(), c.rotas);
    EXPECT_EQ(a.ouroInicial, c.ouro);
    EXPECT_EQ(a.ouroPorSegundo, c.ouroSeg);
    EXPECT_EQ(a.xpPorSegundo, c.xpSeg);
    EXPECT_EQ(a.primeiraOnda, c.onda);
    EXPECT_EQ(a.intervaloOndas, c.intervalo);
    EXPECT_EQ(a.tempoLimite, c.limite);
    EXPECT_EQ(a.tempoRendicao, c.rendicao);
    EXPECT_EQ(a.vidaEstruturas, c.vida);
    EXPECT_EQ(a.nivelInicial, c.nivel);
    EXPECT_EQ(a.curaNaBase, c.cura);
    EXPECT_EQ(a.retornoPermitido, c.retorno);
    // Flags of a freshly built arena.
    EXPECT_FALSE(a.variada);
    EXPECT_EQ(a.variante, 0);
    EXPECT_FALSE(a.baseAmpla);
    EXPECT_FALSE(a.nucleoCentral);
    EXPECT_TRUE(a.retangulos.empty());
    EXPECT_EQ(a.raioBase, 520);
    // With no variant applied, the drawing key is just the id.
    EXPECT_EQ(a.chaveDesenho(), c.id);
    // Every camp id is unique within its arena.
    std::set<std::string> ids;
    // insert reports false in second when the id is already in the set, which is how a duplicate
    // is caught.
    for (const auto& cp : a.acampamentos) EXPECT_TRUE(ids.insert(cp.id).second) << cp.id;
    // Every lane runs from team 0's side to team 1's.
    for (const auto& [nome, pts] : a.rotas) EXPECT_LT(pts.front().x, pts.back().x) << nome;
  }
}

TEST(Arenas, ValeMontadoPorEspelhos) {
  const ArenaDef& a = *arenaVale();
  int rotas = 0, rios = 0, trilhas = 0;
  for (const auto& c : a.caminhos) {
    rotas += c.tipo == "rota";
    rios += c.tipo == "rio";
    // A trail of any other width is not counted, so the 28 below checks the widths too.
    trilhas += c.tipo == "trilha" && c.largura == 270;
  }
  // 3 lanes, 1 river and 28 trails make up the 32 paths. The trails are 7 sources with 4 images
  // each.
  EXPECT_EQ(std::tie(rotas, rios, trilhas), std::make_tuple(3, 1, 28));
  EXPECT_EQ(a.caminhos[2].pontos.front(), V2(620, 2300));
  // The second trail source, image by image: (1900,1250)-(2650,960)-(3050,700) mirrored.
  EXPECT_EQ(a.caminhos[8].pontos, (std::vector<V2>{{1900, 1250}, {2650, 960}, {3050, 700}}));
  // The images of a source follow each other: as written, then y mirrored (4000 - 1250 = 2750),
  // then x mirrored (7200 - 1900 = 5300), then both. After 4 lanes and rivers and the 4 images of
  // the first source, the second begins at index 8.
  EXPECT_EQ(a.caminhos[9].pontos, (std::vector<V2>{{1900, 2750}, {2650, 3040}, {3050, 3300}}));
  EXPECT_EQ(a.caminhos[10].pontos, (std::vector<V2>{{5300, 1250}, {4550, 960}, {4150, 700}}));
  EXPECT_EQ(a.caminhos[11].pontos, (std::vector<V2>{{5300, 2750}, {4550, 3040}, {4150, 3300}}));

  EXPECT_EQ(a.clareiras[1], (Clareira{6730, 2000, 560, "base"}));
  // The last eight of the 16 clearings. Two upper ones come first, then the same two with y
  // mirrored (4000 - 960 = 3040), and then all four again with x mirrored (7200 - 2650 = 4550).
  const V2 pequenas[] = {{2650, 960}, {2650, 1560}, {2650, 3040}, {2650, 2440},
                         {4550, 960}, {4550, 1560}, {4550, 3040}, {4550, 2440}};
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(V2(a.clareiras[8 + i].x, a.clareiras[8 + i].y), pequenas[i]);
    EXPECT_EQ(a.clareiras[8 + i].raio, 220);
  }
  EXPECT_EQ(V2(a.clareiras[5].x, a.clareiras[5].y), V2(1900, 2750));
  EXPECT_EQ(V2(a.arbustos[6].x, a.arbustos[6].y), V2(3180, 3480));  // first of the second image

  // With 18 towers, index 9 opens the second half of the list, and it belongs to team 1.
  EXPECT_EQ(a.torres[9], (TorreDef{1, "top", 2, 6350, 1160}));
  // Camps sit on clearings: this one has the same centre as clearing 5 above, and camp 8 that of
  // the small clearing at index 13.
  EXPECT_EQ(a.acampamentos[3], (AcampamentoDef{"a_bot_buff", "fluxo", 1900, 2750, 30, 100}));
  EXPECT_EQ(a.acampamentos[8], (AcampamentoDef{"u_top_p2", "pequeno2", 4550, 1560, 30, 70}));
  // x is 3600, half the width, so this camp is its own mirror image and needs no partner.
  EXPECT_EQ(a.acampamentos[13], (AcampamentoDef{"colosso", "colosso", 3600, 2750, 480, 210}));

  std::vector<std::string> nomes;
  for (const auto& r : a.rotas) nomes.push_back(r.first);
  // Lanes keep the order in which they were added; sorting by name would put "bot" first.
  EXPECT_EQ(nomes, (std::vector<std::string>{"top", "meio", "bot"}));
  ASSERT_NE(a.rota("bot"), nullptr);
  EXPECT_EQ(a.rota("bot")->size(), 8u);
  EXPECT_EQ((*a.rota("bot"))[1], V2(620, 2300));
  // Unlike the arena lookup, an unknown lane has no fallback and gives a null pointer.
  EXPECT_EQ(a.rota("selva"), nullptr);
  EXPECT_EQ(a.nome.em("en"), "Zodorivozor Vale");
}

TEST(Arenas, ObjetosEspecificos) {
  const auto camp = [](const ArenaDef& a, const std::string& id) {
    for (const auto& c : a.acampamentos)
      if (c.id == id) return c;
    // A missing id yields an empty camp, so the test fails on the comparison instead of crashing.
    return AcampamentoDef{};
  };
  EXPECT_EQ(camp(*arenaPonte(), "sentinela2").tipo, "fluxo");
  EXPECT_EQ(camp(*arenaPonte(), "u_bot_buff"),
            (AcampamentoDef{"u_bot_buff", "furia", 3450, 1640, 25, 90}));
  const auto farol = camp(*arenaPonteCaos(), "farol_da_ponte");
  EXPECT_EQ(farol.tipo, "sentinela");
  EXPECT_EQ(farol.nasceEm, 360);
  EXPECT_EQ(arenaRuina()->arbustos[3].y, 660);
  EXPECT_EQ(arenaPonte()->caminhos[5].pontos, (std::vector<V2>{{1750, 560}, {2600, 430}}));
}

// Team 1's objects are team 0's with x replaced by width - x.
TEST(Arenas, EspelhadasNoEixoCentral) {
  for (const char* id : kIds) {
    SCOPED_TRACE(id);
    const ArenaDef& a = *arenaPorId(id);
    const double w = a.largura;
    // Multisets ignore the order of the towers but still count duplicates. The doubles are
    // compared exactly, with no tolerance.
    std::multiset<std::tuple<std::string, int, double, double>> t0, t1;
    for (const auto& t : a.torres)
      (t.time == 0 ? t0 : t1).insert({t.rota, t.nivel, t.time == 0 ? w - t.x : t.x, t.y});
    EXPECT_EQ(t0, t1);
    EXPECT_EQ(a.nucleos[1], V2(w - a.nucleos[0].x, a.nucleos[0].y));
    EXPECT_EQ(a.bases[1], V2(w - a.bases[0].x, a.bases[0].y));

    // Clearings, camps and path points form mirror-closed sets.
    std::multiset<std::tuple<double, double, double>> cl, clm;
    for (const auto& c : a.clareiras) {
      cl.insert({c.x, c.y, c.raio});
      // The set is compared with its own mirror image. An object on the centre line maps onto
      // itself, and any other needs a partner on the far side.
      clm.insert({w - c.x, c.y, c.raio});
    }
    EXPECT_EQ(cl, clm);
    std::multiset<std::pair<double, double>> cp, cpm;
    for (const auto& c : a.acampamentos) {
      cp.insert({c.x, c.y});
      cpm.insert({w - c.x, c.y});
    }
    EXPECT_EQ(cp, cpm);
    std::multiset<std::vector<std::pair<double, double>>> ca, cam;
    for (const auto& c : a.caminhos) {
      std::vector<std::pair<double, double>> p, m;
      for (const V2& v : c.pontos) {
        p.push_back({v.x, v.y});
        m.push_back({w - v.x, v.y});
      }
      // Mirroring turns a path round: with width 7200, one from x 1000 to 6200 becomes 6200 to
      // 1000. Starting both versions at their smaller end makes direction irrelevant.
      if (p.back() < p.front()) std::reverse(p.begin(), p.end());
      if (m.back() < m.front()) std::reverse(m.begin(), m.end());
      ca.insert(p);
      cam.insert(m);
    }
    EXPECT_EQ(ca, cam);
    std::multiset<std::tuple<double, double, double>> ar, arm;
    for (const auto& b : a.arbustos) {
      ar.insert({b.x, b.y, b.raio});
      // ponte_caos mirrors its bushes through the centre point instead.
      arm.insert({w - b.x, a.id == "ponte_caos" ? a.altura - b.y : b.y, b.raio});
    }
    // In ponte_caos, which is 6000 by 2400, a bush at (1000, 700) would need a partner at (5000,
    // 1700); elsewhere the partner keeps its y.
    EXPECT_EQ(ar, arm);
  }
}

TEST(Arenas, NucleoEmRelacaoAPracaDaBase) {
  for (const char* id : kIds) {
    SCOPED_TRACE(id);
    const ArenaDef& a = *arenaPorId(id);
    const Clareira& praca = a.clareiras[0];
    // The checks below rely on clearing 0 being team 0's base plaza, so the test stops here if it
    // is not.
    ASSERT_EQ(praca.tipo, "base");
    if (a.id == "gelo") {
      EXPECT_EQ(a.nucleos[0], V2(praca.x, praca.y));
    } else {
      // The core stands in front of the plaza's centre, towards the enemy, and the base point lies
      // behind it. Only team 0 is checked, because the mirror test carries the result over to team
      // 1.
      EXPECT_GT(a.nucleos[0].x, praca.x);
      EXPECT_EQ(a.nucleos[0].y, praca.y);
    }
    EXPECT_LT(a.bases[0].x, praca.x);
  }
}

TEST(Modos, TabelaEConsultas) {
  const auto& t = modos();
  ASSERT_EQ(t.size(), 11u);
  std::set<std::string> ids;
  for (const auto& m : t) {
    EXPECT_TRUE(ids.insert(m.id).second) << m.id;
    // The lookup turns an unknown arena into vale, so a misspelled name is caught only by
    // comparing the id that comes back.
    EXPECT_EQ(arenaPorId(m.arena)->id, m.arena) << m.id;  // every mode names a real arena
    EXPECT_TRUE(m.escolha == "livre" || m.escolha == "draft" || m.escolha == "aleatoria") << m.id;
    EXPECT_FALSE(m.nome.pt.empty() || m.nome.en.empty() || m.nome.ja.empty()) << m.id;
    EXPECT_FALSE(m.descricao.pt.empty() || m.descricao.en.empty() || m.descricao.ja.empty())
        << m.id;
  }
  EXPECT_EQ(ids,
            (std::set<std::string>{"ranqueada", "classica", "alternada", "caos", "ponte", "gelo",
                                   "captura", "evento", "ia", "treino", "personalizada"}));
  const char* primeiros[] = {"evento", "gelo", "captura", "classica", "ranqueada", "alternada"};
  // Only the first six places are pinned. The first also serves as the fallback of modoPorId, so
  // moving another mode to the front changes what unknown ids lead to.
  for (int i = 0; i < 6; ++i) EXPECT_EQ(t[i].id, primeiros[i]);

  EXPECT_EQ(modoPorId("captura").arena, "gelo");
  EXPECT_EQ(modoPorId("captura").porTime, 3);
  EXPECT_EQ(modoPorId("ranqueada").escolha, "draft");
  EXPECT_EQ(modoPorId("gelo").nome.em("ja"), "雪解けの砦");
  // "ponte_caos" is an arena but not a mode, so it falls back like any unknown id. Comparing
  // addresses shows that the table entry itself is returned, not a copy.
  for (const char* id : {"ponte_caos", "tatica", ""}) EXPECT_EQ(&modoPorId(id), &t.front()) << id;
  // Team sizes the mode screens label: 3v3 for these three, 5v5 for the rest.
  for (const auto& m : t)
    EXPECT_EQ(m.porTime, (m.id == "ponte" || m.id == "gelo" || m.id == "captura") ? 3 : 5) << m.id;
}

}  // namespace
}  // namespace sim
