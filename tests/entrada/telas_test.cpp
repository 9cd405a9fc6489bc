// The entry screens: what the sign-in actions send and how their errors end, and pictures of
// every screen and panel at 1280 x 720.
#include "src/conta_jogo/marcas_provedor.h"
#include "src/telas/entrada/abertura.h"
#include "src/telas/entrada/confirmar_email.h"
#include "src/telas/entrada/provar_dono.h"
#include "src/telas/entrada/tela_entrada.h"
#include "src/telas/lobby/lobby.h"
#include "src/widgets/documentos.h"
#include "src/widgets/logo_tarvix.h"

#include "plataforma/navegador.h"
#include "plataforma/preferencias.h"
#include "plataforma/relogio.h"
#include "src/estado/documentos_legais.h"
#include "src/estado/estado.h"
#include "src/estado/jogo_limpo.h"
#include "src/l10n/i18n_central.h"
#include "src/l10n/textos.h"
#include "src/rede/api.h"
#include "tests/apoio/esperar.h"
#include "tests/apoio/jogo_teste.h"
#include "tests/apoio/laco.h"
#include "tests/apoio/pontes_falsas.h"
#include "tests/apoio/saida.h"
#include "tests/apoio/servidor_http_falso.h"
#include "ui/kit/animacao.h"
#include "ui/kit/botao.h"
#include "ui/kit/componentes.h"
#include "ui/kit/feedback.h"
#include "ui/kit/formularios.h"
#include "ui/kit/toque.h"
#include "ui/tema/texto.h"

#include <QDir>
#include <QLineEdit>
#include <QPainter>
#include <QScopeGuard>
#include <QTest>

#include <gmock/gmock.h>

namespace {

using R = ServidorHttpFalso;

// The fair-play notice's preference for a build without a version.
const QString chaveAvisoJogoLimpo = QStringLiteral("tx_") + AvisoJogoLimpo::chave(QStringLiteral("0"));

// Fixture for the entry screens: a fake HTTP server, an Api pointed at it, a Jogo built on that
// Api, and a Navegador of 1280 x 720 that holds the screen under test. Tests script the server's
// answers, push a screen with mostrar(), act on widgets found by object name with achar(), and
// then read back the requests the server recorded.
class TelasEntrada : public ::testing::Test {
protected:
    // Members are built in this order and destroyed in reverse, so the manual clock and the fake
    // stores exist before api, jogo and nav and outlast them.
    RelogioManualEscopo tempo;
    PreferenciasFalsas prefs;
    ChaveiroFalso chaveiro;
    ServidorHttpFalso srv;
    Api api;
    std::unique_ptr<Jogo> jogo;
    std::unique_ptr<Navegador> nav;

    // A default-constructed QLocale is the default locale of that moment. Member initialisers run
    // before the constructor body, so this holds the locale from before the switch to pt_BR, ready
    // for the destructor to restore.
    QLocale localeAntes;
    TelasEntrada()
    {
        // Screens take their texts' language when they are built.
        QLocale::setDefault(QLocale(QStringLiteral("pt_BR")));
        // The preferences are reached through a shared instance, so the fixture calls esquecer()
        // both here, before the test writes its own values, and again in the destructor.
        Preferencias::instancia().esquecer();
        // The sign-in screen's fair-play notice was seen: the pictures show the screen itself.
        esperar(Preferencias::instancia().definirBooleano(chaveAvisoJogoLimpo, true));
        // The prefix matches the path given to api.definirBase(), which is why the tests name
        // routes such as "/auth/login" without "/tarvix/api/v1". The translations use another
        // base, "/i18n/v1", outside that prefix.
        srv.definirPrefixo(QStringLiteral("/tarvix/api/v1"));
        api.definirBase(srv.base() + QStringLiteral("/tarvix/api/v1"));
        api.definirDispositivo(QStringLiteral("txteste00001"));
        OpcoesI18n o;
        o.base = QUrl(srv.base() + QStringLiteral("/i18n/v1"));
        o.cliente = api.cliente();
        jogo = std::make_unique<Jogo>(nullptr, api, o);
        // The answer is held back, so this request stays open once a session makes it. A test that
        // counts held requests after a sign-in has to start from the current count and not from
        // zero.
        srv.responder("POST", "/aovivo/espera", R::json(200, Json::object()).reter());
        // An answer set with responder() serves repeated requests, while one added with
        // enfileirar() is meant for a single request. The player's state is needed after each
        // sign-in, so it is a standing answer.
        srv.responder("GET", "/estado", R::json(200, { { "perfil", { { "id", "p1" }, { "nome", "Ana" } } } }));
        srv.responder("POST", "/session/pulse", R::json(200, Json::object()));
        nav = std::make_unique<Navegador>();
        nav->resize(1280, 720);
    }
    ~TelasEntrada() override
    {
        // The screens were built with a reference to *jogo, so the navigator that holds them goes
        // first. jogo goes next, while the Api it was built on is still alive.
        nav.reset();
        jogo.reset();
        Preferencias::instancia().esquecer();
        QLocale::setDefault(localeAntes);
    }
    // Switches the language for screens built afterwards. The navigator is replaced along with it,
    // which ends the screens shown so far: pointers to them must not be used after this call.
    void usarLingua(const char* l)
    {
        QLocale::setDefault(QLocale(QString::fromLatin1(l)));
        // The new navigator is built before the assignment deletes the old one, so for a moment
        // both exist.
        nav = std::make_unique<Navegador>();
        nav->resize(1280, 720);
    }
    // Pushes a screen as a route named after its object name, shows the navigator and runs the
    // pending events, so the caller gets a laid-out screen. The returned pointer is the one passed
    // in and is good only while the navigator keeps that screen.
    template <class T>
    T* mostrar(T* tela, const char* lingua = "pt")
    {
        // The locale is set before the push, so it is already in place when the screen joins the
        // navigator's tree. It is separate from the default locale that usarLingua() sets; tests
        // in another language pass the same code to both.
        nav->setLocale(QLocale(QString::fromLatin1(lingua)));
        nav->empilhar(new Rota(tela->objectName(), tela));
        nav->show();
        processar();
        return tela;
    }
    // Saves a picture of the whole navigator, panels included, under the "entrada" output folder.
    // The check is only that the file could be written; the image is not compared with a
    // reference.
    void foto(const QString& nome)
    {
        processar();
        EXPECT_TRUE(nav->grab().save(pastaSaidaTestes(QStringLiteral("entrada")) + QLatin1Char('/') + nome + QStringLiteral(".png")));
    }
    // Searches the current navigator's tree, so panels opened over a screen are found too. It
    // gives null when no widget has that name or when the one that has it is not a T, which lets
    // tests wait for a panel to appear or go.
    template <class T = QWidget>
    T* achar(const char* nome) const { return nav->findChild<T*>(QString::fromLatin1(nome)); }
};

// Covers the splash's index rules through its static functions first, then the texts it shows on a
// first start.
TEST_F(TelasEntrada, AberturaPassosDicasECena)
{
    // Tip keys count from 1 and wrap every 12: index 12 is back at dica_1, and 23 leaves 11, which
    // is dica_12. Index -1 must give the last tip, though -1 % 12 is -1 in C++, so a bare
    // remainder would not be enough.
    EXPECT_EQ(Abertura::chaveDica(0), QStringLiteral("dica_1"));
    EXPECT_EQ(Abertura::chaveDica(12), QStringLiteral("dica_1"));
    EXPECT_EQ(Abertura::chaveDica(23), QStringLiteral("dica_12"));
    EXPECT_EQ(Abertura::chaveDica(-1), QStringLiteral("dica_12"));
    // Index 5 over three scenes must give the third, as 5 mod 3 is 2. An empty list, where a
    // remainder would divide by zero, must still return a scene, one without a hero.
    const std::vector<Abertura::Cena> tres { { QStringLiteral("a"), std::nullopt }, { QStringLiteral("b"), std::nullopt }, { QStringLiteral("c"), QStringLiteral("kael") } };
    EXPECT_EQ(Abertura::cenaDe(tres, 5).arte, QStringLiteral("c"));
    EXPECT_FALSE(Abertura::cenaDe({}, 3).heroi);

    // First start: the counter becomes 0 and the first tip shows.
    auto* a = mostrar(new Abertura(*jogo, false));
    ASSERT_TRUE(ate([] { return Preferencias::instancia().inteiro(QStringLiteral("tx_cena_abertura")) == 0; }));
    processar();
    // The expected text comes from the same table the screen uses, so rewording the tip does not
    // break the test.
    EXPECT_EQ(achar<RotuloTarvix>("abertura-dica")->texto(), Textos(QStringLiteral("pt")).t(QStringLiteral("dica_1")));
    // The step takes a fraction from 0 to 1 and the label shows it as a whole percentage: 0.55
    // reads 55%.
    a->definirPasso(QStringLiteral("conectando"), 0.55);
    EXPECT_EQ(achar<RotuloTarvix>("abertura-porcento")->texto(), QStringLiteral("55%"));
    // An empty version shows nothing.
    EXPECT_FALSE(achar("abertura-versao")->isVisible());
}

// Pictures the splash in Portuguese and Japanese, at a fixed step and scene so that the pictures
// do not depend on the stored counter.
TEST_F(TelasEntrada, FigurasDaAbertura)
{
    for (const char* l : { "pt", "ja" }) {
        usarLingua(l);
        // The version is given to the Api before the splash is built; with an empty one the
        // version label stays hidden.
        api.definirVersaoApp(QStringLiteral("0.1.0"));
        auto* a = mostrar(new Abertura(*jogo, false), l);
        // A scene with an empty art name and a hero must still show the hero.
        a->definirCena({ QString(), QStringLiteral("kael") });
        a->definirPasso(QStringLiteral("conectando"), 0.55);
        EXPECT_TRUE(achar("abertura-heroi")->isVisible());
        foto(QStringLiteral("abertura_55_%1").arg(QString::fromLatin1(l)));
        nav = std::make_unique<Navegador>();
        nav->resize(1280, 720);
    }
}

// The no-network screen while a retry is already running, then in a narrow window, in two
// languages, and at last free again.
TEST_F(TelasEntrada, SemRedeOcupado)
{
    int tentativas = 0;
    // The last argument makes the screen start busy. The first callback counts the retries, which
    // is how the test tells an ignored click from an accepted one.
    auto* s = new TelaSemRede([&] { ++tentativas; }, [] {}, true);
    // The name is set before mostrar(), which uses the object name as the route's name.
    s->setObjectName(QStringLiteral("sem-rede"));
    mostrar(s);
    QTest::mouseClick(s->tentar(), Qt::LeftButton);
    EXPECT_EQ(tentativas, 0);
    foto(QStringLiteral("sem_rede_ocupado"));
    // Too narrow for both buttons on one line: the second goes under the first, both centred.
    nav->resize(360, 720);
    processar();
    auto* comoJogar = s->findChild<QWidget*>(QStringLiteral("sem-rede-como-jogar"));
    ASSERT_TRUE(comoJogar);
    // QRect::bottom() is the last row inside the rectangle, so a y equal to it or greater means
    // the second button starts under the first. The centres may differ by 1 because integer halves
    // round.
    EXPECT_GE(comoJogar->y(), s->tentar()->geometry().bottom());
    EXPECT_NEAR(comoJogar->geometry().center().x(), s->tentar()->geometry().center().x(), 1);
    nav->resize(1280, 720);
    // Made without a parent, it speaks its screen's language, and follows a change.
    for (const char* l : { "pt", "ja" }) {
        nav->setLocale(QLocale(QString::fromLatin1(l)));
        EXPECT_EQ(s->tentar()->campos().rotulo, Textos(QString::fromLatin1(l)).t(QStringLiteral("tentar_de_novo"))) << l;
    }
    s->definirOcupado(false);
    s->tentar()->setFocus();
    // Once the screen is free, the Return key on the focused button must count as one retry. A
    // total of 1 also shows that the click made while busy was dropped and not kept for later.
    QTest::keyClick(s->tentar(), Qt::Key_Return);
    EXPECT_EQ(tentativas, 1);
}

// Runs the two sign-in paths on one screen: the guest button, tapped twice while its request is
// open, then the e-mail panel with spaces around both values.
TEST_F(TelasEntrada, EntradaEnviaUmaVezERespeitaOsEspacos)
{
    esperar(jogo->iniciar());
    auto* t = mostrar(new TelaEntrada(*jogo));
    // The answer is held so that both clicks below land while the first request is still open.
    // With an immediate answer the second click could count as a new sign-in.
    srv.enfileirar("POST", "/auth/convidado", R::json(200, { { "token", "tok-1" } }).reter());
    auto* jogar = achar<BotaoTarvix>("entrada-jogar-agora");
    ASSERT_TRUE(jogar);
    // Real focus depends on the window being active, which a test run may not grant, so being the
    // screen's focus proxy is accepted as well.
    EXPECT_TRUE(jogar->hasFocus() || t->focusProxy() == jogar);
    QTest::mouseClick(jogar, Qt::LeftButton);
    QTest::mouseClick(jogar, Qt::LeftButton);
    ASSERT_TRUE(srv.esperarRetidas(1));
    EXPECT_TRUE(t->ocupado());
    srv.liberar();
    ASSERT_TRUE(ate([&] { return !t->ocupado(); }));
    // The count is read after the screen is free again, so a request from the second click would
    // have shown up by then.
    EXPECT_EQ(srv.pedidosPara("POST", QStringLiteral("/auth/convidado")).size(), 1);

    // E-mail sign-in: the address trimmed, the password exactly as typed.
    srv.responder("POST", "/auth/login", R::json(401, { { "codigo", "credenciais_invalidas" } }));
    QTest::mouseClick(achar<BotaoTarvix>("entrada-entrar"), Qt::LeftButton);
    ASSERT_TRUE(ate([&] { return achar("entrar-email") != nullptr; }));
    foto(QStringLiteral("painel_entrar"));
    achar<CampoTarvix>("entrar-email")->definirTexto(QStringLiteral("  ana@tarvix.gg "));
    achar<CampoTarvix>("entrar-senha")->definirTexto(QStringLiteral(" s3nha "));
    QTest::mouseClick(achar<BotaoTarvix>("entrar-confirmar"), Qt::LeftButton);
    ASSERT_TRUE(srv.esperarPedidos(int(srv.pedidos().size()) + 1));
    // Any request satisfies the wait above, so the sign-in's own path is awaited before its body
    // is read.
    ASSERT_TRUE(ate([&] { return srv.pedidosPara("POST", QStringLiteral("/auth/login")).size() == 1; }));
    EXPECT_EQ(srv.pedidosPara("POST", QStringLiteral("/auth/login"))[0].json(), (Json { { "email", "ana@tarvix.gg" }, { "senha", " s3nha " } }));
    // The refused sign-in must also free the screen and leave a toast, so that the player can try
    // again.
    ASSERT_TRUE(ate([&] { return !t->ocupado(); }));
    EXPECT_TRUE(toastAtual());
}

// Checks which server errors an action reports with a toast. The action must end free in each
// case, toast or not.
TEST_F(TelasEntrada, ErrosDasAcoes)
{
    struct Caso {
        const char* nome;
        Json corpo;
        int status;
        bool toast;
    };
    // The 423 about conduct shows no toast. A full server without a queue ticket and a busy
    // session without a handoff lack what their follow-up step needs, so they end in a plain toast
    // like other errors.
    const std::vector<Caso> casos {
        { "423", { { "conduta_auto", { { "pode_jogar", true } } } }, 423, false },
        { "servidor_cheio sem ticket", { { "codigo", "servidor_cheio" }, { "fila", { { "posicao", 3 } } } }, 503, true },
        { "session_busy sem handoff", { { "codigo", "session_busy" } }, 409, true },
        { "outro", { { "codigo", "nome_invalido" } }, 400, true },
    };
    esperar(jogo->iniciar());
    auto* t = mostrar(new TelaEntrada(*jogo));
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // A toast left by the previous case would make the check below pass or fail for the wrong
        // reason. It is deleted at once and not left to fade.
        if (QWidget* velho = toastAtual())
            delete velho;
        // The lambda is a coroutine, so its captures live in the closure and not in the
        // coroutine's frame. The closure lasts until the end of this whole statement, and
        // esperar() keeps the statement going until the action has finished.
        esperar(t->fazer([this, c]() -> QCoro::Task<> {
            srv.enfileirar("POST", "/auth/convidado", R::json(c.status, c.corpo));
            co_await jogo->entrarConvidado();
        }));
        processar();
        EXPECT_EQ(toastAtual() != nullptr, c.toast);
        EXPECT_FALSE(t->ocupado());
    }
}

// Covers errors that carry enough data for a second step: a proof of ownership closed by the
// player, and a handoff the other device turns down.
TEST_F(TelasEntrada, AcoesAbremAProvaEAEspera)
{
    // The follow-up steps an action's error asks for; the screen stays busy through them.
    esperar(jogo->iniciar());
    auto* t = mostrar(new TelaEntrada(*jogo));
    {
        SCOPED_TRACE("prova de dono, fechada");
        // The error brings the "vale" and the "temSenha" that the proof panel is opened with, so
        // the action opens the panel by itself.
        srv.enfileirar("POST", "/auth/convidado", R::json(409, { { "codigo", "vincular_com_prova" }, { "vale", "v9" }, { "temSenha", true } }));
        auto fim = t->fazer([this]() -> QCoro::Task<> {
            auto e = jogo->entrarConvidado();
            co_await std::move(e);
        });
        ASSERT_TRUE(ate([&] { return achar("provar-dono") != nullptr; }));
        EXPECT_TRUE(achar<PainelProvarDono>("provar-dono")->isVisible());
        EXPECT_TRUE(t->ocupado());
        // Popping the route stands for the player closing the panel. The action's task was waiting
        // for that, so it can be awaited right after.
        nav->desempilhar();
        esperar(std::move(fim));
        EXPECT_FALSE(t->ocupado());
        EXPECT_FALSE(toastAtual()) << "closing the proof ends the action without a message";
    }
    {
        SCOPED_TRACE("outro aparelho, recusou");
        srv.enfileirar("POST", "/auth/convidado", R::json(409, { { "codigo", "session_busy" }, { "handoff", { { "id", "h7" }, { "secret", "s7" } } } }));
        // The other device answers that it keeps the session: the wait ends at the first poll,
        // with a toast.
        srv.enfileirar("POST", "/session/handoff/poll", R::json(200, { { "status", "kept" } }));
        esperar(t->fazer([this]() -> QCoro::Task<> {
            auto e = jogo->entrarConvidado();
            co_await std::move(e);
        }));
        // The poll must carry exactly the id and the secret that came in the error's handoff.
        EXPECT_EQ(srv.pedidosPara("POST", QStringLiteral("/session/handoff/poll")).back().json(), (Json { { "id", "h7" }, { "secret", "s7" } }));
        // Objects released with deleteLater() stay in the tree until their deferred delete event
        // is handled. It is sent by hand here so that a search by name does not find a panel that
        // has already closed.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(ate([&] { return achar("outro-aparelho") == nullptr; }));
        ASSERT_TRUE(toastAtual());
        EXPECT_FALSE(t->ocupado());
    }
}

// The notice opens over the sign-in screen the first time, and not again once it was dismissed.
TEST_F(TelasEntrada, AvisoDeJogoLimpoUmaVezPorVersao)
{
    // Undoes the value the fixture's constructor stored, since this test needs the notice unseen.
    esperar(Preferencias::instancia().definirBooleano(chaveAvisoJogoLimpo, false));
    mostrar(new TelaEntrada(*jogo));
    ASSERT_TRUE(ate([&] { return achar("jogo_limpo_cartao"); }));
    foto(QStringLiteral("entrada_aviso_jogo_limpo"));
    ASSERT_TRUE(achar("jogo_limpo_aviso_ok"));
    QTest::mouseClick(achar("jogo_limpo_aviso_ok"), Qt::LeftButton);
    // Closing it marks this version's notice as seen.
    ASSERT_TRUE(ate([&] { return Preferencias::instancia().booleano(chaveAvisoJogoLimpo) == true; }));
    // Seen: the next sign-in screen opens nothing.
    usarLingua("pt");
    mostrar(new TelaEntrada(*jogo));
    // There is nothing to wait for when nothing should open, so the events get several turns
    // before the absence is checked.
    processar(4);
    EXPECT_FALSE(achar("jogo_limpo_cartao"));
}

// One long walk through the sign-in screen and the panels that open over it, each closed before
// the next so that a picture shows one at a time. The main checks are that the panels open, with a
// few on their state.
TEST_F(TelasEntrada, FigurasDaEntradaEPaineis)
{
    esperar(jogo->iniciar());
    for (const char* l : { "pt", "ja" }) {
        usarLingua(l);
        mostrar(new TelaEntrada(*jogo), l);
        foto(QStringLiteral("entrada_%1").arg(QString::fromLatin1(l)));
    }
    // The lost-session notice: a session replaced elsewhere.
    srv.enfileirar("POST", "/auth/convidado", R::json(200, { { "token", "tok-1" } }));
    esperar(jogo->entrarConvidado());
    // What perderSessao() may throw is swallowed here: the point is the state it leaves, which the
    // next screen shows as a notice. That screen is built afterwards, so it meets the loss already
    // recorded.
    try {
        esperar(jogo->perderSessao(QStringLiteral("sessao_substituida")));
    } catch (...) {
    }
    usarLingua("pt");
    auto* t = mostrar(new TelaEntrada(*jogo));
    ASSERT_TRUE(achar("entrada-sessao-perdida"));
    foto(QStringLiteral("entrada_sessao_perdida"));

    // Other options show the sign-up button; its panel.
    EXPECT_FALSE(achar("entrada-criar-conta")->isVisible());
    QTest::mouseClick(achar("entrada-outras-opcoes"), Qt::LeftButton);
    EXPECT_TRUE(achar("entrada-criar-conta")->isVisible());
    {
        // Pictured whole, without its opening fade: the confirm button stays dimmed until the terms are ticked.
        definirAnimacoesDesligadas(true);
        // A failed ASSERT returns from the function at once. The guard turns the animations back
        // on in that case as well, so the setting does not leak into later tests.
        const auto religar = qScopeGuard([] { definirAnimacoesDesligadas(false); });
        QTest::mouseClick(achar("entrada-criar-conta"), Qt::LeftButton);
        ASSERT_TRUE(ate([&] { return achar("cadastro-email") != nullptr; }));
        foto(QStringLiteral("painel_cadastro"));
        // The opacity can be compared with one exact value because animations are off; a running
        // fade would give something in between.
        EXPECT_DOUBLE_EQ(achar<BotaoTarvix>("cadastro-confirmar")->opacidade(), 0.45);
    }
    nav->desempilhar();
    processar();

    abrirRecuperarSenha(t, jogo.get(), QStringLiteral("ana@tarvix.gg"));
    ASSERT_TRUE(ate([&] { return achar("recuperar-email") != nullptr; }));
    foto(QStringLiteral("painel_recuperar"));
    nav->desempilhar();
    processar();

    // The proof panels are pictured whole, without their opening fade.
    definirAnimacoesDesligadas(true);
    // Unlike the guard around the sign-up panel, this one lasts to the end of the test, so the
    // panels further down are pictured without animations too.
    const auto religar = qScopeGuard([] { definirAnimacoesDesligadas(false); });
    abrirProvarDono(t, jogo.get(), { { "vale", "v1" }, { "temSenha", true }, { "emailMascarado", "a**@tarvix.gg" } });
    ASSERT_TRUE(ate([&] { return achar("provar-dono") != nullptr; }));
    foto(QStringLiteral("painel_provar_dono"));
    nav->desempilhar();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The next proof panel has the same object name. Until the first is gone, a search by name
    // could return the old one, and the picture would show the wrong mode.
    ASSERT_TRUE(ate([&] { return achar("provar-dono") == nullptr; }));
    // Code mode once a code went out, with an error under the field.
    abrirProvarDono(t, jogo.get(), { { "vale", "v2" }, { "emailMascarado", "a**@tarvix.gg" } });
    ASSERT_TRUE(ate([&] { return achar("provar-dono") != nullptr; }));
    // The panel is watched through a QPointer, which becomes null if the panel is deleted while
    // the test waits. The condition below checks it before asking for the code's state.
    QPointer<PainelProvarDono> prova = achar<PainelProvarDono>("provar-dono");
    srv.enfileirar("POST", "/auth/social/codigo", R::json(200, Json::object()));
    QTest::mouseClick(achar("provar-enviar"), Qt::LeftButton);
    ASSERT_TRUE(ate([&] { return prova && prova->codigoEnviado(); }));
    // The code field is still empty, so confirming fails in the panel itself and puts the error
    // under the field without a server answer being scripted.
    prova->confirmar();
    ASSERT_TRUE(prova->erro());
    foto(QStringLiteral("painel_provar_dono_codigo"));
    nav->desempilhar();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(ate([&] { return achar("provar-dono") == nullptr; }));

    // A held "pending" answer keeps the first poll open, so the waiting panel is still there when
    // the picture is taken.
    srv.responder("POST", "/session/handoff/poll", R::json(200, { { "status", "pending" } }).reter());
    esperarOutroAparelho(t, jogo.get(), { { "id", "h1" } });
    ASSERT_TRUE(ate([&] { return achar("outro-aparelho") != nullptr; }));
    foto(QStringLiteral("painel_outro_aparelho"));
    nav->desempilhar();
    processar();

    // A full server with a queue ticket opens the sign-in queue over the screen.
    srv.responder("POST", "/auth/convidado", R::json(503, { { "codigo", "servidor_cheio" }, { "fila", { { "ticket", "t1" }, { "posicao", 3 } } } }));
    // The returned task is dropped on purpose: a QCoro task starts running when it is called and
    // goes on without its handle. The end is watched through ocupado() instead.
    t->fazer([this]() -> QCoro::Task<> { co_await jogo->entrarConvidado(); });
    ASSERT_TRUE(ate([&] { return achar("TelaFilaServidor") != nullptr; }));
    foto(QStringLiteral("painel_fila_servidor"));
    nav->desempilhar();
    ASSERT_TRUE(ate([&] { return !t->ocupado(); }));
    // Leaving the queue must also clear the ticket from the Api, or later requests could still
    // count as queued.
    EXPECT_FALSE(api.ticketFila());
}

// Documents on the API's own origin (the fake server's), the only place their links may point.
Json documentosEm(const QString& origem)
{
    // The versions are strings on purpose: a number in their place makes the documents unusable,
    // as LinksUsaveis checks.
    return { { "terms_url", ss(origem + QStringLiteral("/termos")) }, { "privacy_url", ss(origem + QStringLiteral("/priv")) }, { "terms_version", "3" }, { "privacy_version", "2" } };
}

// Sorts the server's answers into three outcomes: no documents, usable documents, or an error with
// a code.
TEST_F(TelasEntrada, DocumentosDoCadastro)
{
    struct Caso {
        const char* nome;
        int status;
        Json corpo;
        Json esperado; // null: none; a string: the error code raised
    };
    const Json documentosBons = documentosEm(srv.base());
    // A copy of the good documents with one link changed, so that a refusal can only come from
    // that link's origin.
    Json linkDeFora = documentosBons;
    linkDeFora["terms_url"] = "https://outro.example/termos";
    // Documents that are absent, by a 404 or by a body without the key, mean none. Documents that
    // are present but unusable raise legal_indisponivel, and a server failure keeps its own code,
    // such as "interno".
    const std::vector<Caso> casos {
        { "404", 404, Json::object(), nullptr },
        { "sem documentos", 200, Json::object(), nullptr },
        { "usaveis", 200, { { "documentos", documentosBons } }, documentosBons },
        { "link de fora", 200, { { "documentos", linkDeFora } }, "legal_indisponivel" },
        { "nao mapa", 200, { { "documentos", "x" } }, "legal_indisponivel" },
        { "erro do servidor", 500, { { "codigo", "interno" } }, "interno" },
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        srv.enfileirar("GET", "/auth/documentos", R::json(c.status, c.corpo));
        try {
            const std::optional<DocumentosAceite> d = esperar(documentosDoCadastro(&jogo->documentosLegais()));
            EXPECT_EQ(d, DocumentosAceite::ler(c.esperado));
        } catch (const ApiErro& e) {
            // An exception is right only in the cases that expect a code. If the 404 case threw,
            // its null expectation would fail here.
            ASSERT_TRUE(c.esperado.is_string());
            EXPECT_EQ(e.codigo.toStdString(), c.esperado.get<std::string>());
        }
    }
}

// Fills in the sign-up panel twice, with and without documents on the server, and compares the
// whole body sent.
TEST_F(TelasEntrada, CadastroAceitaOsDocumentos)
{
    struct Caso {
        const char* nome;
        int status;
        Json corpo;
        Json aceitos; // null: no "documentos_aceitos" in the sign-up body
    };
    const Json documentosBons = documentosEm(srv.base());
    const std::vector<Caso> casos {
        { "sem documentos (404)", 404, Json::object(), nullptr },
        { "com documentos", 200, { { "documentos", documentosBons } }, { { "accepted", true }, { "terms_version", "3" }, { "privacy_version", "2" } } },
    };
    esperar(jogo->iniciar());
    auto* t = mostrar(new TelaEntrada(*jogo));
    // The sign-up is refused in both rounds, so no session opens and the same screen can serve the
    // next round.
    srv.responder("POST", "/auth/cadastro", R::json(400, { { "codigo", "email_em_uso" } }));
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // The last round's panel goes first.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_TRUE(ate([&] { return achar("cadastro-email") == nullptr; }));
        srv.enfileirar("GET", "/auth/documentos", R::json(c.status, c.corpo));
        // The server's record grows over the rounds, so the new request is recognised by the count
        // going up by one.
        const auto antes = srv.pedidosPara("POST", QStringLiteral("/auth/cadastro")).size();
        QTest::mouseClick(achar("entrada-outras-opcoes"), Qt::LeftButton);
        // The options button is a toggle. If the last round left the options open, the first click
        // folded them, and a second one opens them again.
        if (!achar("entrada-criar-conta")->isVisible())
            QTest::mouseClick(achar("entrada-outras-opcoes"), Qt::LeftButton);
        QTest::mouseClick(achar("entrada-criar-conta"), Qt::LeftButton);
        ASSERT_TRUE(ate([&] { return achar("cadastro-email") != nullptr; }));
        achar<CampoTarvix>("cadastro-nome")->definirTexto(QStringLiteral(" Ana "));
        achar<CampoTarvix>("cadastro-email")->definirTexto(QStringLiteral(" ana@tarvix.gg "));
        achar<CampoTarvix>("cadastro-senha")->definirTexto(QStringLiteral(" s3nha "));
        // Nothing is sent until the terms are accepted.
        auto* ok = achar<BotaoTarvix>("cadastro-confirmar");
        EXPECT_FALSE(ok->habilitado());
        auto* aceito = achar<MarcadorTarvix>("cadastro-aceito");
        // Apart, so that no two taps make a double click.
        for (int i = 0; i < 3; ++i) {
            QTest::mouseClick(aceito, Qt::LeftButton, {}, QPoint(10 + 40 * i, aceito->height() / 2));
            // Three taps tick, clear and tick the box, so the button is off only after the second,
            // i == 1. The loop ends with the terms accepted, as the click below needs.
            EXPECT_EQ(ok->habilitado(), i != 1);
        }
        QTest::mouseClick(ok, Qt::LeftButton);
        ASSERT_TRUE(ate([&] { return srv.pedidosPara("POST", QStringLiteral("/auth/cadastro")).size() == antes + 1; }));
        ASSERT_TRUE(ate([&] { return !t->ocupado(); }));
        // The name and the address are trimmed, while the password keeps its spaces, since they
        // may be part of it.
        Json esperado = { { "email", "ana@tarvix.gg" }, { "senha", " s3nha " }, { "nome", "Ana" }, { "aceite", true } };
        // Without documents the key must be missing from the body altogether, not sent as null.
        if (!c.aceitos.is_null())
            esperado["documentos_aceitos"] = c.aceitos;
        EXPECT_EQ(srv.pedidosPara("POST", QStringLiteral("/auth/cadastro")).back().json(), esperado);
    }
    // Documents the client cannot show: an error, and no panel.
    if (QWidget* velho = toastAtual())
        delete velho;
    srv.enfileirar("GET", "/auth/documentos", R::json(200, { { "documentos", { { "terms_url", "http://x/t" } } } }));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QTest::mouseClick(achar("entrada-criar-conta"), Qt::LeftButton);
    ASSERT_TRUE(ate([&] { return toastAtual() != nullptr; }));
    // The toast was awaited first, so the attempt is over by now and a panel would already have
    // opened.
    EXPECT_FALSE(achar("cadastro-email"));
}

// Follows the e-mail code panel from opening to its result: closed by the player, a resend, a
// wrong code, then the right one. The returned task gives true only on the last path.
TEST_F(TelasEntrada, ConfirmarEmail)
{
    esperar(jogo->iniciar());
    auto* t = mostrar(new TelaEntrada(*jogo));
    // Closed without confirming: false, no toast.
    auto fechado = abrirConfirmarEmail(t, *jogo);
    ASSERT_TRUE(ate([&] { return achar("confirmar-email") != nullptr; }));
    nav->desempilhar();
    EXPECT_FALSE(esperar(std::move(fechado)));
    EXPECT_FALSE(toastAtual());

    // Marks the address as waiting for confirmation, so that the last check of the test can show
    // that success clears the mark.
    AcessoTesteJogo::definirConfirmarEmail(*jogo, true);
    auto aberto = abrirConfirmarEmail(t, *jogo);
    ASSERT_TRUE(ate([&] { return achar("confirmar-email") != nullptr; }));
    auto* painel = achar<PainelConfirmarEmail>("confirmar-email");
    auto* codigo = achar<CampoTarvix>("confirmar-email-codigo");
    // The digits are typed key by key to go through the field's own input limit: of seven digits
    // the last is dropped.
    QTest::keyClicks(codigo->linha(), QStringLiteral("1234567"));
    EXPECT_EQ(codigo->texto(), QStringLiteral("123456"));

    // Resend: the green line; a wrong code then adds the red one and the green stays.
    srv.responder("POST", "/auth/email/codigo", R::json(200, Json::object()));
    QTest::mouseClick(achar("confirmar-email-reenviar"), Qt::LeftButton);
    ASSERT_TRUE(ate([&] { return painel->info().has_value(); }));
    EXPECT_EQ(srv.pedidosPara("POST", QStringLiteral("/auth/email/codigo")).back().json(), Json::object());
    EXPECT_EQ(*painel->info(), Textos(QStringLiteral("pt")).t(QStringLiteral("codigo_enviado")));
    srv.enfileirar("POST", "/auth/email/confirmar", R::json(400, { { "codigo", "codigo_invalido" } }).reter());
    // The spaces must not reach the server. Five digits are sent all the same, so the panel leaves
    // the length for the server to judge.
    codigo->definirTexto(QStringLiteral(" 12345 "));
    QTest::mouseClick(achar("confirmar-email-confirmar"), Qt::LeftButton);
    ASSERT_TRUE(srv.esperarRetidas(1));
    // Busy: a second tap sends nothing more.
    EXPECT_TRUE(painel->ocupado());
    painel->confirmar();
    // The methods are called directly, not through the buttons, so the checks on the counts below
    // prove that the methods themselves refuse to run while busy.
    painel->reenviar();
    srv.liberar();
    ASSERT_TRUE(ate([&] { return !painel->ocupado(); }));
    EXPECT_EQ(srv.pedidosPara("POST", QStringLiteral("/auth/email/confirmar")).size(), 1);
    EXPECT_EQ(srv.pedidosPara("POST", QStringLiteral("/auth/email/codigo")).size(), 1);
    EXPECT_EQ(srv.pedidosPara("POST", QStringLiteral("/auth/email/confirmar"))[0].json(), (Json { { "codigo", "12345" } }));
    ASSERT_TRUE(painel->erro());
    EXPECT_EQ(*painel->erro(), Textos(QStringLiteral("pt")).erro(QStringLiteral("codigo_invalido")));
    EXPECT_TRUE(painel->info());
    processar();
    foto(QStringLiteral("painel_confirmar_email_pt"));

    // The right code: closed with true and a toast.
    srv.enfileirar("POST", "/auth/email/confirmar", R::json(200, Json::object()));
    // The field still holds the code from before; only the server's answer has changed, so the
    // error did not stop a new try.
    QTest::mouseClick(achar("confirmar-email-confirmar"), Qt::LeftButton);
    EXPECT_TRUE(esperar(std::move(aberto)));
    EXPECT_TRUE(toastAtual());
    EXPECT_FALSE(jogo->confirmarEmail()) << "a confirmed address is not asked for again";
}

// Runs the ownership proof by password, by code, and by switching from one to the other, each
// through an empty value, a wrong one and the right one.
TEST_F(TelasEntrada, ProvarDono)
{
    struct Caso {
        const char* nome;
        bool temSenha;
        bool usarCodigo; // tap "usar_codigo" first
        QString digitado;
        Json enviado; // the confirm body; null: nothing may be sent
        const char* erroVazio; // the error shown for an empty value
    };
    // The password goes out exactly as typed and the code goes out trimmed. The third case starts
    // from a password account and must end up sending a code, not a password.
    const std::vector<Caso> casos {
        { "senha como digitada", true, false, QStringLiteral(" s3nha "), { { "vale", "v1" }, { "senha", " s3nha " } }, "credenciais_invalidas" },
        { "codigo sem brancos", false, false, QStringLiteral(" 1234 "), { { "vale", "v1" }, { "codigo", "1234" } }, "codigo_invalido" },
        { "da senha ao codigo", true, true, QStringLiteral("654321"), { { "vale", "v1" }, { "codigo", "654321" } }, "codigo_invalido" },
    };
    esperar(jogo->iniciar());
    auto* t = mostrar(new TelaEntrada(*jogo));
    const Textos tx(QStringLiteral("pt"));
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_TRUE(ate([&] { return achar("provar-dono") == nullptr; }));
        auto fim = abrirProvarDono(t, jogo.get(), { { "vale", "v1" }, { "temSenha", c.temSenha }, { "emailMascarado", "a**@tarvix.gg" } });
        ASSERT_TRUE(ate([&] { return achar("provar-dono") != nullptr; }));
        auto* p = achar<PainelProvarDono>("provar-dono");
        // An account with a password starts in password mode and is offered the switch to a code;
        // one without starts in code mode and has no switch to show.
        EXPECT_EQ(p->modoCodigo(), !c.temSenha);
        EXPECT_EQ(achar("provar-senha")->isVisible(), c.temSenha);
        EXPECT_EQ(achar("provar-usar-codigo")->isVisible(), c.temSenha);
        if (c.usarCodigo)
            QTest::mouseClick(achar("provar-usar-codigo"), Qt::LeftButton);
        const auto antes = srv.pedidosPara("POST", QStringLiteral("/auth/social/confirmar")).size();
        // Asked after the possible switch, so the third case goes through the sending steps as
        // well as the second.
        if (p->modoCodigo()) {
            // Before a code was sent only "enviar_codigo" is offered; a failed send keeps it so.
            EXPECT_FALSE(achar("provar-confirmar")->isVisible());
            srv.enfileirar("POST", "/auth/social/codigo", R::json(429, { { "codigo", "muitas_tentativas" } }));
            QTest::mouseClick(achar("provar-enviar"), Qt::LeftButton);
            ASSERT_TRUE(ate([&] { return p->erro().has_value(); }));
            EXPECT_EQ(*p->erro(), tx.erro(QStringLiteral("muitas_tentativas")));
            EXPECT_FALSE(p->codigoEnviado());
            EXPECT_FALSE(achar("provar-confirmar")->isVisible());
            srv.enfileirar("POST", "/auth/social/codigo", R::json(200, Json::object()));
            QTest::mouseClick(achar("provar-enviar"), Qt::LeftButton);
            ASSERT_TRUE(ate([&] { return p->codigoEnviado(); }));
            EXPECT_EQ(srv.pedidosPara("POST", QStringLiteral("/auth/social/codigo")).back().json(), (Json { { "vale", "v1" } }));
            EXPECT_FALSE(p->erro());
            EXPECT_TRUE(achar("provar-confirmar")->isVisible());
            EXPECT_TRUE(achar("provar-reenviar")->isVisible());
        }
        // An empty value is refused here, without a request.
        p->confirmar();
        ASSERT_TRUE(p->erro());
        EXPECT_EQ(*p->erro(), tx.erro(QString::fromLatin1(c.erroVazio)));
        EXPECT_EQ(srv.pedidosPara("POST", QStringLiteral("/auth/social/confirmar")).size(), antes);
        // A wrong value: the server's error, the panel stays; the right one opens the session.
        achar<CampoTarvix>(p->modoCodigo() ? "provar-codigo" : "provar-senha")->definirTexto(c.digitado);
        srv.enfileirar("POST", "/auth/social/confirmar", R::json(400, { { "codigo", "codigo_invalido" } }));
        p->confirmar();
        // In the code cases the empty value has already left this same error text, so the text
        // alone would not show that the server answered. The busy state is checked with it.
        ASSERT_TRUE(ate([&] { return !p->ocupado() && p->erro() == tx.erro(QStringLiteral("codigo_invalido")); }));
        srv.enfileirar("POST", "/auth/social/confirmar", R::json(200, { { "token", "tok-prova" } }));
        QTest::mouseClick(achar("provar-confirmar"), Qt::LeftButton);
        esperar(std::move(fim));
        const auto pedidos = srv.pedidosPara("POST", QStringLiteral("/auth/social/confirmar"));
        // Two more requests than before: the wrong value and the right one. The empty value added
        // none.
        ASSERT_EQ(pedidos.size(), antes + 2);
        EXPECT_EQ(pedidos.back().json(), c.enviado);
        EXPECT_TRUE(jogo->logado());
        // Signs out so that the next case starts without a session and its own logado() check
        // means something.
        esperar(jogo->sair());
    }
}

// Waits for the other device to give up the session, with the endings a poll can bring, and checks
// who opens the session, whether a toast shows and that the panel goes.
TEST_F(TelasEntrada, EsperarOutroAparelho)
{
    struct Caso {
        const char* nome;
        int status;
        Json resposta;
        bool comLiberar;
        bool fecharAntes; // the player closes the panel while the wait goes on
        bool toast;
        bool logado;
    };
    // A refusal and an immediate 404 end in a toast. A grant opens the session, unless the caller
    // passed its own function: then the answer goes to it and the player stays signed out here.
    // Closing the panel does not cancel the wait, so a later grant still signs in.
    const std::vector<Caso> casos {
        { "recusou", 200, { { "status", "refused" } }, false, false, true, false },
        { "404 de cara", 404, Json::object(), false, false, true, false },
        { "liberou", 200, { { "status", "granted" }, { "token", "tok-t" } }, false, false, false, true },
        { "liberou pelo chamador", 200, { { "status", "granted" }, { "token", "tok-t" } }, true, false, false, false },
        { "fechado e depois liberou", 200, { { "status", "granted" }, { "token", "tok-t" } }, false, true, false, true },
    };
    esperar(jogo->iniciar());
    auto* t = mostrar(new TelaEntrada(*jogo));
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        if (QWidget* velho = toastAtual())
            delete velho;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        auto resposta = R::json(c.status, c.resposta);
        // The answer is held only where the panel is closed first; elsewhere the first poll
        // settles the wait.
        if (c.fecharAntes)
            resposta.reter();
        srv.enfileirar("POST", "/session/handoff/poll", resposta);
        // Shared between the test and the callback, so that the test can read what the callback's
        // coroutine stored.
        auto liberado = std::make_shared<Json>();
        LiberarSessao liberar;
        if (c.comLiberar)
            liberar = [liberado](Json r) -> QCoro::Task<> {
                *liberado = std::move(r);
                co_return;
            };
        // The signed-in session's long poll may already be held: count the poll on top of it.
        const int retidas = srv.retidas();
        auto fim = esperarOutroAparelho(t, jogo.get(), { { "id", "h1" }, { "secret", "s1" } }, liberar);
        if (c.fecharAntes) {
            // The poll must already be on its way when the panel closes, or the case would not
            // test a grant that arrives after the closing.
            ASSERT_TRUE(srv.esperarRetidas(retidas + 1));
            ASSERT_TRUE(achar("outro-aparelho"));
            QTest::mouseClick(achar("outro-aparelho")->findChild<CabecalhoPainel*>()->fechar(), Qt::LeftButton);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            ASSERT_TRUE(ate([&] { return achar("outro-aparelho") == nullptr; }));
            srv.liberar();
        }
        esperar(std::move(fim));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(ate([&] { return achar("outro-aparelho") == nullptr; })) << "the waiting panel is removed";
        EXPECT_EQ(srv.pedidosPara("POST", QStringLiteral("/session/handoff/poll")).back().json(), (Json { { "id", "h1" }, { "secret", "s1" } }));
        EXPECT_EQ(toastAtual() != nullptr, c.toast);
        EXPECT_EQ(jogo->logado(), c.logado);
        EXPECT_EQ(json::texto(*liberado, "token") == "tok-t", c.comLiberar) << "the caller opens the session it was given";
        // The cases share one Jogo, so a session opened by one has to end before the next checks
        // that it is signed out.
        if (jogo->logado())
            esperar(jogo->sair());
    }
    // A session that fails to open ends in an error toast, not in the refusal.
    if (QWidget* velho = toastAtual())
        delete velho;
    srv.enfileirar("POST", "/session/handoff/poll", R::json(200, { { "status", "granted" } }));
    // The grant arrives, but the caller's function throws while opening the session. That error
    // has to come out as a toast and must not leave the game signed in.
    esperar(esperarOutroAparelho(t, jogo.get(), { { "id", "h2" }, { "secret", "s2" } }, [](Json) -> QCoro::Task<> {
        throw ApiErro(QStringLiteral("sessao_invalida"), 401);
        // Never reached, yet needed: co_return is what makes the lambda a coroutine. Without it
        // the exception would leave the call itself instead of travelling through the task.
        co_return;
    }));
    EXPECT_TRUE(toastAtual());
    EXPECT_FALSE(jogo->logado());
}

// The confirmation step is a function slot in passosEntrada(), filled by
// ligarConfirmarEmailAoLobby(). The test calls it through the slot and expects the entry area's
// own panel.
TEST_F(TelasEntrada, LobbyPedeOCodigoAoEntrar)
{
    esperar(jogo->iniciar());
    auto* t = mostrar(new TelaEntrada(*jogo));
    ligarConfirmarEmailAoLobby();
    ASSERT_TRUE(passosEntrada().confirmarEmail);
    auto aberto = passosEntrada().confirmarEmail(t, *jogo);
    ASSERT_TRUE(ate([&] { return achar("confirmar-email") != nullptr; }));
    nav->desempilhar();
    // The task is run to its end before the test returns, so no coroutine is left waiting on a
    // screen that the fixture is about to destroy.
    esperar(std::move(aberto));
}

} // namespace

namespace {

// The rule for showing the documents: both links on https and on the API's own origin, and
// versions given as text.
TEST(Documentos, LinksUsaveis)
{
    const QString base = QStringLiteral("https://api.tarvix.gg/tarvix/api/v1");
    const Json bom = { { "terms_url", "https://api.tarvix.gg/termos" }, { "privacy_url", "https://api.tarvix.gg/priv" }, { "terms_version", "3" }, { "privacy_version", "2" } };
    EXPECT_TRUE(temLinksDosDocumentos(*DocumentosAceite::ler(bom), base));
    struct Caso {
        const char* chave;
        Json valor;
    };
    // Each case spoils one field of a good set: plain http, another host, a user name before the
    // host, a number as version, a null link. ler() is dereferenced right away, so it must return
    // a value even for these; the refusal is left to the link check.
    for (const Caso& c : { Caso { "terms_url", "http://api.tarvix.gg/termos" }, Caso { "privacy_url", "https://outro.example/priv" },
             Caso { "terms_url", "https://eu@api.tarvix.gg/termos" }, Caso { "terms_version", 3 }, Caso { "privacy_url", nullptr } }) {
        Json d = bom;
        d[c.chave] = c.valor;
        EXPECT_FALSE(temLinksDosDocumentos(*DocumentosAceite::ler(d), base)) << c.chave << " " << c.valor.dump();
    }
    // The same three keys go into the sign-up body as "documentos_aceitos", with the versions
    // unchanged.
    EXPECT_EQ(DocumentosAceite::ler(bom)->versoesAceitas(), (Json { { "accepted", true }, { "terms_version", "3" }, { "privacy_version", "2" } }));
}

} // namespace

TEST(MarcasProvedor, BotoesBrancosComAMarcaDoProvedor)
{
    // Colours follow the provider, never the theme; the marks are drawn by code at their size.
    struct Caso {
        const char* provedor;
        // Colours are written as 0xAARRGGBB, the form QColor::rgba() returns, so they can be
        // compared directly.
        unsigned fundo, borda, rotulo;
        QPointF ponto; // in an 18 px mark
        unsigned cor;
    } casos[] = {
        { "google", 0xFFFFFFFF, 0xFFDADCE0, 0xFF1F1F1F, { 9, 1.2 }, 0xFFEA4335 }, // red on top
        { "google", 0xFFFFFFFF, 0xFFDADCE0, 0xFF1F1F1F, { 16, 9 }, 0xFF4285F4 }, // the blue bar
        { "google", 0xFFFFFFFF, 0xFFDADCE0, 0xFF1F1F1F, { 1.2, 9 }, 0xFFFBBC05 }, // yellow on the left
        { "facebook", 0xFFFFFFFF, 0xFFDADCE0, 0xFF1F1F1F, { 4, 9 }, 0xFF1877F2 },
        { "facebook", 0xFFFFFFFF, 0xFFDADCE0, 0xFF1F1F1F, { 9.5, 15 }, 0xFFFFFFFF }, // the f's stem
        { "apple", 0xFF111111, 0xFF111111, 0xFFFFFFFF, { 0, 0 }, 0 },
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.provedor);
        BotaoProvedor b({ .provedor = QString::fromLatin1(c.provedor), .rotulo = QStringLiteral("Google") });
        EXPECT_EQ(b.objectName(), QStringLiteral("conta-provedor-") + QString::fromLatin1(c.provedor));
        EXPECT_EQ(b.corFundo().rgba(), c.fundo);
        EXPECT_EQ(b.corBorda().rgba(), c.borda);
        EXPECT_EQ(b.corRotulo().rgba(), c.rotulo);
        EXPECT_EQ(b.sizeHint().height(), 44);
        // A colour of 0 means the mark's pixel is not checked, as in the apple case; the button's
        // colours and height were still checked above.
        if (!c.cor)
            continue;
        QImage img(18, 18, QImage::Format_ARGB32_Premultiplied);
        // Starting from transparent makes a missing mark show up: such a pixel reads as 0, 0, 0,
        // which is 354 away from the red 0xEA4335.
        img.fill(Qt::transparent);
        QPainter p(&img);
        pintarMarcaProvedor(p, QRectF(0, 0, 18, 18), QString::fromLatin1(c.provedor));
        // The painter has to finish before the image it draws on is read.
        p.end();
        // The point is cut down to whole pixels: { 9, 1.2 } reads column 9, row 1.
        const QColor px = img.pixelColor(int(c.ponto.x()), int(c.ponto.y()));
        const QColor esperada = QColor::fromRgba(c.cor);
        // The differences of the three channels are added up and may reach 59, which leaves room
        // for smoothed edges. It still tells the colours apart: the red and the yellow differ by
        // 17 + 121 + 48 = 186.
        EXPECT_LT(std::abs(px.red() - esperada.red()) + std::abs(px.green() - esperada.green()) + std::abs(px.blue() - esperada.blue()), 60)
            << px.name().toStdString();
    }
}
