#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <queue>
#include <string>
#include <vector>

#include "sim/src/mapa.h"
#include "sim/src/variacao_arena.h"
#include "tests/sim/png_simples.h"

namespace sim {
namespace {

// A test arena made only of walkable rectangles [x, y, width, height].
ArenaPtr arenaDe(double largura, double altura, std::vector<std::array<double, 4>> retangulos) {
  ArenaDef a;
  a.id = "teste";
  a.largura = largura;
  a.altura = altura;
  a.retangulos = std::move(retangulos);
  return std::make_shared<const ArenaDef>(std::move(a));
}

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(Mapa, GradesDeCadaArena) {
  struct Caso {
    ArenaPtr arena;
    int colunas, linhas, colIa, linIa;
  };
  const Caso casos[] = {
      {arenaVale(), 180, 100, 90, 50},
      {arenaRuina(), 110, 45, 55, 23},
      {arenaGelo(), 130, 70, 65, 35},
      {arenaPonte(), 130, 55, 65, 28},
      {arenaPonteCaos(), 150, 60, 75, 30},
      {arenaDaPartida("vale", true, true, true, 7), 233, 100, 117, 50},  // 9288 wide
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.arena->chaveDesenho());
    const Mapa m(c.arena);
    EXPECT_EQ(m.colunas, c.colunas);
    EXPECT_EQ(m.linhas, c.linhas);
    EXPECT_EQ(m.colIa, c.colIa);
    EXPECT_EQ(m.linIa, c.linIa);
    EXPECT_EQ(m.grade().size(), static_cast<std::size_t>(c.colunas * c.linhas));
    EXPECT_EQ(m.gradeIa().size(), static_cast<std::size_t>(c.colIa * c.linIa));
  }
}

// Every arena as any match may get it: heroes appear on walkable ground, lanes lie on
// it, and the two base points are joined by the path grid.
TEST(Mapa, BasesRotasELigacaoEmTodasAsVariantes) {
  for (const char* id : {"vale", "ruina", "gelo", "ponte", "ponte_caos"}) {
    for (int chaves = 0; chaves < 8; ++chaves) {
      const ArenaPtr a = arenaDaPartida(id, chaves & 1, chaves & 2, chaves & 4, 20240611 + chaves);
      SCOPED_TRACE(a->chaveDesenho());
      Mapa m(a);
      for (const V2& b : a->bases) EXPECT_TRUE(m.cabe(b.x, b.y, 30)) << b.toString();
      for (const V2& n : a->nucleos) EXPECT_TRUE(m.andavel(n.x, n.y)) << n.toString();
      for (const auto& [nome, pts] : a->rotas)
        for (const V2& p : pts) EXPECT_TRUE(m.andavel(p.x, p.y)) << nome << " " << p.toString();
      for (const TorreDef& t : a->torres) EXPECT_TRUE(m.andavel(t.x, t.y));
      for (const AcampamentoDef& c : a->acampamentos) EXPECT_TRUE(m.andavel(c.x, c.y)) << c.id;
      const auto s = m.celulaIa(a->bases[0].x, a->bases[0].y);
      const auto g = m.celulaIa(a->bases[1].x, a->bases[1].y);
      ASSERT_TRUE(s && g);
      EXPECT_TRUE(m.buscarCelulas(*s, *g).has_value());
    }
  }
}

TEST(Mapa, AndavelNasBordas) {
  const Mapa cheio(arenaDe(1000, 600, {{0, 0, 1000, 600}}));
  const Mapa vale(arenaVale());
  struct Caso {
    const Mapa& m;
    double x, y;
    bool andavel;
  };
  const Caso casos[] = {
      {cheio, 0, 0, true},          {cheio, 999.999, 599.999, true},
      {cheio, 1000, 300, false},    {cheio, 500, 600, false},
      {cheio, -0.001, 300, false},  {cheio, 500, -1e-9, false},
      {cheio, kNaN, 300, false},    {cheio, 300, kNaN, false},
      {vale, 0, 2000, true},  // inside the base plaza that runs past the left edge
      {vale, 7199.999, 2000, true}, {vale, 7200, 2000, false},
      {vale, 3600, 0, false},       {vale, 3600, 3999.9, false},
      {vale, 3600, 2000, true},
  };
  for (const auto& c : casos) EXPECT_EQ(c.m.andavel(c.x, c.y), c.andavel) << c.x << "," << c.y;
}

// A 400 x 400 field with one 40-unit hole: walk cell (5, 5), x and y in [200, 240).
ArenaPtr campoComBuraco() {
  return arenaDe(400, 400,
                 {{0, 0, 400, 195}, {0, 245, 400, 155}, {0, 195, 195, 50}, {245, 195, 155, 50}});
}

TEST(Mapa, CabeTestaSoCentroEQuatroPontos) {
  const Mapa m(campoComBuraco());
  ASSERT_FALSE(m.andavel(220, 220));
  ASSERT_TRUE(m.andavel(199, 220));
  struct Caso {
    double x, y;
    bool cabe;
  };
  // Radius 50: the four points lie 30 away.
  const Caso casos[] = {
      {190, 220, false},  // +x point in the hole
      {250, 220, false},  // -x
      {220, 190, false},  // +y
      {220, 250, false},  // -y
      {220, 220, false},  // centre
      {100, 100, true},
      {190, 190, true},  // the rim crosses the hole, but none of the five points does
  };
  for (const auto& c : casos) EXPECT_EQ(m.cabe(c.x, c.y, 50), c.cabe) << c.x << "," << c.y;
}

TEST(Mapa, MoverTentaOsCandidatosPorOrdem) {
  const Mapa parede(arenaDe(400, 400, {{0, 0, 200, 400}}));  // walkable for x < 200
  const Mapa canto(arenaDe(400, 400, {{0, 0, 120, 120}}));   // walk cells (0..2, 0..2)
  struct Caso {
    const char* nome;
    const Mapa& m;
    double x, y, dx, dy, r;
    V2 esperado;
  };
  const Caso casos[] = {
      {"passo inteiro", parede, 100, 100, 30, 20, 10, {130, 120}},
      {"so x", parede, 150, 100, 20, 300, 10, {170, 100}},  // full step leaves the arena
      {"so y", parede, 150, 150, 100, 20, 10, {150, 170}},
      {"primeiro deslize",
       canto,
       100,
       100,
       40,
       0,
       0,
       {100 + 40 * 0.7071 * 0.6, 100 + 40 * 0.7071 * 0.6}},
      {"segundo deslize",
       canto,
       100,
       110,
       40,
       0,
       0,
       {100 + 40 * 0.7071 * 0.6, 110 + (0 - 40) * 0.7071 * 0.6}},
      // dx = 0 never tries "x alone", which would be the start point itself.
      {"dx zero",
       canto,
       100,
       100,
       0,
       40,
       0,
       {100 + (0 - 40) * 0.7071 * 0.6, 100 + 40 * 0.7071 * 0.6}},
      {"nada cabe", canto, 115, 115, 40, 0, 0, {115, 115}},
      {"passo nulo", canto, 100, 100, 0, 0, 0, {100, 100}},
      {"passo nulo fora", canto, 200, 200, 0, 0, 0, {200, 200}},
      {"sai da parede", parede, 210, 100, -20, 0, 0, {190, 100}},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    const V2 r = c.m.mover(c.x, c.y, c.dx, c.dy, c.r);
    EXPECT_DOUBLE_EQ(r.x, c.esperado.x);
    EXPECT_DOUBLE_EQ(r.y, c.esperado.y);
  }
}

TEST(Mapa, LinhaLivreEAteParede) {
  // A 40-unit wall: walk column 5, x in [200, 240).
  const Mapa m(arenaDe(400, 400, {{0, 0, 199, 400}, {241, 0, 159, 400}}));
  EXPECT_FALSE(m.linhaLivre(190, 100, 250, 100));
  EXPECT_TRUE(m.linhaLivre(205, 100, 235, 100));  // 30 apart: no point tested
  EXPECT_FALSE(m.linhaLivre(200, 100, 231, 100));
  EXPECT_TRUE(m.linhaLivre(220, 100, 220, 100));
  EXPECT_TRUE(m.linhaLivre(100, 50, 100, 350));

  EXPECT_EQ(m.ateParede(100, 100, 300, 100, 0), V2(180, 100));
  EXPECT_EQ(m.ateParede(100, 100, 300, 100, 0, true), V2(300, 100));
  EXPECT_EQ(m.ateParede(100, 100, 230, 100, 0, true),
            V2(100 + 130 * (5.0 / 7), 100));                      // last fitting step
  EXPECT_EQ(m.ateParede(100, 100, 100.5, 100, 0), V2(100, 100));  // under 1 unit
  EXPECT_EQ(m.ateParede(210, 100, 300, 100, 0), V2(210, 100));    // first step already blocked
}

TEST(Mapa, MaisProximoAndavelAte19Aneis) {
  // Nearest walkable ground at 760 (the last ring), then just past it.
  const Mapa perto(arenaDe(3000, 400, {{850, 0, 2150, 400}}));
  const V2 r = perto.maisProximoAndavel(100, 200, 0);
  EXPECT_DOUBLE_EQ(r.x, 860);
  EXPECT_NEAR(r.y, 200, 1e-9);
  const Mapa longe(arenaDe(3000, 400, {{870, 0, 2130, 400}}));
  EXPECT_EQ(longe.maisProximoAndavel(100, 200, 0), V2(100, 200));
  // Already fitting: itself.
  EXPECT_EQ(perto.maisProximoAndavel(1000, 200, 30), V2(1000, 200));
  // Angles grow from +x towards +y: straight down (i = 4) comes before straight left (i = 8).
  const Mapa dois(arenaDe(2000, 2000, {{1000, 1040, 40, 40}, {960, 1000, 40, 40}}));
  ASSERT_FALSE(dois.andavel(1000, 1000));
  const V2 p = dois.maisProximoAndavel(1000, 1000, 0);
  EXPECT_NEAR(p.x, 1000, 1e-9);
  EXPECT_DOUBLE_EQ(p.y, 1040);
}

TEST(Heap, EmpatesSeguemAsRegrasDeTroca) {
  struct Caso {
    std::vector<std::pair<int, double>> entradas;
    std::vector<int> ordem;
  };
  const Caso casos[] = {
      // After d leaves, b (moved from the end) stays at the root: equal priorities never swap.
      {{{1, 1}, {2, 1}, {3, 1}, {4, 0.5}}, {4, 2, 3, 1}},
      // The left child wins a tie with the right.
      {{{1, 0}, {2, 1}, {3, 1}, {4, 2}}, {1, 2, 3, 4}},
      // 6 and 8 share a priority, but 8 comes out first.
      {{{5, 3}, {6, 2}, {7, 1}, {8, 2}, {9, 1}}, {7, 9, 8, 6, 5}},
      {{{1, 0}}, {1}},
  };
  for (const auto& c : casos) {
    Heap h;
    for (const auto& [cel, pri] : c.entradas) h.push(cel, pri);
    std::vector<int> saida;
    while (!h.vazio()) saida.push_back(h.pop());
    EXPECT_EQ(saida, c.ordem);
  }
}

TEST(Caminho, LinhaLivreDaSoOAlvo) {
  Mapa m(arenaVale());
  EXPECT_EQ(m.caminho(470, 2000, 2000, 2000), (std::vector<V2>{{2000, 2000}}));
  EXPECT_EQ(m.tamanhoCache(), 0u);
}

TEST(Caminho, MesmaCelulaComLinhaBloqueada) {
  // The hole is walk cell (4, 4), the top-left quarter of path cell (2, 2), which stays
  // open: a radius-30 circle at its centre (200, 200) tests none of the hole.
  Mapa m(arenaDe(400, 400,
                 {{0, 0, 400, 165}, {0, 195, 400, 205}, {0, 165, 165, 30}, {195, 165, 205, 30}}));
  ASSERT_FALSE(m.andavel(180, 180));
  ASSERT_TRUE(m.abertaIa(2, 2));
  ASSERT_FALSE(m.linhaLivre(165, 230, 230, 165));
  ASSERT_EQ(m.celulaIa(165, 230), m.celulaIa(230, 165));
  EXPECT_EQ(m.caminho(165, 230, 230, 165), (std::vector<V2>{{230, 165}}));
  EXPECT_EQ(m.retiradasUltimaBusca(), 1);
  EXPECT_EQ(m.tamanhoCache(), 1u);  // the empty waypoint list
}

TEST(Caminho, AlvoIsoladoNaoEntraNaCacheENovaChamadaBuscaDeNovo) {
  // Small: the heap runs dry.
  Mapa pequeno(arenaDe(1000, 400, {{0, 0, 400, 400}, {600, 0, 400, 400}}));
  EXPECT_EQ(pequeno.caminho(100, 200, 900, 200), (std::vector<V2>{{900, 200}}));
  EXPECT_GT(pequeno.retiradasUltimaBusca(), 0);
  EXPECT_LT(pequeno.retiradasUltimaBusca(), 20000);
  EXPECT_EQ(pequeno.tamanhoCache(), 0u);

  // Large: 200 x 200 open cells on one side, the goal walled off: the 20,000-pop bound ends it.
  Mapa grande(arenaDe(16400, 16000, {{0, 0, 16000, 16000}, {16160, 0, 240, 16000}}));
  for (int vez = 0; vez < 2; ++vez) {
    EXPECT_EQ(grande.caminho(100, 100, 16300, 8000), (std::vector<V2>{{16300, 8000}}));
    EXPECT_EQ(grande.retiradasUltimaBusca(), 20000);
    EXPECT_EQ(grande.tamanhoCache(), 0u);
  }
  // No open cell within three cells of the goal: no search at all.
  Mapa longe(arenaDe(1200, 400, {{0, 0, 400, 400}}));
  EXPECT_FALSE(longe.celulaIa(1000, 200).has_value());
  EXPECT_EQ(longe.caminho(100, 200, 1000, 200), (std::vector<V2>{{1000, 200}}));
  EXPECT_EQ(longe.retiradasUltimaBusca(), 0);
}

// Two squares touching only at a corner: the diagonal step between them is never taken.
TEST(Caminho, SemCortarCantos) {
  const std::array<double, 4> a{0, 0, 160, 160}, b{160, 160, 160, 160};
  Mapa m(arenaDe(400, 400, {a, b}));
  ASSERT_TRUE(m.abertaIa(1, 1));
  ASSERT_TRUE(m.abertaIa(2, 2));
  ASSERT_FALSE(m.abertaIa(2, 1));
  ASSERT_FALSE(m.abertaIa(1, 2));
  EXPECT_EQ(m.caminho(20, 20, 300, 200), (std::vector<V2>{{300, 200}}));
  EXPECT_FALSE(m.buscarCelulas(0, 2 * m.colIa + 3).has_value());

  // Opening one side cell gives a way round through it.
  Mapa aberto(arenaDe(400, 400, {a, b, {160, 80, 80, 80}}));
  ASSERT_TRUE(aberto.abertaIa(2, 1));
  const auto cel = aberto.buscarCelulas(1 * aberto.colIa + 1, 2 * aberto.colIa + 2);
  ASSERT_TRUE(cel.has_value());
  EXPECT_EQ(*cel, (std::vector<int>{1 * aberto.colIa + 2, 2 * aberto.colIa + 2}));
}

// Two fields joined along the bottom; lines between them cross the gap.
ArenaPtr doisCampos() {
  return arenaDe(2000, 2000, {{0, 0, 900, 2000}, {1100, 0, 900, 2000}, {0, 1840, 2000, 160}});
}

TEST(Caminho, CacheGuardaOsPontosDoPrimeiroChamador) {
  Mapa m(doisCampos());
  const auto a = m.caminho(100, 100, 1450, 100);
  ASSERT_GE(a.size(), 3u);  // down, across the bottom, up
  EXPECT_EQ(a.back(), V2(1450, 100));
  EXPECT_EQ(a[a.size() - 2], m.centroIa(*m.celulaIa(1450, 100)));  // the goal cell's centre
  for (const V2& p : a) EXPECT_TRUE(m.andavel(p.x, p.y)) << p.toString();
  EXPECT_EQ(m.tamanhoCache(), 1u);
  const int retiradas = m.retiradasUltimaBusca();

  const auto b = m.caminho(130, 130, 1470, 130);  // same two cells, other points
  ASSERT_EQ(b.size(), a.size());
  for (std::size_t i = 0; i + 1 < a.size(); ++i) EXPECT_EQ(a[i], b[i]);
  EXPECT_EQ(b.back(), V2(1470, 130));
  EXPECT_EQ(m.tamanhoCache(), 1u);
  EXPECT_EQ(m.retiradasUltimaBusca(), retiradas);  // no new search

  auto c = m.caminho(100, 100, 1450, 100);
  c.front() = V2(0, 0);  // the caller owns its copy
  EXPECT_EQ(m.caminho(100, 100, 1450, 100), a);
}

TEST(Caminho, CacheEsvaziadaAoPassarDoLimite) {
  Mapa m(doisCampos());
  std::vector<std::pair<V2, V2>> pares;
  for (int ea = 0; ea <= 20 && pares.size() < 4002; ++ea)
    for (int ec = 0; ec <= 10 && pares.size() < 4002; ++ec)
      for (int da = 0; da <= 20 && pares.size() < 4002; ++da)
        for (int dc = 14; dc <= 24 && pares.size() < 4002; ++dc)
          pares.push_back({m.centroIa(ec + ea * m.colIa), m.centroIa(dc + da * m.colIa)});
  ASSERT_EQ(pares.size(), 4002u);
  for (std::size_t i = 0; i < 4001; ++i) {
    const auto& [p, q] = pares[i];
    const auto r = m.caminho(p.x, p.y, q.x, q.y);
    ASSERT_GT(r.size(), 1u) << i;
    ASSERT_EQ(m.tamanhoCache(), i + 1);
  }
  const auto& [p, q] = pares[4001];
  m.caminho(p.x, p.y, q.x, q.y);
  EXPECT_EQ(m.tamanhoCache(), 1u);
}

// Shortest path costs on the path grid by plain Dijkstra: the reference for the search.
std::vector<double> dijkstra(const Mapa& m, int inicio) {
  std::vector<double> d(m.gradeIa().size(), std::numeric_limits<double>::infinity());
  using Item = std::pair<double, int>;
  std::priority_queue<Item, std::vector<Item>, std::greater<>> fila;
  d[inicio] = 0;
  fila.push({0, inicio});
  while (!fila.empty()) {
    const auto [c, p] = fila.top();
    fila.pop();
    if (c > d[p]) continue;
    const int col = p % m.colIa, lin = p / m.colIa;
    for (int dr = -1; dr <= 1; ++dr)
      for (int dc = -1; dc <= 1; ++dc) {
        if ((dc == 0 && dr == 0) || !m.abertaIa(col + dc, lin + dr)) continue;
        const bool diag = dc && dr;
        if (diag && (!m.abertaIa(col + dc, lin) || !m.abertaIa(col, lin + dr))) continue;
        const int v = col + dc + (lin + dr) * m.colIa;
        const double n = c + (diag ? 1.4142 : 1.0);
        if (n < d[v]) {
          d[v] = n;
          fila.push({n, v});
        }
      }
  }
  return d;
}

TEST(Caminho, BuscaIgualADijkstraEmGradesAleatorias) {
  Sorteio s(20240611);
  int comparados = 0, semCaminho = 0;
  for (int grade = 0; grade < 150; ++grade) {
    const int cols = 4 + s.inteiro(14), lins = 4 + s.inteiro(14);
    const int buracos = s.inteiro(45);  // percent of closed cells
    std::vector<std::array<double, 4>> blocos;
    for (int i = 0; i < lins; ++i)
      for (int j = 0; j < cols; ++j)
        if (s.inteiro(100) >= buracos) blocos.push_back({j * 80.0, i * 80.0, 80, 80});
    Mapa m(arenaDe(cols * 80, lins * 80, blocos));
    ASSERT_EQ(m.gradeIa().size(),
              blocos.empty() ? static_cast<std::size_t>(cols * lins) : m.gradeIa().size());
    std::vector<int> abertas;
    for (int c = 0; c < cols * lins; ++c)
      if (m.gradeIa()[c]) abertas.push_back(c);
    ASSERT_EQ(abertas.size(), blocos.size());  // an open block is exactly an open cell
    if (abertas.empty()) continue;
    for (int q = 0; q < 10; ++q) {
      const int a = abertas[s.inteiro(static_cast<int>(abertas.size()))];
      const int b = abertas[s.inteiro(static_cast<int>(abertas.size()))];
      const auto ref = dijkstra(m, a);
      const auto cel = m.buscarCelulas(a, b);
      SCOPED_TRACE(testing::Message() << "grade " << grade << " de " << a << " a " << b);
      if (std::isinf(ref[b])) {
        EXPECT_FALSE(cel.has_value());
        ++semCaminho;
        continue;
      }
      ASSERT_TRUE(cel.has_value());
      // A valid walk: 8-neighbour steps over open cells without cutting corners.
      double custo = 0;
      int ant = a;
      for (int c : *cel) {
        const int dc = c % m.colIa - ant % m.colIa, dr = c / m.colIa - ant / m.colIa;
        ASSERT_TRUE(std::abs(dc) <= 1 && std::abs(dr) <= 1 && (dc || dr));
        ASSERT_TRUE(m.gradeIa()[c]);
        if (dc && dr) {
          ASSERT_TRUE(m.abertaIa(ant % m.colIa + dc, ant / m.colIa));
          ASSERT_TRUE(m.abertaIa(ant % m.colIa, ant / m.colIa + dr));
        }
        custo += dc && dr ? 1.4142 : 1.0;
        ant = c;
      }
      EXPECT_EQ(ant, b);
      EXPECT_NEAR(custo, ref[b], 1e-9);
      ++comparados;
    }
  }
  EXPECT_GT(comparados, 800);
  EXPECT_GT(semCaminho, 20);
}

TEST(Caminho, DesenhoDaGradeDoVale) {
  Mapa m(arenaVale());
  const int esc = 4;
  teste::Imagem img(m.colunas * esc, m.linhas * esc);
  for (int i = 0; i < m.linhas; ++i)
    for (int j = 0; j < m.colunas; ++j)
      img.retangulo(j * esc, i * esc, esc, esc, m.grade()[i * m.colunas + j] ? 0x6E8B5A : 0x1C2128);
  // Path-grid cells that are closed although their centre is walkable: narrow spots.
  for (int i = 0; i < m.linIa; ++i)
    for (int j = 0; j < m.colIa; ++j)
      if (!m.abertaIa(j, i) && m.andavel((j + 0.5) * 80, (i + 0.5) * 80))
        img.retangulo(j * 2 * esc + 3, i * 2 * esc + 3, 2, 2, 0xC8B070);
  const auto px = [&](const V2& p) {
    return std::pair{static_cast<int>(p.x / 10), static_cast<int>(p.y / 10)};
  };
  const std::pair<V2, V2> viagens[] = {
      {{170, 2000}, {7030, 2000}}, {{170, 2000}, {3600, 1250}}, {{1900, 1250}, {5300, 2750}},
      {{620, 1700}, {3600, 2750}}, {{2650, 3040}, {4550, 960}}, {{6730, 2000}, {1900, 2750}},
  };
  const std::uint32_t cores[] = {0xE04040, 0x40A0E0, 0xE0C040, 0xC060E0, 0x40E0A0, 0xF08030};
  int desenhados = 0;
  for (std::size_t k = 0; k < std::size(viagens); ++k) {
    const auto& [a, b] = viagens[k];
    const auto pts = m.caminho(a.x, a.y, b.x, b.y);
    EXPECT_EQ(pts.back(), b);
    desenhados += pts.size() > 1;
    V2 atual = a;
    for (const V2& p : pts) {
      const auto [x0, y0] = px(atual);
      const auto [x1, y1] = px(p);
      img.linha(x0, y0, x1, y1, cores[k], 2);
      img.retangulo(x1 - 2, y1 - 2, 5, 5, 0xFFFFFF);
      atual = p;
    }
  }
  EXPECT_GE(desenhados, 4);  // most of these trips need a search

  const char* dir = std::getenv("TARVIX_SAIDA_TESTES");
  const std::filesystem::path pasta = dir && *dir ? dir : std::filesystem::temp_directory_path();
  std::filesystem::create_directories(pasta);
  const auto arquivo = pasta / "mapa_vale_caminhos.png";
  ASSERT_TRUE(teste::gravarPng(img, arquivo.string()));
  std::ifstream f(arquivo, std::ios::binary);
  char assinatura[8] = {};
  f.read(assinatura, 8);
  EXPECT_EQ(std::string(assinatura + 1, 3), "PNG");
}

}  // namespace
}  // namespace sim
