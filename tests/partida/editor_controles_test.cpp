// The touch-controls layout editor: what it draws, dragging, restore and save.
#include "plataforma/navegador.h"
#include "plataforma/preferencias.h"
#include "src/partida/sessao/textos_partida.h"
#include "src/telas/partida/editor_controles.h"
#include "src/telas/partida/fluxo_partida.h"
#include "tests/apoio/esperar.h"
#include "tests/apoio/laco.h"
#include "tests/apoio/pontes_falsas.h"
#include "tests/apoio/saida.h"
#include "ui/kit/botao.h"
#include "ui/kit/formularios.h"

#include "ui/kit/animacao.h"

#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// Drives the layout editor inside a real window. The fixture puts a base page in a `Navegador`,
// and `abrir` starts the editor's coroutine over it and waits until its configuration has loaded;
// the tests then drag controls, press buttons and look at the geometry or the stored JSON. Saved
// text has to be stored before the editor opens, and `fechado` has to turn true before another one
// is opened. The text test at the end needs no window.
class EditorTeste : public ::testing::Test {
protected:
    void SetUp() override
    {
        // `Preferencias` is a singleton, so values loaded by an earlier test would still be there
        // without this.
        Preferencias::instancia().esquecer();
        esperar(Preferencias::instancia().carregar());
        definirAnimacoesDesligadas(true);
        auto* l = new QVBoxLayout(&janela);
        l->setContentsMargins(0, 0, 0, 0);
        nav = new Navegador;
        l->addWidget(nav);
        base = new QWidget;
        nav->empilhar(new Rota(QStringLiteral("base"), base));
    }
    void TearDown() override
    {
        // The predicate accepts no route, so an editor left open by a failed assertion is popped
        // too, while the window still exists.
        nav->desempilharAte([](Rota*) { return false; });
        processar();
        definirAnimacoesDesligadas(false);
        Preferencias::instancia().esquecer();
    }

    EditorControlesTela* abrir(int w, int h, const char* guardado = nullptr)
    {
        if (guardado) {
            esperar(Preferencias::instancia().definirTexto(ConfigControles::chave, QString::fromUtf8(guardado)));
        }
        janela.resize(w, h);
        janela.show();
        fechado = false;
        // The lambda captures nothing and takes the fixture as a parameter: parameters are copied
        // into the coroutine frame, while captures would die with this temporary lambda and dangle
        // after the first suspension.
        tarefa = [](EditorTeste* t) -> QCoro::Task<> {
            auto e = FluxoPartida::editorControles(t->base);
            co_await std::move(e);
            t->fechado = true;
        }(this);
        // The ASSERT macros return without a value and so cannot be used in a function that
        // returns a pointer; callers check the result instead.
        EXPECT_TRUE(ate([&] { return nav->profundidade() == 2; }));
        auto* e = qobject_cast<EditorControlesTela*>(nav->topo()->conteudo());
        EXPECT_TRUE(e && ate([&] { return e->config.has_value(); }));
        processar();
        return e;
    }

    PreferenciasFalsas falsas;
    QWidget janela;
    Navegador* nav = nullptr;
    QWidget* base = nullptr;
    // Declared after the widgets, so it is destroyed before them.
    std::optional<QCoro::Task<>> tarefa;
    bool fechado = false;
};

} // namespace

TEST_F(EditorTeste, ControlesVisiveisEFotos)
{
    EditorControlesTela* e = abrir(1280, 720);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->visiveis().size(), 14u);
    EXPECT_TRUE(e->config->comS3); // "ult" above the three skills here
    const QRectF ult = e->circulo("ult");
    const QRectF s3 = e->circulo("s3");
    EXPECT_LT(ult.center().y(), s3.center().y());
    salvarPngTeste(janela.grab().toImage(), QStringLiteral("partida"), QStringLiteral("editor-painel-aberto"));
    // Buttons are found by object name; renaming one in the editor makes `findChild` return null
    // here.
    e->findChild<LinkTarvix*>(QStringLiteral("editor_ocultar"))->tocar();
    processar();
    EXPECT_FALSE(e->painelAberto());
    EXPECT_TRUE(e->findChild<BotaoTarvix*>(QStringLiteral("editor_mostrar"))->isVisible());
    salvarPngTeste(janela.grab().toImage(), QStringLiteral("partida"), QStringLiteral("editor-painel-oculto"));
    e->findChild<BotaoTarvix*>(QStringLiteral("editor_mostrar"))->tocar();
    EXPECT_TRUE(e->painelAberto());
    nav->desempilhar();
    // The next `abrir` resets the flag and replaces the task, so the first editor's flow must have
    // ended by then.
    ASSERT_TRUE(ate([&] { return fechado; }));

    // Without the target buttons: 11 controls.
    e = abrir(1280, 720, R"({"ba":false})");
    EXPECT_EQ(e->visiveis().size(), 11u);
    nav->desempilhar();
    ASSERT_TRUE(ate([&] { return fechado; }));
}

TEST_F(EditorTeste, ArrastarMoveComOFatorEGuardaODedo)
{
    // 792 x 423 gives a screen factor of 0.9.
    EditorControlesTela* e = abrir(792, 423);
    ASSERT_TRUE(e);
    ASSERT_EQ(e->size(), QSize(792, 423));
    const QPointF antes = e->circulo("s1").center();
    // Offsets are kept unscaled: -100 is stored as it is and moves the circle 100 * 0.9 = 90 px.
    e->arrastar("s1", QPointF(-100, 0));
    EXPECT_NEAR(e->config->fatorTela, 0.9, 1e-9);
    EXPECT_NEAR(e->circulo("s1").center().x(), antes.x() - 90, 1e-6);
    EXPECT_EQ(e->config->deslocamentos["s1"].dx, -100);

    // Past the right edge the control stays inside; coming back first takes off the extra.
    const QPointF atk = e->circulo("atk").center();
    e->arrastar("atk", QPointF(400, 0));
    const double h = e->config->areaToque("atk") / 2;
    EXPECT_NEAR(e->circulo("atk").center().x(), 792 - h, 1e-6);
    // The whole drag is remembered although the circle stopped at the edge. 400 - 300 leaves 100,
    // or 90 px, which is still too far right, so nothing moves; the next -100 brings the sum to 0
    // and the circle back to its start.
    e->arrastar("atk", QPointF(-300, 0));
    EXPECT_NEAR(e->circulo("atk").center().x(), 792 - h, 1e-6);
    e->arrastar("atk", QPointF(-100, 0));
    EXPECT_NEAR(e->circulo("atk").center().x(), atk.x(), 1e-6);
    nav->desempilhar(); // closed without saving: nothing stored
    ASSERT_TRUE(ate([&] { return fechado; }));
    EXPECT_FALSE(Preferencias::instancia().texto(ConfigControles::chave));
}

TEST_F(EditorTeste, RestaurarESalvarGuardaOPadrao)
{
    EditorControlesTela* e = abrir(1280, 720, R"({"eb":1.3,"op":0.5,"d":{"s1":[10,-5]}})");
    ASSERT_TRUE(e);
    EXPECT_EQ(e->config->escalaBotoes, 1.3);
    e->arrastar("atk", QPointF(5, 5));
    e->findChild<LinkTarvix*>(QStringLiteral("editor_restaurar"))->tocar();
    EXPECT_TRUE(e->config->deslocamentos.empty());
    EXPECT_EQ(Json::parse(Preferencias::instancia().texto(ConfigControles::chave)->toStdString())["eb"], 1.3); // not stored yet
    e->findChild<BotaoTarvix*>(QStringLiteral("editor_salvar"))->tocar();
    // Saving closes the editor by itself; the test pops nothing.
    ASSERT_TRUE(ate([&] { return fechado; }));
    const Json j = Json::parse(Preferencias::instancia().texto(ConfigControles::chave)->toStdString());
    EXPECT_EQ(j["d"], Json::object());
    EXPECT_EQ(j["eb"], 1.0);
    EXPECT_EQ(j["op"], 0.9);
    // The stored text had three keys, but saving writes the full set, defaults included. A new
    // stored setting changes this number.
    EXPECT_EQ(j.size(), 27u);
}

TEST(TextosEditor, TresLinguas)
{
    for (const char* l : { "pt", "en", "ja" }) {
        const TP tp { QString::fromLatin1(l) };
        for (const QString& t : { TextosEditor::editorTitulo(tp), TextosEditor::editorDica(tp), TextosEditor::controles(tp), TextosEditor::salvar(tp),
                 TextosEditor::restaurar(tp), TextosEditor::vibrar(tp), TextosEditor::mostrarDano(tp), TextosEditor::alvoPrioridade(tp),
                 TextosEditor::joystickFlutuante(tp), TextosEditor::opacidade(tp), TextosEditor::tamanhoJoystick(tp), TextosEditor::tamanhoBotoes(tp) })
            EXPECT_FALSE(t.isEmpty()) << l;
    }
    // Texts that are merely not empty would also pass if every language fell back to the same one;
    // these two exact strings rule that out.
    EXPECT_EQ(TextosEditor::editorDica(TP(QStringLiteral("en"))), QStringLiteral("Drag buttons to move them."));
    EXPECT_EQ(TextosEditor::salvar(TP(QStringLiteral("ja"))), QStringLiteral("保存"));
}
