// Toasts, error messages and the modal panels: what is shown, and what the awaiting caller gets.
#include "apoio_kit.h"

#include "plataforma/relogio.h"
#include "src/l10n/textos.h"
#include "src/rede/api.h"
#include "ui/kit/botao.h"
#include "ui/kit/componentes.h"
#include "ui/kit/feedback.h"
#include "ui/tema/texto.h"

#include <QPainter>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <optional>

namespace {

// An empty valor means the task has not completed yet. When T is itself an optional, as with
// perguntarTarvix, there are two layers: the outer one says the caller was answered, the inner one
// whether an option was chosen.
template <class T>
struct Resultado {
    std::optional<T> valor;
};

// Starts `t` and keeps its result once it completes (the panel stays open meanwhile).
template <class T>
QCoro::Task<> guardar(QCoro::Task<T> t, std::shared_ptr<Resultado<T>> r)
{
    // r is held by value in the coroutine's frame, so the write is valid even if the test has
    // already dropped its own pointer. If the awaited task throws, the assignment does not happen
    // and valor stays empty.
    r->valor = co_await std::move(t);
}

// Starts the wait and returns while the panel is still open. A QCoro task runs eagerly up to its
// first suspension and goes on after its Task object is gone, so guardar's return value can be
// dropped; the shared Resultado is the link to the outcome. processar() runs before the return
// because callers look up the panel's widgets straight away.
template <class T>
std::shared_ptr<Resultado<T>> iniciar(QCoro::Task<T> t)
{
    auto r = std::make_shared<Resultado<T>>();
    guardar(std::move(t), r);
    processar();
    return r;
}

// Searches below the navigator, where the routes live, and gives null when no widget has that
// name; some tests use the null as proof that a part is absent. When two open panels share a name
// this returns just one of them, so close the first panel before looking in the second.
QWidget* achar(JanelaKit& j, const QString& nome)
{
    return j.nav->findChild<QWidget*>(nome);
}

// Clicks the modal barrier the way a user dismisses a panel. The loop does not stop at the first
// match: among several barriers the last visible one found is taken, and hidden ones are skipped.
void tocarBarreira(JanelaKit& j)
{
    QWidget* barreira = nullptr;
    for (auto* b : j.nav->findChildren<QWidget*>(QStringLiteral("barreira-modal")))
        if (b->isVisible())
            barreira = b;
    // A fatal assertion leaves this helper and not the test that called it, which is also why the
    // helper must return void.
    ASSERT_TRUE(barreira);
    // Without a position QTest clicks the centre of the widget; the point near the corner keeps
    // the click on the barrier's edge.
    QTest::mouseClick(barreira, Qt::LeftButton, {}, QPoint(4, 4));
    processar();
}

// Packs an ApiErro as an exception_ptr without throwing it, the form mostrarErro takes. The
// default body is an empty object, so a case that passes none has neither a name nor a conduct
// message.
std::exception_ptr apiErro(const QString& codigo, int status, Json corpo = Json::object())
{
    return std::make_exception_ptr(ApiErro(codigo, status, std::move(corpo)));
}

} // namespace

// Runs the same dialog once for each way of answering it and checks what the awaiting caller
// receives.
TEST(FeedbackKit, ConfirmarDevolveARespostaAQuemEspera)
{
    struct Caso {
        const char* nome;
        std::function<void(JanelaKit&)> responder;
        bool esperado;
    };
    // Just the confirm button gives true. Cancel, the barrier and the header's close button all
    // give a plain false, so a caller cannot tell a refusal from a dismissal.
    const Caso casos[] = {
        { "confirmar", [](JanelaKit& j) { QTest::mouseClick(achar(j, QStringLiteral("confirmar-sim")), Qt::LeftButton); }, true },
        { "cancelar", [](JanelaKit& j) { QTest::mouseClick(achar(j, QStringLiteral("confirmar-cancelar")), Qt::LeftButton); }, false },
        { "barreira", [](JanelaKit& j) { tocarBarreira(j); }, false },
        { "fechar do cabecalho", [](JanelaKit& j) { QTest::mouseClick(achar(j, QStringLiteral("cabecalho-fechar")), Qt::LeftButton); }, false },
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // A new window for each case: the depth starts at 1 again and no panel of an earlier case
        // can be found by name.
        JanelaKit j;
        SonsGravados sons;
        auto r = iniciar(confirmar(j.pagina, QStringLiteral("Sair da sala?"), QStringLiteral("Sair"), { .perigo = true }));
        // While the panel is open nothing has been delivered and the navigator holds two routes,
        // the page and the panel. The answer must both fill valor and bring the depth back to 1.
        EXPECT_FALSE(r->valor);
        EXPECT_EQ(j.nav->profundidade(), 2);
        c.responder(j);
        processar();
        ASSERT_TRUE(r->valor);
        EXPECT_EQ(*r->valor, c.esperado);
        EXPECT_EQ(j.nav->profundidade(), 1);
    }
}

// Without options the confirm button takes its label from the text table and the primary variant;
// a label given by the caller and the danger flag replace them.
TEST(FeedbackKit, ConfirmarMostraOsRotulosDaTabelaOuOPedido)
{
    JanelaKit j;
    // Read from the same page the dialog opens on, so the expected label is in the dialog's
    // language whatever that is.
    const Textos tx = Textos::de(j.pagina);
    auto r = iniciar(confirmar(j.pagina, QStringLiteral("Texto"), QStringLiteral("Título")));
    auto* sim = qobject_cast<BotaoTarvix*>(achar(j, QStringLiteral("confirmar-sim")));
    ASSERT_TRUE(sim);
    EXPECT_EQ(sim->rotuloMostrado(), maiusculas(tx.t(QStringLiteral("confirmar"))));
    EXPECT_EQ(sim->campos().variante, VarianteBotao::primario);
    // The first dialog has to go before the second opens, because both name their button
    // confirmar-sim and achar could return the old one.
    j.nav->desempilhar();
    processar();
    auto r2 = iniciar(confirmar(j.pagina, QStringLiteral("Texto"), QStringLiteral("Título"), { .perigo = true, .sim = QStringLiteral("Apagar") }));
    sim = qobject_cast<BotaoTarvix*>(achar(j, QStringLiteral("confirmar-sim")));
    ASSERT_TRUE(sim);
    EXPECT_EQ(sim->rotuloMostrado(), QStringLiteral("APAGAR"));
    EXPECT_EQ(sim->campos().variante, VarianteBotao::perigo);
}

// With fechavel off, a click on the barrier leaves the panel open and the caller waiting; the
// content must close the route itself.
TEST(FeedbackKit, PainelNaoFechavelIgnoraABarreira)
{
    JanelaKit j;
    auto r = iniciar(abrirPainel(
        j.pagina, [] {
            auto* b = new BotaoTarvix({ .rotulo = QStringLiteral("Ok"), .aoTocar = [] {} });
            b->setObjectName(QStringLiteral("ok"));
            // Set after construction because the action captures b, which has no value yet inside
            // its own initialiser. fecharRota gets the button and the result, and the 42 reaches
            // the caller as the value of abrirPainel.
            b->definirAoTocar([b] { fecharRota(b, 42); });
            return b;
        },
        { .fechavel = false, .largura = 400 }));
    tocarBarreira(j);
    EXPECT_FALSE(r->valor);
    EXPECT_EQ(j.nav->profundidade(), 2);
    auto* painel = achar(j, QStringLiteral("painel-modal"));
    ASSERT_TRUE(painel);
    // largura is tested as an upper limit, so a narrower panel passes too.
    EXPECT_LE(painel->width(), 400);
    QTest::mouseClick(achar(j, QStringLiteral("ok")), Qt::LeftButton);
    processar();
    ASSERT_TRUE(r->valor);
    EXPECT_EQ(r->valor->toInt(), 42);
}

// Three outcomes must stay distinct: an option with a value, an option whose value is empty, and
// no option at all.
TEST(FeedbackKit, PerguntaDevolveOValorOuNada)
{
    JanelaKit j;
    // The position in the list names the button: pergunta-opcao-0 answers "sim" and
    // pergunta-opcao-1 carries an invalid QVariant.
    const QList<OpcaoPergunta> opcoes = { { QStringLiteral("sim"), QStringLiteral("Sim"), VarianteBotao::ouro }, { QVariant(), QStringLiteral("Vazio"), VarianteBotao::secundario } };
    auto r = iniciar(perguntarTarvix(j.pagina, QStringLiteral("Revanche?"), QStringLiteral("Jogar de novo?"), opcoes));
    QTest::mouseClick(achar(j, QStringLiteral("pergunta-opcao-0")), Qt::LeftButton);
    processar();
    // The first test says the question completed, the second that an option was chosen; both must
    // hold before the double dereference below.
    ASSERT_TRUE(r->valor && *r->valor);
    EXPECT_EQ(**r->valor, QVariant(QStringLiteral("sim")));

    // An empty value chosen is not a dismissal.
    auto vazio = iniciar(perguntarTarvix(j.pagina, QStringLiteral("Revanche?"), QStringLiteral("Jogar de novo?"), opcoes));
    QTest::mouseClick(achar(j, QStringLiteral("pergunta-opcao-1")), Qt::LeftButton);
    processar();
    ASSERT_TRUE(vazio->valor && *vazio->valor);
    EXPECT_FALSE((*vazio->valor)->isValid());

    auto fora = iniciar(perguntarTarvix(j.pagina, QStringLiteral("Revanche?"), QStringLiteral("Jogar de novo?"), opcoes));
    tocarBarreira(j);
    // Completed, but with an empty inner optional: that is how a dismissal differs from the
    // "Vazio" option above.
    ASSERT_TRUE(fora->valor);
    EXPECT_FALSE(*fora->valor);
}

// Covers both sides of the limit. With a price of 500, a balance of 500 is enough and offers the
// spend button, while 499 shows the shortfall and the way to the store instead.
TEST(FeedbackKit, GastoDePrismasComSaldoCurtoOfereceALoja)
{
    JanelaKit j;
    const Textos tx = Textos::de(j.pagina);
    // Counts calls of the store callback over both blocks, so the final check for 1 also proves
    // that the first block never called it.
    int loja = 0;
    {
        // Balance equal to the price: the spend button.
        auto r = iniciar(confirmarGastoPrismas(
            j.pagina, [&] { ++loja; }, QStringLiteral("Visual Aurora"), 500, 500));
        EXPECT_FALSE(achar(j, QStringLiteral("gasto-falta")));
        auto* usar = qobject_cast<BotaoTarvix*>(achar(j, QStringLiteral("gasto-usar")));
        ASSERT_TRUE(usar);
        EXPECT_EQ(usar->rotuloMostrado(), maiusculas(tx.t(QStringLiteral("usar_prismas"), { { QStringLiteral("n"), tx.n(500) } })));
        QTest::mouseClick(usar, Qt::LeftButton);
        processar();
        ASSERT_TRUE(r->valor);
        EXPECT_TRUE(*r->valor);
    }
    {
        // One short: the shortfall and the store.
        auto r = iniciar(confirmarGastoPrismas(
            j.pagina, [&] { ++loja; }, QStringLiteral("Visual Aurora"), 500, 499));
        auto* falta = qobject_cast<RotuloTarvix*>(achar(j, QStringLiteral("gasto-falta")));
        ASSERT_TRUE(falta);
        // 500 - 499 = 1 is the amount named, formatted by tx.n like the price in the button.
        EXPECT_EQ(falta->texto(), tx.t(QStringLiteral("faltam_prismas"), { { QStringLiteral("n"), tx.n(1) } }));
        EXPECT_FALSE(achar(j, QStringLiteral("gasto-usar")));
        QTest::mouseClick(achar(j, QStringLiteral("gasto-pegar-mais")), Qt::LeftButton);
        processar();
        ASSERT_TRUE(r->valor);
        // Going to the store is not consent to spend: the caller gets false, and a purchase would
        // need a new confirmation.
        EXPECT_FALSE(*r->valor);
        EXPECT_EQ(loja, 1);
    }
}

// Follows two toasts on a manual clock: the first appears at 0 ms, the second at 1000 ms. At 2700
// ms the second is 1700 ms old and must still be there; at 3600 ms it is 2600 ms old and must be
// gone.
TEST(FeedbackKit, ToastNovoSubstituiEDuraOSeuTempoInteiro)
{
    // Declared first, so it is constructed before the window and its toasts and destroyed after
    // them.
    RelogioManualEscopo relogio;
    JanelaKit j;
    SonsGravados sons;
    toast(j.pagina, QStringLiteral("Primeiro"));
    // A QPointer becomes null when its widget is deleted, so the checks below test that the toast
    // is destroyed and not merely hidden.
    QPointer<QWidget> primeiro = toastAtual();
    ASSERT_TRUE(primeiro);
    relogio.relogio.avancar(std::chrono::milliseconds(1000));
    toast(j.pagina, QStringLiteral("Segundo"), true);
    processar();
    EXPECT_FALSE(primeiro); // gone at once
    QPointer<QWidget> segundo = toastAtual();
    ASSERT_TRUE(segundo);
    // One sound for two toasts: the first was not flagged as an error and adds no event.
    EXPECT_EQ(sons.eventos, QStringList { QStringLiteral("erro") });
    EXPECT_TRUE(segundo->testAttribute(Qt::WA_TransparentForMouseEvents));
    relogio.relogio.avancar(std::chrono::milliseconds(1700)); // the first one's time is up
    processar();
    EXPECT_TRUE(segundo);
    EXPECT_EQ(toastAtual(), segundo.data());
    relogio.relogio.avancar(std::chrono::milliseconds(900)); // the second one's too
    processar();
    EXPECT_FALSE(segundo);
    EXPECT_FALSE(toastAtual());
}

// A widget outside any navigator has nowhere to show a toast. Both entry points must then do
// nothing, and the error sound must not play for a message nobody sees.
TEST(FeedbackKit, ToastSemNavegadorNaoTocaNada)
{
    SonsGravados sons;
    QWidget solto;
    toast(&solto, QStringLiteral("Erro"), true);
    mostrarErro(&solto, apiErro(QStringLiteral("sem_rede"), 0));
    EXPECT_TRUE(sons.eventos.isEmpty());
    EXPECT_FALSE(toastAtual());
}

// Runs each kind of error in three languages and compares the toast with the text that the rules
// choose.
TEST(FeedbackKit, MostrarErroEscolheOTextoNoIdiomaDaTela)
{
    struct Caso {
        const char* nome;
        std::exception_ptr erro;
        // A function and not a fixed string, so one case yields its expected text in whichever
        // language the loop has set.
        std::function<QString(const Textos&)> esperado;
    };
    const Json conduta = Json::parse(R"({"conduta_auto": {"nivel": 2}, "mensagem": "Conta em revisão <b>até</b> amanhã"})");
    const Json semMensagem = Json::parse(R"({"conduta_auto": {"nivel": 2}, "nome": "Ana"})");
    const Json comNome = Json::parse(R"({"nome": "Ana"})");
    // The order of the rules: a conduct message is shown as received, markup included; then a name
    // in the body fills the code's _x text if there is one; then comes the code's own text;
    // unknown codes and other exceptions end at e_generico.
    const Caso casos[] = {
        { "mensagem de conduta", apiErro(QStringLiteral("conduta"), 423, conduta), [](const Textos&) { return QStringLiteral("Conta em revisão <b>até</b> amanhã"); } },
        { "nome preenchido", apiErro(QStringLiteral("grupo_nao_pronto"), 409, comNome),
            [](const Textos& tx) { return tx.t(QStringLiteral("e_grupo_nao_pronto_x"), { { QStringLiteral("x"), QStringLiteral("Ana") } }); } },
        { "conduta sem mensagem segue as outras regras", apiErro(QStringLiteral("grupo_membro_offline"), 409, semMensagem),
            [](const Textos& tx) { return tx.t(QStringLiteral("e_grupo_membro_offline_x"), { { QStringLiteral("x"), QStringLiteral("Ana") } }); } },
        { "sem nome", apiErro(QStringLiteral("grupo_nao_pronto"), 409), [](const Textos& tx) { return tx.erro(QStringLiteral("grupo_nao_pronto")); } },
        { "nome sem texto _x", apiErro(QStringLiteral("sem_rede"), 0, comNome), [](const Textos& tx) { return tx.erro(QStringLiteral("sem_rede")); } },
        { "codigo desconhecido", apiErro(QStringLiteral("xyz_desconhecido"), 400), [](const Textos& tx) { return tx.t(QStringLiteral("e_generico")); } },
        { "outro erro", std::make_exception_ptr(std::runtime_error("boom")), [](const Textos& tx) { return tx.t(QStringLiteral("e_generico")); } },
    };
    for (const auto lingua : { QLocale::Portuguese, QLocale::English, QLocale::Japanese }) {
        JanelaKit j;
        // Set on the window before Textos::de reads the page, because a Qt child widget inherits
        // its parent's locale.
        j.janela->setLocale(QLocale(lingua));
        const Textos tx = Textos::de(j.pagina);
        for (const Caso& c : casos) {
            SCOPED_TRACE(std::string(c.nome) + " " + tx.lingua.toStdString());
            SonsGravados sons;
            mostrarErro(j.pagina, c.erro);
            processar();
            auto* t = toastAtual();
            ASSERT_TRUE(t);
            auto* r = t->findChild<RotuloTarvix*>(QStringLiteral("toast-texto"));
            ASSERT_TRUE(r);
            EXPECT_EQ(r->texto(), c.esperado(tx));
            // The expected text comes from the same tables, so a missing entry could make both
            // sides equal; this catches a key shown in place of its text.
            EXPECT_FALSE(r->texto().startsWith(QStringLiteral("e_")));
            EXPECT_EQ(sons.eventos, QStringList { QStringLiteral("erro") });
        }
    }
    // Guards against the language loop passing with one language's text everywhere.
    const Textos ja(QStringLiteral("ja"));
    EXPECT_NE(ja.t(QStringLiteral("e_grupo_nao_pronto_x"), { { QStringLiteral("x"), QStringLiteral("Ana") } }),
        Textos(QStringLiteral("pt")).t(QStringLiteral("e_grupo_nao_pronto_x"), { { QStringLiteral("x"), QStringLiteral("Ana") } }));
}

// A flat colour that counts its paints.
class Cor : public QWidget {
public:
    explicit Cor(QColor c)
        : cor(c)
    {
        // Qt then skips erasing the background, which requires paintEvent to fill the whole
        // widget, as it does.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }
    QColor cor;
    int pinturas = 0;

protected:
    void paintEvent(QPaintEvent*) override
    {
        ++pinturas;
        QPainter(this).fillRect(rect(), cor);
    }
};

// A page route fades in over a snapshot of the screen below; the paint counters prove that neither
// page is repainted for every frame.
TEST(FeedbackKit, RotaDePaginaEntraSobreAFotoDaTelaDeBaixoSemRepintala)
{
    JanelaKit j;
    auto* baixo = new Cor(Qt::red);
    (new QVBoxLayout(j.pagina))->addWidget(baixo);
    // Without margins the red widget reaches the window's edge, where the pixel at x = 1 is read
    // later.
    j.pagina->layout()->setContentsMargins(0, 0, 0, 0);
    processar();
    j.janela->repaint();
    auto* tela = new Cor(Qt::blue);
    tela->setObjectName(QStringLiteral("tela-nova"));
    j.nav->empilhar(rota(tela));
    processar();
    // Taken after the push, so a paint needed to photograph the lower screen is not counted
    // against the animation.
    const int baixoAntes = baixo->pinturas;
    // Halfway: what was on screen, with the page fading in over it from a little to the right.
    j.quadros(std::chrono::milliseconds(110));
    ASSERT_TRUE(j.nav->findChild<QWidget*>(QStringLiteral("transicao")));
    EXPECT_EQ(baixo->pinturas, baixoAntes) << "the screen below painted again under the entering page";
    EXPECT_LE(tela->pinturas, 1) << "the page painted more than its one snapshot";
    // The picture comes after the counter checks, since rendering widgets into an image can call
    // paintEvent too.
    const QImage meio = j.foto();
    salvarPng(meio, QStringLiteral("rota_entrando"));
    const QColor esquerda = meio.pixelColor(1, 360), centro = meio.pixelColor(640, 360);
    EXPECT_EQ(esquerda, QColor(Qt::red)) << "the strip the page has not slid over yet shows the screen below";
    EXPECT_GT(centro.red(), 20);
    EXPECT_GT(centro.blue(), 20);
    // After 220 ms the page is itself again, and paints itself.
    j.quadros(std::chrono::milliseconds(150));
    // 110 + 150 = 260 ms, past the 220 ms of the transition: the overlay must be gone and no
    // effect left on the page.
    EXPECT_FALSE(j.nav->findChild<QWidget*>(QStringLiteral("transicao")));
    EXPECT_FALSE(tela->graphicsEffect());
    EXPECT_EQ(j.foto().pixelColor(640, 360), QColor(Qt::blue));
    // Without animation nothing stands in between.
    auto* outra = new QWidget;
    j.nav->empilhar(rota(outra, { .animar = false }));
    processar();
    EXPECT_FALSE(outra->graphicsEffect());
    EXPECT_FALSE(j.nav->findChild<QWidget*>(QStringLiteral("transicao")));
}
