// Own-hero views and prices at their edges, and the controls' restore and first save.
#include "plataforma/preferencias.h"
#include "sim/src/dados/itens.h"
#include "src/partida/sessao/config_controles.h"
#include "tests/apoio/esperar.h"
#include "tests/apoio/pontes_falsas.h"
#include "tests/partida/apoio_partida.h"

#include <cmath>
#include <limits>

// Each row arrives as a whole new snapshot through receber, so a row must not inherit from the one
// before. Row four sends the number 3 right after "spell" had set taticas and expects it false
// again.
TEST_F(EstadoTeste, QuartaEPrecosForaDaJanela)
{
    // A missing or non-text "quarta" leaves centelhaAtiva true and taticas false. "s3" swaps the
    // two, and "spell" has both true.
    const struct {
        Json eu;
        bool centelha;
        bool taticas;
    } quartas[] = {
        { Json::object(), true, false },
        { Json { { "quarta", "s3" } }, false, true },
        { Json { { "quarta", "spell" } }, true, true },
        { Json { { "quarta", 3 } }, true, false },
    };
    for (const auto& c : quartas) {
        receber(retrato(1000, Json::array(), c.eu));
        EXPECT_EQ(e->centelhaAtiva(), c.centelha) << c.eu.dump();
        EXPECT_EQ(e->taticas(), c.taticas) << c.eu.dump();
    }

    sim::ItemDef item;
    item.id = "x";
    item.preco = 333;
    const double inf = std::numeric_limits<double>::infinity();
    // A factor counts only when it is a finite number from 0.75 to 1.25, ends included, and each
    // one is judged alone. With 0.7499 and 1.2501, applying just one would give about 250 or 416,
    // so 333 shows both were dropped.
    const struct {
        Json custo;
        Json arma;
        int preco;
    } precos[] = {
        { Json(std::nan("")), Json(1.0), 333 },
        { Json(inf), Json(-inf), 333 },
        { Json(0.7499), Json(1.2501), 333 },
        { Json(1.25), Json(0.75), 312 }, // round(333 x 0.9375) = 312.19
        { Json(1.0), Json(1.1), 366 }, // 366.3
        { Json(1.0), Json(0.8), 266 }, // 266.4
        { Json(1.5), Json("0.8"), 333 },
    };
    for (const auto& c : precos) {
        receber(retrato(1000, Json::array(), Json { { "custo_itens", c.custo }, { "custos_armas", { { "x", c.arma } } } }));
        EXPECT_EQ(e->precoItem(item), c.preco) << c.custo.dump() << " " << c.arma.dump();
    }
}

TEST(ConfigControles, RestaurarEPrimeiroSalvar)
{
    auto& prefs = Preferencias::instancia();
    // The instance is shared by the whole process, so values loaded by an earlier test go first.
    prefs.esquecer();
    PreferenciasFalsas falsas;
    esperar(prefs.carregar());

    // Nothing stored: the first save writes all 27 members, the mirrored ones from the fields.
    ConfigControles c;
    c.fpsDesktop = 144;
    esperar(c.salvar());
    Json j = ConfigControles::jsonSalvo(prefs);
    EXPECT_EQ(j.size(), 27u);
    EXPECT_EQ(j["fd"], 144);
    // Members keep their insertion order; sorted keys would put "d" before "eb".
    EXPECT_EQ(j.begin().key(), "eb");

    // Restore: stored fields back to defaults, run-time values kept, offsets gone.
    c.escalaBotoes = 1.3;
    c.volumeEfeitos = 0.1;
    c.fatorTela = 0.9;
    c.comS3 = true;
    c.efeitosPerfil = 1;
    c.deslocamentos["s1"] = { 10, -5 };
    c.restaurar();
    EXPECT_EQ(c.escalaBotoes, 1);
    EXPECT_EQ(c.volumeEfeitos, 1);
    EXPECT_TRUE(c.deslocamentos.empty());
    EXPECT_EQ(c.fatorTela, 0.9);
    EXPECT_TRUE(c.comS3);
    EXPECT_EQ(c.efeitosPerfil, 1);
    esperar(c.salvar());
    j = ConfigControles::jsonSalvo(prefs);
    EXPECT_EQ(j["d"], Json::object());
    EXPECT_EQ(j["eb"], 1.0);
    EXPECT_EQ(j["fd"], 144); // owned by the stored object once there
    // Leaves nothing of this test in the shared instance for the next one.
    prefs.esquecer();
}
