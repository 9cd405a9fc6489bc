/*
 * Checks the intro animation: which look a scene number selects, the fixed set of sparks, and the
 * run from rest to its single end callback. The intro stays at time 0 until the house vignette has
 * ended, a state shared by the whole process that the fixture resets for each test. Tests end the
 * vignette with a helper, then move the fake clock and the frame ticker together, while the
 * callbacks merely count sounds and ends.
 */
#include "plataforma/ticker.h"
#include "src/casa/vinheta.h"
#include "src/servicos/arte.h"
#include "src/widgets/intro.h"
#include "tests/conhecimento/apoio_conhecimento.h"
#include "ui/kit/animacao.h"

#include <QPainter>
#include <QTest>

#include <memory>

namespace {

// A logo that is a plain cyan word: the splash's own logo lives with the splash.
class LogoTeste : public QWidget {
public:
    explicit LogoTeste(double altura) { resize(int(altura * 3.2), int(altura)); }
    // Reports the size set in the constructor, so a layout that asks gets the intended
    // proportions.
    QSize sizeHint() const override { return size(); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setPen(QColor::fromRgba(0xFF27E8D2));
        QFont f = font();
        // Sized in pixels relative to the height, not in points, so the word keeps its proportion
        // at any logo size: a height of 100 gives a width of 320 and 60-pixel letters.
        f.setPixelSize(int(height() * 0.6));
        f.setBold(true);
        p.setFont(f);
        p.drawText(rect(), Qt::AlignCenter, QStringLiteral("TARVIX"));
    }
};

class IntroTeste : public ConhecimentoBase {
protected:
    int fins = 0, sons = 0;
    // Without the reset, a vignette ended by an earlier test would let the intro start at once.
    IntroTeste() { VinhetaDaCasa::reiniciarExecucao(); }
    ~IntroTeste() override { definirAnimacoesDesligadas(false); }
    IntroTarvix* nova(int cena = 0)
    {
        auto* i = new IntroTarvix([this] { ++fins; }, std::chrono::milliseconds(3400), cena, [](double a) -> QWidget* { return new LogoTeste(a); },
            [this] { ++sons; }, base);
        i->setGeometry(base->rect());
        i->show();
        // Frames now come only from quadro(), so real time passing during a test cannot move the
        // animation.
        TickerQuadros::de(i)->definirManual(true);
        processar(4);
        return i;
    }
    void encerrarVinheta()
    {
        // The vignette covers a throwaway widget and goes away with it when the helper returns. A
        // click followed by 300 ms on the test clock ends it, and the last event rounds let a
        // waiting intro react.
        std::unique_ptr<QWidget> porta(VinhetaDaCasa::porCima(new QWidget));
        porta->resize(320, 180);
        porta->show();
        QTest::mouseClick(porta->findChild<VinhetaDaCasa*>(), Qt::LeftButton);
        avancar(std::chrono::milliseconds(300));
        ASSERT_TRUE(VinhetaDaCasa::terminou());
        processar(8);
    }
    // Moves the clock by `d` and runs one frame.
    void quadro(IntroTarvix* i, std::chrono::milliseconds d)
    {
        // The clock moves before the frame runs, by the same amount, so that code reading either
        // one sees the same time.
        relogio.relogio.avancar(d);
        TickerQuadros::de(i)->quadro(std::chrono::duration_cast<std::chrono::microseconds>(d));
        processar(2);
    }
};

} // namespace

TEST(VariantesIntro, CenaDaOFundoEAGiro)
{
    const QString chave = QStringLiteral("assets/art/telas/key_art.webp"), lobby = QStringLiteral("assets/art/telas/lobby.webp");
    // These two stand for "the art file exists" and "it does not", so both the preferred and the
    // fallback background are tested without touching the real assets.
    const auto tudo = [](const QString&) { return true; };
    const auto nada = [](const QString&) { return false; };
    // The variant follows the scene modulo 3, kept non-negative: 4 gives 1, and -1 gives 2, where
    // the plain C++ remainder would be -1.
    struct Caso {
        int cena, variante;
        QString comArte, semArte;
    } casos[] = {
        { 3, 0, chave, Arte::fundoCarregamento() },
        { 4, 1, Arte::fundoCarregamento(), Arte::fundoCarregamento() },
        { 5, 2, lobby, Arte::arena(QStringLiteral("vale")) },
        { -1, 2, lobby, Arte::arena(QStringLiteral("vale")) },
    };
    for (const Caso& c : casos) {
        EXPECT_EQ(varianteIntro(c.cena), c.variante) << c.cena;
        EXPECT_EQ(fundoIntro(c.cena, tudo), c.comArte) << c.cena;
        EXPECT_EQ(fundoIntro(c.cena, nada), c.semArte) << c.cena;
    }
}

TEST(FagulhasIntro, SempreAsMesmas)
{
    const auto& f = fagulhasIntro();
    // Fixed seeds: these values hold in every run, on every machine.
    struct Caso {
        int i;
        FagulhaIntro esperada;
    } casos[] = {
        { 0, { 5.550005491840885, 0.738375197343659, 1.058154297503715, true } },
        { 1, { 1.6549179150206588, 1.09725869206642, 1.0330416639273992, true } },
        { 34, { 1.9988368441120212, 0.9080551230875643, 1.804830204602136, true } },
    };
    for (const Caso& c : casos) {
        const FagulhaIntro& x = f[size_t(c.i)];
        EXPECT_NEAR(x.angulo, c.esperada.angulo, 1e-12) << c.i;
        EXPECT_NEAR(x.distancia, c.esperada.distancia, 1e-12) << c.i;
        EXPECT_NEAR(x.raio, c.esperada.raio, 1e-12) << c.i;
        EXPECT_EQ(x.ciano, c.esperada.ciano) << c.i;
    }
    // The ranges include their lower limit and exclude the upper one. They are checked on the
    // whole set, as the table above covers just three sparks.
    for (const FagulhaIntro& x : f) {
        EXPECT_GE(x.angulo, 0);
        EXPECT_LT(x.angulo, 2 * M_PI);
        EXPECT_GE(x.distancia, 0.35);
        EXPECT_LT(x.distancia, 1.25);
        EXPECT_GE(x.raio, 1);
        EXPECT_LT(x.raio, 3.2);
    }
}

TEST_F(IntroTeste, GiroPorVarianteEFotos)
{
    for (int cena : { 3, 4, 5, -1 }) {
        auto* i = nova(cena);
        // The three variants turn by -30, 0 and 30 degrees; scene 4 is variant 1 and stays level.
        EXPECT_EQ(i->rotacao(), (varianteIntro(cena) - 1) * 30.0) << cena;
        // Scene -1 has the same variant as scene 5, and the file name holds only variant and time,
        // so its pictures would overwrite those of scene 5.
        if (cena >= 0)
            for (double t : { 0.2, 0.5, 0.95 }) {
                i->definirT(t);
                salvarPngTeste(i->grab().toImage(), QStringLiteral("conhecimento"),
                    QStringLiteral("intro_v%1_t%2").arg(i->variante()).arg(int(t * 100), 2, 10, QLatin1Char('0')));
            }
        delete i;
    }
}

TEST_F(IntroTeste, ToqueAntesDaVinhetaTerminaUmaVezENadaMais)
{
    auto* i = nova();
    QTest::mouseClick(i, Qt::LeftButton);
    EXPECT_EQ(fins, 1);
    QTest::mouseClick(i, Qt::LeftButton);
    EXPECT_EQ(fins, 1) << "one callback";
    delete i; // the splash removes it
    // The vignette ends after the intro is gone. A start still tied to the deleted widget would
    // show up here as a sound or a second end.
    encerrarVinheta();
    EXPECT_EQ(sons, 0) << "a removed intro starts nothing";
    EXPECT_EQ(fins, 1);
}

TEST_F(IntroTeste, RodaSobOsQuadrosComUmSomEUmFim)
{
    auto* i = nova();
    quadro(i, std::chrono::milliseconds(500));
    EXPECT_EQ(i->t(), 0) << "rests until the vignette ends";
    encerrarVinheta();
    // The collision is due at 0.36 * 3400 = 1224 ms. After 1223 ms there is no sound, one more
    // brings it, and 1000 + 1176 reach the full 3400. The 500 ms before the vignette ended do not
    // count.
    quadro(i, std::chrono::milliseconds(1223));
    EXPECT_EQ(sons, 0);
    quadro(i, std::chrono::milliseconds(1));
    EXPECT_NEAR(i->t(), 0.36, 1e-9);
    EXPECT_EQ(sons, 1) << "the collision at 0.36";
    quadro(i, std::chrono::milliseconds(1000));
    EXPECT_EQ(fins, 0);
    quadro(i, std::chrono::milliseconds(1176));
    EXPECT_EQ(i->t(), 1);
    EXPECT_EQ(fins, 1);
    // Neither a click nor another frame after the end may call back again.
    QTest::mouseClick(i, Qt::LeftButton);
    quadro(i, std::chrono::milliseconds(100));
    EXPECT_EQ(sons, 1);
    EXPECT_EQ(fins, 1);
}

TEST_F(IntroTeste, SemMovimentoPulaParaOFim)
{
    definirAnimacoesDesligadas(true);
    auto* i = nova();
    // Even with animations off the intro waits for the vignette. After that it jumps to the end
    // without a frame from the test, with the sound and the end still called once each.
    EXPECT_EQ(fins, 0);
    encerrarVinheta();
    processar(8);
    EXPECT_EQ(i->t(), 1);
    EXPECT_EQ(sons, 1);
    EXPECT_EQ(fins, 1);
}
