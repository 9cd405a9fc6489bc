#include "plataforma/navegador.h"
#include "src/estado/estado.h"
#include "src/navegacao/navegacao.h"
#include "src/telas/conhecimento/tutorial.h"
#include "tests/conhecimento/apoio_conhecimento.h"
#include "ui/kit/botao.h"

#include <QKeyEvent>
#include <QScopeGuard>
#include <QWheelEvent>

namespace {

class TutorialTeste : public ConhecimentoBase {
protected:
    TelaTutorial* abrirTutorial()
    {
        auto* t = new TelaTutorial(jogo);
        abrir(t, QStringLiteral("TelaTutorial"));
        return t;
    }
    static bool visivel(QWidget* tela, const char* nome)
    {
        auto* w = tela->findChild<QWidget*>(QLatin1String(nome));
        return w && w->isVisible();
    }
};

} // namespace

TEST(DiagramaControles, GeometriaDaCaixa)
{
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
        EXPECT_EQ(g.botoes[0].caixa.center(), g.centroAtaque);
        EXPECT_NEAR(g.centroAtaque.x(), c.w - 0.9 * c.ataque, 1e-9);
        // The three skills sit left of and above the attack button.
        for (size_t i = 1; i <= 3; ++i) {
            EXPECT_LT(g.botoes[i].caixa.center().x(), g.centroAtaque.x());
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
    QCoreApplication::sendEvent(t, &direita);
    EXPECT_EQ(t->pagina(), 3);
    EXPECT_EQ(t->findChild<QWidget*>(QStringLiteral("tutorial-pontos"))->accessibleName(), QStringLiteral("Página 4 de 7"));
    QWheelEvent roda(QPointF(10, 10), QPointF(10, 10), {}, QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(t, &roda);
    EXPECT_EQ(t->pagina(), 2);

    t->irPara(6);
    processar(4);
    EXPECT_FALSE(visivel(t, "tutorial-proxima"));
    EXPECT_TRUE(visivel(t, "tutorial-ultima"));
    foto(QStringLiteral("tutorial_p7"));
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
    auto sair = qScopeGuard([] { registroTelas::remover(QStringLiteral("TelaTreino")); });
    struct Caso {
        const char* nome;
        bool convidado;
        const char* rotulo;
        bool treina;
    } casos[] = { { "signed in", false, "Treinar agora", true }, { "guest", true, "Voltar", false } };
    for (const Caso& c : casos) {
        abertas.clear();
        teste.definirEstado(estadoJogador(c.convidado));
        auto* t = abrirTutorial();
        t->irPara(6);
        processar(4);
        auto* ultima = t->findChild<BotaoTarvix*>(QStringLiteral("tutorial-ultima"));
        EXPECT_EQ(ultima->rotuloMostrado(), maiusculas(QString::fromUtf8(c.rotulo))) << c.nome;
        QPointer<TelaTutorial> vivo(t);
        ultima->tocar();
        ASSERT_TRUE(ate([&] { return topo() != vivo; })) << c.nome << ": the tutorial closes";
        processar(8);
        EXPECT_EQ(abertas.size(), c.treina ? 1 : 0) << c.nome;
        while (nav.topo() && nav.topo()->nome() != QStringLiteral("base"))
            nav.desempilhar();
    }
}
