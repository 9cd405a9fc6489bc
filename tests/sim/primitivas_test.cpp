#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <type_traits>
#include <utility>
#include <vector>

#include "sim/src/arredondar.h"
#include "sim/src/grade_pontos.h"
#include "sim/src/primitivas.h"

namespace sim {
namespace {

TEST(Sorteio, SequenciasFixasPorSemente) {
  struct Caso {
    std::int64_t semente;
    std::uint32_t inicial;
    std::uint32_t valores[3];
  };
  const Caso casos[] = {
      {0, 0x9E3779B9u, {1359758873u, 3761132862u, 2075758394u}},
      {1, 1u, {270369u, 67634689u, 2647435461u}},
      {42, 42u, {11355432u, 2836018348u, 476557059u}},
      {4294967297LL, 1u, {270369u, 67634689u, 2647435461u}},  // only the low 32 bits count
      {-1, 0xFFFFFFFFu, {0, 0, 0}},                           // negative seeds keep their low bits
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.semente);
    Sorteio s(c.semente);
    EXPECT_EQ(s.atual, c.inicial);
    if (c.valores[0] == 0) continue;
    for (auto v : c.valores) EXPECT_EQ(s.proximo(), v);
  }
  // Seeds that cut to 0 would leave xorshift at 0 for ever: they start like seed 0.
  for (std::int64_t semente : {4294967296LL, -4294967296LL, 1LL << 40}) {
    SCOPED_TRACE(semente);
    Sorteio cortado(semente);
    EXPECT_EQ(cortado.atual, 0x9E3779B9u);
    EXPECT_EQ(cortado.proximo(), 1359758873u);
  }
}

TEST(Sorteio, CadaSorteioConsomeUmPassoEInteiroSemNNaoConsome) {
  Sorteio a(42), b(42);
  EXPECT_EQ(a.inteiro(0), 0);
  EXPECT_EQ(a.inteiro(-5), 0);
  EXPECT_EQ(a.atual, 42u);
  EXPECT_EQ(a.inteiro(1000), static_cast<int>(11355432u % 1000));
  EXPECT_DOUBLE_EQ(a.real(), 2836018348.0 / 4294967296.0);
  EXPECT_DOUBLE_EQ(a.entre(10, 20), 10 + 10 * (476557059.0 / 4294967296.0));
  b.proximo();
  b.proximo();
  b.proximo();
  EXPECT_EQ(a.atual, b.atual);
}

// Undoes x ^= x << k (or >> k for a logical right shift) by repeated substitution.
std::uint32_t desfazer(std::uint32_t y, int k, bool esquerda) {
  std::uint32_t x = y;
  for (int i = 0; i < 32; ++i) x = y ^ (esquerda ? x << k : x >> k);
  return x;
}

TEST(Sorteio, RealNuncaChegaAUm) {
  // The state whose next value is 2^32 - 1 gives the largest real.
  Sorteio s(1);
  s.atual = desfazer(desfazer(desfazer(0xFFFFFFFFu, 5, true), 17, false), 13, true);
  EXPECT_EQ(s.real(), 4294967295.0 / 4294967296.0);
  EXPECT_LT(4294967295.0 / 4294967296.0, 1.0);
}

// The match shuffles its sentinel variants with a private copy of the generator:
// for j = 3, 2, 1 swap j with the next value mod (j + 1).
TEST(Sorteio, OrdemDasSentinelasComUmaCopia) {
  struct Caso {
    std::int64_t semente;
    int ordem[4];
  };
  const Caso casos[] = {{0, {3, 2, 0, 1}},
                        {0x9E3779B9LL, {3, 2, 0, 1}},
                        {1, {0, 2, 3, 1}},
                        {4294967297LL, {0, 2, 3, 1}},
                        {42, {3, 2, 1, 0}}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.semente);
    const Sorteio partida(c.semente);
    Sorteio copia(1);
    copia.atual = partida.atual;
    int ordem[4] = {0, 1, 2, 3};
    for (int j = 3; j >= 1; --j) std::swap(ordem[j], ordem[copia.proximo() % (j + 1)]);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(ordem[i], c.ordem[i]);
    EXPECT_EQ(partida.atual, Sorteio(c.semente).atual);
  }
}

TEST(V2, OperacoesUnitEDistancias) {
  const V2 a(3, 4);
  EXPECT_EQ(a + V2(1, 1), V2(4, 5));
  EXPECT_EQ(a - V2(1, 1), V2(2, 3));
  EXPECT_EQ(a * 2, V2(6, 8));
  EXPECT_EQ(a.unit(), V2(0.6, 0.8));
  EXPECT_EQ(V2(0, 0).unit(), V2(1, 0));
  EXPECT_EQ(V2(1e-10, 0).unit(), V2(1, 0));
  EXPECT_TRUE(std::isnan(V2(std::nan(""), 1).unit().x));
  EXPECT_DOUBLE_EQ(dist2(0, 0, 3, 4), 25);
  EXPECT_DOUBLE_EQ(distancia(V2(1, 1), V2(4, 5)), 5);
  EXPECT_EQ(V2(1200.4, -35.0).toString(), "(1200,-35)");
  EXPECT_EQ(V2(0.5, -0.2).toString(), "(1,0)");
}

TEST(TextoL, EscolheALinguaComPortuguesPorOmissao) {
  const TextoL t{"Assalto", "Assault", "強襲"};
  EXPECT_EQ(t.em("en"), "Assault");
  EXPECT_EQ(t.em("ja"), "強襲");
  EXPECT_EQ(t.em("pt"), "Assalto");
  EXPECT_EQ(t.em("de"), "Assalto");
  EXPECT_EQ(t.em(""), "Assalto");
}

TEST(Arredondar, MetadesParaLongeDoZeroESaturacao) {
  constexpr double inf = std::numeric_limits<double>::infinity();
  EXPECT_EQ(arredondar(2.5), 3);
  EXPECT_EQ(arredondar(-2.5), -3);
  EXPECT_EQ(arredondarInt(0.49999999999999994), 0);
  struct Caso {
    double v;
    std::int64_t i64;
    int i32;
  };
  const Caso casos[] = {
      {std::nan(""), 0, 0},
      {inf, INT64_MAX, INT32_MAX},
      {-inf, INT64_MIN, INT32_MIN},
      {9.3e18, INT64_MAX, INT32_MAX},
      {9223372036854775808.0, INT64_MAX, INT32_MAX},  // 2^63: one past the top
      {-9223372036854775808.0, INT64_MIN, INT32_MIN},
      {3e9, 3000000000LL, INT32_MAX},
      {-2147483648.0, -2147483648LL, INT32_MIN},
      {-7.9, -7, -7},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.v);
    EXPECT_EQ(paraInt64(c.v), c.i64);
    EXPECT_EQ(paraInt(c.v), c.i32);
  }
  EXPECT_EQ(arredondarInt64(-7.5), -8);
  EXPECT_EQ(limitar(std::nan(""), 0, 5), 0);
  EXPECT_EQ(limitar(9, 0, 5), 5);
  EXPECT_EQ(restanteMs(10.0, 9.9995), 1);  // 0.5 ms rounds up
  EXPECT_EQ(restanteMs(10.0, 10.0), 0);
  EXPECT_EQ(restanteMs(10.0, 11.0), 0);
}

TEST(Arredondar, TextoComCasasUsaOValorDecimalExato) {
  struct Caso {
    double v;
    int casas;
    const char* texto;
  };
  const Caso casos[] = {
      {4.25, 1, "4.3"},
      {4.35, 1, "4.3"},  // 4.35 is stored as 4.3499999...
      {4.45, 1, "4.5"},
      {-4.25, 1, "-4.3"},
      {0.05, 1, "0.1"},  // 0.05 is stored just above
      {9.95, 1, "9.9"},
      {9.96, 1, "10.0"},
      {99.95000000000002, 1, "100.0"},
      {-0.04, 1, "0.0"},
      {-0.0, 1, "0.0"},
      {0, 1, "0.0"},
      {1.005, 2, "1.00"},
      {2.5, 0, "3"},
      {-2.5, 0, "-3"},
      {1e20, 1, "100000000000000000000.0"},
      {std::nan(""), 1, "0.0"},
      {7, 3, "7.000"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.v);
    EXPECT_EQ(comCasas(c.v, c.casas), c.texto);
  }
  EXPECT_EQ(umaDecimal(4.25), "4.3");
}

// --- Points by cells ---

// What a query hands out: in rising index from the linked cells, in no set order from the
// counted ones (put in order here).
template <typename G>
std::vector<std::size_t> pontosNaGrade(G& g, double x, double y, double m) {
  std::vector<std::size_t> r;
  EXPECT_TRUE(g.perto(x, y, m, [&](std::size_t k) { r.push_back(k); }));
  if constexpr (std::is_same_v<G, GradeFaixas>) std::sort(r.begin(), r.end());
  return r;
}

std::vector<std::size_t> pontosNoDisco(const std::vector<V2>& ps, double x, double y, double m) {
  std::vector<std::size_t> r;
  for (std::size_t k = 0; k < ps.size(); ++k)
    if ((ps[k].x - x) * (ps[k].x - x) + (ps[k].y - y) * (ps[k].y - y) <= m * m) r.push_back(k);
  return r;
}

// Both layouts answer the same questions.
template <typename G>
class Grade : public ::testing::Test {};
using Layouts = ::testing::Types<GradePontos, GradeFaixas>;
TYPED_TEST_SUITE(Grade, Layouts);

// The scans built on it rely on meeting exactly the points within the distance, each once (and
// by rising index from the linked cells): points on cell edges, off the arena and clustered in
// one cell included.
TYPED_TEST(Grade, DaOsPontosDoDisco) {
  std::mt19937 gerador(7);
  std::uniform_real_distribution<double> xs(-300, 7500), ys(-300, 4300);
  std::vector<V2> ps;
  for (int k = 0; k < 150; ++k) ps.push_back({xs(gerador), ys(gerador)});
  for (int k = 0; k < 20; ++k) ps.push_back({700.0 * (k % 5), 128.0 * (k % 7)});  // edges
  for (int k = 0; k < 20; ++k) ps.push_back({3600 + k * 0.5, 2000});                // one cell
  const struct {
    double lado, m;
  } casos[] = {{128, 0}, {128, 52}, {700, 640}, {700, 1500}, {5000, 30}, {50, 1e9}};
  for (const auto& c : casos) {
    TypeParam g;
    ASSERT_TRUE(g.montar(ps, c.lado, 7200, 4000));
    for (int q = 0; q < 200; ++q) {
      const V2 p = q < 190 ? V2{xs(gerador), ys(gerador)} : ps[static_cast<std::size_t>(q)];
      EXPECT_EQ(pontosNaGrade(g, p.x, p.y, c.m), pontosNoDisco(ps, p.x, p.y, c.m))
          << "lado " << c.lado << " m " << c.m << " em (" << p.x << ", " << p.y << ")";
    }
  }
}

// Counted cells narrower than tall (or wider) give the same points: each row of the square is
// still read whole, its run now cut at other columns.
TEST(GradeFaixasRetangulos, DaOsPontosDoDisco) {
  std::mt19937 gerador(8);
  std::uniform_real_distribution<double> xs(-300, 7500), ys(-300, 4300);
  std::vector<V2> ps;
  for (int k = 0; k < 150; ++k) ps.push_back({xs(gerador), ys(gerador)});
  for (int k = 0; k < 30; ++k) ps.push_back({700.0 / 3 * (k % 10), 700.0 * (k % 6)});  // edges
  const struct {
    double ladoX, ladoY, m;
  } casos[] = {{700.0 / 3, 700, 640}, {700.0 / 3, 700, 100}, {50, 700, 1500}, {700, 128, 300}};
  for (const auto& c : casos) {
    GradeFaixas g;
    ASSERT_TRUE(g.montar(ps, c.ladoX, c.ladoY, 7200, 4000));
    for (int q = 0; q < 200; ++q) {
      const V2 p = q < 170 ? V2{xs(gerador), ys(gerador)} : ps[static_cast<std::size_t>(q)];
      EXPECT_EQ(pontosNaGrade(g, p.x, p.y, c.m), pontosNoDisco(ps, p.x, p.y, c.m))
          << "cells " << c.ladoX << " x " << c.ladoY << " m " << c.m << " at (" << p.x << ", " << p.y << ")";
    }
  }
}

// A rebuilt grid forgets the last tick's points, also in cells the new points do not use.
TYPED_TEST(Grade, RemontarEsqueceOsPontosAnteriores) {
  TypeParam g;
  ASSERT_TRUE(g.montar({{100, 100}, {3000, 3000}, {110, 90}}, 128, 7200, 4000));
  EXPECT_EQ(pontosNaGrade(g, 100, 100, 20), (std::vector<std::size_t>{0, 2}));
  ASSERT_TRUE(g.montar({{3010, 2990}}, 128, 7200, 4000));
  EXPECT_EQ(pontosNaGrade(g, 100, 100, 20), std::vector<std::size_t>{});
  EXPECT_EQ(pontosNaGrade(g, 3000, 3000, 20), std::vector<std::size_t>{0});
  // Other cells, other sizes.
  ASSERT_TRUE(g.montar({{90, 100}, {100, 100}}, 700, 7200, 4000));
  EXPECT_EQ(pontosNaGrade(g, 3000, 3000, 20), std::vector<std::size_t>{});
  EXPECT_EQ(pontosNaGrade(g, 100, 100, 20), (std::vector<std::size_t>{0, 1}));
}

// Each point asked within its own reach: exactly those, by rising index, whatever the others'.
TEST(GradePontosCada, DaOsPontosDentroDoProprioAlcance) {
  std::mt19937 gerador(9);
  std::uniform_real_distribution<double> xs(-100, 1500), ys(-100, 1000), folgas(0, 60);
  std::vector<V2> ps;
  std::vector<double> folga;
  for (int k = 0; k < 400; ++k) {
    ps.push_back({xs(gerador), ys(gerador)});
    folga.push_back(k % 4 == 0 ? 0 : folgas(gerador));
  }
  GradePontos g;
  ASSERT_TRUE(g.montar(ps, 128, 7200, 4000));
  for (const double r : {0.0, 23.0, 53.0}) {
    for (int q = 0; q < 300; ++q) {
      const double x = xs(gerador), y = ys(gerador);
      std::vector<std::size_t> achados, esperados;
      EXPECT_TRUE(g.pertoCada(x, y, r + 60, r, folga, [&](std::size_t k) { achados.push_back(k); }));
      for (std::size_t k = 0; k < ps.size(); ++k) {
        const double a = r + folga[k];
        if ((ps[k].x - x) * (ps[k].x - x) + (ps[k].y - y) * (ps[k].y - y) <= a * a) esperados.push_back(k);
      }
      EXPECT_EQ(achados, esperados) << "r " << r << " em (" << x << ", " << y << ")";
    }
  }
}

// Without a finite point or bound there is nothing to bound: the caller scans instead.
TYPED_TEST(Grade, SemNumeroFinitoNaoResponde) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const auto nada = [](std::size_t) { ADD_FAILURE() << "called"; };
  TypeParam g;
  EXPECT_FALSE(g.montar({{1, 1}, {nan, 5}}, 128, 7200, 4000));
  EXPECT_FALSE(g.perto(1, 1, 10, nada));
  ASSERT_TRUE(g.montar({{1, 1}}, 128, 7200, 4000));
  EXPECT_FALSE(g.perto(nan, 1, 10, nada));
  EXPECT_FALSE(g.perto(1, inf, 10, nada));
  EXPECT_FALSE(g.perto(1, 1, nan, nada));
  g.desligar();
  EXPECT_FALSE(g.perto(1, 1, 10, nada));
}

}  // namespace
}  // namespace sim
