// The screen frame and the arena backdrop: chips that follow the central state, the back
// button, and when the backdrop's loop runs.
#include "apoio_kit.h"

#include "plataforma/preferencias.h"
#include "src/estado/estado.h"
#include "src/ligacao/ligacao_kit.h"
#include "src/servicos/politica_grafica.h"
#include "tests/apoio/jogo_teste.h"
#include "tests/apoio/pontes_falsas.h"
#include "ui/kit/animacao.h"
#include "ui/kit/componentes.h"
#include "ui/kit/feedback.h"
#include "ui/kit/tela.h"
#include "ui/tema/texto.h"

#include <QPainter>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Holds just the two balances the chips show, with no other part of the game's state.
Json estadoCom(qint64 lumens, qint64 prismas) { return { { "moedas", { { "lumens", lumens }, { "prismas", prismas } } } }; }

} // namespace

TEST(TelaKit, ChipsSeguemOJogo)
{
    JanelaKit j;
    JogoDeTeste teste;
    Jogo& jogo = teste.jogo;
    teste.definirEstado(estadoCom(1200, 35));
    auto* t = new TelaTarvix({ .titulo = QStringLiteral("Loja"), .corpo = new QWidget, .moedas = fonteMoedas(jogo), .chavesMoedas = { { QStringLiteral("prismas"), QStringLiteral("loja-chip-prismas") } } });
    j.nav->empilhar(rota(t, { .animar = false }));
    processar();
    // An ASSERT, because the chips are dereferenced right below and a null one would crash the
    // whole run.
    ASSERT_TRUE(t->chipLumens() && t->chipPrismas());
    EXPECT_EQ(t->chipLumens()->valor(), 1200);
    EXPECT_EQ(t->chipPrismas()->valor(), 35);
    EXPECT_EQ(t->chipPrismas()->objectName(), QStringLiteral("loja-chip-prismas"));
    EXPECT_EQ(t->titulo()->texto(), QStringLiteral("LOJA"));
    teste.definirEstado(estadoCom(1500, 10));
    // The chips are read after the notification, with no rebuild of the screen and no event
    // processing between: the same chip objects must take the new balances during this call.
    jogo.notificar();
    EXPECT_EQ(t->chipLumens()->valor(), 1500);
    EXPECT_EQ(t->chipPrismas()->valor(), 10);
    salvarPng(j.foto(), QStringLiteral("tela-loja"));
    // The screen going away ends the subscription.
    j.nav->desempilhar();
    processar();
    jogo.notificar();

    // The explicit semMoedas wins over a currency source that is present. Without a source there
    // are no chips either, even though nothing turned them off.
    auto* sem = new TelaTarvix({ .titulo = QStringLiteral("Loja"), .moedas = fonteMoedas(jogo), .semMoedas = true });
    EXPECT_FALSE(sem->chipLumens());
    delete sem;
    auto* semJogo = new TelaTarvix({ .titulo = QStringLiteral("Guia") });
    EXPECT_FALSE(semJogo->chipPrismas());
    delete semJogo;
}

TEST(TelaKit, CenarioNuloCaiNoFundo)
{
    // A scenery builder may return null; the screen then falls back to its own arena backdrop
    // instead of staying without one.
    auto* nulo = new TelaTarvix({ .titulo = QStringLiteral("A"), .cenario = [](QWidget*) -> QWidget* { return nullptr; } });
    EXPECT_TRUE(nulo->fundo());
    delete nulo;
    QWidget* recebida = nullptr;
    // The builder is handed the screen's column and must place it inside the scene it returns, as
    // the setParent call does. With a scene of its own the screen makes no arena backdrop, so
    // fundo() is null.
    auto* proprio = new TelaTarvix({ .titulo = QStringLiteral("B"), .cenario = [&](QWidget* coluna) {
                                        recebida = coluna;
                                        auto* cena = new QWidget;
                                        coluna->setParent(cena);
                                        return cena;
                                    } });
    EXPECT_FALSE(proprio->fundo());
    EXPECT_TRUE(recebida);
    delete proprio;
}

TEST(TelaKit, VoltarDesempilhaEmSilencio)
{
    JanelaKit j;
    SonsGravados sons;
    auto* t = new TelaTarvix({ .titulo = QStringLiteral("Heróis") });
    j.nav->empilhar(rota(t, { .animar = false }));
    processar();
    QTest::mouseClick(t->voltar(), Qt::LeftButton);
    processar();
    // Depth 1 is the page the window started with, so exactly one screen was popped. The recorder
    // stays empty because the back button, unlike the ordinary buttons, plays no tap sound.
    EXPECT_EQ(j.nav->profundidade(), 1);
    EXPECT_TRUE(sons.eventos.isEmpty());
}

// Gives each test a window and fake preferences. The constructor's body runs once the members
// exist, and the destructor's body before they go, so the shared preferences instance is told to
// forget while the fakes are in place both times. Declaring prefs before the window also means the
// window is destroyed first.
class FundoTeste : public ::testing::Test {
protected:
    FundoTeste() { Preferencias::instancia().esquecer(); }
    ~FundoTeste() override
    {
        definirAnimacoesDesligadas(false);
        Preferencias::instancia().esquecer();
    }
    // Makes a backdrop owned by the page and processes events after showing it, so that its loop
    // has had the chance to start before a test asks about it.
    FundoArena* novo()
    {
        auto* f = new FundoArena({}, j.pagina);
        f->resize(640, 360);
        f->show();
        processar();
        return f;
    }
    PreferenciasFalsas prefs;
    JanelaKit j;
};

TEST_F(FundoTeste, PublicaNoMaximoTrintaVezesPorSegundo)
{
    auto* f = novo();
    ASSERT_TRUE(f->rodando());
    QList<double> fases;
    double ultima = f->fase();
    for (int i = 0; i < 60; ++i) {
        j.quadros(std::chrono::milliseconds(10), std::chrono::milliseconds(10));
        // Counts changes of the phase rather than frames, so frames that publish nothing leave no
        // entry.
        if (f->fase() != ultima)
            fases << (ultima = f->fase());
    }
    // 600 ms of frames every 10 ms: a publication every 40 ms (the first frame past 33.3 ms).
    EXPECT_GE(fases.size(), 13);
    // 600 / 40 gives about 15 publications; the bounds leave room for where the first one falls,
    // yet 60, one for each frame, would fail.
    EXPECT_LE(fases.size(), 19);
    // The phase is a share of a 40-second loop, so 0.6 s is 0.015. The tolerance of 0.002 is 80
    // ms, two publications.
    EXPECT_NEAR(f->fase(), 0.6 / 40, 0.002);
}

TEST_F(FundoTeste, ParaSemAnimacaoEmQualidadeBaixaEForaDoPrimeiroPlano)
{
    auto* f = novo();
    ASSERT_TRUE(f->rodando());

    definirAnimacoesDesligadas(true);
    EXPECT_FALSE(f->rodando());
    const double parada = f->fase();
    j.quadros(std::chrono::milliseconds(500));
    EXPECT_DOUBLE_EQ(f->fase(), parada); // art and particles stand still
    definirAnimacoesDesligadas(false);
    EXPECT_TRUE(f->rodando());

    // Manual quality 0, announced by the graphics preferences.
    QCoro::waitFor(Preferencias::instancia().definirBooleano(QStringLiteral("tx_qualidade_auto"), false));
    QCoro::waitFor(Preferencias::instancia().definirInteiro(QStringLiteral("tx_qualidade"), 0));
    PoliticaGrafica::preferencias().notificar();
    EXPECT_FALSE(f->rodando());
    QCoro::waitFor(Preferencias::instancia().definirInteiro(QStringLiteral("tx_qualidade"), 2));
    PoliticaGrafica::preferencias().notificar();
    EXPECT_TRUE(f->rodando());

    // Background: stops; back: continues from where it stopped and publishes at once.
    j.quadros(std::chrono::milliseconds(300));
    f->definirPrimeiroPlano(false);
    EXPECT_FALSE(f->rodando());
    const double antes = f->fase();
    f->definirPrimeiroPlano(true);
    EXPECT_TRUE(f->rodando());
    j.quadros(std::chrono::milliseconds(16), std::chrono::milliseconds(16));
    // The phase must neither go back nor leap ahead: one frame of 16 ms is 0.0004 of the loop,
    // well inside the 0.002 allowed.
    EXPECT_GE(f->fase(), antes);
    EXPECT_NEAR(f->fase(), antes, 0.002);

    // Hidden (a page under another): stops too.
    f->hide();
    EXPECT_FALSE(f->rodando());
}

TEST_F(FundoTeste, SemImagemUsaOCeuDeReserva)
{
    auto* f = novo();
    EXPECT_FALSE(f->caminho().isEmpty());
    // Painting with no art is the drawn sky, never an error.
    QImage img(320, 180, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&img);
    // The null pointer stands for art that could not be loaded. The two pixels compared afterwards
    // lie near opposite corners, where a gradient differs most clearly.
    pintarFundoArena(p, QRectF(img.rect()), nullptr, 0.3, 0.78, 10);
    p.end();
    EXPECT_NE(img.pixel(20, 20), img.pixel(300, 170)); // a gradient, not a flat fill
}
