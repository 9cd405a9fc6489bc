#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "sim/src/variacao_arena.h"

namespace sim {
namespace {

TEST(VariacaoArena, SemChavesDevolveOProprioObjeto) {
  EXPECT_EQ(arenaDaPartida("vale", false, false, false, 99), arenaVale());
  EXPECT_EQ(arenaDaPartida("vale", false, false, true, 99),
            arenaVale());  // regras without a wide base
  // gelo has no setback, so neither the base nor the core step applies.
  const ArenaPtr g = arenaDaPartida("gelo", true, false, true, 5);
  EXPECT_EQ(g, arenaGelo());
  EXPECT_EQ(g->chaveDesenho(), "gelo");
}

TEST(VariacaoArena, BaseAmplaDoVale) {
  const ArenaPtr a = ampliarBase(arenaVale());
  EXPECT_EQ(a->largura, 8600);
  EXPECT_EQ(a->altura, 4000);
  EXPECT_EQ(a->bases[0], V2(254, 2000));
  EXPECT_EQ(a->bases[1], V2(8346, 2000));
  EXPECT_EQ(a->nucleos[0], V2(1300, 2000));
  EXPECT_EQ(a->nucleos[1], V2(7300, 2000));
  ASSERT_EQ(a->clareiras.size(), 18u);
  EXPECT_EQ(a->clareiras[0], (Clareira{777, 2000, 823, "base"}));
  EXPECT_EQ(a->clareiras[1], (Clareira{7823, 2000, 823, "base"}));
  EXPECT_EQ(a->clareiras[2], (Clareira{1170, 2000, 560, "base"}));
  ASSERT_EQ(a->caminhos.size(), 34u);
  EXPECT_EQ(a->caminhos[32], (Caminho{{{254, 2000}, {1170, 2000}}, 420, "rota"}));
  EXPECT_EQ(a->caminhos[33], (Caminho{{{8346, 2000}, {7430, 2000}}, 420, "rota"}));
  EXPECT_EQ(a->caminhos[0].pontos[0], V2(1320, 1700));
  EXPECT_EQ(a->rota("top")->front(), V2(1170, 2000));  // lanes are shifted, not extended
  EXPECT_EQ(a->torres[9].x, 7050);
  EXPECT_EQ(a->acampamentos[0].x, 2600);
  EXPECT_EQ(a->arbustos[0].x, 3880);
  EXPECT_DOUBLE_EQ(a->raioBase, 702);
  EXPECT_TRUE(a->baseAmpla);
  EXPECT_FALSE(a->nucleoCentral);
  EXPECT_EQ(a->chaveDesenho(), "vale+b");
  EXPECT_EQ(ampliarBase(a), a);
  EXPECT_EQ(ampliarBase(arenaRuina()), arenaRuina());

  const ArenaPtr p = ampliarBase(arenaPonte());
  EXPECT_EQ(p->largura, 5200 + 1040);
  EXPECT_EQ(p->chaveDesenho(), "ponte+b");
}

TEST(VariacaoArena, NucleoCentralNoValeAmplo) {
  const ArenaPtr amplo = ampliarBase(arenaVale());
  const ArenaPtr a = centralizarNucleo(amplo);
  EXPECT_NEAR(a->nucleos[0].x, 829.3, 1e-9);
  EXPECT_NEAR(a->nucleos[1].x, 7770.7, 1e-9);
  ASSERT_EQ(a->caminhos.size(), 36u);
  EXPECT_EQ(a->caminhos[34].pontos, (std::vector<V2>{a->nucleos[0], V2(1300, 2000)}));
  EXPECT_EQ(a->caminhos[35].largura, 460);
  for (const auto& [nome, pts] : a->rotas) {
    EXPECT_EQ(pts.front(), a->nucleos[0]) << nome;
    EXPECT_EQ(pts.back(), a->nucleos[1]) << nome;
    EXPECT_EQ(pts.size(), amplo->rota(nome)->size() + 2) << nome;
  }
  EXPECT_EQ(a->chaveDesenho(), "vale+b+n");
  EXPECT_EQ(centralizarNucleo(a), a);
  EXPECT_EQ(centralizarNucleo(arenaVale()), arenaVale());
}

TEST(VariacaoArena, TodasAsChavesNoVale) {
  const std::int64_t s = 1234;
  const ArenaPtr a = arenaDaPartida("vale", true, true, true, s);
  EXPECT_DOUBLE_EQ(a->largura, 8600 * 1.08);
  EXPECT_EQ(a->largura, 9288);
  EXPECT_EQ(a->chaveDesenho(), "vale#1234+b+n");
  EXPECT_DOUBLE_EQ(a->nucleos[0].x, 829.3 * 1.08);
  EXPECT_DOUBLE_EQ(a->nucleos[1].x, (8600 - 829.3) * 1.08);
  EXPECT_EQ(a->variante, s);
  EXPECT_TRUE(a->variada);
  EXPECT_EQ(a->raioBase, ampliarBase(arenaVale())->raioBase);

  // Same inputs, same arena; another seed moves the trail bends and bushes only.
  EXPECT_EQ(*arenaDaPartida("vale", true, true, true, s), *a);
  const ArenaPtr b = arenaDaPartida("vale", true, true, true, s + 1);
  EXPECT_NE(a->caminhos[8].pontos[1], b->caminhos[8].pontos[1]);
  EXPECT_EQ(a->caminhos[8].pontos[0], b->caminhos[8].pontos[0]);
  EXPECT_NE(a->arbustos[0], b->arbustos[0]);
  EXPECT_EQ(a->clareiras, b->clareiras);
  EXPECT_EQ(a->torres, b->torres);

  EXPECT_EQ(arenaDaPartida("ponte", false, true, false, 3)->largura, 5200 * 1.05);
  // An id that falls back to vale is not stretched.
  const ArenaPtr f = arenaDaPartida("nenhuma", false, true, false, 3);
  EXPECT_EQ(f->id, "vale");
  EXPECT_EQ(f->largura, 7200);
  EXPECT_EQ(f->chaveDesenho(), "vale#3");
}

// The variation keeps team 1's half the mirror of team 0's, keeps jittered points
// 60 away from the edges, and with factor 1 touches only trails and bushes.
TEST(VariacaoArena, SimetriaELimitesPorSemente) {
  const std::int64_t sementes[] = {0, 1, 42, -7, 4294967297LL, 9007199254740993LL};
  for (const char* id : {"vale", "ruina", "gelo", "ponte", "ponte_caos"}) {
    for (const bool amplo : {false, true}) {
      for (const std::int64_t s : sementes) {
        SCOPED_TRACE(std::string(id) + (amplo ? " ampla " : " ") + std::to_string(s));
        const ArenaPtr a = arenaDaPartida(id, amplo, true, amplo, s);
        const double w = a->largura, h = a->altura;
        const bool pontoCentral = a->id == "ponte_caos";
        for (const Arbusto& b : a->arbustos) {
          EXPECT_GE(b.x, 60);
          EXPECT_LE(b.x, w - 60);
          EXPECT_GE(b.y, 60);
          EXPECT_LE(b.y, h - 60);
          const double my = pontoCentral ? h - b.y : b.y;
          int pares = 0;
          for (const Arbusto& o : a->arbustos)
            pares += std::fabs(o.x - (w - b.x)) < 1e-6 && std::fabs(o.y - my) < 1e-6 &&
                     std::fabs(o.raio - b.raio) < 1e-9;
          EXPECT_EQ(pares, 1) << b.x << "," << b.y;
        }
        for (const Caminho& c : a->caminhos) {
          if (c.tipo != "trilha") continue;
          for (const V2& p : c.pontos) {
            EXPECT_GE(p.x, 60);
            EXPECT_LE(p.x, w - 60);
            EXPECT_GE(p.y, 60);
            EXPECT_LE(p.y, h - 60);
          }
        }
        const ArenaPtr base = arenaDaPartida(id, amplo, false, amplo, s);
        if (a->largura == base->largura) {
          EXPECT_EQ(a->clareiras, base->clareiras);
          EXPECT_EQ(a->rotas, base->rotas);
          EXPECT_EQ(a->torres, base->torres);
          EXPECT_EQ(a->acampamentos, base->acampamentos);
        }
      }
    }
  }
}

// One bush worked out by hand from the hash rule: replays and online matches must
// derive the same bushes on every side.
TEST(VariacaoArena, ArbustoCalculadoAMao) {
  const ArenaPtr a = arenaDaPartida("vale", false, true, false, 1234);
  const Arbusto& b = a->arbustos[0];
  EXPECT_DOUBLE_EQ(b.x, 3316.879104353115);
  EXPECT_DOUBLE_EQ(b.y, 627.0841484470293);
  EXPECT_DOUBLE_EQ(b.raio, 136.72519645071588);
}

// Trail bends mirror across both centre lines, like the trails they come from.
TEST(VariacaoArena, DobrasDasTrilhasEspelhadas) {
  const ArenaPtr a = arenaDaPartida("vale", false, true, false, 42);
  const double w = a->largura, h = a->altura;
  // Trails 8..11 are the four images of one source trail with a bend.
  const V2 p = a->caminhos[8].pontos[1];
  EXPECT_NE(p, V2(2650 * 1.08, 960));
  EXPECT_NEAR(a->caminhos[9].pontos[1].x, p.x, 1e-6);
  EXPECT_NEAR(a->caminhos[9].pontos[1].y, h - p.y, 1e-6);
  EXPECT_NEAR(a->caminhos[10].pontos[1].x, w - p.x, 1e-6);
  EXPECT_NEAR(a->caminhos[11].pontos[1].y, h - p.y, 1e-6);
  // Ends of a trail are only stretched, and two-point trails do not bend.
  EXPECT_EQ(a->caminhos[8].pontos[0], V2(1900 * 1.08, 1250));
  EXPECT_EQ(a->caminhos[4].pontos, (std::vector<V2>{{1050 * 1.08, 1250}, {1900 * 1.08, 1250}}));
}

}  // namespace
}  // namespace sim
