/*
 * Checks the diagram of the battle controls as plain geometry, then drives the seven-page tutorial
 * screen as a live widget. The fixture switches animations off, so a page change settles at once;
 * the sliding test switches them on again and moves time by hand, frame by frame. Each screen test
 * opens the tutorial through the navigator, finds its parts by object name, acts on them, and
 * reads back the page index, the drawn position, or the visible buttons. Page indexes run from 0
 * to 6, while the accessible text of the dots counts from 1, so index 3 reads as page 4.
 */
#include "plataforma/navegador.h"
#include "src/estado/estado.h"
#include "src/navegacao/navegacao.h"
#include "src/telas/conhecimento/tutorial.h"
#include "tests/apoio/clique.h"
#include "tests/conhecimento/apoio_conhecimento.h"
#include "ui/kit/botao.h"
#include "ui/tema/pintores.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QScopeGuard>
#include <QWheelEvent>

#include <algorithm>

namespace {

class TutorialTeste : public ConhecimentoBase {
protected:
    // The pictures show settled pages; the sliding has its own test.
    TutorialTeste() { definirAnimacoesDesligadas(true); }
    TelaTutorial* abrirTutorial()
    {
        auto* t = new TelaTutorial(jogo);
        abrir(t, QStringLiteral("TelaTutorial"));
        return t;
    }
    // False covers both a widget that is hidden and one that does not exist, so a misspelt name
    // would let an EXPECT_FALSE pass. Pair such a check with an EXPECT_TRUE on the same name
    // elsewhere.
    static bool visivel(QWidget* tela, const char* nome)
    {
        auto* w = tela->findChild<QWidget*>(QLatin1String(nome));
        return w && w->isVisible();
    }
};

} // namespace

TEST(DiagramaControles, GeometriaDaCaixa)
{
    // The expected attack size is 0.34 of the base times the scale: 0.34 × 300 = 102, 0.34 × 200 =
    // 68, and 0.34 × 300 × 0.5 = 51. The scale leaves the base at 300, and turning the targets on
    // raises the button count from 5 to 8.
    struct Caso {
        double w, h, escala;
        bool alvos;
        double base, ataque;
        size_t botoes;
    } casos[] = {
        { 800, 300, 1, false, 300, 102, 5 },
        { 400, 300, 1, true, 200, 68, 8 },
        { 800, 300, 0.5, false, 300, 51, 5 },
    };
    for (const Caso& c : casos) {
        const GeometriaControles g = geometriaControles(c.w, c.h, c.escala, 1, c.alvos);
        EXPECT_DOUBLE_EQ(g.base, c.base) << c.w;
        EXPECT_NEAR(g.ataque, c.ataque, 1e-9) << c.w;
        EXPECT_EQ(g.botoes.size(), c.botoes);
        // Entry 0 is the attack button, and entries 1 to 3 are the skills, so the order of the
        // vector is part of what is tested.
        EXPECT_EQ(g.botoes[0].caixa.center(), g.centroAtaque);
        // The centre lies 0.9 of the attack size in from the right edge: 800 − 0.9 × 102 = 708.2
        // in the first row.
        EXPECT_NEAR(g.centroAtaque.x(), c.w - 0.9 * c.ataque, 1e-9);
        // The three skills sit left of and above the attack button.
        for (size_t i = 1; i <= 3; ++i) {
            EXPECT_LT(g.botoes[i].caixa.center().x(), g.centroAtaque.x());
            // Equality is accepted vertically, as a skill may sit level with the attack button,
            // but not horizontally.
            EXPECT_LE(g.botoes[i].caixa.center().y(), g.centroAtaque.y());
        }
    }
}

TEST_F(TutorialTeste, PaginasBotoesEPontos)
{
    auto* t = abrirTutorial();
    foto(QStringLiteral("tutorial_p1"));
    EXPECT_TRUE(visivel(t, "tutorial-pular"));
    EXPECT_TRUE(visivel(t, "tutorial-proxima"));
    EXPECT_FALSE(visivel(t, "tutorial-anterior"));
    EXPECT_FALSE(visivel(t, "tutorial-ultima"));

    t->findChild<BotaoTarvix*>(QStringLiteral("tutorial-proxima"))->tocar();
    processar(4);
    EXPECT_EQ(t->pagina(), 1);
    EXPECT_TRUE(visivel(t, "tutorial-anterior"));
    foto(QStringLiteral("tutorial_p2"));

    // Keys and the wheel turn pages too.
    QKeyEvent direita(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
    QCoreApplication::sendEvent(t, &direita);
    // sendEvent delivers synchronously, so two presses from page 1 have reached page 3 with no
    // event loop turn in between.
    QCoreApplication::sendEvent(t, &direita);
    EXPECT_EQ(t->pagina(), 3);
    EXPECT_EQ(t->findChild<QWidget*>(QStringLiteral("tutorial-pontos"))->accessibleName(), QStringLiteral("Página 4 de 7"));
    // A positive vertical angle is the wheel turned away from the user, which goes back one page,
    // from 3 to 2.
    QWheelEvent roda(QPointF(10, 10), QPointF(10, 10), {}, QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(t, &roda);
    EXPECT_EQ(t->pagina(), 2);

    t->irPara(6);
    processar(4);
    EXPECT_FALSE(visivel(t, "tutorial-proxima"));
    EXPECT_TRUE(visivel(t, "tutorial-ultima"));
    foto(QStringLiteral("tutorial_p7"));
    // An index past the end is clamped to the last page, 6, instead of being ignored.
    t->irPara(99);
    EXPECT_EQ(t->pagina(), 6);

    idioma("ja");
    auto* ja = abrirTutorial();
    ja->irPara(1);
    processar(4);
    foto(QStringLiteral("tutorial_p2_ja"));
}

TEST_F(TutorialTeste, UltimaPaginaTreinaSoComContaEntrada)
{
    QStringList abertas;
    registroTelas::registrar(QStringLiteral("TelaTreino"), [&abertas](const PedidoTela& p) -> QWidget* {
        abertas << p.nome;
        auto* w = new QWidget;
        w->setObjectName(p.nome);
        return w;
    });
    // The registry outlives this test and the factory holds a reference to the local list, so it
    // has to be removed on every way out, including a failed ASSERT.
    auto sair = qScopeGuard([] { registroTelas::remover(QStringLiteral("TelaTreino")); });
    struct Caso {
        const char* nome;
        bool convidado;
        const char* rotulo;
        bool treina;
    } casos[] = { { "signed in", false, "Treinar agora", true }, { "guest", true, "Fechar", false } };
    for (const Caso& c : casos) {
        abertas.clear();
        teste.definirEstado(estadoJogador(c.convidado));
        auto* t = abrirTutorial();
        t->irPara(6);
        processar(4);
        auto* ultima = t->findChild<BotaoTarvix*>(QStringLiteral("tutorial-ultima"));
        EXPECT_EQ(ultima->rotuloMostrado(), maiusculas(QString::fromUtf8(c.rotulo))) << c.nome;
        // Closing may delete the screen. The guarded pointer then turns null, so the wait below
        // does not compare with a stale address.
        QPointer<TelaTutorial> vivo(t);
        clicarComMouse(ultima);
        ASSERT_TRUE(ate([&] { return topo() != vivo; })) << c.nome << ": the tutorial closes";
        processar(8);
        // The turns of the event loop just before this give a late navigation time to show up,
        // which matters for the guest row, where the expected count is 0.
        EXPECT_EQ(abertas.size(), c.treina ? 1 : 0) << c.nome;
        // Unwinds to the base route so the next row starts from the same stack; an empty stack
        // ends the loop too.
        while (nav.topo() && nav.topo()->nome() != QStringLiteral("base"))
            nav.desempilhar();
    }
}

// A guest's last page holds one way back (the previous page) and one way out, in every language.
TEST_F(TutorialTeste, UltimaPaginaSemDoisVoltar)
{
    teste.definirEstado(estadoJogador(true));
    for (const char* lingua : { "en", "pt", "ja" }) {
        idioma(lingua);
        auto* t = abrirTutorial();
        t->irPara(6);
        processar(4);
        auto* anterior = t->findChild<BotaoTarvix*>(QStringLiteral("tutorial-anterior"));
        auto* ultima = t->findChild<BotaoTarvix*>(QStringLiteral("tutorial-ultima"));
        // Both buttons are dereferenced right below, so a missing one has to stop the test here.
        ASSERT_TRUE(anterior && ultima && visivel(t, "tutorial-anterior") && visivel(t, "tutorial-ultima"));
        EXPECT_NE(anterior->rotuloMostrado(), ultima->rotuloMostrado()) << lingua;
        if (QLatin1String(lingua) == QLatin1String("en"))
            foto(QStringLiteral("tutorial_p7_convidado_en"));
        while (nav.topo() && nav.topo()->nome() != QStringLiteral("base"))
            nav.desempilhar();
    }
    idioma("pt");
}

TEST_F(TutorialTeste, PaginasDeslizamNosQuadrosEOArrastoTemLimiar)
{
    using std::chrono::milliseconds;
    // Reverses the fixture's setting before the screen is opened, so that the slide has frames to
    // run through.
    definirAnimacoesDesligadas(false);
    quadrosManuais();
    auto* t = abrirTutorial();
    auto* vista = t->findChild<QWidget*>(QStringLiteral("tutorial-paginas"));
    ASSERT_TRUE(vista);

    // "Next": the bar moves at once, the pages slide over 250 ms with an ease-out.
    t->findChild<BotaoTarvix*>(QStringLiteral("tutorial-proxima"))->tocar();
    EXPECT_EQ(t->pagina(), 1);
    // The steps add up: 0, 125 and 250 ms after the tap give positions 0, easeOut(0.5) and 1, even
    // though the page index is already 1.
    for (auto [passo, posicao] : { std::pair { 0, 0.0 }, { 125, easeOut(0.5) }, { 125, 1.0 } }) {
        quadro(milliseconds(passo));
        EXPECT_NEAR(t->posicao(), posicao, 1e-9) << passo;
        // Two steps last 125 ms; the position below 1 picks the middle one for the picture.
        if (passo == 125 && posicao < 1)
            foto(QStringLiteral("tutorial_deslize_meio"));
    }
    EXPECT_FALSE(t->findChild<QWidget*>(QStringLiteral("tutorial-pagina-objetivo"))->isVisible()) << "a page out of view is not drawn";

    // A drag follows the pointer; past the threshold it turns the page, short of it springs back.
    const double w = vista->width();
    const double limiar = limiarDeslizeTutorial * w;
    // Presses at the centre, moves by dx, and returns the position read before the release. The
    // frames after the release let the turn or the spring back finish, so callers can then check
    // the settled page.
    const auto arrastar = [&](double dx) {
        const QPointF de(w / 2, 100), para(w / 2 + dx, 100);
        QMouseEvent aperto(QEvent::MouseButtonPress, de, vista->mapToGlobal(de), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        // In a move event no single button caused the change, so the button is NoButton while the
        // held set still contains the left one.
        QMouseEvent move(QEvent::MouseMove, para, vista->mapToGlobal(para), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QMouseEvent solta(QEvent::MouseButtonRelease, para, vista->mapToGlobal(para), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(vista, &aperto);
        QCoreApplication::sendEvent(vista, &move);
        const double durante = t->posicao();
        QCoreApplication::sendEvent(vista, &solta);
        quadro(milliseconds(0));
        quadro(milliseconds(250));
        return durante;
    };
    // Negative distances drag left, towards the next page. The threshold itself counts as a turn,
    // and one pixel less does not.
    struct {
        const char* nome;
        int de;
        double dx;
        int para;
    } arrastos[] = {
        { "left, at the threshold", 1, -limiar, 2 },
        { "left, one short", 2, -(limiar - 1), 2 },
        { "right, at the threshold", 2, limiar, 1 },
        { "right, one short", 1, limiar - 1, 1 },
        { "right past the first page", 0, w * 0.9, 0 },
    };
    for (const auto& a : arrastos) {
        // With animations on, irPara slides as well, so a full 250 ms has to pass before the drag
        // starts from a whole page.
        t->irPara(a.de);
        quadro(milliseconds(0));
        quadro(milliseconds(250));
        ASSERT_EQ(t->posicao(), a.de) << a.nome;
        const double durante = arrastar(a.dx);
        // A drag of dx moves the pages by dx / w against its direction. From page 0, 0.9 of the
        // width to the right would give −0.9, which the clamp holds at 0.
        EXPECT_NEAR(durante, std::clamp(a.de - a.dx / w, 0.0, 6.0), 1e-9) << a.nome << ": the pages follow the pointer";
        EXPECT_EQ(t->pagina(), a.para) << a.nome;
        EXPECT_EQ(t->posicao(), a.para) << a.nome;
        EXPECT_EQ(t->findChild<QWidget*>(QStringLiteral("tutorial-pontos"))->accessibleName(), QStringLiteral("Página %1 de 7").arg(a.para + 1)) << a.nome;
    }

    // Reduced motion: the page is in place at once.
    definirAnimacoesDesligadas(true);
    t->irPara(5);
    // Read with no frame in between, so the jump cannot have come from the animation.
    EXPECT_EQ(t->posicao(), 5);
    arrastar(-limiar);
    EXPECT_EQ(t->posicao(), 6);
}
