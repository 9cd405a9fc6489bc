/*
 * Runs the guided tour from start to reward against a fake server and fake preferences, then
 * checks the spotlight widget on its own. The fixture opens a menu with four targets and starts
 * the tour in the background; the tests play the user by tapping whatever is on top of the
 * navigation stack. Outcomes are read from the saved preference keys, the recorded requests and
 * the optional result, which stays empty while the tour runs. Because the tour is asynchronous, a
 * test has to pump events or wait for a condition before it checks anything.
 */
#include "plataforma/preferencias.h"
#include "src/estado/estado.h"
#include "src/estado/estado_apoio.h"
#include "src/telas/lobby/lobby.h"
#include "src/widgets/guia.h"
#include "tests/apoio/pontes_falsas.h"
#include "tests/conhecimento/apoio_conhecimento.h"
#include "ui/kit/animacao.h"
#include "ui/kit/toque.h"
#include "ui/tema/texto.h"

#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QScopeGuard>
#include <QTest>

namespace {

// A menu with the four spotlighted controls where a test puts them.
class MenuFalso : public QWidget {
public:
    MenuFalso()
    {
        setObjectName(QStringLiteral("menu-falso"));
        // The children must exist and carry their names before the calls below, because colocar
        // finds them by object name.
        for (const char* n : { "m_herois", "m_preparar", "m_missoes", "m_jogar" }) {
            auto* w = new QWidget(this);
            w->setObjectName(QLatin1String(n));
            w->setAutoFillBackground(true);
            QPalette p = w->palette();
            p.setColor(QPalette::Window, QColor(40, 90, 120));
            w->setPalette(p);
        }
        colocar("m_herois", QRect(40, 500, 160, 60));
        colocar("m_preparar", QRect(240, 500, 160, 60));
        colocar("m_missoes", QRect(1000, 40, 220, 50));
        colocar("m_jogar", QRect(1040, 600, 200, 80));
    }
    // The search result is used without a null check, so n has to be one of the four names given
    // in the constructor.
    void colocar(const char* n, QRect r) { findChild<QWidget*>(QLatin1String(n))->setGeometry(r); }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), QColor(12, 30, 44)); }
};

// These names must match the ones MenuFalso gives its children, since a target is found by object
// name.
const AlvosGuia alvosFalsos { { AlvoGuia::herois, QStringLiteral("m_herois") }, { AlvoGuia::preparar, QStringLiteral("m_preparar") },
    { AlvoGuia::missoes, QStringLiteral("m_missoes") }, { AlvoGuia::jogar, QStringLiteral("m_jogar") } };

// Writes the result only once the tour has ended, so an empty optional means it is still running.
// The task is taken by value so that the coroutine owns it while suspended; r must outlive it.
QCoro::Task<> guardarGuia(QCoro::Task<bool> t, std::optional<bool>* r) { *r = co_await std::move(t); }

class GuiaTeste : public ConhecimentoBase {
protected:
    PreferenciasFalsas prefs;
    // MenuQueSaiGuardaOPasso deletes this widget in the middle of a tour; nothing in that test may
    // use the pointer afterwards.
    MenuFalso* menu = new MenuFalso;
    std::vector<AlvoGuia> acoes;
    std::optional<bool> resultado;

    GuiaTeste()
    {
        Preferencias::instancia().esquecer();
        // With animations off a sentence appears whole and one tap moves on. The tests about
        // typing and fading switch them on again themselves.
        definirAnimacoesDesligadas(true);
        abrir(menu, QStringLiteral("menu"));
        srv.responder("GET", "/estado", ServidorHttpFalso::json(200, estadoJogador()));
    }
    // The switch is global to the process. Resetting it here also covers a test that an ASSERT
    // ended early.
    ~GuiaTeste() override { definirAnimacoesDesligadas(false); }
    // Waits for the write to finish, so a tour started right after it reads the new step.
    void salvarPasso(qint64 n) { esperar(Preferencias::instancia().definirInteiro(QStringLiteral("tx_guia_passo"), n)); }
    // Runs the guide in the background; the actions open a page the test closes.
    void rodar(bool doZero = false)
    {
        AcaoGuia acao = [this](AlvoGuia a) -> QCoro::Task<> {
            acoes.push_back(a);
            auto* pagina = new QWidget;
            pagina->setObjectName(QStringLiteral("aberta"));
            // The action stays suspended until the pushed page is popped. This lets a test hold
            // the tour at an opened screen and release it with nav.desempilhar().
            co_await nav.empilharEsperar(rota(pagina, { .animar = false }, QStringLiteral("aberta")));
        };
        // The tour is started without waiting for it. The event rounds that follow let its first
        // step reach the top of the stack before rodar returns.
        estadoApoio::soltar(guardarGuia(rodarGuia(menu, jogo, acao, alvosFalsos, doZero), &resultado));
        processar(8);
    }
    // Null when something other than a spotlight is on top, such as an opened page or the reward
    // panel; lerAteOFim uses that to know when to stop.
    HolofoteGuia* holofote() const { return qobject_cast<HolofoteGuia*>(topo()); }
    // Shows one step over the menu as the guide does.
    HolofoteGuia* mostrar(HolofoteGuia* h)
    {
        nav.empilhar(rotaHolofote(h));
        processar(8);
        return h;
    }
    // Taps the dim layer until the step closes itself (a step without target).
    void lerAteOFim()
    {
        // The limit of eight keeps the loop finite for a step with a target, which stays open in
        // its target phase however often the background is tapped.
        for (int i = 0; i < 8 && holofote(); ++i) {
            holofote()->tocarFundo();
            processar(4);
        }
    }
    // Calls the touch target directly instead of sending a mouse event, so its position does not
    // matter. The ASSERT leaves only this helper: the calling test carries on after a missing
    // control.
    void tocar(QWidget* dentro, const char* nome)
    {
        auto* t = dentro->findChild<AlvoToque*>(QLatin1String(nome));
        ASSERT_TRUE(t) << nome;
        t->tocar();
        processar(8);
    }
    QWidget* painelPremio() const { return topo() ? topo()->findChild<QWidget*>(QStringLiteral("guia-premio")) : nullptr; }
    QString textoPremio() const
    {
        // Reads the text key kept in a property rather than the visible text, so the checks do not
        // depend on the language.
        auto* r = painelPremio() ? painelPremio()->findChild<RotuloTarvix*>(QStringLiteral("guia-premio-texto")) : nullptr;
        return r ? r->property("chave").toString() : QString();
    }
    QWidget* festa() const
    {
        // Searches the whole navigation widget, not just the top route, and passes over hidden
        // matches, so null means that no celebration is showing.
        for (QWidget* w : nav.findChildren<QWidget*>(QStringLiteral("festa")))
            if (w->isVisible())
                return w;
        return nullptr;
    }
    int pedidosPremio() const { return int(srv.pedidosPara("POST", "/guia/concluir").size()); }
};

} // namespace

TEST(DigitacaoGuia, DuasUnidadesPorTickSemPartirPares)
{
    // Each emoji takes two UTF-16 units, which makes six in all. One tick would stop at unit 2,
    // inside the first pair, so the count goes on to 3; two ticks give 4, just after the b, and
    // need no correction. For the plain text, four ticks would give 8 and are held at its length
    // of 7.
    const QString emoji = QStringLiteral("a\U0001F600b\U0001F600");
    struct {
        QString texto;
        int ticks, esperado;
    } casos[] = {
        { "abcdefg", 1, 2 }, { "abcdefg", 3, 6 }, { "abcdefg", 4, 7 }, { "abcdefg", 9, 7 }, { emoji, 1, 3 }, { emoji, 2, 4 }, { emoji, 3, 6 }, { emoji, 0, 0 },
    };
    for (const auto& c : casos)
        EXPECT_EQ(unidadesDigitadas(c.texto, c.ticks), c.esperado) << qPrintable(c.texto) << " " << c.ticks;
}

TEST(PremioDoGuia, UmaEntradaPorMoedaPaga)
{
    // An amount of zero or below leaves its currency out, so (-5, 3) yields prismas alone and (0,
    // 0) an empty array rather than null.
    EXPECT_EQ(recompensasDoGuia(150, 0), Json::parse(R"([{"tipo":"lumens","qtd":150}])"));
    EXPECT_EQ(recompensasDoGuia(150, 20), Json::parse(R"([{"tipo":"lumens","qtd":150},{"tipo":"prismas","qtd":20}])"));
    EXPECT_EQ(recompensasDoGuia(0, 0), Json::array());
    EXPECT_EQ(recompensasDoGuia(-5, 3), Json::parse(R"([{"tipo":"prismas","qtd":3}])"));
}

TEST_F(GuiaTeste, InicioPeloPassoSalvo)
{
    // A saved 3 resumes at that step with g_retomar put before the step's own sentence, unless
    // doZero asks for a fresh start. A negative value counts as the beginning.
    struct Caso {
        std::optional<qint64> salvo;
        bool doZero;
        QStringList frases;
        int numero;
    } casos[] = {
        { std::nullopt, false, { "g_ola_1", "g_ola_2" }, 0 },
        { 3, false, { "g_retomar", "g_missoes" }, 3 },
        { 3, true, { "g_ola_1", "g_ola_2" }, 0 },
        { -2, false, { "g_ola_1", "g_ola_2" }, 0 },
    };
    for (const Caso& c : casos) {
        // Cleared first so that the case without a saved value really finds no key.
        esperar(Preferencias::instancia().remover(QStringLiteral("tx_guia_passo")));
        if (c.salvo)
            salvarPasso(*c.salvo);
        // A value left from the previous case would satisfy the wait below before this tour has
        // ended.
        resultado.reset();
        rodar(c.doZero);
        ASSERT_TRUE(holofote());
        EXPECT_EQ(holofote()->frases(), c.frases) << c.salvo.value_or(-99);
        // Steps count from 0 but the label counts from 1, so a saved 3 shows 4/5.
        EXPECT_EQ(holofote()->findChild<RotuloTarvix*>(QStringLiteral("guia-contador"))->texto(), QStringLiteral("%1/5").arg(c.numero + 1));
        tocar(holofote(), "guia-pular");
        ASSERT_TRUE(ate([&] { return resultado.has_value(); }));
        EXPECT_FALSE(*resultado);
    }
    // Skipping ends the guide: marked, nothing saved, nothing claimed.
    EXPECT_TRUE(Preferencias::instancia().booleano(QStringLiteral("tx_guia_fim")).value_or(false));
    EXPECT_FALSE(Preferencias::instancia().contem(QStringLiteral("tx_guia_passo")));
    EXPECT_TRUE(jogo.tutorialFeito());
    EXPECT_EQ(pedidosPremio(), 0);

    // Saved above the last step: straight to the end and the reward.
    srv.responder("POST", "/guia/concluir", ServidorHttpFalso::json(200, { { "lumens", 0 }, { "prismas", 0 } }));
    // The valid steps are 0 to 4. The end mark is already set at this point and the tour still
    // runs, so rodarGuia does not stop because of that mark.
    salvarPasso(9);
    resultado.reset();
    rodar();
    ASSERT_TRUE(ate([&] { return painelPremio() != nullptr; }));
    EXPECT_EQ(textoPremio(), QStringLiteral("g_fim_texto_ja")) << "zero amounts: already given";
    EXPECT_EQ(pedidosPremio(), 1);
    EXPECT_FALSE(Preferencias::instancia().contem(QStringLiteral("tx_guia_passo")));
    tocar(painelPremio(), "guia-premio-ok");
    ASSERT_TRUE(ate([&] { return resultado.has_value(); }));
    EXPECT_TRUE(*resultado);
    // Nothing was paid, so there is no celebration, yet the tour still reports true because it was
    // completed.
    EXPECT_EQ(festa(), nullptr);
}

TEST_F(GuiaTeste, PassoQuatroEsperaOTutorialECelebraOsLumens)
{
    // The reply leaves out prismas altogether, so the claim also has to work when a currency is
    // missing.
    srv.responder("POST", "/guia/concluir", ServidorHttpFalso::json(200, { { "lumens", 150 } }));
    salvarPasso(4);
    rodar();
    ASSERT_TRUE(holofote());
    // Reads through the sentences. This step has a target, so the taps end in the target phase
    // instead of closing it.
    lerAteOFim();
    ASSERT_TRUE(holofote() && holofote()->faseAlvo());
    tocar(holofote(), "guia-toque-aqui");
    ASSERT_EQ(acoes, std::vector<AlvoGuia> { AlvoGuia::jogar });
    // Extra event rounds give a claim sent too early the time to reach the server before the count
    // is checked.
    processar(20);
    EXPECT_EQ(pedidosPremio(), 0) << "the reward waits for the opened screen";
    EXPECT_EQ(Preferencias::instancia().inteiro(QStringLiteral("tx_guia_passo")), 4) << "not moved on before the screen closes";
    // Popping the page ends the wait inside the action, and only then does the tour go on to the
    // reward.
    nav.desempilhar();
    ASSERT_TRUE(ate([&] { return painelPremio() != nullptr; }));
    EXPECT_EQ(textoPremio(), QStringLiteral("g_fim_texto"));
    foto(QStringLiteral("guia_premio"));
    tocar(painelPremio(), "guia-premio-ok");
    ASSERT_TRUE(ate([&] { return festa() != nullptr; }));
    QTest::mouseClick(festa()->findChild<QWidget*>(QStringLiteral("festa-oba")), Qt::LeftButton);
    ASSERT_TRUE(ate([&] { return resultado.has_value(); }));
    EXPECT_TRUE(*resultado);
}

TEST_F(GuiaTeste, SemRedeGuardaOPremioETentaDeNovo)
{
    srv.responder("POST", "/guia/concluir", ServidorHttpFalso::queda());
    // 5 is the first value past the last step, so the tour goes directly to the claim, which fails
    // here.
    salvarPasso(5);
    rodar();
    ASSERT_TRUE(ate([&] { return painelPremio() != nullptr; }));
    EXPECT_EQ(textoPremio(), QStringLiteral("g_fim_texto_falhou"));
    // The flag remembers the unpaid reward beyond this run;
    // PremioPendenteFeitoUmaVezNaProximaEntrada starts from the same flag.
    EXPECT_TRUE(Preferencias::instancia().booleano(QStringLiteral("tx_guia_premio")).value_or(false));
    foto(QStringLiteral("guia_premio_falhou"));

    // The retry pays.
    srv.responder("POST", "/guia/concluir", ServidorHttpFalso::json(200, { { "lumens", 150 } }));
    tocar(painelPremio(), "guia-premio-repetir");
    // The wait is on the text key because a panel is already showing the failure when the retry is
    // tapped.
    ASSERT_TRUE(ate([&] { return textoPremio() == QStringLiteral("g_fim_texto"); }));
    EXPECT_FALSE(Preferencias::instancia().contem(QStringLiteral("tx_guia_premio")));
    tocar(painelPremio(), "guia-premio-ok");
    ASSERT_TRUE(ate([&] { return festa() != nullptr; }));
    QTest::mouseClick(festa()->findChild<QWidget*>(QStringLiteral("festa-oba")), Qt::LeftButton);
    ASSERT_TRUE(ate([&] { return resultado.has_value(); }));
}

TEST_F(GuiaTeste, PremioPendenteFeitoUmaVezNaProximaEntrada)
{
    // Only the pending flag is set, with no saved step, so the lobby has to make the claim because
    // of the flag alone.
    esperar(Preferencias::instancia().definirBooleano(QStringLiteral("tx_guia_premio"), true));
    srv.responder("POST", "/guia/concluir", ServidorHttpFalso::json(200, { { "lumens", 0 }, { "prismas", 0 } }));
    srv.responder("GET", "/amigos", ServidorHttpFalso::json(200, { { "amigos", Json::array() } }));
    for (int entrada = 0; entrada < 2; ++entrada) {
        auto* lobby = new Lobby(jogo, {});
        nav.substituir(rota(lobby, { .animar = false }, QStringLiteral("Lobby")));
        processar(20);
        // The panel is expected on the first entry only. On the second, the event rounds at the
        // end of the loop give a repeated claim time to show up in the count.
        if (entrada == 0) {
            ASSERT_TRUE(ate([&] { return painelPremio() != nullptr; }));
            tocar(painelPremio(), "guia-premio-ok");
        }
        processar(20);
    }
    EXPECT_EQ(pedidosPremio(), 1);
    EXPECT_FALSE(Preferencias::instancia().contem(QStringLiteral("tx_guia_premio")));
}

TEST_F(GuiaTeste, MenuQueSaiGuardaOPasso)
{
    salvarPasso(0);
    rodar();
    ASSERT_TRUE(holofote());
    // The menu goes away while step 0 is still open. Step 0 is finished and 1 is saved, but the
    // tour then returns false without the end mark, so a later run can resume at step 1.
    delete menu;
    lerAteOFim();
    ASSERT_TRUE(ate([&] { return resultado.has_value(); }));
    EXPECT_FALSE(*resultado);
    EXPECT_EQ(Preferencias::instancia().inteiro(QStringLiteral("tx_guia_passo")), 1) << "the finished step is saved";
    EXPECT_FALSE(Preferencias::instancia().contem(QStringLiteral("tx_guia_fim")));
    EXPECT_EQ(pedidosPremio(), 0);
}

// ---- The spotlight

TEST_F(GuiaTeste, DigitaSeteUnidadesEmQuatroTicks)
{
    definirAnimacoesDesligadas(false);
    int blips = 0;
    // Both sentences are seven UTF-16 units long; the two emoji in the second take two each.
    auto* h = new HolofoteGuia(passosGuia()[0], { QStringLiteral("abcdefg"), QStringLiteral("a\U0001F600b\U0001F600c") }, std::nullopt, 0, 5, menu,
        QStringLiteral("pt"), [&blips] { ++blips; });
    mostrar(h);
    EXPECT_EQ(blips, 1);
    for (int tick = 1; tick <= 3; ++tick) {
        // A tick lasts 22 ms and types two units: 2, 4 and 6 after three ticks, then the fourth
        // stops at 7 instead of 8.
        avancar(std::chrono::milliseconds(22));
        EXPECT_EQ(h->digitadas(), 2 * tick);
    }
    EXPECT_FALSE(h->completo());
    avancar(std::chrono::milliseconds(22));
    EXPECT_TRUE(h->completo());
    EXPECT_EQ(h->textoMostrado(), QStringLiteral("abcdefg"));

    h->tocarFundo(); // the next sentence, with its blip
    EXPECT_EQ(h->frase(), 1);
    EXPECT_EQ(blips, 2);
    for (int tick = 0; tick < 4; ++tick) {
        // 0xD83D is the first half of the surrogate pair for this emoji, so text ending in it
        // would show half a character. The loop looks before each tick, at 0, 3, 4 and 6 units.
        EXPECT_FALSE(h->textoMostrado().endsWith(QChar(0xD83D))) << "an emoji is never split";
        avancar(std::chrono::milliseconds(22));
    }
    h->tocarFundo(); // a tap completes the sentence
    EXPECT_TRUE(h->completo());
}

TEST_F(GuiaTeste, SemMovimentoFraseInteiraEPulsoParado)
{
    int blips = 0;
    auto* h = new HolofoteGuia(passosGuia()[1], { QStringLiteral("g_herois") }, QStringLiteral("m_herois"), 1, 5, menu, QStringLiteral("pt"), [&blips] { ++blips; });
    mostrar(h);
    processar(8);
    EXPECT_TRUE(h->completo());
    EXPECT_EQ(blips, 1);
    EXPECT_EQ(h->pulso(), 0);
    ASSERT_TRUE(h->retangulo());
    // The hole is the target grown by 6 pixels on each side: x 40 - 6 = 34, y 500 - 6 = 494, width
    // 160 + 12 = 172, height 60 + 12 = 72.
    EXPECT_EQ(*h->retangulo(), QRectF(34, 494, 172, 72));
}

TEST_F(GuiaTeste, DisposicaoPeloAlvo)
{
    // A low target sends the panel to the top and a high one keeps it below. The last two rows lie
    // on either side of the 70-pixel limit for the label: with a top of 80 it stays above the
    // hole, with 40 there is too little room and it goes underneath.
    struct Caso {
        const char* nome;
        QRect alvo;
        bool painelNoTopo, pularEmbaixo, etiquetaAbaixo;
    } casos[] = {
        { "low", QRect(40, 560, 160, 60), true, false, false },
        { "top 30 %", QRect(1000, 80, 200, 60), false, true, false },
        { "top at 70 or less", QRect(600, 40, 200, 30), false, true, true },
    };
    for (const Caso& c : casos) {
        menu->colocar("m_herois", c.alvo);
        auto* h = new HolofoteGuia(passosGuia()[1], { QStringLiteral("g_herois") }, QStringLiteral("m_herois"), 1, 5, menu, QStringLiteral("pt"), [] { });
        mostrar(h);
        processar(8);
        ASSERT_TRUE(h->faseAlvo()) << c.nome;
        EXPECT_EQ(h->painelNoTopo(), c.painelNoTopo) << c.nome;
        EXPECT_EQ(h->pularEmbaixo(), c.pularEmbaixo) << c.nome;
        EXPECT_EQ(h->geometriaEtiqueta().top() > h->retangulo()->bottom(), c.etiquetaAbaixo) << c.nome;
        auto* pular = h->findChild<QWidget*>(QStringLiteral("guia-pular"));
        EXPECT_EQ(pular->geometry().left() < 100, c.painelNoTopo) << c.nome << ": skip at the bottom left under a top panel";
        // Makes a file name out of the case name: "top 30 %" becomes top_30_.
        foto(QStringLiteral("holofote_") + QString::fromLatin1(c.nome).replace(' ', '_').remove('%'));
        // Closes this spotlight before the target moves for the next case, so two never lie on top
        // of each other.
        nav.desempilhar();
        processar(4);
    }
}

TEST_F(GuiaTeste, AlvoSemMedidaTerminaComOk)
{
    QString fim;
    // No child has this name, so there is nothing to measure. The step must then behave like one
    // without a target and close on a tap, or the user would be stuck waiting for a control that
    // cannot be touched.
    auto* h = new HolofoteGuia(passosGuia()[1], { QStringLiteral("g_herois") }, QStringLiteral("nao_existe"), 1, 5, menu, QStringLiteral("pt"), [] { });
    Rota* r = rotaHolofote(h);
    // Connected before the route is pushed, so its end cannot be missed.
    QObject::connect(r, &Rota::concluiu, [&fim](const QVariant& v) { fim = v.toString(); });
    nav.empilhar(r);
    processar(8);
    EXPECT_FALSE(h->retangulo());
    EXPECT_FALSE(h->faseAlvo());
    h->tocarFundo();
    processar(8);
    EXPECT_EQ(fim, QStringLiteral("ok"));
}

TEST_F(GuiaTeste, RedimensionarMoveOBuraco)
{
    // The target keeps to the menu's right edge.
    class Ancora : public QObject {
    public:
        Ancora(MenuFalso* m)
            : m_(m)
        {
        }
        // Qt has already updated the widget's size when the resize event arrives, so width() and
        // height() are the new ones. Returning false lets the menu handle the event as well.
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::Resize)
                m_->colocar("m_jogar", QRect(m_->width() - 240, m_->height() - 120, 200, 80));
            return false;
        }
        MenuFalso* m_;
    } ancora(menu);
    menu->installEventFilter(&ancora);
    auto* h = new HolofoteGuia(passosGuia()[4], { QStringLiteral("g_jogar_2") }, QStringLiteral("m_jogar"), 4, 5, menu, QStringLiteral("pt"), [] { });
    mostrar(h);
    processar(8);
    ASSERT_TRUE(h->retangulo());
    const QRectF antes = *h->retangulo();
    nav.resize(1000, 600);
    processar(12);
    ASSERT_TRUE(h->retangulo());
    // The constructor's position for m_jogar equals the filter's formula at 1280 x 720, so the
    // hole moves by exactly the change in size: its corner goes from (1034, 594) to (754, 474).
    EXPECT_EQ(*h->retangulo(), antes.translated(1000 - 1280, 600 - 720));
    // The filter is a local object and the menu outlives it, so it is taken off before it goes out
    // of scope.
    menu->removeEventFilter(&ancora);
}

TEST_F(GuiaTeste, FotosDoHolofote)
{
    // Step 0 has no target, step 1 points at a low one and step 3 at a high one, which gives the
    // three layouts in both languages.
    for (const char* l : { "pt", "ja" }) {
        idioma(l);
        auto* h = new HolofoteGuia(passosGuia()[0], passosGuia()[0].textos, std::nullopt, 0, 5, menu, QLatin1String(l), [] { });
        mostrar(h);
        processar(8);
        EXPECT_FALSE(h->buraco());
        foto(QStringLiteral("holofote_sem_buraco_") + QLatin1String(l));
        nav.desempilhar();
        auto* baixo = new HolofoteGuia(passosGuia()[1], passosGuia()[1].textos, QStringLiteral("m_herois"), 1, 5, menu, QLatin1String(l), [] { });
        mostrar(baixo);
        processar(8);
        foto(QStringLiteral("holofote_alvo_baixo_") + QLatin1String(l));
        nav.desempilhar();
        auto* alto = new HolofoteGuia(passosGuia()[3], passosGuia()[3].textos, QStringLiteral("m_missoes"), 3, 5, menu, QLatin1String(l), [] { });
        mostrar(alto);
        processar(8);
        foto(QStringLiteral("holofote_alvo_alto_") + QLatin1String(l));
        nav.desempilhar();
        processar(4);
    }
}

TEST_F(GuiaTeste, EntradaESaidaNosQuadros)
{
    using std::chrono::milliseconds;
    definirAnimacoesDesligadas(false);
    // From here frames run only when quadro is called, so each opacity below belongs to an exact
    // time.
    quadrosManuais();
    auto* h = mostrar(new HolofoteGuia(passosGuia()[1], { QStringLiteral("g_herois") }, QStringLiteral("m_herois"), 1, 5, menu, QStringLiteral("pt"), [] { }));
    auto* efeitoPainel = qobject_cast<QGraphicsOpacityEffect*>(h->findChild<QWidget*>(QStringLiteral("guia-painel"))->graphicsEffect());
    ASSERT_TRUE(efeitoPainel);
    // The route fades in over 240 ms, the speech panel over 420 ms, both linear.
    struct {
        // Time since the previous row, not since the start: the rows fall at 0, 120, 210, 240 and
        // 420 ms. At 210 ms the route is at 210 / 240 = 0.875 and the panel at 210 / 420 = 0.5.
        int passo;
        double rota, painel;
    } quadros[] = { { 0, 0, 0 }, { 120, 0.5, 120.0 / 420 }, { 90, 0.875, 0.5 }, { 30, 1, 240.0 / 420 }, { 180, 1, 1 } };
    for (const auto& q : quadros) {
        avancar(milliseconds(q.passo)); // the typing keeps pace, for the picture
        quadro(milliseconds(q.passo));
        EXPECT_NEAR(h->opacidadeRota(), q.rota, 1e-9) << q.passo;
        EXPECT_NEAR(h->entrada(), q.painel, 1e-9) << q.passo;
        // The panel's effect has to carry both fades, so it holds their product: 0.875 * 0.5 =
        // 0.4375 at 210 ms.
        EXPECT_NEAR(efeitoPainel->opacity(), q.rota * q.painel, 1e-9) << q.passo;
        if (q.painel == 0.5)
            foto(QStringLiteral("holofote_entrada_meio"));
    }

    // Skipped: the step's last look fades out over 160 ms while the route is already gone.
    tocar(h, "guia-pular");
    // Looked up again on each call, because the fading widget disappears when it is done and a
    // kept pointer would dangle.
    auto saida = [this] { return nav.findChild<SaidaHolofote*>(QStringLiteral("guia-saida")); };
    ASSERT_TRUE(saida());
    for (auto [passo, opacidade] : { std::pair { 0, 1.0 }, { 80, 0.5 } }) {
        quadro(milliseconds(passo));
        ASSERT_TRUE(saida());
        EXPECT_NEAR(saida()->opacidade(), opacidade, 1e-9) << passo;
    }
    // The second 80 ms completes the 160 ms; the event rounds then let the widget be removed.
    quadro(milliseconds(80));
    processar(4);
    EXPECT_FALSE(saida());

    // Reduced motion: everything in place at once, and nothing lingers after the close.
    definirAnimacoesDesligadas(true);
    auto* quieto = mostrar(new HolofoteGuia(passosGuia()[1], { QStringLiteral("g_herois") }, QStringLiteral("m_herois"), 1, 5, menu, QStringLiteral("pt"), [] { }));
    EXPECT_EQ(quieto->opacidadeRota(), 1);
    EXPECT_EQ(quieto->entrada(), 1);
    tocar(quieto, "guia-pular");
    EXPECT_FALSE(saida());
}
