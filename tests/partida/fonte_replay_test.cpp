// A checked-in replay played back into the client match state under the manual clock.
#include "plataforma/relogio.h"
#include "src/partida/sessao/fonte_replay.h"
#include "tests/apoio/laco.h"
#include "tests/partida/apoio_partida.h"
#include "tests/partida/replay_curto.h"

#include <QCoreApplication>
#include <QFile>

namespace {

using std::chrono::milliseconds;

struct ContagemReplay {
    int retratos = 0;
    int placares = 0;
    std::vector<Json> eventos;
};

} // namespace

TEST(FonteReplay, TocaNoEstadoDoCliente)
{
    RelogioManualEscopo relogio;
    const Json replay = replayCurto();
    FonteReplay fonte(replay, 0, { { 0, "Ana" } });
    EXPECT_TRUE(fonte.conectado().valor());
    EXPECT_EQ(fonte.duracao(), 20);

    EstadoCliente estado(sim::arenaPorId("vale"), ConfigControles {}, 0, 0, JogadorSala::lerLista(replay["jogadores"]), TP("en"));
    ContagemReplay c;
    QObject dono;
    fonte.mensagens().escutar(&dono, [&](const Json& m) {
        const std::string t = m.value("t", "");
        c.retratos += t == "s";
        c.placares += t == "placar";
        if (t == "ev")
            c.eventos.push_back(m);
        estado.receber(m);
    });

    processar(3); // the clean picture of the start
    EXPECT_EQ(c.retratos, 1);
    EXPECT_EQ(c.placares, 1);

    relogio.relogio.avancar(milliseconds(10'000));
    processar(3);
    EXPECT_EQ(c.retratos, 151);
    EXPECT_EQ(c.placares, 151);
    EXPECT_NEAR(fonte.segundos(), 10, 1e-9);
    EXPECT_TRUE(estado.placar);
    EXPECT_TRUE(estado.meuId);
    estado.quadro(0.016, 0, 0);
    EXPECT_FALSE(estado.unidadesAgora().empty());

    // Paused: nothing is stepped or sent; resuming goes on from the same tick.
    fonte.pausar(true);
    relogio.relogio.avancar(milliseconds(2'000));
    processar(3);
    EXPECT_EQ(c.retratos, 151);
    fonte.pausar(false);

    // Twice the speed: two snapshots and two scores per clock tick.
    fonte.acelerar(2);
    fonte.acelerar(3); // not a speed
    EXPECT_EQ(fonte.velocidade, 2);
    relogio.relogio.avancar(milliseconds(2'000));
    processar(3);
    EXPECT_EQ(c.retratos, 151 + 60);
    EXPECT_EQ(c.placares, 151 + 60);

    // To the end of the recording, and not a tick further.
    fonte.acelerar(4);
    relogio.relogio.avancar(milliseconds(10'000));
    processar(3);
    EXPECT_TRUE(fonte.terminou());
    EXPECT_EQ(c.retratos, 301);
    relogio.relogio.avancar(milliseconds(1'000));
    processar(3);
    EXPECT_EQ(c.retratos, 301);

    // The own team's signal came through; the other team's never did.
    int nossos = 0;
    for (const Json& ev : c.eventos)
        for (const Json& e : ev["l"])
            if (e[0] == "sinal") {
                EXPECT_EQ(e[1], 0) << e.dump();
                ++nossos;
            }
    EXPECT_EQ(nossos, 1);
    EXPECT_EQ(estado.avisos().pings.size(), 1u); // client time barely moved: no frames ran
}
