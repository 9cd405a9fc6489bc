// Own-hero prediction: when inputs go out, walking on the client's own walk grid, and how a
// snapshot puts the prediction back on the server's track.
#include "tests/partida/apoio_partida.h"

namespace {

// A point of the arena where a hero stands with a wall just to its right for 150 units down.
sim::V2 juntoAParede(const sim::Mapa& m)
{
    for (double y = 200; y < m.arena->altura - 200; y += 20)
        for (double x = 200; x < m.arena->largura - 200; x += 2) {
            bool ok = true;
            for (int k = 0; k <= 15 && ok; ++k)
                ok = m.cabe(x, y + 10 * k, 34) && !m.cabe(x + 8, y + 10 * k, 34);
            if (ok)
                return { x, y };
        }
    ADD_FAILURE() << "no wall found";
    return { 0, 0 };
}

} // namespace

TEST_F(EstadoTeste, PoliticaDeEnvio)
{
    // (0.14, 0) is inside the dead zone: it goes out once as a rest stick, then nothing.
    receber(retrato(1000, Json::array({ heroi(7, 2, 4000, 1500) })));
    const double x0 = e->predicao().previstoX;
    auto in = e->quadro(0.05, 0.14, 0);
    ASSERT_TRUE(in);
    EXPECT_EQ((*in)["mx"], 0.14);
    EXPECT_FALSE(e->quadro(0.05, 0.14, 0));
    EXPECT_EQ(e->predicao().previstoX, x0);
    EXPECT_TRUE(e->predicao().pendentes.empty());

    // (0.1, 0.1) counts as pushed.
    in = e->quadro(0.05, 0.1, 0.1);
    ASSERT_TRUE(in);
    EXPECT_EQ(*in, (Json { { "t", "in" }, { "q", 2 }, { "mx", 0.1 }, { "my", 0.1 } }));
    EXPECT_EQ(e->predicao().pendentes.size(), 1u);

    // A small change waits for the 0.1 s repeat; a larger one goes after 0.033 s.
    ASSERT_TRUE(e->quadro(0.05, 0.6, 0.6));
    EXPECT_FALSE(e->quadro(0.04, 0.65, 0.65));
    EXPECT_FALSE(e->quadro(0.05, 0.65, 0.65));
    in = e->quadro(0.02, 0.65, 0.65);
    ASSERT_TRUE(in);
    EXPECT_EQ((*in)["q"], 4);
    EXPECT_FALSE(e->quadro(0.02, 0.74, 0.65));
    in = e->quadro(0.02, 0.74, 0.65);
    ASSERT_TRUE(in);
    EXPECT_EQ((*in)["mx"], 0.74);

    // Release: at once, however soon.
    in = e->quadro(0.01, 0, 0);
    ASSERT_TRUE(in);
    EXPECT_EQ((*in)["mx"], 0);
    EXPECT_EQ((*in)["my"], 0);
    EXPECT_FALSE(e->quadro(0.5, 0, 0)); // at rest: nothing
    EXPECT_EQ((*e->quadro(0.05, 0.123456, -1))["mx"], 0.123);
}

TEST_F(EstadoTeste, HeroiDeslizaNaParedeDoMapaDoCliente)
{
    const sim::V2 p = juntoAParede(e->mapa);
    receber(retrato(1000, Json::array({ heroi(7, 2, p.x, p.y) }), Json { { "vel", 300 } }));
    EXPECT_EQ(e->predicao().vel, 300);
    // The same steps by hand, on a grid of our own.
    const sim::Mapa referencia(sim::arenaVale());
    sim::V2 esperado = p;
    for (int i = 0; i < 40; ++i) {
        e->quadro(1.0 / 60, 0.8, 0.8);
        if (e->predicao().ultimoMx != 0) {
            // |(0.8, 0.8)| is clamped to 1, so each axis takes 0.8 of the step.
            const double s = 300 * (0.65 + 0.35) / 60;
            esperado = referencia.mover(esperado.x, esperado.y, 0.8 * s, 0.8 * s, 34);
        }
    }
    EXPECT_EQ(e->predicao().previstoX, esperado.x);
    EXPECT_EQ(e->predicao().previstoY, esperado.y);
    EXPECT_LT(e->predicao().previstoX - p.x, 8); // the wall holds it
    EXPECT_GT(e->predicao().previstoY - p.y, 80); // and it slides down along it
    EXPECT_EQ(e->predicao().pendentes.size(), 39u); // the first frame came before the first input went out
}

TEST_F(EstadoTeste, PendentesLimitadosEReconciliacao)
{
    receber(retrato(1000, Json::array({ heroi(7, 2, 4000, 1500) })));
    // The first input goes out on the fourth frame; 241 predicted steps follow.
    for (int i = 0; i < 243; ++i)
        e->quadro(1.0 / 120, 1, 0);
    EXPECT_EQ(e->predicao().pendentes.size(), 240u);
    e->quadro(1.0 / 120, 1, 0);
    EXPECT_EQ(e->predicao().pendentes.size(), 240u);

    // Everything acknowledged: exactly the server's position.
    receber(retrato(1100, Json::array({ heroi(7, 2, 4100, 1500) }), Json::object(), e->predicao().seq));
    EXPECT_TRUE(e->predicao().pendentes.empty());
    EXPECT_EQ(e->predicao().previstoX, 4100);
    EXPECT_EQ(e->predicao().previstoY, 1500);

    // A far correction is taken at once; a near one is smoothed over the next frames.
    const double mostrado = e->predicao().mostradoX;
    receber(retrato(1200, Json::array({ heroi(7, 2, mostrado + 300, 1500) }), Json::object(), e->predicao().seq));
    EXPECT_EQ(e->predicao().mostradoX, mostrado);
    e->quadro(0.05, 0, 0);
    EXPECT_GT(e->predicao().mostradoX, mostrado);
    EXPECT_LT(e->predicao().mostradoX, mostrado + 300);
    receber(retrato(1300, Json::array({ heroi(7, 2, 4100, 2200) }), Json::object(), e->predicao().seq));
    EXPECT_EQ(e->predicao().mostradoY, 2200);

    // Inputs the server has not seen yet are replayed on top of its position.
    e->quadro(0.05, 1, 0);
    e->quadro(0.05, 1, 0);
    const int naoVisto = e->predicao().seq;
    receber(retrato(1400, Json::array({ heroi(7, 2, 4100, 2200) }), Json::object(), naoVisto - 1));
    EXPECT_EQ(e->predicao().pendentes.size(), 2u);
    EXPECT_GT(e->predicao().previstoX, 4100);
}

TEST_F(EstadoTeste, RetornoEMorteSeguemOServidor)
{
    receber(retrato(1000, Json::array({ heroi(7, 2, 4000, 1500, 0x40) })));
    e->quadro(0.05, 0, 0);
    receber(retrato(1066, Json::array({ heroi(7, 2, 4010, 1500, 0x40) })));
    e->predicao().previstoX = 0;
    e->quadro(0.05, 0, 0);
    EXPECT_EQ(e->predicao().previstoX, 4010); // recalling at rest: the server's position every frame
    e->quadro(0.05, 1, 0);
    EXPECT_GT(e->predicao().previstoX, 4010); // pushed: predicted again

    receber(retrato(1132, Json::array({ heroi(7, 2, 4020, 1500, 0, 0) }), Json { { "morto_ms", 9000 } }));
    EXPECT_TRUE(e->predicao().pendentes.empty());
    EXPECT_EQ(e->avisos().mortoMsTotal, 9000);
    e->quadro(0.05, 1, 0);
    EXPECT_EQ(e->predicao().previstoX, 4020);
    EXPECT_TRUE(e->predicao().pendentes.empty());

    // Shown again: re-anchored on the newest snapshot.
    e->apresentar(false);
    e->predicao().previstoX = e->predicao().mostradoX = 0;
    e->apresentar(true);
    EXPECT_TRUE(e->predicao().ancorado);
    EXPECT_EQ(e->predicao().mostradoX, 4020);
}

TEST_F(EstadoTeste, ApresentarSemRetratoNaoAncora)
{
    e->apresentar(true);
    EXPECT_FALSE(e->predicao().ancorado);
    e->quadro(0.05, 1, 0);
    receber(retrato(1000, Json::array({ heroi(7, 2, 4000, 1500) })));
    EXPECT_TRUE(e->predicao().ancorado);
    EXPECT_EQ(e->predicao().mostradoX, 4000); // anchored without smoothing
}
