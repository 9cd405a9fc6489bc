// Balance of the hero table as bots play it: ten-bot matches on vale with the five rule
// flags, rosters rotated so that every hero plays in mixed company on both sides, all
// ten bots of a match at one difficulty. Each roster is played twice with the same seed,
// the teams swapped, so that neither side's edge counts for a hero.
//
// A small sample runs in CI: one mirrored pair on a fixed seed, which checks that matches end
// and sides alternate; two matches say nothing about a win rate, so no band is checked there.
// The whole table:
//   TARVIX_BALANCO=250 TARVIX_BALANCO_SEMENTE=1 build/tests/sim/testes_sim_lento --gtest_filter='Balanco*'
// where the first number is how many rounds to play (each round gives every hero two matches,
// one on each side) and the second picks the rosters and match seeds (default: from the clock,
// printed, so that each run samples fresh matches). The whole run checks every win rate against
// 35..65 %, widened by three standard errors of its own sample.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <numeric>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "sim/src/partida.h"
#include "sim/src/placar.h"
#include "tests/sim/partida_acesso.h"

namespace sim {
namespace {

struct Linha {
  int partidas = 0, vitorias = 0, abates = 0, mortes = 0, assistencias = 0;
  int time0 = 0;  // matches on team 0
  double notas = 0;
};

struct Partida10 {
  std::vector<int> herois;  // table positions, slots 0..9; slots 0..4 are team 0
  std::int64_t semente = 0;
  int dificuldade = 2;
};

// Round r: the table shuffled by a generator of its own, cut into matches of ten; each
// match is followed by its mirror (same heroes and seed, the teams swapped). `semente`
// picks the shuffles and the match seeds.
std::vector<Partida10> rodizio(int rodadas, std::int64_t semente) {
  const int n = int(herois().size());
  std::vector<Partida10> r;
  for (int q = 0; q < rodadas; ++q) {
    std::vector<int> ordem(std::size_t(n), 0);
    std::iota(ordem.begin(), ordem.end(), 0);
    Sorteio s(semente * 1000003 + std::int64_t(q) * 7919 + 17);
    for (int i = n - 1; i > 0; --i)
      std::swap(ordem[std::size_t(i)], ordem[std::size_t(s.inteiro(i + 1))]);
    for (int j = 0; j + 10 <= n; j += 10) {
      Partida10 a;
      a.herois.assign(ordem.begin() + j, ordem.begin() + j + 10);
      a.semente = semente * 100000 + 1000 + q * 10 + j / 10;
      a.dificuldade = 1 + q % 3;
      Partida10 b = a;
      std::rotate(b.herois.begin(), b.herois.begin() + 5, b.herois.end());
      r.push_back(a);
      r.push_back(b);
    }
  }
  return r;
}

struct Fim {
  std::optional<int> vencedor;
  std::string motivo;
  int ticks = 0;
  std::vector<Linha> linhas;  // by slot
};

Fim jogar(const Partida10& m) {
  ConfigPartida cfg;
  cfg.arena = arenaVale();
  cfg.modo = "classica";
  cfg.seed = m.semente;
  cfg.arvore_itens = cfg.regras_191 = cfg.regras_200 = cfg.regras_205 = cfg.taticas = true;
  for (int i = 0; i < 10; ++i) {
    JogadorCfg j;
    j.slot = i;
    j.time = i < 5 ? 0 : 1;
    j.heroi = herois()[std::size_t(m.herois[std::size_t(i)])].id;
    j.nome = "IA " + std::to_string(i + 1);
    j.bot = true;
    j.dificuldade = m.dificuldade;
    cfg.jogadores.push_back(j);
  }
  Partida p(cfg);
  const int limite = int(p.tempoMax() * 15) + 15 * 60;
  while (!est(p).vencedor && est(p).tick < limite) p.passo();
  Fim f{est(p).vencedor, est(p).motivoFim, est(p).tick, {}};
  for (const Heroi* h : est(p).herois) {
    Linha l;
    l.partidas = 1;
    l.vitorias = est(p).vencedor == h->time ? 1 : 0;
    l.abates = h->abates, l.mortes = h->mortes, l.assistencias = h->assistencias;
    l.time0 = h->time == 0 ? 1 : 0;
    l.notas = nota(p, *h);
    f.linhas.push_back(l);
  }
  return f;
}

// Plays the matches on up to three threads; each match is a function of its own
// arguments, so the order of play changes nothing.
std::vector<Fim> jogarTodas(const std::vector<Partida10>& ms) {
  herois();  // built once before the threads start
  arenaVale();
  std::vector<Fim> fins(ms.size());
  std::atomic<std::size_t> proxima{0};
  auto trabalho = [&] {
    for (std::size_t i; (i = proxima++) < ms.size();) fins[i] = jogar(ms[i]);
  };
  std::vector<std::thread> ts;
  for (int t = 0; t < 3; ++t) ts.emplace_back(trabalho);
  for (std::thread& t : ts) t.join();
  return fins;
}

std::vector<Linha> somar(const std::vector<Partida10>& ms, const std::vector<Fim>& fins) {
  std::vector<Linha> t(herois().size());
  for (std::size_t i = 0; i < ms.size(); ++i)
    for (std::size_t s = 0; s < 10; ++s) {
      Linha& a = t[std::size_t(ms[i].herois[s])];
      const Linha& b = fins[i].linhas[s];
      a.partidas += b.partidas, a.vitorias += b.vitorias, a.abates += b.abates;
      a.mortes += b.mortes, a.assistencias += b.assistencias, a.time0 += b.time0;
      a.notas += b.notas;
    }
  return t;
}

void imprimir(const std::vector<Linha>& t, const std::vector<Fim>& fins) {
  std::printf("%-12s %8s %8s %6s %6s\n", "hero", "matches", "win %", "KDA", "nota");
  for (std::size_t i = 0; i < t.size(); ++i) {
    const Linha& l = t[i];
    if (l.partidas == 0) continue;
    std::printf("%-12s %8d %8.1f %6.2f %6.2f\n", herois()[i].id.c_str(), l.partidas,
                100.0 * l.vitorias / l.partidas,
                double(l.abates + l.assistencias) / std::max(1, l.mortes), l.notas / l.partidas);
  }
  int nucleo = 0, tempo = 0, time0 = 0;
  for (const Fim& f : fins) {
    nucleo += f.motivo == "nucleo";
    tempo += f.motivo == "tempo";
    time0 += f.vencedor == 0;
  }
  std::printf("%zu matches: %d by core, %d by time; team 0 won %d\n", fins.size(), nucleo, tempo,
              time0);
}

TEST(Balanco, RodizioEspelhado) {
  const char* env = std::getenv("TARVIX_BALANCO");
  const int rodadas = env ? std::max(1, std::atoi(env)) : 0;
  // CI: one mirrored pair on seed 0. The full run: every hero twice a round, once on each side.
  std::int64_t semente = 0;
  if (rodadas) {
    const char* s = std::getenv("TARVIX_BALANCO_SEMENTE");
    semente = s && *s ? std::atoll(s)
                      : std::chrono::duration_cast<std::chrono::seconds>(
                            std::chrono::system_clock::now().time_since_epoch())
                                .count() %
                            1000000;
    std::printf("seed %lld, %d rounds\n", static_cast<long long>(semente), rodadas);
  }
  std::vector<Partida10> ms = rodizio(std::max(rodadas, 1), semente);
  if (!rodadas) ms.resize(2);
  const std::vector<Fim> fins = jogarTodas(ms);
  for (const Fim& f : fins) {
    EXPECT_TRUE(f.vencedor.has_value());
    EXPECT_FALSE(f.motivo.empty());
  }
  const std::vector<Linha> t = somar(ms, fins);
  imprimir(t, fins);
  for (std::size_t i = 0; i < t.size(); ++i) {
    const Linha& l = t[i];
    SCOPED_TRACE(herois()[i].id);
    // Every hero of a round plays as often on each side.
    EXPECT_EQ(2 * l.time0, l.partidas);
    if (rodadas) {
      EXPECT_EQ(l.partidas, 2 * rodadas);
      const double taxa = 100.0 * l.vitorias / l.partidas;
      const double folga = 3 * 50.0 / std::sqrt(double(l.partidas));  // three standard errors
      EXPECT_GE(taxa, 35.0 - folga);
      EXPECT_LE(taxa, 65.0 + folga);
    }
  }
}

}  // namespace
}  // namespace sim
