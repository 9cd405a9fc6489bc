// Desktop input helpers, the desktop frame cap, and the touch-control geometry.
#include "sim/src/dados/arenas.h"
#include "sim/src/mapa.h"
#include "src/partida/sessao/config_controles.h"
#include "src/partida/sessao/entrada_desktop.h"
#include "src/servicos/politica_grafica.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Checks, mostly with fixed numbers, how keys, clicks, stick tilt and cursor position become
// actions and directions, then how a frame cap is chosen and where touch controls land. Two of the
// tested pieces keep something between calls, so their statements cannot be reordered freely:
// `direcaoNaRota` removes reached points from the route it is given, and `ConfigControles` holds
// the screen factor of the latest `adaptar` or `centro`.
double comprimento(QPointF v) { return std::hypot(v.x(), v.y()); }

} // namespace

TEST(EntradaDesktop, TeclasPorChaveLogica)
{
    EXPECT_EQ(teclasPartida().size(), 16u);
    EXPECT_EQ(teclasPartida().front().second, QStringLiteral("s1"));
    EXPECT_EQ(teclasPartida().back().second, QStringLiteral("menu"));
    const std::pair<int, const char*> casos[] = { { Qt::Key_Q, "s1" }, { Qt::Key_R, "ult" }, { Qt::Key_2, "ativo2" },
        { Qt::Key_Space, "camera" }, { Qt::Key_Return, "chat" }, { Qt::Key_Enter, "chat" }, { Qt::Key_Escape, "menu" } };
    for (const auto& [tecla, acao] : casos)
        EXPECT_EQ(acaoDaTecla(tecla), QString::fromLatin1(acao)) << acao;
    EXPECT_FALSE(acaoDaTecla(Qt::Key_Z));
    EXPECT_FALSE(acaoDaTecla(Qt::Key_1, true)); // the keypad is not the digit row
}

TEST(EntradaDesktop, RotaVaraEBorda)
{
    // One point 30 away: kept and steered to; 17 away: reached, the route empties.
    Percurso r = { { 30, 0 } };
    EXPECT_EQ(direcaoNaRota({ 0, 0 }, r), QPointF(1, 0));
    EXPECT_EQ(r.size(), 1u);
    r = { { 17, 0 } };
    EXPECT_TRUE(direcaoNaRota({ 0, 0 }, r).isNull());
    EXPECT_TRUE(r.empty());
    // Waypoints within 40 go, the last one always stays.
    r = { { 10, 0 }, { 0, 20 }, { 0, 300 } };
    EXPECT_EQ(direcaoNaRota({ 0, 0 }, r), QPointF(0, 1));
    EXPECT_EQ(r.size(), 1u);
    r = { { 10, 0 }, { 0, 20 } };
    // Only (10, 0) is dropped here: the last point has a tighter limit than the 40 of the
    // waypoints before it.
    EXPECT_EQ(direcaoNaRota({ 0, 0 }, r), QPointF(0, 1)); // the last one, 20 away, is still walked to
    r = {};
    EXPECT_TRUE(direcaoNaRota({ 0, 0 }, r).isNull());

    // (0.6, 0.8) has length 1, so m is the tilt itself. Up to 0.18 gives nothing, the rest is
    // stretched over 0 to 1, (0.59 - 0.18) / 0.82 = 0.5, and 1.4 is cut to 1.
    const std::pair<double, double> varas[] = { { 0.18, 0 }, { 0.59, 0.5 }, { 1.4, 1 }, { 0, 0 } };
    for (const auto& [m, esperado] : varas)
        EXPECT_NEAR(comprimento(vetorAnalogico({ m * 0.6, m * 0.8 })), esperado, 1e-9) << m;
    EXPECT_TRUE(vetorAnalogico({ std::nan(""), 0 }).isNull());

    // The pull grows over the last 16 px before an edge: 8 px in gives 1 - 8 / 16 = 0.5, 1 px in
    // gives 0.9375. On a view 1000 wide, x = 1000 is already outside, like -1, and gives 0.
    const std::pair<double, double> bordas[] = { { 0, -1 }, { 8, -0.5 }, { 500, 0 }, { 992, 0.5 }, { 999, 0.9375 }, { 1000, 0 }, { -1, 0 } };
    for (const auto& [x, esperado] : bordas)
        EXPECT_DOUBLE_EQ(direcaoBorda({ x, 300 }, { 1000, 600 }).x(), esperado) << x;
    EXPECT_DOUBLE_EQ(direcaoBorda({ 500, 0 }, { 1000, 600 }).y(), -1);

    // The cursor is (100, 100) from the middle of the view, which zoom 2 turns into 50 world units
    // each way. Zoom 0 gives the camera's own point instead of a division by zero.
    EXPECT_EQ(mundoSobCursor({ 600, 400 }, { 1000, 600 }, { 2000, 3000 }, 2), QPointF(2050, 3050));
    EXPECT_EQ(mundoSobCursor({ 600, 400 }, { 1000, 600 }, { 2000, 3000 }, 0), QPointF(2000, 3000));
}

TEST(EntradaDesktop, CliqueEmParedeCaminhaAoPontoAndavelMaisProximo)
{
    sim::Mapa mapa(sim::arenaVale());
    const sim::V2 base = mapa.maisProximoAndavel(1000, 1000, 24);
    // The route ends on the nearest point where the hero fits, wherever the click lands.
    for (const QPointF clique : { QPointF(base.x + 300, base.y), QPointF(0, 0), QPointF(-5000, -5000) }) {
        const Percurso r = rotaDoClique(mapa, { base.x, base.y }, clique);
        ASSERT_FALSE(r.empty());
        const sim::V2 alvo = mapa.maisProximoAndavel(clique.x(), clique.y(), 24);
        EXPECT_EQ(r.back(), QPointF(alvo.x, alvo.y));
    }
}

TEST(PoliticaGrafica, LimiteDeQuadrosNoDesktop)
{
    const double inf = std::numeric_limits<double>::infinity();
    struct Caso {
        int cap;
        std::optional<double> hz;
        int esperado;
    };
    // A cap below the rate stays, and one equal to or above it becomes 0. A missing rate keeps the
    // cap, while a rate of 0, infinity or NaN gives 0.
    const Caso casos[] = { { 60, 144, 60 }, { 144, 144, 0 }, { 165, 60, 0 }, { 60, std::nullopt, 60 }, { 0, 144, 0 },
        { 0, std::nullopt, 0 }, { 60, 0.0, 0 }, { 60, inf, 0 }, { 60, std::nan(""), 0 } };
    for (const Caso& c : casos)
        EXPECT_EQ(fpsDesktopComTaxa(c.cap, c.hz), c.esperado) << c.cap << " " << c.hz.value_or(-1);
    EXPECT_EQ(fpsDesktopNaVista(60, nullptr), 60);
    QWidget w;
    const auto hz = hzDesktopNaVista(&w);
    // The rate depends on the machine that runs the test, so having none is accepted; a reported
    // one must be usable.
    EXPECT_TRUE(!hz || (*hz > 0 && std::isfinite(*hz)));

    EscolhaGraficos escolha;
    const PoliticaGrafica desktop = PoliticaGrafica::para(escolha, GraphicsDevice {}, true);
    EXPECT_FALSE(desktop.automatico);
    EXPECT_TRUE(PoliticaGrafica::para(escolha, GraphicsDevice {}, false).automatico);
}

TEST(ConfigControles, GeometriaDosControles)
{
    ConfigControles c;
    c.adaptar({ 1280, 720 }, {});
    // Both results fit the smaller of width / 880 and height / 470, held to 1.08: 376 / 470 = 0.8,
    // while 720 / 470 would be 1.53.
    EXPECT_DOUBLE_EQ(c.fatorTela, 1.08);
    c.adaptar({ 800, 376 }, {});
    EXPECT_DOUBLE_EQ(c.fatorTela, 0.8);

    c.escalaBotoes = 0.75;
    c.escalaJoystick = 0.75;
    EXPECT_DOUBLE_EQ(c.raio("vigia"), 15);
    EXPECT_DOUBLE_EQ(c.raio("joystick"), 44);
    EXPECT_DOUBLE_EQ(c.areaToque("retorno"), 48);
    // The circle is only 30 across at this scale, but the area that takes the finger stays at 44.
    EXPECT_DOUBLE_EQ(c.areaToque("vigia"), 44);

    ConfigControles d;
    const QSizeF tela(880, 470);
    const QPointF atk = d.centro("atk", tela, {});
    EXPECT_EQ(atk, QPointF(880 - 80 - 8, 470 - 103 - 6));
    EXPECT_EQ(d.centro("s1", tela, {}), atk + QPointF(-110, 16));
    d.deslocamentos["s1"] = { 10, -5 };
    EXPECT_EQ(d.centro("s1", tela, {}), atk + QPointF(-100, 11));
    d.comS3 = true;
    EXPECT_EQ(d.centro("ult", tela, {}), atk + QPointF(10, -148));
    EXPECT_EQ(d.centro("loja", tela, QMarginsF(30, 0, 0, 0)), QPointF(74, 0.42 * 470));
    const QPointF desconhecido = d.centro("desconhecido", tela, {}); // (0, 0), pushed into the screen
    EXPECT_EQ(desconhecido, QPointF(d.areaToque("x") / 2, d.areaToque("x") / 2));

    // An offset past the edge stops h inside the safe area; a screen too small sits at the lower bound.
    d.deslocamentos["atk"] = { 5000, 5000 };
    const QMarginsF seguro(10, 20, 30, 40);
    const QPointF longe = d.centro("atk", tela, seguro);
    const double h = d.areaToque("atk") / 2; // after `centro` set the factor for these insets
    EXPECT_EQ(longe, QPointF(880 - 30 - h, 470 - 40 - h));
    // The side insets leave 10 px of the 50 and the top and bottom ones leave less than nothing,
    // so no place fits and the left and top limits win.
    const QPointF apertado = d.centro("atk", { 50, 50 }, seguro);
    EXPECT_EQ(apertado, QPointF(10 + d.areaToque("atk") / 2, 20 + d.areaToque("atk") / 2));

    d.escalaMinimapa = 1.3;
    d.fpsDesktop = 144;
    d.efeitosPerfil = 1;
    d.restaurar();
    EXPECT_TRUE(d.deslocamentos.empty());
    EXPECT_EQ(d.escalaMinimapa, 1);
    EXPECT_EQ(d.fpsDesktop, 60);
    EXPECT_TRUE(d.comS3); // run-time values stay
    EXPECT_EQ(d.efeitosPerfil, 1);
    // Compares every key that `paraJson` writes, so a setting that `restaurar` forgets shows up
    // here once a test changes it.
    EXPECT_EQ(d.paraJson(Json::object()), ConfigControles {}.paraJson(Json::object()));
}
