// The local training source under the manual clock: message order, pace, pause, inputs, end.
#include "plataforma/relogio.h"
#include "sim/src/config_partida.h"
#include "sim/src/partida.h"
#include "sim/src/simulacao.h"
#include "src/partida/sessao/fonte_local.h"
#include "tests/apoio/esperar.h"
#include "tests/partida/config_treino.h"
#include "tests/sim/partida_acesso.h"
#include "tests/apoio/laco.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

using std::chrono::milliseconds;

namespace {

// One hero a side, without the newer rule sets.
sim::ConfigPartida configTreino()
{
    // Slots 0 and 5 sit on opposite teams, since slots 0 to 4 are team 0 in the rosters used here.
    sim::ConfigPartida c = configTreinoAegis(11, { 0, 5 });
    c.regras_200 = false;
    c.arvore_itens = false;
    return c;
}

// Reduces messages to their types so that order can be checked in one comparison. A message
// without "t" gives an empty string and keeps its place.
std::vector<std::string> tipos(const std::vector<Json>& ms)
{
    std::vector<std::string> r;
    for (const Json& m : ms)
        r.push_back(m.value("t", ""));
    return r;
}

} // namespace

TEST(FonteLocal, AberturaRitmoPausaEntradasEFim)
{
    // Declared first, so it is destroyed last and outlives the source that runs on it.
    RelogioManualEscopo relogio;
    sim::Simulacao partida(configTreino());
    // The source steps this same partida object, so the test can read ticks and queued inputs
    // straight from it.
    FonteLocal fonte(partida, Json::array({ Json { { "slot", 0 } } }));
    std::vector<Json> ms;
    QObject dono;
    fonte.mensagens().escutar(&dono, [&](const Json& m) { ms.push_back(m); });
    EXPECT_TRUE(fonte.conectado().valor());

    // The listener was added after the source was built and still gets both opening messages.
    processar(3);
    ASSERT_EQ(tipos(ms), (std::vector<std::string> { "ola", "fase" }));
    EXPECT_EQ(ms[0]["arena"], "vale");
    EXPECT_EQ(ms[0]["modo"], "treino");
    EXPECT_EQ(ms[0]["roster"].size(), 1u);
    EXPECT_EQ(ms[1]["ate_ms"], 0);

    // A tick lasts 1000 / 15 = 66.67 ms, so 66 ms is too short and one more makes the first
    // snapshot.
    relogio.relogio.avancar(milliseconds(66));
    processar(3);
    EXPECT_EQ(ms.size(), 2u);
    relogio.relogio.avancar(milliseconds(1));
    processar(3);
    ASSERT_EQ(ms.size(), 3u);
    EXPECT_EQ(ms[2]["t"], "s");

    // One second: 15 ticks, the scoreboard after the 15th snapshot.
    relogio.relogio.avancar(milliseconds(934));
    // 66 + 1 + 934 = 1001 ms, just past 15 ticks of 66.67 ms.
    processar(3);
    EXPECT_EQ(partida.estado().tick, 15);
    const auto t = tipos(ms);
    EXPECT_EQ(std::count(t.begin(), t.end(), "s"), 15);
    EXPECT_EQ(t.back(), "placar");

    fonte.pausado = true;
    const std::size_t antes = ms.size();
    // Unpaused, these two seconds would be 30 ticks.
    relogio.relogio.avancar(milliseconds(2000));
    processar(3);
    EXPECT_EQ(ms.size(), antes);
    EXPECT_EQ(partida.estado().tick, 15);
    fonte.pausado = false;

    // Neither of these is a game input, so the queue stays empty; the cast below waits in it
    // because the clock stands still.
    fonte.enviar(Json { { "t", "ping" }, { "c", 1 } });
    fonte.enviar(Json { { "t", "carga" }, { "p", 50 } });
    EXPECT_TRUE(partida.estado().filaEntradas.empty());
    fonte.enviar(Json { { "t", "cast" }, { "k", "s1" }, { "q", 3 } });
    EXPECT_EQ(partida.estado().filaEntradas.size(), 1u);

    // Near the time limit: "fim" follows the snapshot of the deciding tick and nothing after it.
    sim::est(partida).tempo = partida.partida().tempoMax() - 0.1;
    // The 0.1 s left is used up in about two ticks; the rest of this second must stay silent.
    relogio.relogio.avancar(milliseconds(1000));
    processar(3);
    ASSERT_TRUE(partida.estado().vencedor);
    const auto fim = tipos(ms);
    EXPECT_EQ(fim.back(), "fim");
    EXPECT_EQ(std::count(fim.begin(), fim.end(), "fim"), 1);
    EXPECT_EQ(ms.back()["fim"], "tempo");
    EXPECT_TRUE(ms.back().contains("vencedor"));
    const std::size_t final = ms.size();
    relogio.relogio.avancar(milliseconds(1000));
    processar(3);
    EXPECT_EQ(ms.size(), final);
    esperar(fonte.fechar());
}
