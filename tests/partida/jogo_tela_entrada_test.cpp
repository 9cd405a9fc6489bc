// The match screen's input: keys, mouse and controller events, each to the exact messages the
// source receives.
#include "plataforma/canais.h"
#include "plataforma/nomes_canais.h"
#include "src/telas/partida/jogo_tela.h"
#include "tests/partida/jogo_tela_apoio.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

#include <functional>

namespace {

// Builds the cast message a case expects. Without p there is no aim at all, which is not the same
// as an aim of (0, 0). Json keeps insertion order, so q is added last, as in the messages sent.
Json cast(const char* k, std::optional<std::pair<double, double>> p = {}, int q = 0)
{
    Json j { { "t", "cast" }, { "k", k } };
    if (p) {
        j["ax"] = p->first;
        j["ay"] = p->second;
    }
    j["q"] = q;
    return j;
}

// Takes j by value, so q is added to a copy. A message that is not a movement carries the number
// of the last movement input, which is 0 in a case that has made none.
Json com(Json j, int q = 0)
{
    j["q"] = q;
    return j;
}

// sendEvent runs the handler before it returns, so the event can live on the stack and the
// messages are ready for tirar() straight after. Only the press is sent; repete marks it as one of
// the repeats a held key produces.
void tecla(QWidget* w, int k, Qt::KeyboardModifiers m = Qt::NoModifier, bool repete = false)
{
    QKeyEvent e(QEvent::KeyPress, k, m, QString(), repete);
    QCoreApplication::sendEvent(w, &e);
}

// One row of the tables below. A null eu stands for an empty set of own-hero fields, and preparar
// and conferir may be empty, but agir is called without a check, so a row must give it. esperado
// lists the messages in the order sent, and an empty list demands silence.
struct CasoEntrada {
    const char* nome;
    OpcoesTela opcoes;
    Json eu;
    std::function<void(JogoTelaBase&)> preparar;
    std::function<void(JogoTelaBase&)> agir;
    std::vector<Json> esperado;
    std::function<void(JogoTelaBase&)> conferir;
};

std::ostream& operator<<(std::ostream& o, const CasoEntrada& c) { return o << c.nome; }

class EntradaTela : public ::testing::TestWithParam<CasoEntrada>, public JogoTelaBase {
};

TEST_P(EntradaTela, MensagensEnviadas)
{
    const CasoEntrada& c = GetParam();
    montar(c.opcoes);
    retrato(c.eu.is_object() ? c.eu : Json::object());
    tela->camera().posicionar(QPointF(1000, 1000));
    if (c.preparar)
        c.preparar(*this);
    // Throws away what the set-up and preparar sent, so esperado covers the messages of agir
    // alone.
    tirar();
    c.agir(*this);
    // Compares the whole list, so an extra message, a missing one or a changed order fails the
    // case.
    EXPECT_EQ(Json(tirar()), Json(c.esperado));
    if (c.conferir)
        c.conferir(*this);
}

Json r200(Json extra = Json::object())
{
    Json eu { { "r200", true } };
    for (auto& [k, v] : extra.items())
        eu[k] = v;
    return eu;
}

// Clears the flag on a copy, so the definition that arenaVale() points to keeps its value for the
// other cases.
sim::ArenaPtr semRetorno()
{
    auto a = std::make_shared<sim::ArenaDef>(*sim::arenaVale());
    a->retornoPermitido = false;
    return a;
}

// Returns an action to run later, when the table has long been built. The key data is captured by
// value for that reason, and b.tela is read at the call, once montar() has made the screen.
const auto apertar = [](int k, Qt::KeyboardModifiers m = Qt::NoModifier, bool repete = false) {
    return [=](JogoTelaBase& b) { tecla(b.tela.get(), k, m, repete); };
};

// Escala 0.8 at 1280 x 720: 100 screen pixels right of the centre are 125 map units.
const std::vector<CasoEntrada> casosTeclas {
    { "Q_mira_no_mouse", {}, {}, [](JogoTelaBase& b) { b.tela->moverPonteiro(QPointF(740, 360)); }, apertar(Qt::Key_Q),
        { cast("s1", std::pair { 1125.0, 1000.0 }) }, {} },
    { "CtrlQ_evoluivel", {}, Json { { "evo", Json::array({ "s1" }) } }, {}, apertar(Qt::Key_Q, Qt::ControlModifier),
        { com(Json { { "t", "evoluir" }, { "k", "s1" } }) }, {} },
    { "CtrlQ_nao_evoluivel", {}, Json { { "evo", Json::array({ "s2" }) } }, {}, apertar(Qt::Key_Q, Qt::ControlModifier), {}, {} },
    { "Q_repetida", {}, {}, {}, apertar(Qt::Key_Q, Qt::NoModifier, true), {}, {} },
    { "E_sem_r200", {}, {}, {}, apertar(Qt::Key_E), {}, {} },
    { "D_sem_r200", {}, {}, {}, apertar(Qt::Key_D), { cast("spell") }, {} },
    { "F_sem_r200", {}, {}, {}, apertar(Qt::Key_F), {}, {} },
    { "E_r200", {}, r200(), {}, apertar(Qt::Key_E), { cast("s3") }, {} },
    { "D_r200", {}, r200(), {}, apertar(Qt::Key_D), { cast("spell") }, {} },
    { "F_r200", {}, r200(), {}, apertar(Qt::Key_F), { com(Json { { "t", "vigia" } }) }, {} },
    { "E_quarta_s3", {}, r200({ { "quarta", "s3" } }), {}, apertar(Qt::Key_E), { cast("s3") }, {} },
    { "D_quarta_s3", {}, r200({ { "quarta", "s3" } }), {}, apertar(Qt::Key_D), {}, {} },
    { "F_quarta_s3", {}, r200({ { "quarta", "s3" } }), {}, apertar(Qt::Key_F), { com(Json { { "t", "vigia" } }) }, {} },
    { "E_quarta_vigor", {}, r200({ { "quarta", "vigor" } }), {}, apertar(Qt::Key_E), {}, {} },
    { "D_quarta_vigor", {}, r200({ { "quarta", "vigor" } }), {}, apertar(Qt::Key_D), { cast("spell") }, {} },
    { "F_quarta_vigor", {}, r200({ { "quarta", "vigor" } }), {}, apertar(Qt::Key_F), { com(Json { { "t", "vigia" } }) }, {} },
    { "B_com_retorno", {}, {}, {}, apertar(Qt::Key_B), { com(Json { { "t", "retorno" } }) }, {} },
    { "B_sem_retorno", { .arena = semRetorno() }, {}, {}, apertar(Qt::Key_B), {}, {} },
    { "V_em_recarga", {}, Json { { "frasco", "frasco_vigor" }, { "frasco_ms", 400 } }, {}, apertar(Qt::Key_V), {}, {} },
    { "V_pronto", {}, Json { { "frasco", "frasco_vigor" }, { "frasco_ms", 0 } }, {}, apertar(Qt::Key_V), { com(Json { { "t", "frasco" } }) }, {} },
    { "1_com_ativo", {}, {}, [](JogoTelaBase& b) { b.tela->entrada().ativos() = { { QStringLiteral("ativo1"), 3 } }; }, apertar(Qt::Key_1),
        { com(Json { { "t", "cast" }, { "k", "ativo" }, { "alvo", 3 } }) }, {} },
    { "1_sem_ativo", {}, {}, [](JogoTelaBase& b) { b.tela->entrada().ativos().clear(); }, apertar(Qt::Key_1), {}, {} },
    { "A_ataque", {}, {}, {}, apertar(Qt::Key_A), { cast("atk") }, {} },
    { "Enter_offline", { .online = false }, {}, {}, apertar(Qt::Key_Return), {},
        [](JogoTelaBase& b) { EXPECT_FALSE(b.tela->aberto(PainelPartida::chat)); } },
    { "Enter_online", {}, {}, {}, apertar(Qt::Key_Return), {}, [](JogoTelaBase& b) { EXPECT_TRUE(b.tela->aberto(PainelPartida::chat)); } },
    { "Escape_sobre_a_loja", {}, {}, [](JogoTelaBase& b) { b.tela->acaoDesktop(QStringLiteral("loja")); }, apertar(Qt::Key_Escape), {},
        [](JogoTelaBase& b) {
            EXPECT_FALSE(b.tela->aberto(PainelPartida::loja));
            EXPECT_FALSE(b.tela->menuAberto());
            tecla(b.tela.get(), Qt::Key_Escape);
            EXPECT_TRUE(b.tela->menuAberto());
        } },
    { "C_com_placar_aberto", {}, {}, [](JogoTelaBase& b) { tecla(b.tela.get(), Qt::Key_C); },
        [](JogoTelaBase& b) {
            EXPECT_TRUE(b.tela->aberto(PainelPartida::placar));
            tecla(b.tela.get(), Qt::Key_Q); // ignored while it is open
            tecla(b.tela.get(), Qt::Key_C);
        },
        {}, [](JogoTelaBase& b) { EXPECT_FALSE(b.tela->aberto(PainelPartida::placar)); } },
    { "observador_so_camera", { .observador = true }, {}, {},
        [](JogoTelaBase& b) {
            tecla(b.tela.get(), Qt::Key_Q);
            tecla(b.tela.get(), Qt::Key_A);
            b.tela->camera().libertar();
            tecla(b.tela.get(), Qt::Key_Space);
        },
        {}, [](JogoTelaBase& b) { EXPECT_FALSE(b.tela->camera().livre()); } },
};

// The row's name becomes part of the test's name, so within a table it must be unique and use just
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Teclas, EntradaTela, ::testing::ValuesIn(casosTeclas), [](const auto& i) { return std::string(i.param.nome); });

QWidget* mundo(JogoTelaBase& b) { return b.tela->camada(QStringLiteral("camada-mundo")); }

void roda(JogoTelaBase& b, int delta)
{
    QWheelEvent e(QPointF(640, 360), QPointF(640, 360), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(mundo(b), &e);
}

void mover(JogoTelaBase& b, QPointF p, Qt::MouseButtons botoes)
{
    QMouseEvent e(QEvent::MouseMove, p, p, Qt::NoButton, botoes, Qt::NoModifier);
    QCoreApplication::sendEvent(mundo(b), &e);
}

void clique(JogoTelaBase& b, QPointF p, Qt::MouseButton botao)
{
    QMouseEvent e(QEvent::MouseButtonPress, p, p, botao, botao, Qt::NoModifier);
    QCoreApplication::sendEvent(mundo(b), &e);
}

const std::vector<CasoEntrada> casosMouse {
    { "roda_abaixo_de_1_25", {}, {}, [](JogoTelaBase& b) { b.tela->camera().definirZoom(1.25); }, [](JogoTelaBase& b) { roda(b, -120); }, {},
        [](JogoTelaBase& b) { EXPECT_NEAR(b.tela->camera().zoom(), 1.096, 0.0005); } },
    { "roda_no_piso", {}, {}, [](JogoTelaBase& b) { b.tela->camera().definirZoom(0.85); }, [](JogoTelaBase& b) { roda(b, -120); }, {},
        [](JogoTelaBase& b) { EXPECT_DOUBLE_EQ(b.tela->camera().zoom(), 0.85); } },
    { "borda_x0", {}, {}, [](JogoTelaBase& b) { b.tela->moverPonteiro(QPointF(0, 360)); }, [](JogoTelaBase& b) { b.tela->passoDesktop(0.1); },
        {},
        [](JogoTelaBase& b) {
            // With the pointer on the very edge the camera moves 560 screen pixels a second: 56
            // pixels in 0.1 s, or 70 map units at scale 0.8, so x ends at 930. The next row, 8
            // pixels in, expects half that speed and ends at 965.
            EXPECT_NEAR(b.tela->camera().x(), 1000 - 560 * 0.1 / 0.8, 1e-9);
            EXPECT_TRUE(b.tela->camera().livre());
        } },
    { "borda_x8", {}, {}, [](JogoTelaBase& b) { b.tela->moverPonteiro(QPointF(8, 360)); }, [](JogoTelaBase& b) { b.tela->passoDesktop(0.1); },
        {}, [](JogoTelaBase& b) { EXPECT_NEAR(b.tela->camera().x(), 1000 - 280 * 0.1 / 0.8, 1e-9); } },
    { "arrasto_do_meio_e_espaco", {}, {}, [](JogoTelaBase& b) { mover(b, QPointF(640, 360), Qt::NoButton); },
        [](JogoTelaBase& b) {
            // preparar left the pointer at x 640, so this is a drag of 40 pixels to the left. The
            // camera goes the other way by 40 / 0.8 = 50 map units.
            mover(b, QPointF(600, 360), Qt::MiddleButton);
            EXPECT_NEAR(b.tela->camera().x(), 1050, 1e-9);
            b.quadros(10, 1.0 / 60);
            EXPECT_NEAR(b.tela->camera().x(), 1050, 1e-9); // stays where it was put
            // Space gives the camera back to the hero, and a single frame has to put it on x 1000
            // to within a millionth: it jumps instead of gliding.
            tecla(b.tela.get(), Qt::Key_Space);
            b.quadros(1, 1.0 / 60);
        },
        {},
        [](JogoTelaBase& b) {
            EXPECT_FALSE(b.tela->camera().livre());
            EXPECT_NEAR(b.tela->camera().x(), 1000, 1e-6);
        } },
};

INSTANTIATE_TEST_SUITE_P(Mouse, EntradaTela, ::testing::ValuesIn(casosMouse), [](const auto& i) { return std::string(i.param.nome); });

class EntradaSolta : public ::testing::Test, public JogoTelaBase {
};

// A stop is a movement input with both axes zero. The type is tested first because other messages
// may lack mx and my, and a const Json must not be indexed with a missing key.
bool parada(const Json& m) { return m["t"] == "in" && m["mx"] == 0 && m["my"] == 0; }

TEST_F(EntradaSolta, CliqueForaDaArenaVaiAoCantoEParaDepoisDe12s)
{
    montar();
    retrato({}, {}, 500, 0x4); // rooted: it never gets there
    tela->camera().posicionar(QPointF(100, 100));
    // The screen's corner is 640 and 360 pixels from its centre, or 800 and 450 map units at scale
    // 0.8. Counted from (100, 100) that is outside the arena, and the destination expected is the
    // arena's corner.
    clique(*this, QPointF(0, 0), Qt::RightButton);
    ASSERT_TRUE(tela->entrada().destino());
    EXPECT_EQ(*tela->entrada().destino(), QPointF(0, 0));
    tirar();
    quadros(11 * 60, 1.0 / 60);
    std::vector<Json> ms = tirar();
    ASSERT_FALSE(ms.empty());
    EXPECT_FALSE(parada(ms.front()));
    EXPECT_EQ(std::count_if(ms.begin(), ms.end(), parada), 0);
    // Now 721 frames have run, just over 12 s. Giving up sends one stop as the last message and
    // clears the destination.
    quadros(61, 1.0 / 60);
    ms = tirar();
    EXPECT_EQ(std::count_if(ms.begin(), ms.end(), parada), 1);
    EXPECT_TRUE(parada(ms.back()));
    EXPECT_FALSE(tela->entrada().destino());
    quadros(30, 1.0 / 60);
    EXPECT_TRUE(tirar().empty());
}

// ---- Controller, through the bridge's channel ----

void ponte(const QVariantMap& m) { CanalEventos(canais::controlesEventos).emitir(m); }
QVariantMap eixo(int id, const char* e, double v)
{
    return { { "tipo", "eixo" }, { "id", id }, { "eixo", QString::fromLatin1(e) }, { "valor", v } };
}
QVariantMap botao(int id, const char* b, bool p)
{
    return { { "tipo", "botao" }, { "id", id }, { "botao", QString::fromLatin1(b) }, { "pressionado", p } };
}

// The movement message, numbered from 1. The 0.39 expected for a stick at 0.5 agrees with (0.5 -
// 0.18) / (1 - 0.18) rounded to two decimals, where 0.18 is a tilt that still counts as rest.
Json jsonEntrada(int q, double mx, double my) { return Json { { "t", "in" }, { "q", q }, { "mx", mx }, { "my", my } }; }

const std::vector<CasoEntrada> casosControle {
    { "lefty_menos_1", {}, {}, {}, [](JogoTelaBase& b) { ponte(eixo(7, "lefty", -1)); b.quadros(3, 1.0 / 60); }, { jsonEntrada(1, 0.0, -1.0) }, {} },
    { "lefty_0_18", {}, {}, {}, [](JogoTelaBase& b) { ponte(eixo(7, "lefty", 0.18)); b.quadros(1, 1.0 / 60); }, {},
        [](JogoTelaBase& b) { EXPECT_FALSE(b.tela->entrada().controleAtivo()); } },
    { "lefty_0_5", {}, {}, {}, [](JogoTelaBase& b) { ponte(eixo(7, "lefty", 0.5)); b.quadros(3, 1.0 / 60); }, { jsonEntrada(1, 0.0, 0.39) }, {} },
    { "segundo_controle_ignorado", {}, {}, {},
        [](JogoTelaBase& b) {
            // Controller 7 spoke first and holds the input. If 8 were heard, mx would change or
            // its a button would send a cast.
            ponte(eixo(7, "lefty", -1));
            ponte(eixo(8, "leftx", 1));
            ponte(botao(8, "a", true));
            b.quadros(3, 1.0 / 60);
        },
        { jsonEntrada(1, 0.0, -1.0) }, {} },
    { "gatilho_segurado", {}, {}, {},
        [](JogoTelaBase& b) {
            // The trigger stays down through the later values, so it counts as one press. No frame
            // is run, so the cast leaves as the event arrives.
            for (double v : { 0.3, 0.8, 0.9, 1.0, 0.9 })
                ponte(eixo(7, "righttrigger", v));
        },
        { cast("atk") }, {} },
    { "gatilho_solto_e_de_novo", {}, {}, {},
        [](JogoTelaBase& b) {
            for (double v : { 1.0, 0.0, 1.0 })
                ponte(eixo(7, "righttrigger", v));
        },
        { cast("atk"), cast("atk") }, {} },
    { "desconexao_para", {}, {}, {},
        [](JogoTelaBase& b) {
            ponte(eixo(7, "leftx", 1));
            b.quadros(3, 1.0 / 60);
            // Losing the controller sends the stop at once, without waiting for a frame; otherwise
            // the hero would keep the direction of input 1.
            ponte(QVariantMap { { "tipo", "desconectado" }, { "id", 7 } });
        },
        { jsonEntrada(1, 1.0, 0.0), jsonEntrada(2, 0.0, 0.0) }, [](JogoTelaBase& b) { EXPECT_FALSE(b.tela->entrada().controleAtivo()); } },
    { "botao_a_com_analogico_direito", {}, {}, {},
        [](JogoTelaBase& b) {
            ponte(eixo(7, "rightx", 1));
            ponte(botao(7, "a", true));
            ponte(botao(7, "a", false));
        },
        { cast("s1", std::pair { 1900.0, 1000.0 }) }, {} },
};

INSTANTIATE_TEST_SUITE_P(Controle, EntradaTela, ::testing::ValuesIn(casosControle), [](const auto& i) { return std::string(i.param.nome); });

TEST(ControlesJogo, NormalizaNomesDoSdlEViraOEixoY)
{
    using E = EventoControle;
    // SDL counts a stick pushed up as negative, so lefty -1 becomes ly 1. The parentheses round
    // the braces keep their commas from splitting the macro's arguments.
    EXPECT_EQ(ControlesJogo::normalizar(eixo(1, "lefty", -1)), (E { 1, "ly", 1 }));
    EXPECT_EQ(ControlesJogo::normalizar(eixo(1, "rightx", 0.25)), (E { 1, "rx", 0.25 }));
    EXPECT_EQ(ControlesJogo::normalizar(eixo(1, "righttrigger", 3)), (E { 1, "rt", 1 }));
    EXPECT_EQ(ControlesJogo::normalizar(botao(2, "leftshoulder", true)), (E { 2, "lb", 1 }));
    EXPECT_EQ(ControlesJogo::normalizar(botao(2, "dpleft", false)), (E { 2, "esquerda", 0 }));
    // A button or axis name that is not mapped gives an empty result, and so does the last of
    // these three events, which lacks an id.
    EXPECT_FALSE(ControlesJogo::normalizar(botao(2, "guide", true)));
    EXPECT_FALSE(ControlesJogo::normalizar(eixo(1, "lefttrigger", 1)));
    EXPECT_FALSE(ControlesJogo::normalizar(QVariantMap { { "tipo", "eixo" }, { "eixo", "leftx" }, { "valor", 1 } }));
    EXPECT_EQ(ControlesJogo::desconexao(QVariantMap { { "tipo", "desconectado" }, { "id", 4 } }), 4);
}

} // namespace
