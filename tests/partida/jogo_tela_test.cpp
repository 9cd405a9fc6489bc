// The match screen's casting and targeting, camera, frame pacing, telemetry, effects and closing.
#include "plataforma/canais.h"
#include "plataforma/navegador.h"
#include "plataforma/nomes_canais.h"
#include "plataforma/preferencias.h"
#include "sim/src/dados/herois.h"
#include "sim/src/dados/itens.h"
#include "src/estado/telemetria_quadros.h"
#include "src/partida/hud/hud_desktop.h"
#include "src/partida/mundo/arte_partida.h"
#include "src/partida/mundo/som_partida.h"
#include "src/servicos/som.h"
#include "src/servicos/voz_sistema.h"
#include "src/telas/partida/fluxo_partida.h"
#include "tests/apoio/laco.h"
#include "tests/partida/jogo_tela_apoio.h"

#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <cmath>

using std::chrono::milliseconds;

namespace {

class JogoTelaTeste : public ::testing::Test, public JogoTelaBase {
protected:
    // Builds the default screen; a test that needs other options calls montar() again, which puts
    // a new screen in its place.
    void SetUp() override { montar(); }
};

// ---- Casting and targeting ----

TEST_F(JogoTelaTeste, MiraRapidaDesligadaMiraAFrenteNaUltimaDirecao)
{
    ConfigControles c;
    c.miraRapida = false;
    montar({ .controles = c });
    tela->lancar(QStringLiteral("s1"));
    const sim::SkillDef& s1 = tela->def().s1;
    // With quick aim off the point lies ahead of the hero at nine tenths of the larger of reach
    // and radius, but at least 120: a larger value of 1000 gives 900, one of 100 gives 120 instead
    // of 90. With no direction remembered yet, ahead is to the right, so y stays 1000.
    const double dist = std::max(std::max(s1.alcance, s1.raio) * 0.9, 120.0);
    const auto ms = tirar();
    ASSERT_EQ(ms.size(), 1u);
    EXPECT_EQ(ms[0], (Json { { "t", "cast" }, { "k", "s1" }, { "ax", std::round(1000 + dist) }, { "ay", 1000.0 }, { "q", 0 } }));
    // Standing still with a remembered direction: along it.
    tela->entrada().definirDirecao(QPointF(0, -1));
    tela->lancar(QStringLiteral("spell"));
    EXPECT_EQ(tirar()[0], (Json { { "t", "cast" }, { "k", "spell" }, { "q", 0 } })); // "salto" is directional
}

TEST_F(JogoTelaTeste, AlvoRapidoPrefereOMaisFracoEEntraNoLimite)
{
    const auto inimigo = [](int id, double x, int vida) { return heroi(id, 6, x, 1000, 0, vida, 1); };
    retrato({}, Json::array({ inimigo(50, 1100, 600), inimigo(51, 1600, 300) }));
    // The figures agree with 1000 times the share of life left, taking 600 as full, plus a fifth
    // of the distance: id 50 has 1000 + 20 = 1020 and id 51 has 500 + 120 = 620. The lower figure
    // wins, although id 51 is six times as far away.
    EXPECT_EQ(tela->alvoRapido(400)->id, 51); // 620 against 1020
    ConfigControles c;
    c.alvoMenorVida = false;
    estado->controles = c;
    EXPECT_EQ(tela->alvoRapido(400)->id, 50);
    // Exactly at reach + 220 counts; one unit farther does not. Dead and allied heroes never do.
    retrato({}, Json::array({ inimigo(52, 1620, 600), heroi(53, 3, 1010, 1000), inimigo(54, 1010, 0) }));
    EXPECT_EQ(tela->alvoRapido(400)->id, 52);
    retrato({}, Json::array({ inimigo(52, 1621, 600) }));
    EXPECT_FALSE(tela->alvoRapido(400));
}

TEST_F(JogoTelaTeste, LancamentoArredondaSinalNao)
{
    tela->lancar(QStringLiteral("s1"), QPointF(1234.5, -0.5));
    tela->lancar(QStringLiteral("vigia"), QPointF(1234.5, 2.4));
    retrato({}, Json::array(), 500);
    // Puts a fraction straight into the newest frame, where the signal reads the hero's position,
    // to show that this message sends it unrounded.
    estado->interpolacao().quadros.back().unidades.front().x = 1234.5;
    tela->sinal(QStringLiteral("reunir"));
    const auto ms = tirar();
    ASSERT_EQ(ms.size(), 3u);
    // Compares the text because Json treats 1235 and 1235.0 as equal; the text also fixes the key
    // order and the decimal point.
    EXPECT_EQ(ms[0].dump(), R"({"t":"cast","k":"s1","ax":1235.0,"ay":-1.0,"q":0})");
    EXPECT_EQ(ms[1].dump(), R"({"t":"vigia","x":1235.0,"y":2.0,"q":0})");
    EXPECT_EQ(ms[2].dump(), R"({"t":"sinal","tipo":"reunir","x":1234.5,"y":1000.0,"q":0})");
}

TEST_F(JogoTelaTeste, SinalSemHeroiVaiAZeroEComNumeroDeEntrada)
{
    // With no frame stored there is no own hero to find, and the signal falls back to (0, 0). Its
    // q is 1 because movement input 1 has been made by then; back() skips anything sent ahead of
    // the signal.
    estado->interpolacao().quadros.clear();
    estado->quadro(0.05, 1, 0); // input 1
    tela->sinal(QStringLiteral("reunir"));
    EXPECT_EQ(tirar().back(), (Json { { "t", "sinal" }, { "tipo", "reunir" }, { "x", 0.0 }, { "y", 0.0 }, { "q", 1 } }));
}

TEST_F(JogoTelaTeste, SoltarSoEnviaQuandoOHeroiAndava)
{
    tela->soltarJ();
    EXPECT_TRUE(tirar().empty());
    tela->entrada().definirAnalogicoEsq(QPointF(1, 0));
    quadros(3, 1.0 / 60); // a moving input waits 0.033 s after the last one
    ASSERT_EQ(tirar().size(), 1u);
    tela->soltarJ();
    // The stop takes the next input number, 2, and leaves at once with no frame run in between.
    // The first call above sent nothing because the hero was at rest.
    EXPECT_EQ(tirar(), (std::vector<Json> { Json { { "t", "in" }, { "q", 2 }, { "mx", 0.0 }, { "my", 0.0 } } }));
}

TEST_F(JogoTelaTeste, ProximoItemPulaOQueTemEPara6Itens)
{
    const auto& build = tela->def().build;
    ASSERT_FALSE(build.empty());
    Json eu { { "r200", true }, { "arvore", true }, { "it", Json::array() } };
    retrato(eu);
    const auto primeiro = tela->proximoItem();
    ASSERT_TRUE(primeiro);
    eu["it"].push_back(ss(*primeiro));
    retrato(eu);
    EXPECT_NE(tela->proximoItem(), primeiro);
    eu["it"] = Json::array({ "a", "b", "c", "d", "e", "f" });
    retrato(eu);
    EXPECT_FALSE(tela->proximoItem());
}

TEST_F(JogoTelaTeste, PrimeiroQuadroR200EnviaAutoEvoluirUmaVez)
{
    retrato(Json { { "r200", true } });
    // Three frames, one message: the setting goes out on the first frame that knows r200 and is
    // not repeated. Changing it sends it again, as the switch below shows without a new snapshot.
    quadros(3, 1.0 / 60);
    const auto ms = tirar();
    ASSERT_EQ(ms.size(), 1u);
    EXPECT_EQ(ms[0], (Json { { "t", "auto_evoluir" }, { "on", false }, { "q", 0 } }));
    estado->controles.autoEvoluir = true;
    quadros(1, 1.0 / 60);
    EXPECT_EQ(tirar()[0]["on"], true);
}

TEST(SinaisRapidos, EscolhaEnviaNaPosicaoDoHeroiEFecharNaoEnvia)
{
    // Declared first so that they are destroyed last: the state, the window and the screen in it
    // go away while the fake preferences and the manual clock still stand.
    PreferenciasFalsas prefs;
    RelogioManualEscopo relogio;
    EstadoCliente estado(sim::arenaVale(), ConfigControles {}, 2, 0, JogadorSala::lerLista(JogoTelaBase::rosterPadrao()), TP("en"));
    FonteTeste fonte;
    QWidget janela;
    janela.resize(1280, 720);
    auto* l = new QVBoxLayout(&janela);
    l->setContentsMargins(0, 0, 0, 0);
    // This test builds its own window because the question opens inside the navigator, where its
    // option and barrier are looked up. Adding nav to the layout makes it a child of janela, which
    // deletes it.
    auto* nav = new Navegador;
    l->addWidget(nav);
    TickerQuadros::de(&janela)->definirManual(true);
    auto* tela = new JogoTela(fonte, estado, true, QStringLiteral("p1"), QStringLiteral("aegis"));
    nav->empilhar(new Rota(QStringLiteral("partida"), tela));
    janela.show();
    processar();
    estado.receber(retrato(1000, Json::array({ heroi(1, 2, 1000.5, 990) })));
    tela->mostrarSinais();
    processar();
    QWidget* reunir = nav->findChild<QWidget*>(QStringLiteral("pergunta-opcao-2"));
    ASSERT_TRUE(reunir);
    QTest::mouseClick(reunir, Qt::LeftButton);
    processar();
    EXPECT_EQ(fonte.enviadas, (std::vector<Json> { Json { { "t", "sinal" }, { "tipo", "reunir" }, { "x", 1000.5 }, { "y", 990.0 }, { "q", 0 } } }));
    fonte.enviadas.clear();
    tela->mostrarSinais();
    processar();
    QWidget* barreira = nullptr;
    // The first question's barrier may still be a child of the navigator after closing, so only a
    // visible one is taken.
    for (auto* b : nav->findChildren<QWidget*>(QStringLiteral("barreira-modal")))
        if (b->isVisible())
            barreira = b;
    ASSERT_TRUE(barreira);
    QTest::mouseClick(barreira, Qt::LeftButton, {}, QPoint(4, 4));
    processar();
    EXPECT_TRUE(fonte.enviadas.empty());
}

TEST(JogoTelaArte, IconesDoRosterSoComIdsQuePodemSerArte)
{
    PreferenciasFalsas prefs;
    RelogioManualEscopo relogio;
    QStringList pedidos;
    ArtePartida::esquecerFaltantes(); // earlier screens may have tried these icons already
    ArtePartida::pacotes().faltando = [&pedidos](const QString& c) {
        if (c.contains(QLatin1String("/herois/")))
            pedidos << c;
        return true;
    };
    // The five slots cover a path that must not reach the file name, an id whose capital is
    // lowered, a number read as the text 7, a slot with no hero and a plain id. Three of them give
    // an icon.
    const Json roster = Json::array({ Json { { "slot", 0 }, { "heroi", "../x" } }, Json { { "slot", 1 }, { "heroi", "Aegis" } },
        Json { { "slot", 2 }, { "heroi", 7 } }, Json { { "slot", 3 } }, Json { { "slot", 4 }, { "heroi", "lyra" } } });
    EstadoCliente estado(sim::arenaVale(), ConfigControles {}, 2, 0, JogadorSala::lerLista(roster), TP("en"));
    FonteTeste fonte;
    QWidget janela;
    TickerQuadros::de(&janela)->definirManual(true);
    {
        JogoTela tela(fonte, estado, true, QStringLiteral("p1"), QStringLiteral("aegis"), false, nullptr, false, &janela);
        processar();
    }
    // The hook outlives this test and holds a reference to pedidos, so it is removed before the
    // list goes out of scope; the inner block has already closed the screen.
    ArtePartida::pacotes().faltando = nullptr;
    pedidos.removeDuplicates();
    pedidos.sort();
    EXPECT_EQ(pedidos, (QStringList { "assets/art/herois/7/icone.webp", "assets/art/herois/aegis/icone.webp", "assets/art/herois/lyra/icone.webp" }));
}

// ---- Camera ----

TEST_F(JogoTelaTeste, CameraSegueComAntecipacaoEPulaNaPrimeiraVez)
{
    quadros(1, 0.0);
    EXPECT_DOUBLE_EQ(tela->camera().x(), 1000);
    EXPECT_TRUE(tela->camera().pronta());
    tela->entrada().definirAnalogicoEsq(QPointF(1, 0));
    quadros(120, 1.0 / 60);
    EXPECT_NEAR(tela->camera().olhar().x(), 140, 1);
    EXPECT_NEAR(tela->camera().olhar().y(), 0, 1e-9);
    EXPECT_GT(tela->camera().x(), 1100);
}

TEST_F(JogoTelaTeste, MinimapaLimitaAArenaEObjetivoSeguraDoisSegundos)
{
    tela->olharMapa(QPointF(-10, 500), QSizeF(200, 100));
    EXPECT_TRUE(tela->camera().olhandoMapa());
    EXPECT_EQ(tela->camera().x(), 0);
    EXPECT_EQ(tela->camera().y(), estado->arena->altura);
    tela->soltarMapa();
    tela->olharObjetivo(QPointF(3000, 2000));
    quadros(30, 1.0 / 60);
    EXPECT_EQ(tela->camera().x(), 3000); // held: the hero is not followed
    // The two seconds run on the manual clock. The 30 frames just drawn used none of them up, so
    // the hold still stands at 1999 ms and ends at 2000.
    relogio.relogio.avancar(milliseconds(1999));
    EXPECT_TRUE(tela->camera().olhandoMapa());
    relogio.relogio.avancar(milliseconds(1));
    EXPECT_FALSE(tela->camera().olhandoMapa());
    quadros(1, 1.0 / 60);
    EXPECT_LT(tela->camera().x(), 3000);
}

TEST(CameraPartidaMapa, AVistaNuncaPassaDaBordaDoMapa)
{
    // A 1280x720 view at scale 0.8 spans 1600 x 900 world units.
    const QSizeF vista(1280, 720);
    const QSizeF arena(6000, 2400);
    struct Caso {
        const char* nome;
        QPointF centro;
        QSizeF arena;
        QPointF esperado;
    };
    // Half the view is 800 x 450, so the centre stays between 800 and 6000 - 800 = 5200 on x and
    // between 450 and 2400 - 450 = 1950 on y. An arena 1000 wide is narrower than the 1600 shown,
    // and then its middle, 500, is used on that axis alone.
    const Caso casos[] = {
        { "inside stays", { 3000, 1200 }, arena, { 3000, 1200 } },
        { "right edge", { 5990, 1200 }, arena, { 5200, 1200 } },
        { "left and top corner", { -50, -50 }, arena, { 800, 450 } },
        { "bottom", { 3000, 2400 }, arena, { 3000, 1950 } },
        { "narrower arena is centred", { 100, 1200 }, QSizeF(1000, 2400), { 500, 1200 } },
        { "no arena gives it back", { 7000, 9000 }, QSizeF(), { 7000, 9000 } },
    };
    for (const Caso& c : casos) {
        const QPointF r = CameraPartida::dentroDoMapa(c.centro, vista, 0.8, c.arena);
        EXPECT_NEAR(r.x(), c.esperado.x(), 1e-9) << c.nome;
        EXPECT_NEAR(r.y(), c.esperado.y(), 1e-9) << c.nome;
    }
    // The scale is a divisor here, so zero and NaN return the centre as given.
    EXPECT_EQ(CameraPartida::dentroDoMapa({ 10, 10 }, vista, 0, arena), QPointF(10, 10)) << "no scale yet";
    EXPECT_EQ(CameraPartida::dentroDoMapa({ 10, 10 }, vista, std::nan(""), arena), QPointF(10, 10));
}

TEST_F(JogoTelaTeste, OQueSeDesenhaFicaNoMapaMesmoComACameraNaBorda)
{
    const QSizeF arena(estado->arena->largura, estado->arena->altura);
    for (const QPointF& c : { QPointF(arena.width(), arena.height() / 2), QPointF(0, 0), QPointF(arena.width() + 500, arena.height() + 500) }) {
        tela->camera().posicionar(c);
        const QPointF v = tela->centroVisto();
        const double escala = tela->camera().escala();
        ASSERT_GT(escala, 0);
        const QSizeF meia(tela->width() / escala / 2, tela->height() / escala / 2);
        EXPECT_GE(v.x() - meia.width(), -1e-6) << c.x();
        EXPECT_LE(v.x() + meia.width(), arena.width() + 1e-6) << c.x();
        EXPECT_GE(v.y() - meia.height(), -1e-6) << c.y();
        EXPECT_LE(v.y() + meia.height(), arena.height() + 1e-6) << c.y();
        EXPECT_EQ(tela->camera().centro(), c) << "the camera itself is left alone";
    }
}

TEST_F(JogoTelaTeste, PincaSoComDoisDedosLimitaOZoomELiberaACamera)
{
    tela->camera().posicionar(QPointF(1000, 1000));
    tela->moverCamera(2, 1.0, QPointF(640, 360)); // the first update moves nothing
    EXPECT_TRUE(tela->camera().emPinca());
    EXPECT_FALSE(tela->camera().livre());
    tela->moverCamera(2, 1.1, QPointF(600, 360));
    EXPECT_TRUE(tela->camera().livre());
    EXPECT_NEAR(tela->camera().zoom(), 1.1, 1e-9);
    // The fingers moved 40 pixels left, which the camera answers with 50 units to the right. The
    // division uses 0.8, the scale of zoom 1, although the zoom is 1.1 by now.
    EXPECT_NEAR(tela->camera().x(), 1000 + 40 / 0.8, 1e-9);
    tela->moverCamera(2, 3.0, QPointF(600, 360));
    EXPECT_DOUBLE_EQ(tela->camera().zoom(), 1.25);
    tela->moverCamera(3, 1.0, QPointF(600, 360));
    EXPECT_FALSE(tela->camera().emPinca());
    tela->acaoDesktop(QStringLiteral("camera"));
    EXPECT_EQ(tela->camera().zoom(), 1);
    EXPECT_FALSE(tela->camera().livre());
}

TEST_F(JogoTelaTeste, PreferenciasDoChatPadraoEGravadas)
{
    processar();
    EXPECT_TRUE(estado->chat().traduzirChat);
    EXPECT_FALSE(estado->chat().silenciarTodos);
    estado->chat().traduzirChat = false;
    estado->chat().silenciarTodos = true;
    tela->gravarPrefsChat();
    processar();
    montar();
    processar();
    EXPECT_FALSE(estado->chat().traduzirChat);
    EXPECT_TRUE(estado->chat().silenciarTodos);
    Preferencias::instancia().esquecer();
}

// ---- Pacing ----

struct CasoRitmo {
    const char* nome;
    int fps;
    // Display times in microseconds; aceitos holds the verdict for the time at the same position.
    std::vector<std::int64_t> vsyncs;
    std::vector<bool> aceitos;
};

class Ritmo : public ::testing::TestWithParam<CasoRitmo> {
};

TEST_P(Ritmo, Aceita)
{
    RitmoQuadros r;
    std::vector<bool> a;
    for (std::int64_t t : GetParam().vsyncs)
        a.push_back(r.aceitar(t, GetParam().fps));
    EXPECT_EQ(a, GetParam().aceitos);
}

// The 60 fps rows agree with a due time that starts at 0 and moves on by 16,667 µs. Accepting
// 10000 makes the next one due at 16667, so 16167 runs, 500 early, and 16166 waits. At 110000 the
// pacer is over a period late and counts afresh from there: due at 126667, so 116944 and 123889
// wait and 130833 runs. When time jumps back from 500000 to 1000 the frame also runs at once, with
// the next due at 17667.
INSTANTIATE_TEST_SUITE_P(Tabela, Ritmo,
    ::testing::Values(CasoRitmo { "sem_limite", 0, { 0, 6944, 13889 }, { true, true, true } },
        // 144 Hz under a 60 cap: every 2nd or 3rd vsync, 500 µs early at most.
        CasoRitmo { "144hz_a_60", 60, { 6944, 13889, 20833, 27778, 34722, 41667 }, { true, false, true, false, true, false } },
        CasoRitmo { "adiantado_500us", 60, { 10000, 16166, 16167 }, { true, false, true } },
        // After a 100-ms stall the next vsync runs at once and the one after waits a full period.
        CasoRitmo { "travada", 60, { 10000, 110000, 116944, 123889, 130833 }, { true, true, false, false, true } },
        CasoRitmo { "relogio_reiniciado", 60, { 500000, 1000, 8000, 17700 }, { true, true, false, true } }),
    [](const auto& i) { return std::string(i.param.nome); });

TEST(OrcamentoAmbiente, JanelaDe360Quadros8AcimaLiga7Nao)
{
    for (int acima : { 7, 8 }) {
        // Starts a new budget per count, with the slow frames first. At the 360th frame the window
        // closes: the verdict is taken and quadros goes back to 0, so 8 slow frames exceed the
        // budget and 7 do not.
        OrcamentoAmbiente o;
        for (int i = 0; i < 360; ++i)
            o.registrarRaster(i < acima ? 33'334 : 10'000, 60);
        EXPECT_EQ(o.excedido, acima == 8) << acima;
        EXPECT_EQ(o.quadros, 0);
    }
    OrcamentoAmbiente o;
    o.registrarRaster(1'000'000, 0);
    EXPECT_EQ(o.quadros, 0);
}

TEST_F(JogoTelaTeste, QuadrosLimitamDtEContamHud)
{
    EXPECT_EQ(tela->fpsAlvo(), 0); // a 60 cap on a 60-Hz display works every vsync
    tela->definirHzTela(144.0);
    tela->definirFpsEfetivo(60);
    EXPECT_EQ(tela->fpsAlvo(), 60);
    tela->definirHzTela(60.0);
    const int hud0 = tela->quadros().hud;
    quadros(1, 0.0); // the first frame (dt 0) ticks the HUD
    EXPECT_EQ(tela->quadros().hud, hud0 + 1);
    const double r0 = estado->relogio;
    quadros(1, 2.0);
    // A frame of 2 s moves the game clock by 0.1 s, so a stall does not turn into one large step.
    EXPECT_NEAR(estado->relogio - r0, 0.1, 1e-12);
    const int hud1 = tela->quadros().hud;
    quadros(60, 1.0 / 60);
    // One second of frames updates the HUD about 15 times, roughly every fourth frame; the
    // tolerance covers where the count started.
    EXPECT_NEAR(tela->quadros().hud - hud1, 15, 1);
}

TEST_F(JogoTelaTeste, FundoPausaOTreinoEVoltaSemSalto)
{
    quadros(5, 1.0 / 60);
    tela->cicloDeVida(false);
    EXPECT_FALSE(tela->podeEntradaDesktop());
    tela->cicloDeVida(true);
    // Zero marks that there is no earlier frame, so the time spent in the background is not
    // counted as one long frame.
    EXPECT_EQ(tela->quadros().ultimoTempo, 0);
}

// ---- Telemetry ----

class Telemetria : public JogoTelaTeste {
protected:
    // The hook writes to enviadas, which is destroyed before the screen held by the base class. A
    // screen still open at that point could report on closing, so the hook has to go first.
    void TearDown() override { ganchoTelemetriaQuadros() = nullptr; }
    std::vector<Json> enviadas;
    void instalar()
    {
        ganchoTelemetriaQuadros() = [this](const Json& j) { enviadas.push_back(j); };
    }
    void rodar(int n, std::int64_t msTotal)
    {
        // Frames 16,667 µs apart, with 2 ms of build and 4 ms of raster; frame 10 ends after 120
        // ms and is the one slow frame. msTotal moves the clock separately, so frame count and
        // duration can be varied on their own.
        std::vector<TemposQuadro> ts;
        for (int i = 0; i < n; ++i) {
            const std::int64_t v = std::int64_t(i) * 16'667;
            ts.push_back({ v, v, v + 2'000, v + 2'000, v + (i == 10 ? 120'000 : 6'000) });
        }
        tela->aoTempos(ts);
        relogio.relogio.avancar(milliseconds(msTotal));
    }
};

TEST_F(Telemetria, RegistroAoFechar)
{
    instalar();
    rodar(1200, 20'000);
    tela.reset();
    ASSERT_EQ(enviadas.size(), 1u);
    Json j = enviadas[0];
    EXPECT_TRUE(j["intervalos"].is_object());
    EXPECT_EQ(j["intervalos"]["amostras"], 1199);
    j.erase("intervalos");
    j.erase("fps_alvo");
    j.erase("qualidade_ini");
    j.erase("qualidade_fim");
    j.erase("auto");
    // The averages include the slow frame: raster is (1199 x 4 + 118) / 1200 = 4.095 ms. The mean
    // rate is 1200 frames / 20 s = 60.
    EXPECT_EQ(j.dump(), R"({"partida_id":"p1","online":true,"arena":"vale","duracao_s":20,"quadros":1200,"fps_medio":60,"lentos":1,"travadas":1,"pior_ms":120,"build_ms":2.0,"raster_ms":4.095,"rede":{"ping_ms":null,"perda":0.0,"jitter_ms":0.0}})");
}

TEST_F(Telemetria, NadaAntesDe300QuadrosOu20sOuComoObservador)
{
    instalar();
    // Each block breaks a single condition: 299 frames in a long match, 400 frames in 19.9 s, a
    // spectator, and no hook installed. The screen is closed in each because closing is what sends
    // the record.
    rodar(299, 60'000);
    tela.reset();
    montar();
    rodar(400, 19'900);
    tela.reset();
    montar({ .observador = true });
    rodar(400, 60'000);
    tela.reset();
    ganchoTelemetriaQuadros() = nullptr;
    montar();
    rodar(400, 60'000);
    tela.reset();
    EXPECT_TRUE(enviadas.empty());
}

TEST_F(JogoTelaTeste, TemposIgnoradosEmPausa)
{
    tela->abrirMenu();
    tela->aoTempos({ TemposQuadro { 0, 0, 1, 1, 2 } });
    EXPECT_EQ(tela->quadros().quadros, 0);
    tela->fecharMenu();
    tela->aoTempos({ TemposQuadro { 0, 0, 1, 1, 40'000 } });
    EXPECT_EQ(tela->quadros().quadros, 1);
    EXPECT_EQ(tela->quadros().lentos, 1);
}

// ---- Ult pulse, shake, end ----

Json fxUlt(int caster) { return Json::array({ "s", caster, 3 }); }

TEST_F(JogoTelaTeste, PulsoDaUltEUmSoEmDuasUltsSeguidas)
{
    quadros(1, 0.0);
    estado->receber(::retrato(tm_ += 66, Json::array({ heroi(1, 2, 1000, 1000) }), Json::object(), 0, Json::array({ fxUlt(1) })));
    quadros(1, 0.01);
    ASSERT_GT(tela->ultAte(), 0);
    const double fim = tela->ultAte();
    EXPECT_GT(tela->tremorAte(), 0);
    quadros(10, 0.05);
    estado->receber(::retrato(tm_ += 66, Json::array({ heroi(1, 2, 1000, 1000) }), Json::object(), 0, Json::array({ fxUlt(1) })));
    quadros(1, 0.01);
    // The second ultimate comes about half a second later, while the pulse still runs, and must
    // not push its end further.
    EXPECT_EQ(tela->ultAte(), fim);
    EXPECT_GT(tela->ultK(), 0);
    EXPECT_GT(tela->escalaUltAgora(), 1);
    tela->definirReduzirAnimacoes(true);
    EXPECT_EQ(tela->escalaUltAgora(), 1);
    EXPECT_TRUE(tela->tremor().isNull());
}

TEST_F(JogoTelaTeste, VenciLeNumerosComCuidado)
{
    // Only a number equal to the own team, 0, is a win. 1e300 does not fit an integer, so it must
    // not be converted blindly before comparing, and neither the text 0 nor null may pass for the
    // number.
    for (const auto& [v, esperado] : std::vector<std::pair<Json, bool>> {
             { 0, true }, { 0.0, true }, { 1, false }, { 1e300, false }, { -1e300, false }, { "0", false }, { nullptr, false } }) {
        estado->fim = protocolo::Fim::de(Json { { "t", "fim" }, { "vencedor", v } });
        EXPECT_EQ(tela->venci(), esperado) << v.dump();
    }
}

TEST_F(JogoTelaTeste, FimTocaUmaVezERefeitaNao)
{
    estado->receber(Json { { "t", "fim" }, { "vencedor", 0 }, { "fim", "refeita" } });
    quadros(2, 1.0 / 60);
    EXPECT_TRUE(tela->fimTratado());
    EXPECT_FALSE(tela->podeEntradaDesktop());
    QSignalSpy saiu(tela.get(), &JogoTela::saiu);
    tela->continuarAposFim();
    ASSERT_EQ(saiu.size(), 1);
    const FimPartida f = saiu[0][0].value<FimPartida>();
    EXPECT_EQ(f.partidaId, "p1");
    EXPECT_EQ(f.venceu, true);
}

class VozTela : public JogoTelaTeste {
protected:
    void SetUp() override
    {
        VozSistema::reiniciar();
        Som::reiniciar();
        // Stands in for the system voice and keeps the text of each falar call. It is in place
        // before iniciar(), and the voice is in the foreground and enabled before the screen is
        // built, so the first announcement can already be spoken.
        CanalMetodo(canais::vozSistema).definirManipulador([this](QString m, QVariant a) -> QCoro::Task<QVariant> {
            if (m == QLatin1String("falar"))
                faladas << a.toMap().value(QStringLiteral("texto")).toString();
            co_return {};
        });
        QCoro::waitFor(VozSistema::iniciar());
        VozSistema::primeiroPlano(true);
        QCoro::waitFor(VozSistema::definirHabilitada(true));
        montar();
    }
    void TearDown() override
    {
        tela.reset();
        CanalMetodo(canais::vozSistema).definirManipulador({});
        VozSistema::reiniciar();
    }
    QStringList faladas;
};

TEST_F(VozTela, AnuncioRecenteUmaVezEFimComPrioridade)
{
    quadros(1, 0.0);
    estado->avisos().anuncios.push_back(Anuncio { estado->relogio, QStringLiteral("Torre inimiga"), true, QStringLiteral("torre") });
    quadros(3, 1.0 / 60);
    processar();
    EXPECT_EQ(faladas, (QStringList { "Torre inimiga" }));
    // Older than 1.5 s when first seen: remembered, not spoken.
    estado->avisos().anuncios.push_back(Anuncio { estado->relogio - 2, QStringLiteral("Velho"), true, QStringLiteral("torre") });
    relogio.relogio.avancar(milliseconds(4000));
    quadros(1, 1.0 / 60);
    processar();
    EXPECT_EQ(faladas.size(), 1);
    estado->receber(Json { { "t", "fim" }, { "vencedor", 0 } });
    quadros(3, 1.0 / 60);
    processar();
    EXPECT_EQ(faladas.back(), QStringLiteral("VICTORY"));
    EXPECT_EQ(faladas.count(QStringLiteral("VICTORY")), 1);
}

TEST_F(JogoTelaTeste, ObservadorSaiPeloMenuSemRegistro)
{
    montar({ .observador = true });
    QSignalSpy saiu(tela.get(), &JogoTela::saiu);
    tela->acaoDesktop(QStringLiteral("menu"));
    // For a spectator the menu action leaves at once. The empty QVariant means there is no match
    // record to pass on.
    ASSERT_EQ(saiu.size(), 1);
    EXPECT_FALSE(saiu[0][0].isValid());
    EXPECT_EQ(tela->hudDesktop(), nullptr);
}

TEST_F(JogoTelaTeste, FecharTiraOsTresGanchosDeSom)
{
    EXPECT_TRUE(estado->aoMusicaChefe);
    // estado outlives the screen, so a hook left behind would call into a deleted object on a
    // later snapshot.
    tela.reset();
    EXPECT_FALSE(estado->aoSom);
    EXPECT_FALSE(estado->aoSomHabilidade);
    EXPECT_FALSE(estado->aoMusicaChefe);
    // A hit between the own hero and the colossus after closing plays nothing.
    estado->receber(::retrato(tm_ += 66, Json::array({ heroi(1, 2, 1000, 1000), unidade(90, 9, 1, 1100, 1000) }), Json::object(), 0,
        Json::array({ Json::array({ "d", 1, 50, 0, 90 }) })));
    EXPECT_FALSE(SomPartida::chefeAtivo());
}

TEST_F(JogoTelaTeste, AreaVaziaNaoMostraNadaAteTerTamanho)
{
    // With no area there is nothing to scale to, so the layers stay hidden; the full size brings
    // back the 0.8 of a screen 720 high.
    tela->resize(0, 0);
    processar();
    EXPECT_FALSE(tela->camada(QStringLiteral("camada-mundo"))->isVisible());
    EXPECT_FALSE(tela->camada(QStringLiteral("camada-hud-desktop"))->isVisible());
    tela->resize(1280, 720);
    processar();
    EXPECT_TRUE(tela->camada(QStringLiteral("camada-mundo"))->isVisible());
    EXPECT_DOUBLE_EQ(tela->camera().escala(), 0.8);
}

TEST_F(JogoTelaTeste, CamadasNomeadasNaOrdem)
{
    for (const char* n : { "camada-mundo", "moldura-ult", "camada-vinheta-morte", "camada-hud-desktop", "camada-hud-taticas",
             "camada-barra-topo", "camada-avisos", "camada-faixas-abate", "camada-moldura-abate", "camada-loja", "camada-chat",
             "camada-placar", "camada-remake", "camada-fim", "camada-menu" })
        EXPECT_TRUE(tela->camada(QString::fromLatin1(n))) << n;
    tela->acaoDesktop(QStringLiteral("loja"));
    EXPECT_TRUE(tela->camada(QStringLiteral("camada-loja"))->isVisible());
    EXPECT_TRUE(tela->camada(QStringLiteral("camada-remake"))->isVisible());
}

} // namespace
