// Construction of a match: unit ids, structures, heroes and the seed-driven sentinel
// order.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "sim/src/partida.h"
#include "tests/sim/partida_acesso.h"

namespace sim {
namespace {

// Fields not set here keep the `JogadorCfg` defaults, so a test that needs a bot, a lane or a
// chosen talent sets them on the returned value.
JogadorCfg jogador(int slot, int time, std::string heroi = "aegis") {
  JogadorCfg j;
  j.slot = slot;
  j.time = time;
  j.nome = "J" + std::to_string(slot);
  j.heroi = std::move(heroi);
  return j;
}

// The seed is fixed at 7 so that each match built here starts from the same draw; the sentinel
// test overwrites it. The roster is handed over in the order given, which the id and slot checks
// rely on.
ConfigPartida config(ArenaPtr arena, std::vector<JogadorCfg> jogadores,
                     std::string modo = "classica") {
  ConfigPartida c;
  c.arena = std::move(arena);
  c.jogadores = std::move(jogadores);
  c.modo = std::move(modo);
  c.seed = 7;
  return c;
}

// Ids come back in the list's own order, unsorted, so comparing the result with `faixa` checks the
// order of the units as well as their numbers. The list must hold pointers.
std::vector<int> idsDe(const auto& lista) {
  std::vector<int> r;
  for (const auto* u : lista) r.push_back(u->id);
  return r;
}

// Both ends are included: `faixa(4, 6)` is 4, 5, 6. It is empty when `ate` is below `de`.
std::vector<int> faixa(int de, int ate) {
  std::vector<int> r;
  for (int i = de; i <= ate; ++i) r.push_back(i);
  return r;
}

// Ids start at 1 and run without gaps through towers, cores and heroes. If the arena had 18
// towers, they would take 1 to 18, the cores 19 and 20, the three heroes 21 to 23, and `proximoId`
// would be 24. Slots play no part: slot 3 comes first in the roster and so gets the lowest hero
// id.
TEST(Construcao, IdsDeTorresNucleosEHerois) {
  ConfigPartida c = config(arenaVale(), {jogador(3, 1), jogador(0, 0), jogador(5, 1)});
  Partida p(std::move(c));
  const int T = static_cast<int>(arenaVale()->torres.size());
  EXPECT_EQ(idsDe(est(p).torres), faixa(1, T));
  EXPECT_EQ(idsDe(est(p).nucleos), faixa(T + 1, T + 2));
  EXPECT_TRUE(est(p).inibidores.empty());
  EXPECT_EQ(idsDe(est(p).herois), faixa(T + 3, T + 5));
  EXPECT_EQ(est(p).herois[0]->slot, 3);  // roster order
  EXPECT_EQ(idsDe(est(p).unidades), faixa(1, T + 5));
  EXPECT_EQ(est(p).proximoId, T + 6);
  EXPECT_EQ(p.unidadePorId(T + 4), est(p).herois[1]);
  // T + 6 is the id the next unit will get, so no unit answers to it yet.
  EXPECT_EQ(p.unidadePorId(T + 6), nullptr);
  EXPECT_EQ(p.heroiDoSlot(5), est(p).herois[2]);
  EXPECT_EQ(p.heroiDoSlot(1), nullptr);
}

// With `regras_205` the inhibitors take their ids between towers and cores. Three lanes and two
// teams make six, which pushes the cores to T + 7 and the first hero to T + 9 instead of T + 3.
TEST(Construcao, InibidoresEntreTorresENucleos) {
  ConfigPartida c = config(arenaVale(), {jogador(0, 0)});
  c.regras_205 = true;
  Partida p(std::move(c));
  const ArenaDef& a = *arenaVale();
  const int T = static_cast<int>(a.torres.size());
  ASSERT_EQ(est(p).inibidores.size(), 2 * a.rotas.size());
  EXPECT_EQ(idsDe(est(p).inibidores), faixa(T + 1, T + 6));
  EXPECT_EQ(idsDe(est(p).nucleos), faixa(T + 7, T + 8));
  EXPECT_EQ(est(p).herois[0]->id, T + 9);
  // The list holds team 0's lanes first, then team 1's, both in the arena's lane order: index 4 is
  // team 1, lane 4 % 3 = 1.
  for (std::size_t i = 0; i < est(p).inibidores.size(); ++i) {
    const Torre& inib = *est(p).inibidores[i];
    SCOPED_TRACE(i);
    EXPECT_EQ(inib.time, i < 3 ? 0 : 1);
    EXPECT_EQ(inib.rota, a.rotas[i % 3].first);
    EXPECT_EQ(inib.tipo, tipo_unidade::inibidor);
    EXPECT_EQ(inib.raio, 58);
    EXPECT_EQ(inib.nivel, 3);
    EXPECT_EQ(inib.vidaMax, 850);
    EXPECT_EQ(inib.ataque, 0);
    // 45% of the way from the lane's innermost tower to the core.
    const Torre* interna = nullptr;
    for (const Torre* t : est(p).torres)
      if (t->time == inib.time && t->rota == inib.rota && t->nivel == 2) interna = t;
    ASSERT_NE(interna, nullptr);
    const V2 nucleo = a.nucleos[static_cast<std::size_t>(inib.time)];
    // With a tower at x = 1000 and a core at x = 600, the inhibitor would stand at 1000 - 400 *
    // 0.45 = 820.
    EXPECT_DOUBLE_EQ(inib.x, interna->x + (nucleo.x - interna->x) * 0.45);
    EXPECT_DOUBLE_EQ(inib.y, interna->y + (nucleo.y - interna->y) * 0.45);
  }
}

// This mode builds no structures, yet the heroes start at T + 3: the ids of the towers and both
// cores are still used up. The six inhibitor ids are not, even with `regras_205` on, or the first
// hero would be T + 9.
TEST(Construcao, ModoCapturaGastaIdsSemCriarEstruturas) {
  ConfigPartida c = config(arenaGelo(), {jogador(0, 0), jogador(1, 1)}, "captura");
  c.regras_205 = true;
  c.balanceamento = Balanceamento::deJson(Json{{"captura_ouro_inicial", 2000}});
  Partida p(std::move(c));
  const int T = static_cast<int>(arenaGelo()->torres.size());
  EXPECT_TRUE(est(p).torres.empty());
  EXPECT_TRUE(est(p).nucleos.empty());
  EXPECT_TRUE(est(p).inibidores.empty());
  EXPECT_EQ(idsDe(est(p).unidades), (std::vector<int>{T + 3, T + 4}));
  EXPECT_EQ(est(p).herois[0]->ouro, 2000);
  EXPECT_EQ(est(p).herois[0]->nivel, 3);
}

// Each row switches rule flags and mode, while the balance settings stay the same for all.
// `evento_vida` is 1.2 throughout but raises life only in "evento", and there only for cores (5000
// * 1.2 * 0.38 = 2280) and inhibitors (1020), not towers (812). "ponte_caos" keeps full tower and
// core life despite both later rule sets, though its ranges still shrink to 600 and 590. An
// `inibidor` of 0 means there is none to check.
TEST(Construcao, VidaEAlcanceDasEstruturasPorRegras) {
  struct Caso {
    const char* nome;
    std::string modo;
    bool r191, r200, r205;
    double torre0, nucleo, alcanceTorre, alcanceNucleo, inibidor;
  };
  const Caso casos[] = {
      {"sem regras", "classica", false, false, false, 2900, 5000, 720, 680, 0},
      {"1.9.1", "classica", true, false, false, 2900, 5000, 630, 610, 0},
      {"2.0.0", "classica", true, true, false, 2900 * 0.42, 5000 * 0.48, 600, 590, 0},
      {"2.0.5", "classica", true, true, true, 2900 * 0.28, 5000 * 0.38, 600, 590, 850},
      {"evento", "evento", false, false, true, 2900 * 0.28, 5000 * 1.2 * 0.38, 720, 680, 850 * 1.2},
      {"ponte_caos", "ponte_caos", false, true, true, 2900, 5000, 600, 590, 850},
  };
  for (const Caso& k : casos) {
    SCOPED_TRACE(k.nome);
    ConfigPartida c = config(arenaVale(), {}, k.modo);
    c.regras_191 = k.r191;
    c.regras_200 = k.r200;
    c.regras_205 = k.r205;
    c.balanceamento = Balanceamento::deJson(Json{{"evento_vida", 1.2}, {"dano_torre", 1.5}});
    Partida p(std::move(c));
    // The loop has no break, so the last level 0 tower in the list is the one examined.
    const Torre* t0 = nullptr;
    for (const Torre* t : est(p).torres)
      if (t->nivel == 0) t0 = t;
    ASSERT_NE(t0, nullptr);
    EXPECT_DOUBLE_EQ(t0->vidaMax, k.torre0);
    EXPECT_EQ(t0->vida, t0->vidaMax);
    EXPECT_DOUBLE_EQ(est(p).nucleos[0]->vidaMax, k.nucleo);
    EXPECT_EQ(t0->alcance, k.alcanceTorre);
    EXPECT_EQ(est(p).nucleos[1]->alcance, k.alcanceNucleo);
    EXPECT_EQ(t0->ataque, 1.5 * 270);
    EXPECT_EQ(est(p).nucleos[0]->ataque, 1.5 * 230);
    EXPECT_EQ(t0->velAtaque, 0.85);
    EXPECT_EQ(est(p).nucleos[0]->velProjetil, 1500);
    EXPECT_EQ(est(p).nucleos[0]->rota, "base");
    EXPECT_EQ(est(p).nucleos[0]->nivel, 9);
    // Without `regras_205` the inhibitor list is empty, and reading element 0 would be undefined
    // behaviour.
    if (k.inibidor > 0) {
      EXPECT_DOUBLE_EQ(est(p).inibidores[0]->vidaMax, k.inibidor);
    }
  }
}

// Each team forms its own column, 60 units to the side of its base and spaced 70 apart, centred on
// the base's y. The place in the column counts teammates, not roster positions: team 0's three
// heroes get -70, 0 and 70, team 1's two get -35 and 35.
TEST(Construcao, HeroisEmColunaNaBase) {
  ConfigPartida c = config(
      arenaVale(), {jogador(0, 0), jogador(1, 1), jogador(2, 0), jogador(3, 1), jogador(4, 0)});
  Partida p(std::move(c));
  const auto& bases = arenaVale()->bases;
  const double esperado[][2] = {{bases[0].x + 60, bases[0].y - 70},
                                {bases[1].x - 60, bases[1].y - 35},
                                {bases[0].x + 60, bases[0].y},
                                {bases[1].x - 60, bases[1].y + 35},
                                {bases[0].x + 60, bases[0].y + 70}};
  for (std::size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(est(p).herois[i]->x, esperado[i][0]) << i;
    EXPECT_EQ(est(p).herois[i]->y, esperado[i][1]) << i;
  }
  // A team of one has nothing to spread, so the hero stands exactly at the base's y.
  ConfigPartida so = config(arenaVale(), {jogador(0, 1)});
  Partida um(std::move(so));
  EXPECT_EQ(est(um).herois[0]->y, bases[1].y);
}

// The first player names an unknown hero and leaves `centelha`, `ress` and `talento` unset, so
// these must come from the hero row, the talent being the first of its `ressonancia`. The second
// player chooses all three, and the choices must win over the hero's defaults.
TEST(Construcao, HeroiTomaDoJogadorEDaDefinicao) {
  JogadorCfg j = jogador(0, 0, "sem_linha");
  j.bot = true;
  j.dificuldade = 3;
  j.skin = 4;
  j.rota = "meio";
  j.quarta = "spell";
  JogadorCfg k = jogador(1, 1);
  k.centelha = "ceifa";
  k.ress = "arcana";
  k.talento = "fluxo";
  ConfigPartida c = config(arenaVale(), {j, k});
  c.taticas = true;
  c.regras_200 = true;
  // Here the setting sits under "ajustes" beside a "revisao", whereas other tests pass their keys
  // at the top level; the `nivelMax` of 13 below shows that this form is read too.
  c.balanceamento = Balanceamento::deJson(Json{{"revisao", 1}, {"ajustes", {{"nivel_max", 13}}}});
  Partida p(std::move(c));
  const Heroi& a = *est(p).herois[0];
  EXPECT_EQ(a.def, &herois()[0]);  // an unknown hero is the first row
  EXPECT_EQ(a.raio, herois()[0].raio);
  EXPECT_EQ(a.nome, "J0");
  EXPECT_EQ(a.rota, "meio");
  EXPECT_TRUE(a.bot);
  EXPECT_TRUE(a.autoEvoluir);
  EXPECT_EQ(a.dificuldade, 3);
  EXPECT_EQ(a.skin, 4);
  EXPECT_EQ(a.nivelMax, 13);
  EXPECT_EQ(a.quarta, "spell");
  EXPECT_EQ(a.centelha, herois()[0].centelha);
  EXPECT_EQ(a.ressonancia, &ressonanciaPorId(herois()[0].ressonancia));
  EXPECT_EQ(a.talento, a.ressonancia->talentos.front().id);
  EXPECT_EQ(a.ouro, arenaVale()->ouroInicial);
  // A hero placed in a match starts with one rank in "s1"; one constructed on its own has every
  // rank at 0, as `ValoresIniciaisETipos` checks.
  EXPECT_EQ(a.ranks.ou("s1", -1), 1);
  EXPECT_EQ(a.ranks.ou("ult", -1), 0);
  EXPECT_EQ(a.nivel, 1);

  const Heroi& b = *est(p).herois[1];
  EXPECT_EQ(b.centelha, "ceifa");
  EXPECT_EQ(b.ressonancia->id, "arcana");
  EXPECT_EQ(b.talento, "fluxo");
  EXPECT_EQ(b.quarta, "s3");  // no choice counts as "s3" under the 2.0.0 rules
  EXPECT_FALSE(b.autoEvoluir);
}

// The team is used as an index into per-team lists such as the arena's cores, so construction must
// throw for the values just past either end. The valid first player does not make the roster
// acceptable.
TEST(Construcao, TimeForaDeZeroOuUmERecusado) {
  for (int time : {2, -1}) {
    ConfigPartida c = config(arenaVale(), {jogador(0, 0), jogador(1, time)});
    EXPECT_THROW({ Partida p(std::move(c)); }, std::invalid_argument) << time;
  }
}

// Only the low 32 bits of the seed count: 4294967297 is 2^32 + 1 and behaves as 1. Seed 0 gives
// the same results as 0x9E3779B9, since a xorshift generator started at zero would return nothing
// but zeros. For seed 1 the first draw is 1 ^ (1 << 13) = 8193, unchanged by the right shift of
// 17, then 8193 ^ (8193 << 5) = 270369.
TEST(Construcao, OrdemDasSentinelasPelaSemente) {
  struct Caso {
    std::int64_t seed;
    std::vector<int> ordem;
    std::uint32_t primeiro;
  } casos[] = {
      {1, {0, 2, 3, 1}, 270369},
      {4294967297, {0, 2, 3, 1}, 270369},
      {42, {3, 2, 1, 0}, 11355432},
      {0, {3, 2, 0, 1}, 1359758873},
      {0x9E3779B9, {3, 2, 0, 1}, 1359758873},
  };
  for (const Caso& k : casos) {
    ConfigPartida c = config(arenaVale(), {jogador(0, 0)});
    c.seed = k.seed;
    Partida p(std::move(c));
    EXPECT_EQ(est(p).ordemSentinelas, k.ordem) << k.seed;
    // The shuffle used a copy: the match's own sequence starts untouched.
    EXPECT_EQ(est(p).sorteio.proximo(), k.primeiro) << k.seed;
  }
}

// A match with an empty roster can be built. Its camps start without beasts and not alive, each
// waiting for the arena's `nasceEm`, and the first wave is likewise scheduled from the arena.
TEST(Construcao, AcampamentosEPrimeiraOnda) {
  Partida p(config(arenaVale(), {}));
  const ArenaDef& a = *arenaVale();
  ASSERT_EQ(est(p).acampamentos.size(), a.acampamentos.size());
  for (std::size_t i = 0; i < a.acampamentos.size(); ++i) {
    EXPECT_EQ(est(p).acampamentos[i].def, a.acampamentos[i]);
    EXPECT_EQ(est(p).acampamentos[i].proximoNascimento, a.acampamentos[i].nasceEm);
    EXPECT_TRUE(est(p).acampamentos[i].feras.empty());
    EXPECT_FALSE(est(p).acampamentos[i].vivo());
  }
  EXPECT_EQ(est(p).proximaOnda, a.primeiraOnda);
  EXPECT_EQ(est(p).curasProntas[3], 75.0);
  EXPECT_EQ(est(p).almaSentinela[1], -1);
  EXPECT_FALSE(est(p).vencedor);
}

TEST(Unidades, ValoresIniciaisETipos) {
  const Unidade u(1, tipo_unidade::boneco, 0, 10, 20, 36);
  EXPECT_EQ(u.vida, 1);
  EXPECT_EQ(u.vidaMax, 1);
  EXPECT_EQ(u.alcance, 100);
  EXPECT_EQ(u.velAtaque, 1);
  EXPECT_EQ(u.alvo, nullptr);
  EXPECT_EQ(u.arbusto, -1);
  EXPECT_FALSE(u.visivel[0] || u.visivel[1]);
  EXPECT_EQ(u.mortoEm, -99);
  EXPECT_TRUE(u.vivo);

  // The groups are not contiguous: 11 is a structure and 12 a troop, apart from 4 to 5 and 1 to 3,
  // so a plain range test would miss them. Types 0, 10 and 13 belong to no group.
  struct Caso {
    int tipo;
    bool estrutura, tropa, fera;
  } casos[] = {{0, false, false, false}, {1, false, true, false},   {2, false, true, false},
               {3, false, true, false},  {4, true, false, false},   {5, true, false, false},
               {6, false, false, true},  {7, false, false, true},   {8, false, false, true},
               {9, false, false, true},  {10, false, false, false}, {11, true, false, false},
               {12, false, true, false}, {13, false, false, false}};
  for (const Caso& c : casos) {
    const Unidade v(1, c.tipo, 0, 0, 0, 1);
    EXPECT_EQ(v.estrutura(), c.estrutura) << c.tipo;
    EXPECT_EQ(v.ehTropa(), c.tropa) << c.tipo;
    EXPECT_EQ(v.ehFera(), c.fera) << c.tipo;
  }

  const Heroi h(5, heroiPorId("aegis"), 2, 1, 15, 0, 0);
  EXPECT_EQ(h.tipo, tipo_unidade::heroi);
  EXPECT_EQ(h.raio, 38);
  EXPECT_EQ(h.velProjetil, 0);
  EXPECT_EQ(h.centelha, "salto");
  EXPECT_EQ(h.ressonancia->id, "assalto");
  EXPECT_EQ(h.cargasVigia, 2);
  for (const auto& [k, r] : h.ranks) EXPECT_EQ(r, 0) << k;
  EXPECT_EQ(h.recargas.size(), 6u);
  for (const auto& [k, t] : h.recargas) EXPECT_EQ(t, 0) << k;
}

}  // namespace
}  // namespace sim
