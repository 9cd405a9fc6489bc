// Tap targets: the tap sound plays before the action; nothing happens while disabled or busy;
// what assistive technology is told.
#include "apoio_kit.h"

#include "ui/kit/botao.h"
#include "ui/kit/componentes.h"
#include "ui/kit/formularios.h"
#include "ui/tema/texto.h"

#include <QAccessible>
#include <QTest>
#include <gtest/gtest.h>

#include <cmath>

namespace {

// A widget with no accessible interface counts as not disabled, so a test expecting a disabled one
// fails here instead of crashing on a null pointer.
bool acessivelDesligado(QWidget* w)
{
    QAccessibleInterface* i = QAccessible::queryAccessibleInterface(w);
    return i && i->state().disabled;
}

// Without an interface the name is empty, which differs from the labels the tests expect.
QString nomeAcessivel(QWidget* w)
{
    QAccessibleInterface* i = QAccessible::queryAccessibleInterface(w);
    return i ? i->text(QAccessible::Name) : QString();
}

} // namespace

TEST(ToqueKit, BotaoTocaOSomEDepoisAge)
{
    JanelaKit j;
    SonsGravados sons;
    // The action writes to the same list as the sound recorder, so a single comparison checks the
    // order and that each happened exactly once.
    auto* b = new BotaoTarvix({ .rotulo = QStringLiteral("Jogar"), .aoTocar = [&] { sons.eventos << QStringLiteral("acao"); } }, j.pagina);
    b->show();
    processar();
    QTest::mouseClick(b, Qt::LeftButton);
    EXPECT_EQ(sons.eventos, QStringList({ QStringLiteral("toque"), QStringLiteral("acao") }));
    EXPECT_EQ(b->rotuloMostrado(), QStringLiteral("JOGAR"));
    // The capitals are for the eye only: assistive technology gets the label as it was written,
    // since some screen readers spell out words in capitals.
    EXPECT_EQ(nomeAcessivel(b), QStringLiteral("Jogar"));
}

TEST(ToqueKit, BotaoDesligadoOuOcupadoNaoFazNada)
{
    // Each row is one way for a button to be unusable. Loading decides the look before a missing
    // action does: the row with both keeps full opacity, while the rows that are not loading fade
    // to 0.45.
    struct Caso {
        const char* nome;
        bool comAcao;
        bool carregando;
        double opacidade;
        bool desligado = false; // the button's own flag
        bool paiDesligado = false;
    };
    const Caso casos[] = {
        { "sem acao", false, false, 0.45 },
        { "carregando", true, true, 1.0 },
        { "sem acao e carregando", false, true, 1.0 },
        { "com acao mas desligado", true, false, 0.45, true },
        { "com acao dentro de painel desligado", true, false, 0.45, false, true },
    };
    JanelaKit j;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        SonsGravados sons;
        // Left empty, the function itself means "no action"; the button has no separate flag for
        // that.
        std::function<void()> acao;
        if (c.comAcao)
            acao = [&] { sons.eventos << QStringLiteral("acao"); };
        auto* pai = new QWidget(j.pagina);
        auto* b = new BotaoTarvix({ .rotulo = QStringLiteral("Ok"), .aoTocar = acao, .carregando = c.carregando }, pai);
        pai->show();
        b->show();
        b->setEnabled(!c.desligado);
        // Disabling the parent disables its children in Qt without touching their own flag, so the
        // last row covers a button that was itself left enabled.
        pai->setEnabled(!c.paiDesligado);
        processar();
        QTest::mouseClick(b, Qt::LeftButton);
        EXPECT_TRUE(sons.eventos.isEmpty());
        EXPECT_FALSE(b->habilitado());
        EXPECT_TRUE(acessivelDesligado(b));
        EXPECT_DOUBLE_EQ(b->opacidade(), c.opacidade);
        // The parent takes its button with it, so the next row's button does not end up on the
        // page together with this one.
        delete pai;
    }
}

TEST(ToqueKit, BotaoCheioDesligadoTemRotuloLegivel)
{
    // A disabled filled button still names what it would do: its label must stand out from its
    // face (WCAG's 4.5:1 for text) in every filled variant.
    const auto luminancia = [](QColor c) {
        const auto canal = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * canal(c.redF()) + 0.7152 * canal(c.greenF()) + 0.0722 * canal(c.blueF());
    };
    JanelaKit j;
    for (const VarianteBotao v : { VarianteBotao::primario, VarianteBotao::ouro, VarianteBotao::perigo, VarianteBotao::prisma }) {
        SCOPED_TRACE(int(v));
        // No action is given, which is what makes the button disabled here.
        auto* b = new BotaoTarvix({ .rotulo = QStringLiteral("Lâmina MMMM"), .variante = v, .maiusculas = false }, j.pagina);
        b->resize(320, 48);
        b->show();
        processar();
        const QImage img = b->grab().toImage();
        // Sampled near the left end at half height, where a centred label does not reach, to get
        // the face alone.
        const QColor face = img.pixelColor(14, img.height() / 2);
        // Looks for the label's brightest pixel in the middle half of the picture each way, x from
        // 80 to 239 and y from 12 to 35 at one pixel per point. The label therefore has to be
        // lighter than its face: a darker one would leave the face as the brightest found and a
        // ratio near 1.
        double maisClaro = 0;
        for (int y = img.height() / 4; y < 3 * img.height() / 4; ++y)
            for (int x = img.width() / 4; x < 3 * img.width() / 4; ++x)
                maisClaro = std::max(maisClaro, luminancia(img.pixelColor(x, y)));
        const double f = luminancia(face);
        // As an example, a face of luminance 0.05 needs a label of at least 0.40, since 0.45 /
        // 0.10 = 4.5.
        EXPECT_GE((std::max(maisClaro, f) + 0.05) / (std::min(maisClaro, f) + 0.05), 4.5);
        delete b;
    }
}

TEST(ToqueKit, BotaoQueVoltaASerUtilAgeDeNovo)
{
    JanelaKit j;
    SonsGravados sons;
    int vezes = 0;
    auto* b = new BotaoTarvix({ .rotulo = QStringLiteral("Salvar"), .aoTocar = [&] { ++vezes; }, .carregando = true }, j.pagina);
    b->show();
    processar();
    QTest::mouseClick(b, Qt::LeftButton);
    // The first click, made while loading, must be dropped and not kept for later: one action and
    // one sound in all show that only the second click counted.
    b->definirCarregando(false);
    QTest::mouseClick(b, Qt::LeftButton);
    EXPECT_EQ(vezes, 1);
    EXPECT_EQ(sons.eventos, QStringList { QStringLiteral("toque") });
}

TEST(ToqueKit, ArrastarParaForaCancelaOToque)
{
    JanelaKit j;
    SonsGravados sons;
    int vezes = 0;
    auto* b = new BotaoTarvix({ .rotulo = QStringLiteral("Ok"), .aoTocar = [&] { ++vezes; } }, j.pagina);
    b->show();
    processar();
    QTest::mousePress(b, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_TRUE(b->pressionado());
    // Released 40 points beyond the right edge. The press alone has neither played the sound nor
    // run the action; both wait for a release inside the button.
    QTest::mouseRelease(b, Qt::LeftButton, {}, QPoint(b->width() + 40, 10));
    EXPECT_FALSE(b->pressionado());
    EXPECT_EQ(vezes, 0);
    EXPECT_TRUE(sons.eventos.isEmpty());
}

TEST(ToqueKit, BotaoPressionadoEncolheEVolta)
{
    JanelaKit j;
    auto* b = new BotaoTarvix({ .rotulo = QStringLiteral("Ok"), .aoTocar = [] {} }, j.pagina);
    b->show();
    processar();
    QTest::mousePress(b, Qt::LeftButton, {}, QPoint(10, 10));
    // The scale is animated, so frames have to run before it is read; 120 ms is enough for it to
    // settle each way.
    j.quadros(std::chrono::milliseconds(120));
    EXPECT_NEAR(b->escala(), 0.96, 1e-9);
    QTest::mouseRelease(b, Qt::LeftButton, {}, QPoint(10, 10));
    j.quadros(std::chrono::milliseconds(120));
    EXPECT_NEAR(b->escala(), 1.0, 1e-9);
}

TEST(ToqueKit, RotuloLongoEncolheEmBotaoEstreito)
{
    JanelaKit j;
    auto* b = new BotaoTarvix({ .rotulo = QStringLiteral("Um rótulo muito comprido que não cabe"), .aoTocar = [] {} }, j.pagina);
    b->setFixedWidth(120);
    b->show();
    processar();
    auto* r = b->findChild<RotuloTarvix*>(QStringLiteral("botao-rotulo"));
    ASSERT_TRUE(r);
    // A widget made 120 wide cannot hold this text at its normal size, so the label has to shrink
    // to stay inside while the height keeps to one line.
    EXPECT_LE(r->geometry().right(), b->width());
    EXPECT_EQ(b->height(), 48); // one line, never wrapped
    EXPECT_TRUE(r->opcoes().encolher);
}

TEST(ToqueKit, IconeToqueSemAcaoFicaApagadoEDesligado)
{
    JanelaKit j;
    SonsGravados sons;
    auto* sem = new IconeToque({ .icone = Gx::fechar, .rotulo = QStringLiteral("Fechar") }, j.pagina);
    int vezes = 0;
    auto* com = new IconeToque({ .icone = Gx::fechar, .rotulo = QStringLiteral("Fechar"), .aoTocar = [&] { ++vezes; } }, j.pagina);
    sem->show();
    com->show();
    processar();
    EXPECT_DOUBLE_EQ(sem->iconeTarvix()->opacidade(), 0.5);
    EXPECT_EQ(sem->iconeTarvix()->cor(), paleta().apagado);
    EXPECT_TRUE(acessivelDesligado(sem));
    // The button with an action is the control case: without it, a widget that always reported
    // itself disabled would pass.
    EXPECT_FALSE(acessivelDesligado(com));
    // At least 48 each way, so that the target stays easy to hit by finger even when it looks
    // disabled.
    EXPECT_GE(sem->width(), 48);
    EXPECT_GE(sem->height(), 48);
    QTest::mouseClick(sem, Qt::LeftButton);
    QTest::mouseClick(com, Qt::LeftButton);
    EXPECT_EQ(vezes, 1);
    EXPECT_EQ(sons.eventos, QStringList { QStringLiteral("toque") });
    // The tooltip is the label, as plain text.
    auto* estranho = new IconeToque({ .icone = Gx::info, .rotulo = QStringLiteral("<b>x</b>") }, j.pagina);
    // Qt shows a tooltip that looks like markup as rich text, so the label is escaped; otherwise
    // "<b>x</b>" would appear as a bold x.
    EXPECT_TRUE(estranho->toolTip().contains(QStringLiteral("&lt;b&gt;")));
}

TEST(ToqueKit, ChipDeMoedaAgeEmSilencio)
{
    JanelaKit j;
    SonsGravados sons;
    int vezes = 0;
    auto* chip = new ChipMoeda({ .moeda = QStringLiteral("prismas"), .valor = 1234, .aoTocar = [&] { ++vezes; } }, j.pagina);
    chip->show();
    processar();
    QTest::mouseClick(chip, Qt::LeftButton);
    EXPECT_EQ(vezes, 1);
    // The chip runs its action without the tap sound, unlike BotaoTarvix and IconeToque.
    EXPECT_TRUE(sons.eventos.isEmpty());
    EXPECT_GE(chip->height(), 48);
}

TEST(ToqueKit, AbasChamamAoMudarTambemNaSelecionada)
{
    JanelaKit j;
    SonsGravados sons;
    QList<int> tocadas;
    // The selos entry maps a tab's index to its count: tab 1 carries a 3.
    auto* abas = new Abas({ .rotulos = { QStringLiteral("Heróis"), QStringLiteral("Itens") }, .atual = 0, .aoMudar = [&](int i) { tocadas << i; }, .selos = { { 1, 3 } } }, j.pagina);
    abas->resize(600, 60);
    abas->show();
    processar();
    // Tab 0 is already selected and its tap is still reported, sound included, so the callback
    // must cope with an index that has not changed.
    QTest::mouseClick(abas->celulas()[0], Qt::LeftButton);
    QTest::mouseClick(abas->celulas()[1], Qt::LeftButton);
    EXPECT_EQ(tocadas, QList<int>({ 0, 1 }));
    EXPECT_EQ(sons.eventos.size(), 2);
    // An index past the last tab is accepted and selects none. selecionado() is optional, and an
    // unset value is counted here as not selected.
    auto* fora = new Abas({ .rotulos = { QStringLiteral("A"), QStringLiteral("B") }, .atual = 5 }, j.pagina);
    for (auto* c : fora->celulas())
        EXPECT_FALSE(c->selecionado().value_or(false));
}

TEST(ToqueKit, AlternadorSoAvisaEDependeDoChamador)
{
    JanelaKit j;
    SonsGravados sons;
    // A null callback makes the switch inert: its click gives no sound.
    auto* inerte = new AlternadorTarvix(false, nullptr, QStringLiteral("Som"), j.pagina);
    QList<bool> pedidos;
    auto* vivo = new AlternadorTarvix(
        false, [&](bool v) { pedidos << v; }, QStringLiteral("Música"), j.pagina);
    inerte->show();
    // Moved down so that the two switches do not lie on top of each other.
    vivo->move(0, 60);
    vivo->show();
    processar();
    QTest::mouseClick(inerte, Qt::LeftButton);
    EXPECT_TRUE(sons.eventos.isEmpty());
    QTest::mouseClick(vivo, Qt::LeftButton);
    EXPECT_EQ(pedidos, QList<bool> { true });
    EXPECT_EQ(sons.eventos, QStringList { QStringLiteral("toque") });
    EXPECT_FALSE(vivo->valor()); // the caller passes the new value back
    // The new value comes from outside, as a caller would do after accepting the request; the knob
    // then needs frames to slide to its end at 1.0.
    vivo->definirValor(true);
    j.quadros(std::chrono::milliseconds(200));
    EXPECT_DOUBLE_EQ(vivo->posicao(), 1.0);
}

TEST(ToqueKit, BotaoIconeAnunciaOSelo)
{
    JanelaKit j;
    auto* b = new BotaoIcone({ .icone = Gx::correio, .rotulo = QStringLiteral("Correio"), .aoTocar = [] {}, .selo = 3 }, j.pagina);
    // The count is part of the spoken name, since the badge itself is only painted; at zero the
    // brackets go too, rather than reading "(0)".
    EXPECT_EQ(nomeAcessivel(b), QStringLiteral("Correio (3)"));
    b->definirSelo(0);
    EXPECT_EQ(nomeAcessivel(b), QStringLiteral("Correio"));
    EXPECT_FALSE(b->selo()->isVisible());
}

TEST(ToqueKit, TecladoAgeComEnterOuEspacoSemRepetir)
{
    // acoes is the number of actions expected from the key event under test, which for the row
    // with repeticao is the repeat and not the first press.
    struct Caso {
        const char* nome;
        Qt::Key tecla;
        bool repeticao;
        int acoes;
    };
    const Caso casos[] = {
        { "enter", Qt::Key_Return, false, 1 },
        { "enter do teclado numerico", Qt::Key_Enter, false, 1 },
        { "espaco", Qt::Key_Space, false, 1 },
        { "tecla mantida", Qt::Key_Space, true, 0 },
        { "outra tecla", Qt::Key_A, false, 0 },
    };
    JanelaKit j;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        int acoes = 0;
        auto* b = new BotaoTarvix({ .rotulo = QStringLiteral("Jogar"), .aoTocar = [&] { ++acoes; } }, j.pagina);
        b->show();
        b->setFocus(Qt::TabFocusReason);
        processar();
        QTest::keyPress(b, c.tecla, Qt::NoModifier);
        if (c.repeticao) {
            // The last argument marks the event as an auto-repeat, as the system sends while a key
            // is held.
            QKeyEvent repetida(QEvent::KeyPress, c.tecla, Qt::NoModifier, QString(), true);
            QCoreApplication::sendEvent(b, &repetida);
            // Clears what the real press did, since that one may act; from here only a further
            // repeat could raise the count, and it must stay at 0.
            acoes = 0;
            QCoreApplication::sendEvent(b, &repetida);
        }
        EXPECT_EQ(acoes, c.acoes);
        delete b;
    }
}
