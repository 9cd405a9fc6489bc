// Seeking and following another player in a replay.
#include "plataforma/relogio.h"
#include "sim/src/partida.h"
#include "src/partida/sessao/fonte_replay.h"
#include "tests/apoio/esperar.h"
#include "tests/apoio/laco.h"
#include "tests/partida/replay_curto.h"

#include <QCoreApplication>
#include <QFile>

#include <gtest/gtest.h>

namespace {

struct ColetorReplay {
    explicit ColetorReplay(FonteReplay& f)
    {
        f.mensagens().escutar(&dono, [this](const Json& m) { ms.push_back(m); });
    }
    QObject dono;
    std::vector<Json> ms;
};

} // namespace

TEST(FonteReplay, PularVaiAoTickCertoEmiteQuadroLimpo)
{
    RelogioManualEscopo relogio;
    FonteReplay fonte(replayCurto(), 0, { { 0, "Ana" } });
    processar(3);
    // Added after the opening picture went out, so it holds only what the seeks send.
    ColetorReplay c(fonte);

    struct Caso {
        double segundos;
        int tick;
    };
    // Past the end: the last tick with its inputs applied; before the start: tick 0.
    const Caso casos[] = { { 5, 75 }, { 2.52, 38 }, { 1000, 300 }, { -3, 0 }, { std::nan(""), 0 } };
    int geracao = fonte.geracao;
    // At 15 ticks a second, 5 s is tick 75, 2.52 s is 37.8 and lands on 38, and 1000 s stops at
    // the last tick, 300. NaN goes to the start like a negative time.
    for (const Caso& k : casos) {
        fonte.pausar(true);
        c.ms.clear();
        esperar(fonte.pular(k.segundos));
        processar(3);
        // Each seek raises geracao by exactly one, even when it lands on the same tick as the one
        // before.
        EXPECT_EQ(fonte.geracao, ++geracao) << k.segundos;
        EXPECT_FALSE(fonte.buscando);
        EXPECT_TRUE(fonte.pausado); // restored
        EXPECT_NEAR(fonte.segundos(), k.tick / 15.0, 1e-9) << k.segundos;
        ASSERT_EQ(c.ms.size(), 2u) << k.segundos; // snapshot and score, no events
        EXPECT_EQ(c.ms[0]["t"], "s");
        EXPECT_TRUE(c.ms[0]["fx"].empty());
        EXPECT_EQ(c.ms[1]["t"], "placar");
    }
    esperar(fonte.pular(1000));
    EXPECT_TRUE(fonte.terminou());
}

TEST(FonteReplay, BuscaUltrapassadaNaoDeixaRastro)
{
    RelogioManualEscopo relogio;
    FonteReplay fonte(replayCurto(), 0, {});
    processar(3);
    ColetorReplay c(fonte);
    auto primeira = fonte.pular(15); // runs to its first yield
    // Starts while the first seek is suspended, so the first must notice that it was overtaken and
    // leave position, geracao and messages alone.
    esperar(fonte.pular(3));
    // The overtaken task still has to finish, or whoever awaits it would hang.
    esperar(std::move(primeira));
    processar(3);
    EXPECT_EQ(fonte.geracao, 1);
    EXPECT_NEAR(fonte.segundos(), 3, 1e-9);
    EXPECT_EQ(c.ms.size(), 2u);

    // A close during a seek: the seek drops out, nothing more is sent.
    auto pendente = fonte.pular(10);
    esperar(fonte.fechar());
    esperar(std::move(pendente));
    processar(3);
    EXPECT_EQ(fonte.geracao, 1);
    EXPECT_EQ(c.ms.size(), 2u);
    // After the close a seek must still complete, and focar() no longer changes the slot.
    esperar(fonte.pular(5));
    fonte.focar(1);
    EXPECT_EQ(fonte.slot, 0);
}

TEST(FonteReplay, FocarSoEmSlotComHeroi)
{
    RelogioManualEscopo relogio;
    FonteReplay fonte(replayCurto(), 0, {});
    processar(3);
    ColetorReplay c(fonte);
    fonte.focar(3); // nobody plays slot 3
    processar(3);
    EXPECT_EQ(fonte.slot, 0);
    EXPECT_EQ(fonte.geracao, 0);
    EXPECT_TRUE(c.ms.empty());

    // Slot 5 has a hero, so the switch acts like a seek: geracao rises and a snapshot without
    // events goes out with the score.
    fonte.focar(5);
    processar(3);
    EXPECT_EQ(fonte.slot, 5);
    EXPECT_EQ(fonte.geracao, 1);
    ASSERT_EQ(c.ms.size(), 2u);
    EXPECT_EQ(c.ms[0]["t"], "s");
    EXPECT_TRUE(c.ms[0]["fx"].empty());
    esperar(fonte.fechar());
}
