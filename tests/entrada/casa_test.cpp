/*
 * Checks the desktop window's placement and the opening vignette without a real host or real
 * waiting. For the window, an in-memory bridge answers the platform channel, fake displays
 * describe the work areas, and the tests compare the bounds and the number of resize calls the
 * bridge received. For the vignette, the manual clock and a hand-driven ticker decide when it
 * starts to leave and when it ends. Both keep state for the whole process, so each environment
 * struct resets it before a test begins.
 */
#include "src/casa/janela_desktop.h"
#include "src/casa/vinheta.h"

#include "plataforma/canais.h"
#include "plataforma/nomes_canais.h"
#include "plataforma/preferencias.h"
#include "plataforma/relogio.h"
#include "plataforma/ticker.h"
#include "tests/apoio/esperar.h"
#include "tests/apoio/pontes_falsas.h"

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QTest>

#include <gmock/gmock.h>

namespace {

using namespace std::chrono_literals;

// The host's window bridge, in memory: bounds, minimum size and the three states.
struct JanelaFalsa {
    QRect limites { 0, 0, 1280, 720 };
    QSize minimo;
    bool telaCheia = false;
    bool maximizada = false;
    // Counts the definirLimites calls, so a test can tell an unneeded resize from none, even if
    // the bounds come out equal.
    int definicoes = 0;
    QStringList chamadas;
    JanelaFalsa()
    {
        // Takes over the window channel for as long as this object lives. The handler captures
        // this, which is why the destructor must remove it.
        CanalMetodo(canais::janela).definirManipulador([this](QString m, QVariant a) -> QCoro::Task<QVariant> {
            const QVariantMap args = a.toMap();
            chamadas << m;
            if (m == QLatin1String("estado"))
                co_return QVariantMap { { QStringLiteral("telaCheia"), telaCheia }, { QStringLiteral("maximizada"), maximizada }, { QStringLiteral("minimizada"), false } };
            if (m == QLatin1String("limites"))
                co_return QVariantMap { { QStringLiteral("x"), limites.x() }, { QStringLiteral("y"), limites.y() }, { QStringLiteral("largura"), limites.width() },
                    { QStringLiteral("altura"), limites.height() } };
            if (m == QLatin1String("definirLimites")) {
                ++definicoes;
                // Stored just as asked, with no clamping, so any fitting seen by a test was done
                // by JanelaDesktop.
                limites = QRect(args.value(QStringLiteral("x")).toInt(), args.value(QStringLiteral("y")).toInt(), args.value(QStringLiteral("largura")).toInt(),
                    args.value(QStringLiteral("altura")).toInt());
                co_return true;
            }
            if (m == QLatin1String("definirTamanhoMinimo")) {
                // Only recorded; the current bounds are not enlarged to meet it.
                minimo = QSize(args.value(QStringLiteral("largura")).toInt(), args.value(QStringLiteral("altura")).toInt());
                co_return true;
            }
            if (m == QLatin1String("definirTelaCheia")) {
                telaCheia = args.value(QStringLiteral("ligada")).toBool();
                co_return true;
            }
            if (m == QLatin1String("restaurar")) {
                maximizada = false;
                co_return true;
            }
            // A method not handled above fails loudly instead of returning an empty value that
            // could pass for an answer.
            throw CanalNaoImplementado(canais::janela, m);
        });
    }
    ~JanelaFalsa() { CanalMetodo(canais::janela).definirManipulador({}); }
};

// A display at x, y of w by h whose work area starts at the same corner and measures vw by vh. The
// id comes from x, so displays in one test need different x values.
QVariantMap tela(int x, int y, int w, int h, int vw, int vh)
{
    QVariantMap t = TelasFalsas::tela(QStringLiteral("t%1").arg(x), w, h);
    t.insert(QStringLiteral("x"), x);
    t.insert(QStringLiteral("y"), y);
    t.insert(QStringLiteral("visivelX"), x);
    t.insert(QStringLiteral("visivelY"), y);
    t.insert(QStringLiteral("visivelLargura"), vw);
    t.insert(QStringLiteral("visivelAltura"), vh);
    return t;
}

// The preferences singleton outlives each test, so it is made to forget at both ends. The fakes
// are in place both times: members are built before the constructor body and destroyed after the
// destructor body.
struct AmbienteJanela {
    RelogioManualEscopo relogio;
    PreferenciasFalsas prefs;
    TelasFalsas telas;
    JanelaFalsa janela;
    AmbienteJanela() { Preferencias::instancia().esquecer(); }
    ~AmbienteJanela() { Preferencias::instancia().esquecer(); }
};

// The work area, 1366 x 705, is smaller than the saved 1920 x 1080, so the window is cut to 1366 x
// 705 and moved from 200, 100 to the corner. The minimum height follows the area too, 705, or the
// window could not fit.
TEST(JanelaDesktop, AreaPequenaTamanhoSalvoEMinimo)
{
    AmbienteJanela a;
    a.telas.telas = { tela(0, 0, 1366, 768, 1366, 705) };
    a.janela.limites = QRect(200, 100, 1280, 720);
    // Saved before iniciar(), which reads it while starting.
    esperar(Preferencias::instancia().definirTexto(QStringLiteral("tx_desktop_resolucao"), QStringLiteral("1920×1080")));
    esperar(JanelaDesktop::iniciar());
    EXPECT_EQ(a.janela.minimo, QSize(1280, 705));
    EXPECT_EQ(a.janela.limites, QRect(0, 0, 1366, 705));
}

TEST(JanelaDesktop, ReajustaDepoisDosEventos)
{
    AmbienteJanela a;
    a.telas.telas = { tela(0, 0, 1920, 1080, 1920, 1040), tela(1920, 0, 2560, 1440, 2560, 1400) };
    esperar(JanelaDesktop::iniciar());
    // Taken after the start, which may set the bounds itself.
    const int antes = a.janela.definicoes;

    // Dragged half off the right of the second display: back inside 160 ms after the last move.
    a.janela.limites = QRect(3800, 200, 1280, 720);
    // Three moves 100 ms apart. Each restarts the wait, so at the end only 100 ms have passed
    // since the last one and nothing has been resized. The events are processed before the clock
    // moves, so that the wait starts at the right time.
    for (int i = 0; i < 3; ++i) {
        CanalEventos(canais::janelaEventos).emitir(QVariantMap { { QStringLiteral("evento"), QStringLiteral("movida") } });
        QCoreApplication::processEvents();
        a.relogio.relogio.avancar(100ms);
    }
    EXPECT_EQ(a.janela.definicoes, antes);
    a.relogio.relogio.avancar(60ms);
    // The fit goes through asynchronous channel calls, so it ends some turns of the event loop
    // after the timer fires.
    ASSERT_TRUE(ate([&] { return a.janela.definicoes == antes + 1; }));
    // The right edge of the second display is 1920 + 2560 = 4480, so x becomes 4480 - 1280 = 3200;
    // y already fits and is kept.
    EXPECT_EQ(a.janela.limites, QRect(1920 + 2560 - 1280, 200, 1280, 720));

    // Spanning both displays, mostly on the first: fitted to the first.
    a.janela.limites = QRect(500, 500, 1600, 900);
    esperar(JanelaDesktop::instancia().ajustar());
    // 1420 of the 1600 pixels of width lie on the first display. Its work area is 1920 x 1040,
    // which gives x = 1920 - 1600 = 320 and y = 1040 - 900 = 140.
    EXPECT_EQ(a.janela.limites, QRect(320, 140, 1600, 900));

    // Already inside: no change at all.
    const int n = a.janela.definicoes;
    esperar(JanelaDesktop::instancia().ajustar());
    EXPECT_EQ(a.janela.definicoes, n);
}

TEST(JanelaDesktop, F11EResolucaoNomeada)
{
    AmbienteJanela a;
    esperar(JanelaDesktop::iniciar());
    // A plain widget that knows nothing of F11: the key has to be caught for the whole
    // application, whichever widget receives it.
    QWidget w;
    const auto tecla = [&](QEvent::Type tipo, bool repeticao) {
        QKeyEvent e(tipo, Qt::Key_F11, Qt::NoModifier, QString(), repeticao);
        QApplication::sendEvent(&w, &e);
        QCoreApplication::processEvents();
    };
    tecla(QEvent::KeyPress, false);
    ASSERT_TRUE(ate([&] { return a.janela.telaCheia; }));
    // The choice is stored as well as applied.
    EXPECT_EQ(Preferencias::instancia().booleano(QStringLiteral("tx_desktop_tela_cheia")), true);
    // Held down and released: the repeats and the release change nothing.
    tecla(QEvent::KeyPress, true);
    tecla(QEvent::KeyPress, true);
    tecla(QEvent::KeyRelease, false);
    QTest::qWait(0);
    EXPECT_TRUE(a.janela.telaCheia);

    // A named size leaves full screen first, then resizes.
    esperar(JanelaDesktop::resolucao(QStringLiteral("1600×900")));
    EXPECT_FALSE(a.janela.telaCheia);
    EXPECT_EQ(Preferencias::instancia().booleano(QStringLiteral("tx_desktop_tela_cheia")), false);
    EXPECT_EQ(a.janela.limites.size(), QSize(1600, 900));
    EXPECT_EQ(Preferencias::instancia().texto(QStringLiteral("tx_desktop_resolucao")), QStringLiteral("1600×900"));
    // Not one of the five: nothing changes, nothing is stored.
    esperar(JanelaDesktop::resolucao(QStringLiteral("1600x900")));
    // The request used the letter x instead of the × sign; names are matched as exact text.
    EXPECT_EQ(Preferencias::instancia().texto(QStringLiteral("tx_desktop_resolucao")), QStringLiteral("1600×900"));
}

// The vignette plays once per process, so a test that follows another would find it already over
// without this reset. The manual clock is a member and is therefore in place before the reset
// runs.
struct AmbienteVinheta {
    RelogioManualEscopo relogio;
    AmbienteVinheta() { VinhetaDaCasa::reiniciarExecucao(); }
};

// Raises the flag when the vignette ends. The flag must outlive the task, which writes through the
// pointer.
QCoro::Task<> aguardarFim(bool* terminou)
{
    co_await VinhetaDaCasa::fim();
    *terminou = true;
}

TEST(Vinheta, ToqueEncerraEPortaFecha)
{
    AmbienteVinheta a;
    auto* filho = new QWidget;
    filho->setObjectName(QStringLiteral("filho"));
    std::unique_ptr<QWidget> porta(VinhetaDaCasa::porCima(filho));
    porta->resize(1280, 720);
    porta->show();
    auto* v = porta->findChild<VinhetaDaCasa*>();
    ASSERT_TRUE(v);
    bool terminou = false;
    // Started before the tap, so it is already waiting when the end comes.
    auto espera = aguardarFim(&terminou);
    QTest::mouseClick(v, Qt::LeftButton);
    EXPECT_TRUE(v->saindo());
    // Leaving takes 260 ms from the tap: not over at 259, over at 260.
    a.relogio.relogio.avancar(259ms);
    EXPECT_FALSE(VinhetaDaCasa::terminou());
    a.relogio.relogio.avancar(1ms);
    EXPECT_TRUE(VinhetaDaCasa::terminou());
    ASSERT_TRUE(ate([&] { return terminou; }));
    // Widgets given to deleteLater() stay in the tree until their deferred delete is delivered, so
    // it is flushed before looking for the vignette.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(porta->findChild<VinhetaDaCasa*>());

    // A host made later in the same run shows its child only.
    std::unique_ptr<QWidget> outra(VinhetaDaCasa::porCima(new QWidget));
    EXPECT_FALSE(outra->findChild<VinhetaDaCasa*>());
}

// With very slow frames the animation falls behind real time, and a timer must end it. The clock
// reaches 300 + 33 x 200 = 6900 ms while progress is only 1600 / 3000, about 0.53; the remaining
// 100 ms bring it to 7000 and the exit starts.
TEST(Vinheta, QuadrosLentosTerminamPeloTimerDeSeguranca)
{
    AmbienteVinheta a;
    QWidget janela;
    auto* v = new VinhetaDaCasa({}, &janela);
    janela.resize(1280, 720);
    janela.show();
    auto* ticker = TickerQuadros::de(v);
    // From here on frames come only from the quadro() calls below.
    ticker->definirManual(true);
    a.relogio.relogio.avancar(0ms);
    a.relogio.relogio.avancar(300ms);
    std::chrono::microseconds t { 0 };
    for (int i = 0; i < 33; ++i) {
        t += 200ms;
        // Frame time and clock advance by the same 200 ms, but separately: the first drives the
        // progress, the second the timers.
        ticker->quadro(t);
        a.relogio.relogio.avancar(200ms);
    }
    // The first frame starts the count; each later 200-ms frame counts as 50 ms.
    EXPECT_NEAR(v->progresso(), 32 * 50.0 / 3000.0, 1e-9);
    EXPECT_FALSE(v->saindo());
    a.relogio.relogio.avancar(7000ms - 300ms - 33 * 200ms);
    EXPECT_TRUE(v->saindo());
    // The forced exit takes the same 260 ms as the one after a tap.
    a.relogio.relogio.avancar(260ms);
    EXPECT_TRUE(VinhetaDaCasa::terminou());
}

// The platform's language wins over the app's (pt_BR with en_US gives pt), the region is dropped,
// and German falls back to English.
TEST(Vinheta, Linguas)
{
    struct Caso {
        const char *plataforma, *app, *esperada;
    };
    for (const Caso& c : { Caso { "fr_FR", "fr_FR", "fr" }, Caso { "pt_BR", "en_US", "pt" }, Caso { "de_DE", "", "en" }, Caso { "ja_JP", "pt", "ja" } }) {
        const QString l = VinhetaDaCasa::lingua(QString::fromLatin1(c.plataforma), QString::fromLatin1(c.app));
        EXPECT_EQ(l, QString::fromLatin1(c.esperada)) << c.plataforma;
    }
    // A language without its own texts takes the English ones.
    EXPECT_EQ(VinhetaDaCasa::dica(QStringLiteral("fr")), QStringLiteral("Tap to skip"));
    EXPECT_EQ(VinhetaDaCasa::dica(QStringLiteral("pt")), QStringLiteral("Toque para pular"));
}

// Saves two pictures to be looked at; the test itself checks only that they could be written.
TEST(Vinheta, Figuras)
{
    AmbienteVinheta a;
    const QString pasta = qEnvironmentVariable("TARVIX_SAIDA_TESTES") + QStringLiteral("/entrada");
    // save() does not create missing folders.
    QDir().mkpath(pasta);
    for (double v : { 0.25, 0.75 }) {
        VinhetaDaCasa w({});
        w.resize(1280, 720);
        w.definirLingua(QStringLiteral("pt"));
        // Progress is set by hand, so the picture depends on no frame or timer. The values 0.25
        // and 0.75 give the file numbers 25 and 75.
        w.definirProgresso(v);
        EXPECT_TRUE(w.grab().save(pasta + QStringLiteral("/vinheta_%1.png").arg(int(v * 100))));
    }
}

} // namespace
