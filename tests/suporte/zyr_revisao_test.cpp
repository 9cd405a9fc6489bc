/*
 * Drives the support assistant from its drawing helpers up to its entry point: covering parts of a
 * screenshot, capturing the app, reviewing the capture, choosing a file, the guest's stored
 * capability, and opening the assistant. The window tests start a coroutine, let the event loop
 * build the page, act on it by object name, and then wait for the coroutine's result. Fake
 * keychain, preferences and service stand in for the platform, and a manual clock makes the
 * keychain's time limit testable without waiting. A page that was opened has to be closed before
 * its task is awaited, because the task ends with the page.
 */
#include "src/suporte/zyr.h"
#include "src/suporte/zyr_chat.h"
#include "src/suporte/zyr_midia.h"
#include "src/widgets/zyr_pecas.h"

#include "plataforma/leitura_segura.h"
#include "plataforma/navegador.h"
#include "plataforma/relogio.h"
#include "src/estado/estado.h"
#include "ui/kit/feedback.h"
#include "ui/tema/texto.h"

#include "tests/apoio/clique.h"
#include "tests/apoio/esperar.h"
#include "tests/apoio/jogo_teste.h"
#include "tests/apoio/laco.h"
#include "tests/apoio/pontes_falsas.h"
#include "tests/apoio/saida.h"
#include "tests/apoio/servico_zyr_falso.h"

#include <QBuffer>
#include <QHBoxLayout>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// A chequer of 8-pixel cells in two colours, neither of them black, so a shifted picture shows up
// and a cover cannot be confused with the image.
QImage xadrez(int w, int h)
{
    QImage i(w, h, QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            i.setPixel(x, y, ((x / 8 + y / 8) % 2) ? qRgb(230, 200, 40) : qRgb(30, 120, 200));
    return i;
}

TEST(ZyrCobertura, FracionariaArredondaParaFora)
{
    const QImage base = xadrez(100, 100);
    // On 100 pixels the edges fall at 10.1 and 30.13. The start rounds down to 10 and the end up
    // to 31, exclusive, so pixels 10 to 30 are black while 9 and 31 keep the image. Rounding to
    // the nearest would leave pixel 30 uncovered.
    const QImage c = cobrirImagem(base, { QRectF(QPointF(0.101, 0.101), QPointF(0.3013, 0.3013)) });
    for (int v = 10; v <= 30; ++v) {
        EXPECT_EQ(c.pixel(v, 20), qRgb(0, 0, 0)) << v;
        EXPECT_EQ(c.pixel(20, v), qRgb(0, 0, 0)) << v;
    }
    EXPECT_EQ(c.pixel(9, 20), base.pixel(9, 20));
    EXPECT_EQ(c.pixel(31, 20), base.pixel(31, 20));
    EXPECT_EQ(c.pixel(20, 31), base.pixel(20, 31));
    EXPECT_EQ(c.pixel(60, 60), base.pixel(60, 60));
    EXPECT_EQ(c.size(), base.size());
}

TEST(ZyrCaptura, LadoMaiorAte1920NaResolucaoLogica)
{
    // 2560 x 1440 is scaled by 0.75 to bring the longer side to 1920; 1280 x 720 is below the
    // limit and is not enlarged.
    const struct {
        QSize janela;
        QSize esperado;
    } casos[] = { { { 2560, 1440 }, { 1920, 1080 } }, { { 1280, 720 }, { 1280, 720 } } };
    for (const auto& c : casos) {
        QWidget raiz;
        auto* conteudo = new QWidget;
        conteudo->setStyleSheet(QStringLiteral("background:#2a9d8f"));
        auto* l = new QVBoxLayout(&raiz);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(new ZyrCaptura(conteudo));
        // A layer over the boundary, as the invitation card lies over the app: never captured.
        auto* cartao = new QWidget(&raiz);
        cartao->setStyleSheet(QStringLiteral("background:#ff0000"));
        cartao->setGeometry(0, 0, 200, 200);
        raiz.resize(c.janela);
        raiz.show();
        processar();
        cartao->raise();
        const auto img = ZyrCaptura::capturar();
        ASSERT_TRUE(img);
        EXPECT_EQ(img->size(), c.esperado);
        // With a ratio of 1 the size checked above is in real pixels, on a high-density screen
        // too.
        EXPECT_EQ(img->devicePixelRatio(), 1.0);
        // The point lies under the red card, so red here would mean that the layer above was
        // captured.
        EXPECT_NE(QColor(img->pixel(10, 10)), QColor(255, 0, 0));
    }
}

// Fixture for the review page, shown over a base route in a real navigator. The outer optional of
// resultado says whether the review has ended, the inner one whether it gave an attachment.
class ZyrRevisaoTeste : public testing::Test {
protected:
    Notificador jogo;
    bool contaIgual = true;
    ZyrSessao sessao { [this] { return contaIgual; }, { &jogo } };
    Navegador nav;
    std::optional<std::optional<ZyrAnexo>> resultado;
    QImage imagem = xadrez(640, 360);

    ZyrRevisaoTeste()
    {
        nav.resize(1280, 720);
        nav.empilhar(new Rota(QStringLiteral("base"), new QWidget));
        nav.show();
    }
    // Opens the review and lets the event loop build it. The caller keeps the returned task while
    // it acts on the page; guardar puts the outcome into resultado when the review ends.
    QCoro::Task<> abrir(QString lingua = QStringLiteral("pt"))
    {
        auto t = revisarCaptura(nav.rotas().first()->conteudo(), imagem, ZyrTextos(lingua), &sessao);
        auto g = guardar(std::move(t), &resultado);
        processar();
        return g;
    }
    QWidget* area() const { return nav.findChild<QWidget*>(QStringLiteral("zyr:imagem-revisao")); }
    // Takes its points as fractions of the image area and maps them to the window, because the
    // events are sent to the window as a real mouse would send them. Values above 1 therefore land
    // outside the area.
    void arrastar(QPointF de, QPointF ate)
    {
        QWidget* a = area();
        QWindow* w = a->window()->windowHandle();
        const auto ponto = [&](QPointF f) { return a->mapTo(a->window(), QPoint(int(f.x() * a->width()), int(f.y() * a->height()))); };
        QTest::mousePress(w, Qt::LeftButton, {}, ponto(de));
        QTest::mouseMove(w, ponto(ate));
        QTest::mouseRelease(w, Qt::LeftButton, {}, ponto(ate));
        processar();
    }
    void clicar(const QString& nome)
    {
        processar(); // a rebuilt row is laid out before it is aimed at
        QWidget* w = nav.findChild<QWidget*>(nome);
        ASSERT_TRUE(w) << qPrintable(nome);
        clicarComMouse(w);
        processar();
    }
    // Attaches the picture, waits for the end and decodes the PNG. An ASSERT cannot be used in a
    // function that returns a value, so a missing attachment gives a null image, on which the
    // callers' comparisons fail.
    QImage anexada()
    {
        clicar(QStringLiteral("zyr-revisao-anexar"));
        EXPECT_TRUE(ate([&] { return resultado.has_value(); }));
        if (!resultado || !*resultado)
            return {};
        EXPECT_EQ((*resultado)->nome, "captura.png");
        EXPECT_EQ((*resultado)->mime, "image/png");
        return QImage::fromData((*resultado)->bytes, "png");
    }
};

TEST_F(ZyrRevisaoTeste, CoberturaArrastadaAteABordaEntraNoPng)
{
    auto t = abrir();
    salvarPngTeste(nav.grab().toImage(), QStringLiteral("zyr"), QStringLiteral("revisao_pt"));
    arrastar({ 0.5, 0.5 }, { 1.4, 1.3 }); // ends outside the area: stops at its edge
    nav.resize(1000, 700); // covers keep their place on the image
    processar();
    salvarPngTeste(nav.grab().toImage(), QStringLiteral("zyr"), QStringLiteral("revisao_coberta"));
    const QImage png = anexada();
    // The result has the size of the original capture, 640 x 360, whatever size the window showed
    // it at.
    ASSERT_EQ(png.size(), imagem.size());
    // The very last pixel is black, so the cover that was cut off at the edge leaves no strip
    // open. Pixel (400, 200) lies at 0.63 and 0.56 of the sides, inside the cover; (100, 100) lies
    // before its start at one half.
    EXPECT_EQ(QColor(png.pixel(639, 359)), QColor(Qt::black));
    EXPECT_EQ(QColor(png.pixel(400, 200)), QColor(Qt::black));
    EXPECT_EQ(png.pixel(100, 100), imagem.pixel(100, 100));
}

TEST_F(ZyrRevisaoTeste, DesfazerECancelar)
{
    {
        auto t = abrir();
        arrastar({ 0.1, 0.1 }, { 0.4, 0.4 });
        clicar(QStringLiteral("zyr-revisao-limpar"));
        const QImage png = anexada();
        // Both images are brought to one pixel format, since QImage's comparison also looks at the
        // format.
        EXPECT_EQ(png.convertToFormat(QImage::Format_RGB32), imagem.convertToFormat(QImage::Format_RGB32));
    }
    // Without this the second wait would be met at once by the first review's result.
    resultado.reset();
    auto t = abrir();
    clicar(QStringLiteral("zyr-revisao-cancelar"));
    ASSERT_TRUE(ate([&] { return resultado.has_value(); }));
    // Tests the inner optional: the review has ended and gave no attachment.
    EXPECT_FALSE(*resultado);
}

TEST_F(ZyrRevisaoTeste, EmJaponesEContaAlterada)
{
    auto t = abrir(QStringLiteral("ja"));
    salvarPngTeste(nav.grab().toImage(), QStringLiteral("zyr"), QStringLiteral("revisao_ja"));
    // The account check has to answer false before the signal announces the change.
    contaIgual = false;
    emit jogo.mudou();
    processar();
    // The picture goes as soon as the account changes, but the page stays, and its task ends only
    // with the close button, without an attachment.
    EXPECT_FALSE(area());
    clicar(QStringLiteral("zyr-revisao-fechar"));
    ASSERT_TRUE(ate([&] { return resultado.has_value(); }));
    EXPECT_FALSE(*resultado);
}

TEST_F(ZyrRevisaoTeste, FolhaDeEscolhaEPecas)
{
    std::optional<std::optional<ZyrAnexo>> r;
    // Stands in for the system's file dialog and answers as if the user had picked nothing, so the
    // whole choice must end empty.
    auto abrirArquivo = [](QWidget*, QString) -> QCoro::Task<std::optional<QString>> { co_return std::nullopt; };
    auto t = guardar(ZyrMidia::escolher(nav.rotas().first()->conteudo(), QStringLiteral("pt"), &sessao, abrirArquivo), &r);
    processar();
    ASSERT_TRUE(nav.findChild<QWidget*>(QStringLiteral("zyr-escolha-arquivo")));
    salvarPngTeste(nav.grab().toImage(), QStringLiteral("zyr"), QStringLiteral("folha_escolha"));
    clicar(QStringLiteral("zyr-escolha-arquivo"));
    ASSERT_TRUE(ate([&] { return r.has_value(); }));
    EXPECT_FALSE(*r);

    // The pieces side by side, with and without actions.
    QWidget mostra;
    mostra.setStyleSheet(QStringLiteral("background:#06101a"));
    auto* l = new QVBoxLayout(&mostra);
    int toques = 0;
    // An empty callback makes the button inactive; the click further down must leave toques alone.
    auto* inerte = new BotaoZyr({}, QStringLiteral("Sem ação"));
    auto* ativo = new BotaoZyr([&] { ++toques; }, QStringLiteral("Registrar este relato"));
    l->addWidget(ativo);
    l->addWidget(inerte);
    l->addWidget(new LinkZyr(Gx::correio, [] {}, QStringLiteral("Meus relatos")));
    l->addWidget(new LinkZyr(std::nullopt, {}, QStringLiteral("Não autorizar")));
    l->addWidget(new LinhaZyr(new RotuloTarvix(QStringLiteral("Escolher arquivo"), corpoEstilo(15)), QStringLiteral("jpg, png, webp, mp4, mov"), [] {}));
    auto* acoes = new QHBoxLayout;
    acoes->addWidget(new AcaoIconeZyr(QStringLiteral("Anexar"), [] {}, Gx::mais, 22));
    acoes->addWidget(new AcaoIconeZyr(QStringLiteral("Enviar"), {}, Gx::avancar, 22));
    acoes->addWidget(new GlifoZyr(Gx::perfil, 18));
    l->addLayout(acoes);
    l->addWidget(new EsperaZyr);
    mostra.resize(520, 420);
    mostra.show();
    processar();
    salvarPngTeste(mostra.grab().toImage(), QStringLiteral("zyr"), QStringLiteral("pecas"));

    // A tall body on a small window: within 85 % of its height, the actions still in view.
    QWidget janela;
    janela.resize(640, 400);
    auto* alto = new QWidget;
    alto->setMinimumHeight(900);
    auto* ok = new BotaoZyr([] {}, QStringLiteral("OK"));
    auto* painel = new PainelZyr(new RotuloTarvix(QStringLiteral("Título"), tituloEstilo(17)), alto, { ok });
    // The panel gets its parent before its size hint is asked, so its height can be bounded by the
    // window it stands in.
    painel->setParent(&janela);
    painel->resize(painel->sizeHint());
    janela.show();
    processar();
    salvarPngTeste(janela.grab().toImage(), QStringLiteral("zyr"), QStringLiteral("pecas_painel_alto"));
    // 85 % of the 400-pixel window is 340, although the body alone asks for 900.
    EXPECT_LE(painel->height(), 340);
    // The button's lower edge, in the panel's coordinates, must lie within the panel: the body
    // gives way, not the actions.
    EXPECT_LE(ok->mapTo(painel, QPoint(0, ok->height())).y(), painel->height());
    EXPECT_TRUE(ok->isVisible());
    clicarComMouse(inerte);
    clicarComMouse(ativo);
    EXPECT_EQ(toques, 1);
    EXPECT_FALSE(inerte->ativo());
}

// Fixture for the guest's capability over a fake keychain. The helper codigo waits for a load and
// turns a ZyrFalha into "falha:" plus its code, so values and failures compare alike.
class ZyrCapacidadeTeste : public testing::Test {
protected:
    ChaveiroFalso chaveiro;
    const QString chave = QString::fromLatin1(ZyrCapacidade::chave);
    QString codigo(QCoro::Task<QString> t)
    {
        try {
            return esperar(std::move(t));
        } catch (const ZyrFalha& f) {
            return QStringLiteral("falha:") + f.codigo;
        }
    }
};

TEST_F(ZyrCapacidadeTeste, FeitaUmaVezEReusada)
{
    // Both loads start before either is awaited, while the keychain is still empty. If each made a
    // value of its own, the two results would differ.
    auto a = ZyrCapacidade::carregar();
    auto b = ZyrCapacidade::carregar();
    const QString va = codigo(std::move(a));
    EXPECT_EQ(codigo(std::move(b)), va);
    // 43 characters of URL-safe base64 without padding are what 32 bytes take: 256 bits at 6 per
    // character is 42.7, rounded up.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[A-Za-z0-9_-]{43}$")).match(va).hasMatch());
    EXPECT_EQ(chaveiro.itens.value(chave), va);
    EXPECT_EQ(codigo(ZyrCapacidade::carregar()), va);
}

// A stored value of another form is refused and kept: replacing it would cut the guest off
// from the reports made with it.
TEST_F(ZyrCapacidadeTeste, ValoresGuardados)
{
    // 64 lowercase hexadecimal digits are the second accepted form, and are returned as stored.
    const QString hex(64, QLatin1Char('a'));
    chaveiro.itens.insert(chave, hex);
    EXPECT_EQ(codigo(ZyrCapacidade::carregar()), hex);
    // These miss the accepted forms narrowly: a foreign character, one character fewer and one
    // more than 43, and the right length of 64 with a letter that is no hexadecimal digit.
    for (const QString& outra : { QStringLiteral("lixo!"), QString(42, QLatin1Char('a')), QString(44, QLatin1Char('a')), QString(64, QLatin1Char('G')) }) {
        chaveiro.itens.insert(chave, outra);
        auto a = ZyrCapacidade::carregar();
        auto b = ZyrCapacidade::carregar();
        EXPECT_EQ(codigo(std::move(a)), "falha:capacidade_invalida") << outra.toStdString();
        EXPECT_EQ(codigo(std::move(b)), "falha:capacidade_invalida") << "a shared load fails alike";
        EXPECT_EQ(chaveiro.itens.value(chave), outra) << "the stored value stays";
    }
}

// A keychain that never answers (a keyring prompt nobody answers): the load fails after the
// keychain's time limit, and makes nothing; a tap after that does not start a second read.
TEST_F(ZyrCapacidadeTeste, ChaveiroCaladoFalhaNoPrazo)
{
    RelogioManualEscopo tempo;
    chaveiro.calado = true;
    std::optional<QString> r;
    // The closure is a temporary that is gone after this statement while the coroutine is still
    // suspended, so the pointer goes in as a parameter, which the coroutine's frame keeps.
    auto t = [](std::optional<QString>* r) -> QCoro::Task<> {
        try {
            *r = co_await ZyrCapacidade::carregar();
        } catch (const ZyrFalha& f) {
            *r = QStringLiteral("falha:") + f.codigo;
        }
    }(&r);
    processar();
    // Stops one millisecond short of the limit, so the next step of one millisecond proves the
    // exact moment of the failure.
    tempo.relogio.avancar(armazenamentoSeguro::prazo - std::chrono::milliseconds(1));
    processar();
    EXPECT_FALSE(r) << "still within the limit";
    tempo.relogio.avancar(std::chrono::milliseconds(1));
    ASSERT_TRUE(ate([&] { return r.has_value(); }));
    EXPECT_EQ(*r, "falha:erro");
    EXPECT_TRUE(chaveiro.itens.isEmpty());
    // The keychain's answer now arrives after the load has already failed, and the event loop runs
    // once more so that its handling happens within the test.
    chaveiro.responderCalados();
    processar();
}

TEST_F(ZyrCapacidadeTeste, SemChaveiroNenhumaEhFeita)
{
    chaveiro.disponivel = false;
    EXPECT_EQ(codigo(ZyrCapacidade::carregar()), "falha:erro");
    // The keychain is available again only so that the test can look into it: the failed load must
    // not have stored a value.
    chaveiro.disponivel = true;
    EXPECT_TRUE(chaveiro.itens.isEmpty());
    const auto l = esperar(armazenamentoSeguro::consultar(chave));
    // Not failed and without a value means that the keychain was read and holds nothing, as
    // opposed to not being readable.
    EXPECT_FALSE(l.falhou);
    EXPECT_FALSE(l.valor);
}

// The whole entry: over the window's navigator, for a guest and for an account.
class ZyrEntradaTeste : public testing::Test {
protected:
    ChaveiroFalso chaveiro;
    PreferenciasFalsas prefs;
    ServicoZyrFalso servico;
    JogoDeTeste jt;
    Navegador nav;
    QWidget* base = new QWidget;

    ZyrEntradaTeste()
    {
        // Set again for each test, since each has its own fake service, and before anything is
        // opened.
        qputenv("TARVIX_ZYR_BASE", servico.srv.base().toUtf8());
        jt.api.definirBase(servico.baseApi().toString());
        nav.resize(1280, 720);
        nav.empilhar(new Rota(QStringLiteral("base"), base));
        nav.show();
    }
    ZyrChat* chat() const { return nav.findChild<ZyrChat*>(); }
};

TEST_F(ZyrEntradaTeste, SegundaAberturaIgnoradaEConvidadoUsaCapacidade)
{
    jt.definirEstado({ { "perfil", { { "id", "g1" }, { "convidado", true } } } });
    auto primeira = ZyrTarvix::abrir(base, jt.jogo, false);
    ASSERT_TRUE(ate([&] { return chat() != nullptr; }));
    // This wait can only end if the second opening returns at once, because the assistant from the
    // first is still on screen. A depth of 2 is the base route plus that one assistant.
    esperar(ZyrTarvix::abrir(base, jt.jogo, true));
    EXPECT_EQ(nav.profundidade(), 2);
    // Opening as a guest made a capability and stored it.
    EXPECT_EQ(chaveiro.itens.value(QString::fromLatin1(ZyrCapacidade::chave)).size(), 43);
    // Closing the page is what lets the first opening finish, so it has to come before the wait.
    nav.desempilhar();
    esperar(std::move(primeira));
}

// With a keyring prompt open nobody answers, the guest's opening ends within the keychain's
// time limit with the error notice, and the next tap opens the assistant.
TEST_F(ZyrEntradaTeste, ChaveiroCaladoAvisaEAProximaAberturaSegue)
{
    RelogioManualEscopo tempo;
    jt.definirEstado({ { "perfil", { { "id", "g1" }, { "convidado", true } } } });
    chaveiro.calado = true;
    std::optional<bool> fim;
    // As the coroutine outlives its temporary closure, it gets what it needs as parameters and not
    // as captures.
    auto t = [](QWidget* base, Jogo* jogo, std::optional<bool>* fim) -> QCoro::Task<> {
        co_await ZyrTarvix::abrir(base, *jogo, false);
        *fim = true;
    }(base, &jt.jogo, &fim);
    processar();
    tempo.relogio.avancar(armazenamentoSeguro::prazo);
    ASSERT_TRUE(ate([&] { return toastAtual() != nullptr; }));
    EXPECT_EQ(toastAtual()->accessibleName(), ZyrTextos(QStringLiteral("pt")).t(QStringLiteral("erro")));
    salvarPngTeste(nav.grab().toImage(), QStringLiteral("zyr"), QStringLiteral("entrada_chaveiro_calado"));
    // The failed opening shows the notice only; no assistant is left on screen.
    EXPECT_EQ(chat(), nullptr);
    // The prompt is answered (the keyring unlocked): the next tap goes through.
    chaveiro.responderCalados();
    auto segunda = ZyrTarvix::abrir(base, jt.jogo, false);
    ASSERT_TRUE(ate([&] { return chat() != nullptr; }));
    EXPECT_EQ(chaveiro.itens.value(QString::fromLatin1(ZyrCapacidade::chave)).size(), 43);
    nav.desempilhar();
    esperar(std::move(segunda));
    // The first opening has to be finished too, since its coroutine writes to fim, a local of this
    // test.
    ASSERT_TRUE(ate([&] { return fim.has_value(); }));
}

TEST_F(ZyrEntradaTeste, TokenRenovadoBloqueiaENadaMaisSai)
{
    // A profile that is not a guest, with a token: this opening goes through the account, and the
    // keychain stays empty below.
    jt.api.definirToken(QStringLiteral("t1"));
    jt.definirEstado({ { "perfil", { { "id", "p1" } } } });
    auto t = ZyrTarvix::abrir(base, jt.jogo, false);
    ASSERT_TRUE(ate([&] { return chat() != nullptr; }));
    EXPECT_TRUE(chaveiro.itens.isEmpty());
    // Forgets what the opening itself requested, so that the last check counts only what is sent
    // after the token changes.
    servico.srv.esquecerPedidos();
    // The profile stays the same; a new token alone is enough to block the open assistant.
    jt.api.definirToken(QStringLiteral("t2"));
    processar();
    EXPECT_TRUE(chat()->bloqueado());
    salvarPngTeste(nav.grab().toImage(), QStringLiteral("zyr"), QStringLiteral("entrada_bloqueada"));
    QWidget* meus = nav.findChild<QWidget*>(QStringLiteral("zyr-meus"));
    // The button is still there when blocked, so the click reaches it and the empty request list
    // shows that it sends nothing.
    ASSERT_TRUE(meus);
    clicarComMouse(meus);
    processar();
    EXPECT_TRUE(servico.srv.pedidosPara("GET", "/tarvix/api/v1/qv/meus-relatos").isEmpty());
    nav.desempilhar();
    esperar(std::move(t));
}

} // namespace
