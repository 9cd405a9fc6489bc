// Neighbour look-ups by cells against whole-list scans: on crowded random scenes a match and
// its copy that scans every list must stay equal bit for bit, tick after tick. Troop targets,
// troop separation, tower targets and sight all read the cells.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <utility>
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

std::unique_ptr<Partida> cena(const Cena& c, ArenaPtr arena = arenaVale()) {
  ConfigPartida cfg;
  cfg.arena = std::move(arena);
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

// A troop hidden in a bush is seen only from its own bush or from within 260 of it, so fewer
// cells are walked for it. Dropped at random inside every bush of the arena, with troops of the
// other side in and around the bush (and in bushes far away): sight with the cells is sight with
// the whole lists, and some are seen from their bush alone.
TEST(TropasCelulas, EscondidoNoArbustoVistoComoPelasListas) {
  const Cena vazia{"", 31, 0, 0, 0, 1, 1, false, 0};
  std::mt19937 g(31);
  std::uniform_real_distribution<double> unidade(0, 1), volta(0, 6.283185307179586);
  int escondidos = 0, soDoArbusto = 0, vistos = 0;
  for (const Arbusto& a : arenaVale()->arbustos) {
    for (int rodada = 0; rodada < 2; ++rodada) {
      auto p = cena(vazia);
      // The first round: on the bush's rim, one troop on the far rim and the others off 300.
      const bool borda = rodada == 0;
      const double ra = a.raio * (borda ? 0.95 : 0.9 * std::sqrt(unidade(g))), aa = volta(g);
      Tropa* const alvo = passos(*p).criarTropa_(tipo_unidade::tropaCorpo, 1, "meio", nullptr, a.x + ra * std::cos(aa),
                                                   a.y + ra * std::sin(aa));
      double maisPerto = 1e9;
      for (int k = 0; k < 8; ++k) {
        const double r = borda ? 300 + 350 * unidade(g) : 450 * std::sqrt(unidade(g)), ang = volta(g);
        const V2 q = borda && k == 0 ? V2(a.x - ra * std::cos(aa), a.y - ra * std::sin(aa))
                                     : V2(alvo->x + r * std::cos(ang), alvo->y + r * std::sin(ang));
        const Tropa* o = passos(*p).criarTropa_(tipo_unidade::tropaCorpo, 0, "meio", nullptr, q.x, q.y);
        maisPerto = std::min(maisPerto, std::hypot(o->x - alvo->x, o->y - alvo->y));
      }
      // In the second round, enough of them in bushes out of its sight that the side's
      // observers in bushes are many.
      for (const Arbusto& outro : arenaVale()->arbustos)
        if (!borda && std::hypot(outro.x - alvo->x, outro.y - alvo->y) > 1000)
          for (int k = 0; k < 2; ++k)
            passos(*p).criarTropa_(tipo_unidade::tropaCorpo, 0, "meio", nullptr, outro.x + 30 * k, outro.y);
      auto listas = AcessoTestePartida::semCelulas(*p);
      passos(*p).visao_();
      passos(*listas).visao_();
      ASSERT_EQ(p->hashEstado(), listas->hashEstado()) << "bush at " << a.x << ", " << a.y;
      if (alvo->arbusto < 0) continue;
      ++escondidos;
      vistos += alvo->visivel[0];
      soDoArbusto += alvo->visivel[0] && maisPerto > 270;
    }
  }
  EXPECT_GT(escondidos, 30);
  EXPECT_GT(vistos, 0);
  EXPECT_LT(vistos, escondidos);
  EXPECT_GT(soDoArbusto, 0);

  // One bush, moved step by step across a whole cell of any size the sight grid may take, a
  // troop on its rim seen only by one on the far rim, 285 away: for a step in every 23 a cell
  // edge falls between the two, out of the close square. Far away, a few or many bushes each
  // with a troop of the other side in it.
  for (double x = 2000; x < 3200; x += 10) {
    const int longe = static_cast<int>(x) % 20 == 0 ? 2 : 20;
    ArenaDef def = *arenaVale();
    def.arbustos = {{x, 2700, 150}};
    for (int k = 0; k < longe; ++k) def.arbustos.push_back({400.0 + 250 * k, 400, 100});
    ConfigPartida cfg;
    cfg.arena = std::make_shared<const ArenaDef>(def);
    cfg.modo = "classica";
    auto p = std::make_unique<Partida>(cfg);
    Tropa* const alvo = passos(*p).criarTropa_(tipo_unidade::tropaCorpo, 1, "meio", nullptr, x - 142.5, 2700);
    passos(*p).criarTropa_(tipo_unidade::tropaCorpo, 0, "meio", nullptr, x + 142.5, 2700);
    for (int k = 0; k < longe; ++k) passos(*p).criarTropa_(tipo_unidade::tropaCorpo, 0, "meio", nullptr, 400.0 + 250 * k, 400);
    passos(*p).visao_();
    ASSERT_EQ(alvo->arbusto, 0);
    ASSERT_TRUE(alvo->visivel[0]) << "bush at " << x;
  }
}

// Within a walk, whether a tower may be taken is asked again once a structure falls. A troop
// near a lane's second tower finds it shielded by the first; the next troop fells the first,
// and the troop after it, near the second too, takes the second as the whole-list scan does.
TEST(TropasCelulas, TorreQueCaiAbreAProximaNaMesmaCaminhada) {
  const Cena vazia{"", 41, 0, 6400, 3500, 6900, 3900, false, 0};
  auto p = cena(vazia);
  Torre* primeira = nullptr;
  Torre* segunda = nullptr;
  for (Torre* t : est(*p).torres)
    if (t->time == 1 && t->tipo == tipo_unidade::torre && t->rota == "meio") {
      if (t->nivel == 0) primeira = t;
      if (t->nivel == 1) segunda = t;
    }
  ASSERT_TRUE(primeira && segunda);
  // Beside the second tower, on the side away from the first.
  const V2 ida = V2(segunda->x - primeira->x, segunda->y - primeira->y).unit();
  const V2 perto(segunda->x + ida.x * 300, segunda->y + ida.y * 300);
  // More of each side than a short list, far from all of it.
  for (int k = 0; k < 20; ++k) passos(*p).criarTropa_(tipo_unidade::tropaCorpo, 1, "meio", nullptr, 300 + 60 * k, 3900);
  for (int k = 0; k < 20; ++k) passos(*p).criarTropa_(tipo_unidade::tropaCorpo, 0, "meio", nullptr, 300 + 60 * k, 100);
  Tropa* const antes = passos(*p).criarTropa_(tipo_unidade::tropaCorpo, 0, "meio", nullptr, perto.x, perto.y);
  Tropa* const quemDerruba = passos(*p).criarTropa_(tipo_unidade::tropaCorpo, 0, "meio", nullptr,
                                                    primeira->x - ida.x * (primeira->raio + 30),
                                                    primeira->y - ida.y * (primeira->raio + 30));
  Tropa* const depois = passos(*p).criarTropa_(tipo_unidade::tropaCorpo, 0, "meio", nullptr, perto.x + 40, perto.y);
  quemDerruba->alvo = primeira;
  primeira->vida = 1;
  auto listas = AcessoTestePartida::semCelulas(*p);
  p->passo();
  listas->passo();
  ASSERT_EQ(p->hashEstado(), listas->hashEstado());
  EXPECT_FALSE(primeira->vivo);
  EXPECT_EQ(antes->alvo, nullptr);
  EXPECT_EQ(depois->alvo, segunda);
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
