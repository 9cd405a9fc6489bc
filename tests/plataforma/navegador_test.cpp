/*
 * Tests the route stack and the per-window frame clock with real widgets. Navegador takes routes,
 * shows their pages, tells its observers about each change and can hand a route's result to a
 * waiting coroutine. TickerQuadros passes elapsed time to its subscribers, and is tested both with
 * hand-fed frames and by changing the window's state. Anything that waits or paints needs the
 * event loop to turn, through processar or QCoro::waitFor.
 */
#include "plataforma/navegador.h"
#include "plataforma/ticker.h"
#include "tests/apoio/laco.h"

#include <QCoreApplication>
#include <QDir>
#include <QHideEvent>
#include <QImage>
#include <QLabel>
#include <QMainWindow>
#include <QShowEvent>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <qcoro/qcorotask.h>

namespace {

// Counts each kind of notification apart, so a change reported under the wrong kind, or twice,
// shows up in the totals.
struct Contador : ObservadorRotas {
    int empilhou = 0, desempilhou = 0, substituiu = 0, removeu = 0;
    void aoEmpilhar(Rota*, Rota*) override { ++empilhou; }
    void aoDesempilhar(Rota*, Rota*) override { ++desempilhou; }
    void aoSubstituir(Rota*, Rota*) override { ++substituiu; }
    void aoRemover(Rota*, Rota*) override { ++removeu; }
};

QWidget* pagina(const QString& nome, QColor cor)
{
    auto* w = new QWidget;
    w->setObjectName(nome);
    // A plain child QWidget does not paint its palette's window colour unless this is on, and the
    // modal test reads that colour back from pixels.
    w->setAutoFillBackground(true);
    QPalette p = w->palette();
    p.setColor(QPalette::Window, cor);
    w->setPalette(p);
    return w;
}

TEST(Navegador, EmpilhaDesempilhaESubstituiContandoObservadores)
{
    Navegador nav;
    nav.resize(640, 360);
    Contador c;
    nav.adicionarObservador(&c);
    nav.empilhar(new Rota(QStringLiteral("/"), pagina(QStringLiteral("raiz"), Qt::black)));
    nav.empilhar(new Rota(QStringLiteral("/loja"), pagina(QStringLiteral("loja"), Qt::blue)));
    nav.empilhar(new Rota(QStringLiteral("/perfil"), pagina(QStringLiteral("perfil"), Qt::red)));
    nav.substituir(new Rota(QStringLiteral("/amigos"), pagina(QStringLiteral("amigos"), Qt::green)));
    // Three pushes make three routes; the replacement swaps /perfil for /amigos and leaves the
    // depth alone.
    EXPECT_EQ(nav.profundidade(), 3);
    EXPECT_EQ(nav.topo()->nome(), QStringLiteral("/amigos"));

    nav.desempilharAte([](Rota* r) { return r->nome() == QStringLiteral("/"); });
    EXPECT_EQ(nav.profundidade(), 1);
    EXPECT_FALSE(nav.desempilhar()); // the first route always stays
    EXPECT_EQ(c.empilhou, 3);
    EXPECT_EQ(c.substituiu, 1);
    // Returning to "/" pops /amigos and /loja. The refused pop of the last route is not counted,
    // and the replaced /perfil appears under substituiu, not removeu.
    EXPECT_EQ(c.desempilhou, 2);
    EXPECT_EQ(c.removeu, 0);
}

TEST(Navegador, ResultadoDeUmaRotaEhAguardadoPeloChamador)
{
    Navegador nav;
    nav.empilhar(new Rota(QStringLiteral("/"), pagina(QStringLiteral("raiz"), Qt::black)));
    auto* dialogo = new Rota(QStringLiteral("confirmar"), new QLabel(QStringLiteral("?")), Rota::Tipo::Modal);
    auto espera = nav.empilharEsperar(dialogo);
    // The pop is put off to the loop that waitFor runs below, so the result arrives while the
    // caller is already waiting.
    QTimer::singleShot(0, &nav, [&] { nav.desempilhar(QStringLiteral("sim")); });
    EXPECT_EQ(QCoro::waitFor(espera), QVariant(QStringLiteral("sim")));

    // Dismissed by a tap on the barrier: no result.
    auto* folha = new Rota(QStringLiteral("folha"), new QLabel(QStringLiteral("!")), Rota::Tipo::Modal);
    auto espera2 = nav.empilharEsperar(folha);
    // Gives the barrier room around the small label, so that the click at (2, 2) lands outside it.
    nav.resize(400, 300);
    QWidget* barreira = nav.findChild<QWidget*>(QStringLiteral("barreira-modal"));
    ASSERT_NE(barreira, nullptr);
    QTest::mouseClick(barreira, Qt::LeftButton, {}, QPoint(2, 2));
    // An invalid QVariant is how the waiting caller tells a dismissal from an answer such as
    // "sim".
    EXPECT_FALSE(QCoro::waitFor(espera2).isValid());
    EXPECT_EQ(nav.profundidade(), 1);
}

TEST(Navegador, RotaModalEhDesenhadaDentroDaJanela)
{
    QMainWindow janela;
    auto* nav = new Navegador;
    janela.setCentralWidget(nav);
    janela.resize(640, 360);
    nav->empilhar(new Rota(QStringLiteral("/"), pagina(QStringLiteral("raiz"), QColor(0, 0, 255))));
    auto* caixa = pagina(QStringLiteral("dialogo"), QColor(255, 255, 0));
    caixa->setFixedSize(200, 100);
    auto* rota = new Rota(QStringLiteral("dialogo"), caixa, Rota::Tipo::Modal);
    rota->corBarreira = QColor(0, 0, 0, 128);
    nav->empilhar(rota);
    janela.show();
    processar();

    const QImage grab = janela.grab().toImage();
    // The picture is saved only when the variable names a folder; the checks below run either way.
    if (const QByteArray dir = qgetenv("TARVIX_SAIDA_TESTES"); !dir.isEmpty()) {
        QDir().mkpath(QString::fromLocal8Bit(dir) + QStringLiteral("/plataforma"));
        grab.save(QString::fromLocal8Bit(dir) + QStringLiteral("/plataforma/modal_na_janela.png"));
    }
    // The 200 x 100 dialog centred in 640 x 360 covers x 220 to 420 and y 130 to 230, so (320,
    // 180) is inside it and (5, 5) sees only page and barrier. Black at alpha 128 over blue 255
    // leaves 255 x 127 / 255 = 127.
    const QColor centro = grab.pixelColor(320, 180);
    const QColor canto = grab.pixelColor(5, 5);
    EXPECT_EQ(centro, QColor(255, 255, 0)); // the dialog, in the middle of the window
    EXPECT_EQ(canto.blue(), 127); // the page shows dimmed through the barrier
    EXPECT_EQ(canto.red(), 0);
}

TEST(TickerQuadros, SoRodaComOuvintesEEntregaTempoDecorrido)
{
    QWidget janela;
    TickerQuadros* t = TickerQuadros::de(&janela);
    EXPECT_EQ(t, TickerQuadros::de(&janela)); // one per window
    // In manual mode the test supplies the frame times itself, so the expected values are exact.
    t->definirManual(true);
    std::vector<long long> vistos;
    {
        QObject dono;
        t->inscrever(&dono, [&](TickerQuadros::us d) { vistos.push_back(d.count()); });
        t->quadro(TickerQuadros::us(1'000));
        t->quadro(TickerQuadros::us(17'667));
    }
    t->quadro(TickerQuadros::us(34'333));
    // The first frame a subscriber sees is its zero: 1,000 gives 0 and 17,667 gives 16,667. The
    // frame at 34,333 comes after dono is gone and adds nothing.
    EXPECT_EQ(vistos, (std::vector<long long> { 0, 16'667 }));
    EXPECT_EQ(t->inscritos(), 0);
    t->definirManual(false);
    EXPECT_FALSE(t->ativo());
}

// The clock stops while its window is hidden or minimised, listeners or not, and starts again
// when the window is back.
TEST(TickerQuadros, ParaComAJanelaEscondidaOuMinimizada)
{
    QWidget janela;
    TickerQuadros* t = TickerQuadros::de(&janela);
    QObject dono;
    // One subscriber stays for the whole test, so only the window's state can change ativo.
    t->inscrever(&dono, [](TickerQuadros::us) {});
    struct Passo {
        const char* acao;
        bool ativo;
    };
    // The steps build on each other: each starts from the state the previous one left, so their
    // order matters.
    const Passo passos[] = { { "criada", false }, { "mostrar", true }, { "minimizar", false }, { "restaurar", true }, { "esconder", false },
        { "mostrar", true }, { "escondida pelo gestor", false }, { "mostrada pelo gestor", true } };
    for (const Passo& p : passos) {
        const std::string a = p.acao;
        if (a == "mostrar")
            janela.show();
        else if (a == "minimizar")
            janela.setWindowState(Qt::WindowMinimized);
        else if (a == "restaurar")
            janela.setWindowState(Qt::WindowNoState);
        else if (a == "esconder")
            janela.hide();
        else if (a == "escondida pelo gestor") {
            // Sending the event by hand leaves the widget's own visible flag set, so the clock has
            // to react to the event itself.
            QHideEvent e;
            QCoreApplication::sendEvent(&janela, &e);
        } else if (a == "mostrada pelo gestor") {
            QShowEvent e;
            QCoreApplication::sendEvent(&janela, &e);
        }
        EXPECT_EQ(t->ativo(), p.ativo) << a;
    }
}

} // namespace
