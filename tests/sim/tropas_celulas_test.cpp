// Neighbour look-ups by cells against whole-list scans: on crowded random scenes a match and
// its copy that scans every list must stay equal bit for bit, tick after tick. Troop targets,
// troop separation, tower targets and sight all read the cells.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "tests/sim/partida_acesso.h"

namespace sim {
namespace {

struct Cena {
  const char* nome;
  unsigned semente;
  int tropas;
  double x0, y0, x1, y1;  // where the troops are dropped
  bool r200;              // the rules with shorter sight
  int ticks;
};

std::unique_ptr<Partida> cena(const Cena& c) {
  ConfigPartida cfg;
  cfg.arena = arenaVale();
  cfg.modo = "classica";
  cfg.seed = c.semente;
  cfg.regras_200 = c.r200;
  const auto& tabela = herois();
  for (int s = 0; s < 10; ++s) {
    JogadorCfg j;
    j.slot = s;
    j.time = s < 5 ? 0 : 1;
    j.heroi = tabela[static_cast<std::size_t>(s * 7) % tabela.size()].id;
    j.bot = true;
    j.dificuldade = 2;
    cfg.jogadores.push_back(j);
  }
  auto p = std::make_unique<Partida>(cfg);
  // Late enough for every wave kind and for towers that can be taken.
  est(*p).tempo = 600;
  est(*p).tick = 9000;
  std::mt19937 g(c.semente);
  std::uniform_real_distribution<double> xs(c.x0, c.x1), ys(c.y0, c.y1);
  std::uniform_int_distribution<int> tipo(0, 9);
  const std::vector<V2>& meio = cfg.arena->rotas[1].second;
  std::array<Tropa::Pontos, 2> pontos;
  for (int t = 0; t < 2; ++t) {
    auto v = std::make_shared<std::vector<double>>();
    for (std::size_t i = 1; i < meio.size(); ++i) {
      const V2& q = t == 0 ? meio[i] : meio[meio.size() - 1 - i];
      v->push_back(q.x);
      v->push_back(q.y);
    }
    pontos[static_cast<std::size_t>(t)] = std::move(v);
  }
  for (int k = 0; k < c.tropas; ++k) {
    const int time = k % 2;
    const int r = tipo(g);
    const int t = r < 6 ? tipo_unidade::tropaCorpo
                  : r < 8 ? tipo_unidade::tropaDistancia
                  : r < 9 ? tipo_unidade::tropaCerco
                          : tipo_unidade::superTropa;
    // Every tenth on the point of the one before: separation from a unit on the same spot.
    const V2 q = k % 10 == 9 ? V2(est(*p).unidades.back()->x, est(*p).unidades.back()->y)
                             : V2(xs(g), ys(g));
    passos(*p).criarTropa_(t, time, "meio", pontos[static_cast<std::size_t>(time)], q.x, q.y);
  }
  for (Heroi* h : est(*p).herois) {
    h->x = xs(g);
    h->y = ys(g);
  }
  return p;
}

TEST(TropasCelulas, IgualAVarrerAsListasInteiras) {
  const Cena cenas[] = {
      {"lane fight", 11, 240, 2200, 1500, 5000, 2500, false, 150},
      {"one heap", 12, 300, 3450, 1850, 3750, 2150, false, 90},
      {"whole arena and beyond", 13, 260, -200, -200, 7400, 4200, false, 120},
      {"shorter sight", 14, 240, 2200, 1500, 5000, 2500, true, 150},
      {"top lane and its bushes", 15, 200, 2000, 300, 5200, 1300, true, 150},
  };
  for (const Cena& c : cenas) {
    SCOPED_TRACE(c.nome);
    auto celulas = cena(c);
    auto listas = AcessoTestePartida::semCelulas(*celulas);
    ASSERT_EQ(celulas->hashEstado(), listas->hashEstado());
    int comAlvo = 0;
    for (int t = 0; t < c.ticks; ++t) {
      celulas->passo();
      listas->passo();
      ASSERT_EQ(celulas->hashEstado(), listas->hashEstado()) << "tick " << t;
      for (const Unidade* u : est(*celulas).unidades)
        if (u->ehTropa() && u->vivo && u->alvo) ++comAlvo;
    }
    // The troops found targets: the look-ups had something to find.
    EXPECT_GT(comAlvo, c.ticks);
  }
}

// The cells hand their points out in no set order. Two targets at the same distance, the later
// of the list in the cell met first: the earlier of the list is taken, as a scan of the whole
// list takes it. For a troop's target and for a tower's.
TEST(TropasCelulas, EmpateVaiAoPrimeiroDaLista) {
  const Cena vazia{"", 21, 0, 6400, 3500, 6900, 3900, false, 0};
  auto p = cena(vazia);
  // More of the other side than a short list, far from the ties.
  for (int k = 0; k < 20; ++k) passos(*p).criarTropa_(tipo_unidade::tropaCorpo, 1, "meio", nullptr, 300 + 60 * k, 3900);
  for (int k = 0; k < 20; ++k) passos(*p).criarTropa_(tipo_unidade::tropaCorpo, 0, "meio", nullptr, 300 + 60 * k, 100);
  // Cells are 700 wide: x = 2800 is an edge.
  Tropa* const quem = passos(*p).criarTropa_(tipo_unidade::tropaCorpo, 0, "meio", nullptr, 2800, 2000);
  Tropa* const primeira = passos(*p).criarTropa_(tipo_unidade::tropaCorpo, 1, "meio", nullptr, 2900, 2000);
  passos(*p).criarTropa_(tipo_unidade::tropaCorpo, 1, "meio", nullptr, 2700, 2000);
  // A tower of side 1 and, on either side of the cell edge nearest it, two troops of side 0.
  Torre* const torre = est(*p).torres[0]->time == 1 ? est(*p).torres[0] : est(*p).torres.back();
  ASSERT_EQ(torre->time, 1);
  const double borda = std::round(torre->x / 700) * 700;
  const double d = std::abs(borda - torre->x) + 50;
  Tropa* const primeiraDaTorre =
      passos(*p).criarTropa_(tipo_unidade::tropaCorpo, 0, "meio", nullptr, torre->x + d, torre->y);
  passos(*p).criarTropa_(tipo_unidade::tropaCorpo, 0, "meio", nullptr, torre->x - d, torre->y);
  torre->alvo = nullptr;
  auto listas = AcessoTestePartida::semCelulas(*p);
  // The first tick makes them seen.
  for (int t = 0; t < 2; ++t) {
    p->passo();
    listas->passo();
    ASSERT_EQ(p->hashEstado(), listas->hashEstado()) << "tick " << t;
  }
  EXPECT_EQ(quem->alvo, primeira);
  EXPECT_EQ(torre->alvo, primeiraDaTorre);
}

}  // namespace
}  // namespace sim
