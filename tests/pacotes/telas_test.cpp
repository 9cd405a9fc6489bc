// The pack screens over a real engine driven by the fake service; pictures of each state go to
// saida-testes/pacotes.
#include "src/l10n/textos.h"
#include "src/widgets/pacotes/telas_pacotes.h"
#include "tests/apoio/saida.h"
#include "tests/pacotes/apoio_pacotes.h"

#include <QTest>
#include <QVBoxLayout>

#include "plataforma/navegador.h"
#include "ui/kit/botao.h"
#include "ui/tema/texto.h"

namespace {

// Shows the resources screen, the badge and the files section over a real engine and checks their
// texts, buttons and exits. A test brings the engine to a phase through the fake service, builds a
// page, reads the widgets by object name and saves a picture. The screens follow the engine's
// phase, and opening the resources screen can itself start a search, so tests wait for the phase
// to settle before they read it. Time comes from the engine's manual clock, which lets exit delays
// be checked to the millisecond.
QList<QPair<QString, QByteArray>> arquivos(int n, int tamanho)
{
    QList<QPair<QString, QByteArray>> r;
    // The content differs per index, which gives the files separate digests and so separate blobs.
    for (int i = 0; i < n; ++i)
        r.append({ QStringLiteral("assets/art/t%1.png").arg(i), QByteArray(tamanho, char('k' + i)) + QByteArray::number(i) });
    return r;
}

// Names the visible buttons in the order findChildren returns them, which the comparisons rely on.
// Visibility is judged relative to w, so w itself need not be on screen. Buttons without an object
// name are left out.
QStringList botoes(QWidget* w)
{
    QStringList r;
    for (auto* b : w->findChildren<BotaoTarvix*>())
        if (!b->objectName().isEmpty() && b->isVisibleTo(w))
            r << b->objectName();
    return r;
}

// Gives an empty text when the label does not exist, so a missing label fails the comparison and
// does not crash the test.
QString texto(QWidget* w, const char* nome)
{
    auto* l = w->findChild<RotuloTarvix*>(QString::fromLatin1(nome));
    return l ? l->texto() : QString();
}

} // namespace

// Adds page building and pictures to the engine fixture. The screens hold a reference to *motor,
// so a page must be gone before the engine is replaced.
class TelasPacotes : public MotorPacotes {
protected:
    // A page of 1280 x 720 in `lingua` holding the resources screen.
    std::unique_ptr<QWidget> pagina(const QString& lingua, TelaRecursosTarvix** tela, std::function<void()> aoContinuar = {}, bool inicio = false)
    {
        // The page owns the screen handed out through tela, so that pointer is valid only while
        // the returned page lives.
        auto p = std::make_unique<QWidget>();
        // Set before the screen is created, so that the screen inherits the language from its
        // parent from the start.
        p->setLocale(QLocale(lingua));
        p->resize(1280, 720);
        auto* lay = new QVBoxLayout(p.get());
        lay->setContentsMargins(0, 0, 0, 0);
        *tela = new TelaRecursosTarvix(*motor, std::move(aoContinuar), inicio, p.get());
        lay->addWidget(*tela);
        p->show();
        // Lets layout and the screen's first events run before the caller reads or draws it.
        ate([] { return false; }, 30);
        return p;
    }
    void salvar(QWidget* w, const QString& nome) { salvarPngTeste(w->grab().toImage(), QStringLiteral("pacotes"), nome); }
};

TEST_F(TelasPacotes, EstadosDaTelaDeRecursos)
{
    srv.publicar(srv.manifestoCom(arquivos(4, 300'000)));
    const QString sha0 = ServidorPacotesFalso::sha(arquivos(4, 300'000)[0].second);
    novoMotor();
    ASSERT_TRUE(rodar(motor->procurar(false)));

    // baixando: the first blob arrived, the others are held.
    srv.reterBlobs = true;
    [[maybe_unused]] auto t = motor->baixar();
    ASSERT_TRUE(srv.http.esperarRetidas(3));
    // One of four equal blobs arrives and the others stay held, so the state stands still at 1/4,
    // or 25%, while the pages are built.
    srv.http.liberarUma();
    ASSERT_TRUE(ate([&] { return motor->arquivosProntos() == 1; }));
    relogio.relogio.avancar(Relogio::ms(500)); // one speed sample
    // The engine does not change between the two passes; the page is rebuilt because the language
    // is fixed when it is created.
    for (const char* lingua : { "pt", "ja" }) {
        TelaRecursosTarvix* tela = nullptr;
        auto p = pagina(lingua, &tela);
        EXPECT_EQ(motor->fase(), FaseDoConteudo::baixando);
        EXPECT_EQ(botoes(tela), (QStringList { "pacotes-pausar", "pacotes-jogar" }));
        EXPECT_EQ(texto(tela, "pacotes-percentual"), "25%");
        EXPECT_EQ(texto(tela, "pacotes-contador"), QString::fromLatin1(lingua) == "pt" ? "1/4 arquivos conferidos" : "確認済み 1/4");
        salvar(p.get(), QStringLiteral("recursos_baixando_") + lingua);
    }
    // The pause comes before the release, so the freed replies cannot carry the run on to the end.
    // Waiting for emAndamento makes sure the paused phase is final.
    motor->pausar();
    srv.http.liberar();
    srv.reterBlobs = false;
    ASSERT_TRUE(avancarAte([&] { return !motor->emAndamento(); }));
    {
        TelaRecursosTarvix* tela = nullptr;
        auto p = pagina("pt", &tela);
        EXPECT_EQ(motor->fase(), FaseDoConteudo::pausado);
        EXPECT_EQ(botoes(tela), (QStringList { "pacotes-retomar", "pacotes-jogar" }));
        // The rest of the caption depends on how much had arrived at the pause, so just the
        // beginning is compared.
        EXPECT_TRUE(texto(tela, "pacotes-legenda").startsWith("Pausado em "));
        salvar(p.get(), QStringLiteral("painel_pausado"));
    }
}

TEST_F(TelasPacotes, FilaWifiSemRedeEPronto)
{
    srv.publicar(srv.manifestoCom(arquivos(2, 1000)));
    novoMotor();
    ASSERT_TRUE(rodar(motor->procurar(false)));

    // Gives no position, which the caption and the badge must show as "…". The 30 s wait keeps the
    // engine in the queue while the page is built.
    srv.sessaoUmaVez(Json { { "estado", "fila" }, { "perguntar_em_s", 30 } });
    [[maybe_unused]] auto t = motor->baixar();
    ASSERT_TRUE(avancarAte([&] { return motor->fase() == FaseDoConteudo::naFila; }));
    {
        TelaRecursosTarvix* tela = nullptr;
        auto p = pagina("pt", &tela);
        EXPECT_EQ(texto(tela, "pacotes-legenda"), "Muita gente baixando agora. Você está na fila: posição ….");
        auto* selo = new SeloDeRecursos(
            *motor, [] {}, p.get());
        selo->move(640 - selo->width() / 2, 12);
        selo->raise();
        EXPECT_EQ(selo->texto(), Textos(QStringLiteral("pt")).t("pac_selo_fila", { { "n", "…" } }));
        salvar(p.get(), QStringLiteral("recursos_fila_sem_posicao"));
    }
    // Ends the queued run first, so that the next baixar starts afresh on the mobile connection.
    motor->pausar();
    ASSERT_TRUE(avancarAte([&] { return !motor->emAndamento(); }));

    movel = true;
    // Even the player's own start does not count as consent to mobile data; it ends at the
    // question.
    ASSERT_TRUE(rodar(motor->baixar()));
    ASSERT_EQ(motor->fase(), FaseDoConteudo::aguardandoWifi);
    {
        TelaRecursosTarvix* tela = nullptr;
        auto p = pagina("pt", &tela);
        // Opening the panel searches once; the engine comes back to the question.
        ASSERT_TRUE(avancarAte([&] { return motor->fase() == FaseDoConteudo::aguardandoWifi; }));
        ate([] { return false; }, 30);
        EXPECT_EQ(botoes(tela), (QStringList { "pacotes-baixar-movel", "pacotes-esperar-wifi" }));
        salvar(p.get(), QStringLiteral("recursos_aguardando_wifi"));
    }
    movel = false;

    // From here on the manifest route drops its connections. A manifest is already held, so the
    // phase becomes semRede, whereas an engine without one falls back to embutido.
    srv.http.responder("GET", "/tarvix/api/v1/pacotes/manifesto", ServidorHttpFalso::queda());
    ASSERT_TRUE(rodar(motor->procurar(false)));
    ASSERT_EQ(motor->fase(), FaseDoConteudo::semRede);
    {
        TelaRecursosTarvix* tela = nullptr;
        auto p = pagina("pt", &tela);
        ASSERT_TRUE(avancarAte([&] { return motor->fase() == FaseDoConteudo::semRede; }));
        ate([] { return false; }, 30);
        EXPECT_EQ(botoes(tela), (QStringList { "pacotes-retomar", "pacotes-jogar" }));
        salvar(p.get(), QStringLiteral("recursos_sem_rede"));
    }

    // Succeeds with the manifest route still down, since the manifest is already held and the
    // other routes answer.
    ASSERT_TRUE(rodar(motor->baixar()));
    ASSERT_EQ(motor->fase(), FaseDoConteudo::pronto);
    // With the dropped connection still in place, the search made on opening the panel would bring
    // semRede back and the finished state could not be shown.
    srv.http.responder("GET", "/tarvix/api/v1/pacotes/manifesto", ServidorHttpFalso::bruta(304, {}));
    int saidas = 0;
    {
        TelaRecursosTarvix* tela = nullptr;
        auto p = pagina("pt", &tela, [&] { ++saidas; });
        // Opening the panel searches once (304): wait for that on I/O only, the clock stays.
        ASSERT_TRUE(ate([&] { return motor->fase() == FaseDoConteudo::pronto && texto(tela, "pacotes-legenda") == "Tudo pronto!"; }));
        EXPECT_TRUE(botoes(tela).isEmpty());
        EXPECT_EQ(texto(tela, "pacotes-legenda"), "Tudo pronto!");
        salvar(p.get(), QStringLiteral("painel_pronto"));
        // The screen leaves 700 ms after it is ready: nothing at 699, one exit a millisecond
        // later.
        relogio.relogio.avancar(Relogio::ms(699));
        EXPECT_EQ(saidas, 0);
        relogio.relogio.avancar(Relogio::ms(1));
        // A further notification while the screen is still there, and then 2 s more, must not
        // start a second exit.
        motor->notificar();
        relogio.relogio.avancar(Relogio::ms(2000));
        EXPECT_EQ(saidas, 1);
    }
}

TEST_F(TelasPacotes, PortaoDeInicioEEmbutido)
{
    srv.http.responder("GET", "/tarvix/api/v1/pacotes/manifesto", ServidorHttpFalso::bruta(500, {}));
    // The shipped index lists one file that is not on the device. That is what makes precisaBaixar
    // true before a manifest has been fetched.
    remotos = R"({"arquivos":{"assets/art/x.png":["aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa",10]}})";
    novoMotor();
    EXPECT_TRUE(motor->precisaBaixar());
    EXPECT_EQ(motor->fase(), FaseDoConteudo::embutido);
    // Embedded content is enough to play with, so the gate is not needed although a file is
    // missing.
    EXPECT_FALSE(precisaTelaDeRecursos(*motor));
    int saidas = 0;
    TelaRecursosTarvix* tela = nullptr;
    // The last argument opens the screen as the start gate. With nothing for the player to decide
    // it must leave by itself, and once.
    auto p = pagina(
        "pt", &tela, [&] { ++saidas; }, true);
    relogio.relogio.avancar(Relogio::ms(1));
    EXPECT_TRUE(ate([&] { return saidas == 1; }));
}

TEST_F(TelasPacotes, SecaoDeArquivosComRelatorio)
{
    srv.publicar(srv.manifestoCom(arquivos(3, 2000)));
    novoMotor();
    ASSERT_TRUE(rodar(motor->procurar()));
    // Removes the file without telling the engine, whose list still counts it as present.
    QFile::remove(blob(ServidorPacotesFalso::sha(arquivos(3, 2000)[1].second)));
    // Built by hand because pagina would put the resources screen in it. Margins of 320 on both
    // sides leave a column of 640.
    auto p = std::make_unique<QWidget>();
    p->setLocale(QLocale("pt"));
    p->resize(1280, 720);
    p->setAutoFillBackground(true);
    QPalette pal = p->palette();
    pal.setColor(QPalette::Window, QColor::fromRgba(0xFF0F2133));
    p->setPalette(pal);
    auto* lay = new QVBoxLayout(p.get());
    lay->setContentsMargins(320, 40, 320, 40);
    int aberturas = 0;
    auto* secao = new SecaoArquivosDoJogo(
        *motor, estiloTarvix(p.get(), *motor), [&](QWidget*) { ++aberturas; }, p.get());
    lay->addWidget(secao);
    lay->addStretch(1);
    p->show();
    const RelatorioDeArquivos r = esperar(motor->verificarArquivos());
    EXPECT_EQ(r.bons, 2);
    EXPECT_EQ(r.ausentes, 0); // the deleted blob was still listed as present: it hashes bad
    EXPECT_EQ(r.ruins.size(), 1);
    // The check runs on the engine and its result is handed over here; the section then shows the
    // counts.
    secao->definirRelatorio(r);
    ate([] { return false; }, 50);
    EXPECT_EQ(texto(secao, "pacotes-relatorio"), "2 arquivos ok · 1 com problema");
    // The size on disk stands between the two compared parts and is left open. The final "1" is
    // the manifest's version.
    EXPECT_TRUE(texto(secao, "pacotes-espaco").startsWith("Arquivos do jogo: "));
    EXPECT_TRUE(texto(secao, "pacotes-espaco").endsWith(" · conteúdo 1."));
    salvar(p.get(), QStringLiteral("secao_arquivos_relatorio"));
}

TEST_F(TelasPacotes, AbertaPeloSeloFicaAteOJogadorSair)
{
    srv.publicar(srv.manifestoCom(arquivos(1, 1000)));
    novoMotor();
    ASSERT_TRUE(rodar(motor->procurar(false)));
    // A paused engine gives the screen a reason to stay open; a finished one would make it close
    // by itself.
    motor->pausar();
    // abrirBaixandoRecursos receives just a widget, so it has to find the engine through the
    // shared instance.
    ConteudoBaixavel::definirInstancia(motor.get());
    auto janela = std::make_unique<QWidget>();
    janela->setLocale(QLocale("pt"));
    janela->resize(1280, 720);
    auto* lay = new QVBoxLayout(janela.get());
    lay->setContentsMargins(0, 0, 0, 0);
    auto* nav = new Navegador;
    lay->addWidget(nav);
    auto* base = new QWidget;
    nav->empilhar(new Rota(QStringLiteral("base"), base));
    janela->show();
    bool fim = false;
    // base and fim are passed as parameters and not captured: the lambda object is gone after this
    // statement, while the coroutine keeps its parameters in its own frame until it ends.
    [[maybe_unused]] auto t = [](QWidget* base, bool* fim) -> QCoro::Task<> {
        auto r = abrirBaixandoRecursos(base);
        co_await std::move(r);
        *fim = true;
    }(base, &fim);
    ASSERT_TRUE(ate([&] { return nav->profundidade() == 2; }));
    relogio.relogio.avancar(Relogio::ms(1)); // the screen's first look: paused, it stays
    ate([] { return false; }, 30);
    EXPECT_EQ(nav->profundidade(), 2);
    auto* jogar = janela->findChild<BotaoTarvix*>("pacotes-jogar");
    ASSERT_TRUE(jogar);
    // Calls the button's handler directly, so the test does not depend on where the button lies.
    jogar->campos().aoTocar();
    relogio.relogio.avancar(Relogio::ms(1000)); // the route's exit transition
    // The awaited call returns only after the route has closed, so fim shows that the opener gets
    // control back.
    EXPECT_TRUE(ate([&] { return fim; }));
    EXPECT_EQ(nav->profundidade(), 1);
    ConteudoBaixavel::definirInstancia(nullptr);
}

TEST_F(TelasPacotes, SeloSoApareceComAlgoAFazerEAbreNoToque)
{
    srv.publicar(srv.manifestoCom(arquivos(2, 1000)));
    novoMotor();
    ASSERT_TRUE(rodar(motor->procurar(false)));
    QWidget pagina;
    pagina.setLocale(QLocale("en"));
    int toques = 0;
    auto* selo = new SeloDeRecursos(
        *motor, [&] { ++toques; }, &pagina);
    // A pending download alone shows no badge; the pause below does, and the text follows without
    // the badge being rebuilt.
    EXPECT_TRUE(selo->texto().isEmpty()); // pendente: no badge
    motor->pausar();
    EXPECT_EQ(selo->texto(), "Download paused");
    {
        // The badge centred over a page, as the root screen shows it.
        QWidget fundo;
        fundo.setLocale(QLocale("pt"));
        fundo.resize(1280, 720);
        fundo.setAutoFillBackground(true);
        QPalette pal = fundo.palette();
        pal.setColor(QPalette::Window, QColor::fromRgba(0xFF0B1724));
        fundo.setPalette(pal);
        // A second badge on the same engine, made for the picture only and so given no action.
        auto* s = new SeloDeRecursos(*motor, {}, &fundo);
        EXPECT_EQ(s->texto(), "Download pausado");
        s->move((fundo.width() - s->width()) / 2, 24);
        salvar(&fundo, QStringLiteral("selo_sobre_pagina"));
    }
    QTest::mouseClick(selo, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(toques, 1);
    // Resuming runs the download to its end, after which the badge must empty itself.
    ASSERT_TRUE(rodar(motor->retomar()));
    EXPECT_EQ(motor->fase(), FaseDoConteudo::pronto);
    EXPECT_TRUE(selo->texto().isEmpty()); // nothing left to fetch
}

TEST(TelaRecursos, CenaEscolheHeroiEDicaPeloRestoNaoNegativo)
{
    // In C++ the remainder of -1 is -1, which would point before the start of a list. The scene
    // number must therefore be brought to a remainder of zero or more: -1 gives the same hero and
    // tip as 5.
    const std::tuple<qint64, const char*, const char*> casos[] = {
        { 0, "mirel", "pac_dica_tela" }, { 4, "nyra", "dica_1" }, { -1, "aegis", "dica_4" }, { 5, "aegis", "dica_4" }
    };
    for (const auto& [cena, heroi, dica] : casos) {
        EXPECT_EQ(TelaRecursosTarvix::heroiPara(cena), QLatin1String(heroi)) << cena;
        EXPECT_EQ(TelaRecursosTarvix::dicaPara(cena), QLatin1String(dica)) << cena;
    }
}
