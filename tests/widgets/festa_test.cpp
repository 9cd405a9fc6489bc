// The celebration panel: the burst's particles, which wallet rows show, and the panel itself
// (empty list, counted amounts, every way of closing it), with its picture.
#include "src/widgets/festa.h"

#include "plataforma/navegador.h"
#include "plataforma/ticker.h"
#include "tests/apoio/esperar.h"
#include "tests/apoio/pagina_teste.h"
#include "tests/apoio/saida.h"
#include "ui/kit/animacao.h"
#include "ui/kit/botao.h"
#include "ui/tema/texto.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

// Checks the celebration from the inside out: the pure functions for particles and wallet rows
// first, then the whole panel opened over a page in a Navegador. The panel tests share one
// pattern: mostrarFesta gives a task, marcarFim turns its completion into a flag, and ate waits
// for the panel to appear and later for that flag. Widgets are found by object name inside the
// visible panel. The fixture turns animations off, so texts can be read at their final value; the
// last test turns them on again and feeds the frames by hand.
TEST(Festa, ParticulasMantemDirecoesEmTodoQuadro)
{
    const QPointF c(240, 35);
    const auto inicio = particulasFesta(480, c, 0);
    const auto meio = particulasFesta(480, c, 0.5);
    const auto fim = particulasFesta(480, c, 1);
    // Stops the test on a wrong count, because the loop below indexes up to 21.
    ASSERT_EQ(fim.size(), 22);
    EXPECT_EQ(particulasFesta(480, c, 0.5).first().centro, meio.first().centro) << "same seed every frame";
    const QRgb cores[] = { 0xFFFFC65C, 0xFF27E8D2, 0xFFB68CFF, 0xFFFF4FA3 };
    bool espalhadas = false;
    for (int i = 0; i < 22; ++i) {
        EXPECT_EQ(inicio[i].centro, c);
        EXPECT_DOUBLE_EQ(inicio[i].raio, 3.5);
        EXPECT_DOUBLE_EQ(fim[i].raio, 1);
        // QColor keeps alpha in 16 bits, so 0.2 comes back only approximately.
        EXPECT_NEAR(fim[i].cor.alphaF(), 0.2, 1e-3);
        // Colours repeat every four particles, so particle 5 takes cores[1]. rgb() reports full
        // alpha on both sides, which keeps the faded 0.2 out of this comparison.
        EXPECT_EQ(fim[i].cor.rgb(), QColor::fromRgba(cores[i % 4]).rgb());
        // Halfway out along the same line; the cloud half as high as wide.
        EXPECT_NEAR(meio[i].centro.x() - c.x(), (fim[i].centro.x() - c.x()) / 2, 1e-9);
        EXPECT_NEAR(meio[i].centro.y() - c.y(), (fim[i].centro.y() - c.y()) / 2, 1e-9);
        const QPointF d = fim[i].centro - c;
        // Doubling y undoes the flattening so one radius bounds every direction: an offset of (60,
        // 40) counts as hypot(60, 80) = 100, inside the range 40 to 232 for a width of 480.
        const double alcance = std::hypot(d.x(), d.y() * 2);
        EXPECT_GE(alcance, 40 - 1e-9);
        EXPECT_LT(alcance, 0.4 * 480 + 40);
        // Particle 0 is skipped since it would be compared with itself; one differing end point is
        // enough.
        espalhadas |= i && fim[i].centro != fim[0].centro;
    }
    EXPECT_TRUE(espalhadas);
    EXPECT_EQ(particulasFesta(480, c, std::nan("")).first().raio, 1) << "a bad progress rests at the end";
}

TEST(Festa, LinhasDaCarteira)
{
    struct Caso {
        const char* nome;
        Json antes, depois;
        QList<LinhaCarteira> linhas;
    };
    // The wallet most cases start from. A row reads name, before, after, so going from 50 to 60
    // prismas expects { prismas, 50, 60 }, while lumens staying at 1200 expects nothing.
    const Json a = { { "lumens", 1200 }, { "prismas", 50 } };
    for (const Caso& c : {
             Caso { "only before", a, nullptr, {} },
             Caso { "only after", nullptr, a, {} },
             Caso { "both changed, lumens first", a, { { "prismas", 40 }, { "lumens", 1500 } }, { { "lumens", 1200, 1500 }, { "prismas", 50, 40 } } },
             Caso { "unchanged has no row", a, { { "lumens", 1200 }, { "prismas", 60 } }, { { "prismas", 50, 60 } } },
             Caso { "missing from one", a, { { "prismas", 60 } }, { { "prismas", 50, 60 } } },
             Caso { "not numbers", a, { { "lumens", "muito" }, { "prismas", nullptr } }, {} },
             Caso { "not objects", 7, "x", {} },
         }) {
        EXPECT_EQ(linhasCarteira(c.antes, c.depois), c.linhas) << c.nome;
    }
}

class PainelFesta : public ::testing::Test {
protected:
    Navegador nav;
    QWidget* pagina = new QWidget;

    PainelFesta()
    {
        // This switch is not held by the fixture object, so the destructor has to put it back for
        // the tests that run afterwards.
        definirAnimacoesDesligadas(true);
        empilharPaginaTeste(nav, pagina);
    }
    ~PainelFesta() override { definirAnimacoesDesligadas(false); }

    // Hidden widgets are passed over, so a closed panel that is still a child of nav does not
    // count as open.
    QWidget* festa() const
    {
        for (QWidget* w : nav.findChildren<QWidget*>(QStringLiteral("festa")))
            if (w->isVisible())
                return w;
        return nullptr;
    }
    // Searches again on each call and gives null both when no panel is visible and when the name
    // is absent from it.
    template <class T = QWidget>
    T* achar(const QString& nome) const { return festa() ? festa()->findChild<T*>(nome) : nullptr; }
};

// The task is moved into this coroutine's frame and lives there while awaited. The flag is written
// through a pointer, so callers declare fim before t, which makes it outlive the task.
QCoro::Task<> marcarFim(QCoro::Task<> t, bool* fim)
{
    co_await std::move(t);
    *fim = true;
}

TEST_F(PainelFesta, ListaVaziaEContagemDaCarteira)
{
    bool fim = false;
    auto t = marcarFim(mostrarFesta(pagina, Json::array(), QStringLiteral("Missão completa"), { { "lumens", 1200 }, { "prismas", 5 } },
                           { { "lumens", 1500 }, { "prismas", 5 } }),
        &fim);
    ASSERT_TRUE(ate([&] { return festa() != nullptr; }));
    auto* nada = achar<RotuloTarvix>(QStringLiteral("festa-nada"));
    ASSERT_NE(nada, nullptr);
    EXPECT_EQ(nada->texto(), QStringLiteral("Nada novo desta vez."));
    auto* lumens = achar<RotuloTarvix>(QStringLiteral("festa-contagem-lumens"));
    ASSERT_NE(lumens, nullptr);
    EXPECT_EQ(lumens->texto(), QStringLiteral("1.500"));
    EXPECT_EQ(achar(QStringLiteral("festa-contagem-prismas")), nullptr) << "unchanged currency";
    salvarPngTeste(nav.grab().toImage(), QStringLiteral("widgets"), QStringLiteral("festa_vazia"));
    QTest::mouseClick(achar(QStringLiteral("festa-oba")), Qt::LeftButton);
    EXPECT_TRUE(ate([&] { return fim; }));
}

TEST_F(PainelFesta, CompletaPorQualquerFechamento)
{
    // The last entry is a plain string among objects; the panel must still open and show its
    // rewards list.
    const Json recompensas = { { { "tipo", "moeda" }, { "id", "lumens" }, { "qtd", 300 } }, { { "tipo", "skin" }, { "id", "vela_aurora" }, { "qtd", 1 } }, "lixo" };
    for (const bool porBotao : { true, false }) {
        bool fim = false;
        auto t = marcarFim(mostrarFesta(pagina, recompensas, QStringLiteral("Recompensas"), { { "lumens", 1200 } }, { { "lumens", 1500 } }), &fim);
        ASSERT_TRUE(ate([&] { return festa() != nullptr; }));
        ASSERT_NE(achar(QStringLiteral("festa-recompensas")), nullptr);
        if (porBotao) {
            salvarPngTeste(nav.grab().toImage(), QStringLiteral("widgets"), QStringLiteral("festa"));
            QTest::mouseClick(achar(QStringLiteral("festa-oba")), Qt::LeftButton);
        } else {
            QTest::keyClick(&nav, Qt::Key_Escape);
        }
        EXPECT_TRUE(ate([&] { return fim; })) << porBotao;
        // Depth 1 is the page alone. Waiting for it lets the second pass start from the same stack
        // as the first, so its lookups meet the new panel.
        EXPECT_TRUE(ate([&] { return nav.profundidade() == 1; }));
    }
}

// With animations on, the burst and the wallet count run on the window's frames to their end,
// though the panel's content is built before it joins the window.
TEST_F(PainelFesta, ContagemCorreNosQuadrosDaJanela)
{
    // Undoes the fixture's setting, and must come before the panel opens so that the count starts
    // at 0 instead of at its end.
    definirAnimacoesDesligadas(false);
    auto* tk = TickerQuadros::de(&nav);
    // From here the frames come from the quadro calls below, so the values read do not depend on
    // the machine's speed.
    tk->definirManual(true);
    bool fim = false;
    auto t = marcarFim(mostrarFesta(pagina, Json::array(), QStringLiteral("Recompensas"), { { "prismas", 0 } }, { { "prismas", 50 } }), &fim);
    ASSERT_TRUE(ate([&] { return festa() != nullptr; }));
    auto* contagem = achar<RotuloTarvix>(QStringLiteral("festa-contagem-prismas"));
    ASSERT_NE(contagem, nullptr);
    EXPECT_EQ(contagem->texto(), QStringLiteral("0"));
    tk->quadro(std::chrono::milliseconds(0));
    tk->quadro(std::chrono::milliseconds(450));
    // Kept as one copy so both checks judge the same text: at 450 ms the count must have left 0
    // without reaching 50.
    const QString meio = contagem->texto();
    EXPECT_NE(meio, QStringLiteral("0"));
    EXPECT_NE(meio, QStringLiteral("50"));
    tk->quadro(std::chrono::milliseconds(2000));
    EXPECT_EQ(contagem->texto(), QStringLiteral("50"));
    EXPECT_DOUBLE_EQ(achar<ExplosaoFesta>(QStringLiteral("festa-explosao"))->progresso(), 1.0);
    QTest::keyClick(&nav, Qt::Key_Escape);
    // The ticker is still manual, so a frame is sent by hand after the key press before waiting
    // for the task to end.
    tk->quadro(std::chrono::milliseconds(4000));
    EXPECT_TRUE(ate([&] { return fim; }));
}

} // namespace
