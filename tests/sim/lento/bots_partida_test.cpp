// Whole matches played by bots alone: every one ends by its own rules, no bot stands idle
// for long, and the same seed gives the same match.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "sim/src/partida.h"
#include "tests/sim/partida_acesso.h"

namespace sim {
namespace {

struct Caso {
  const char* arena;
  const char* modo;
  int porTime;
};

struct Resultado {
  std::uint64_t hash = 0;
  int ticks = 0;
  std::optional<int> vencedor;
  std::string motivo;
  double maiorOcio = 0;  // match seconds
};

ConfigPartida config(const Caso& c, std::int64_t semente, bool flags) {
  ConfigPartida cfg;
  cfg.arena = arenaPorId(c.arena);
  cfg.modo = c.modo;
  cfg.seed = semente;
  cfg.arvore_itens = cfg.regras_191 = cfg.regras_200 = cfg.regras_205 = cfg.taticas = flags;
  // Heroes drawn per seed by the test's own generator, apart from the match's.
  Sorteio s(semente * 7919 + 11);
  const auto& tabela = herois();
  for (int i = 0; i < 2 * c.porTime; ++i) {
    JogadorCfg j;
    j.slot = i;
    j.time = i < c.porTime ? 0 : 1;
    j.heroi = tabela[std::size_t(s.inteiro(int(tabela.size())))].id;
    j.nome = "IA " + std::to_string(i + 1);
    j.bot = true;
    j.dificuldade = 1 + (i % c.porTime) % 3;  // the same mix of difficulties on both sides
    cfg.jogadores.push_back(j);
  }
  return cfg;
}

// A bot is busy when it moved 10 units, swung or cast since its last busy moment, or
// stands on its shrine in capture.
Resultado jogar(const Caso& c, std::int64_t semente, bool flags) {
  Partida p(config(c, semente, flags));
  const int limite = int(p.tempoMax() * 15) + 15 * 60;
  struct Marca {
    double x = 0, y = 0, desde = 0, golpe = -9, lanc = -9;
  };
  std::map<int, Marca> marcas;
  Resultado r;
  auto ocupado = [&](const Heroi& h, Marca& m) {
    if (distancia(h.x, h.y, m.x, m.y) >= 10 || h.golpeEm != m.golpe ||
        h.ultimoLancamentoEm != m.lanc)
      return true;
    if (est(p).modo == "captura")
      for (const Santuario& s : est(p).captura.santuarios)
        if (distancia(h.x, h.y, s.pos.x, s.pos.y) <= Captura::raio) return true;
    return false;
  };
  while (!est(p).vencedor && est(p).tick < limite) {
    p.passo();
    for (const Heroi* h : est(p).herois) {
      Marca& m = marcas[h->id];
      if (!h->vivo || ocupado(*h, m)) {
        m = Marca{h->x, h->y, est(p).tempo, h->golpeEm, h->ultimoLancamentoEm};
        continue;
      }
      r.maiorOcio = std::max(r.maiorOcio, est(p).tempo - m.desde);
    }
  }
  r.hash = p.hashEstado();
  r.ticks = est(p).tick;
  r.vencedor = est(p).vencedor;
  r.motivo = est(p).motivoFim;
  return r;
}

TEST(BotsPartida, DezBotsJogamAteOFim) {
  const Caso casos[] = {{"vale", "classica", 5},         {"ruina", "classica", 5},
                        {"gelo", "classica", 3},         {"ponte", "classica", 3},
                        {"ponte_caos", "ponte_caos", 5}, {"gelo", "captura", 3}};
  for (const Caso& c : casos)
    for (const bool flags : {false, true})
      for (const std::int64_t semente : {1, 2, 3}) {
        SCOPED_TRACE(std::string(c.arena) + " " + c.modo + (flags ? " flags " : " ") +
                     std::to_string(semente));
        const Resultado a = jogar(c, semente, flags);
        std::printf("%s %s flags=%d seed=%lld: ticks %d winner %d by %s, idle %.1f s\n", c.arena,
                    c.modo, int(flags), (long long)semente, a.ticks, a.vencedor.value_or(-1),
                    a.motivo.c_str(), a.maiorOcio);
        EXPECT_TRUE(a.vencedor.has_value());
        EXPECT_FALSE(a.motivo.empty());
        EXPECT_LE(a.maiorOcio, 60.0);
        const Resultado b = jogar(c, semente, flags);
        EXPECT_EQ(a.hash, b.hash);
        EXPECT_EQ(a.ticks, b.ticks);
      }
}

}  // namespace
}  // namespace sim
