// The update banner and the updates panel: what each stage shows, closing for the run, the
// manual-install question (the normal path on Linux), no second check while busy, the error
// text by cause; pictures of the stages.
#include "src/widgets/atualizacoes.h"

#include "plataforma/navegador.h"
#include "src/estado/atualizador.h"
#include "src/l10n/textos.h"
#include "tests/apoio/chave_teste.h"
#include "tests/apoio/esperar.h"
#include "tests/apoio/saida.h"
#include "tests/apoio/laco.h"
#include "ui/kit/animacao.h"
#include "ui/kit/botao.h"
#include "ui/kit/componentes.h"
#include "ui/kit/feedback.h"
#include "ui/kit/toque.h"
#include "ui/tema/texto.h"

#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

class Atualizacoes : public ::testing::Test {
protected:
    QTemporaryDir pasta;
    std::vector<QUrl> abertas;
    Atualizador at { [this] {
        Atualizador::Opcoes o;
        o.pasta = pasta.path();
        o.abrir = [this](QUrl u) -> QCoro::Task<bool> {
            abertas.push_back(u);
            co_return false; // the desktop refuses, as it may on Linux
        };
        return o;
    }() };
    Navegador nav;
    QWidget* pagina = new QWidget;
    Textos tx { QStringLiteral("pt") };

    Atualizacoes()
    {
        definirAnimacoesDesligadas(true);
        tarjasFechadas().clear();
        nav.resize(1280, 720);
        nav.setLocale(QLocale(QStringLiteral("pt_BR")));
        QPalette pal = pagina->palette();
        pal.setColor(QPalette::Window, QColor(0xFF0A1220));
        pagina->setPalette(pal);
        pagina->setAutoFillBackground(true);
        new QVBoxLayout(pagina);
        nav.empilhar(rota(pagina, { .animar = false }));
        nav.show();
    }
    ~Atualizacoes() override
    {
        tarjasFechadas().clear();
        definirAnimacoesDesligadas(false);
    }
    void etapa(EtapaUpdate e, std::optional<QString> versao = QStringLiteral("1.4.0"))
    {
        at.etapa = e;
        at.versao = std::move(versao);
        at.notificar();
        processar();
    }
    // A verified build in the folder, as a finished download leaves it.
    void pronto()
    {
        const QString arq = pasta.filePath(QStringLiteral("tarvix-14.dmg"));
        QFile f(arq);
        f.open(QIODevice::WriteOnly);
        f.write("build");
        f.close();
        at.arquivo = arq;
        at.sha256 = Atualizador::sha256De(arq);
        etapa(EtapaUpdate::pronto);
    }
};

TEST_F(Atualizacoes, TarjaPorEtapaEFechadaNaSessao)
{
    auto* a = new TarjaAtualizacao(at);
    auto* b = new TarjaAtualizacao(at);
    pagina->layout()->addWidget(a);
    pagina->layout()->addWidget(b);
    static_cast<QVBoxLayout*>(pagina->layout())->addStretch();
    struct Caso {
        EtapaUpdate e;
        std::optional<QString> versao;
        QString chave;
    };
    for (const Caso& c : {
             Caso { EtapaUpdate::pronto, QString(), {} },
             Caso { EtapaUpdate::pronto, std::nullopt, {} },
             Caso { EtapaUpdate::erro, QStringLiteral("1.4.0"), {} },
             Caso { EtapaUpdate::conferindoArquivo, QStringLiteral("1.4.0"), {} },
             Caso { EtapaUpdate::baixando, QStringLiteral("1.4.0"), QStringLiteral("baixando:1.4.0") },
             Caso { EtapaUpdate::pronto, QStringLiteral("1.4.0"), QStringLiteral("pronto:1.4.0") },
         }) {
        etapa(c.e, c.versao);
        EXPECT_EQ(a->chave(), c.chave) << int(c.e);
    }
    EXPECT_EQ(a->findChild<RotuloTarvix*>(QStringLiteral("tarja-texto"))->texto(), tx.t(QStringLiteral("tarja_pronta"), { { QStringLiteral("v"), QStringLiteral("1.4.0") } }));
    salvarPngTeste(nav.grab().toImage(), QStringLiteral("widgets"), QStringLiteral("tarja_atualizacao_pt"));

    // Closing hides it in every banner; another version shows again.
    QTest::mouseClick(a->findChild<AlvoToque*>(QStringLiteral("tarja-fechar")), Qt::LeftButton);
    processar();
    EXPECT_TRUE(a->chave().isEmpty());
    EXPECT_TRUE(b->chave().isEmpty());
    etapa(EtapaUpdate::baixando, QStringLiteral("1.5.0"));
    at.recebidos = 30;
    at.tamanho = 100;
    at.notificar();
    processar();
    EXPECT_EQ(b->chave(), QStringLiteral("baixando:1.5.0"));
    EXPECT_NEAR(b->findChild<BarraProgresso*>(QStringLiteral("tarja-progresso"))->valor(), 0.3, 1e-9);
    salvarPngTeste(nav.grab().toImage(), QStringLiteral("widgets"), QStringLiteral("tarja_atualizacao_baixando_pt"));
}

TEST_F(Atualizacoes, InstalarManualAbreAPasta)
{
    auto* tarja = new TarjaAtualizacao(at);
    pagina->layout()->addWidget(tarja);
    pronto();
    QTest::mouseClick(tarja->findChild<AlvoToque*>(QStringLiteral("tarja-instalar")), Qt::LeftButton);
    // The system did not take it: the question names the file.
    ASSERT_TRUE(ate([&] { return nav.profundidade() == 2; }));
    EXPECT_EQ(abertas.size(), 1u);
    processar();
    bool temArquivo = false;
    for (auto* r : nav.topo()->conteudo()->findChildren<RotuloTarvix*>())
        temArquivo |= r->texto().contains(*at.arquivo);
    EXPECT_TRUE(temArquivo);
    salvarPngTeste(nav.grab().toImage(), QStringLiteral("widgets"), QStringLiteral("tarja_instalar_manual_pt"));
    BotaoTarvix* sim = nullptr;
    for (auto* b : nav.topo()->conteudo()->findChildren<BotaoTarvix*>())
        if (b->campos().rotulo == tx.t(QStringLiteral("tarja_abrir_pasta")))
            sim = b;
    ASSERT_TRUE(sim);
    QTest::mouseClick(sim, Qt::LeftButton);
    ASSERT_TRUE(ate([&] { return abertas.size() == 2; }));
    EXPECT_EQ(abertas[1], QUrl::fromLocalFile(pasta.path()));

    // A build changed on disk: no question, the updater moves to its error stage.
    QFile f(*at.arquivo);
    f.open(QIODevice::WriteOnly);
    f.write("outro");
    f.close();
    processar();
    const int antes = nav.profundidade();
    QTest::mouseClick(tarja->findChild<AlvoToque*>(QStringLiteral("tarja-instalar")), Qt::LeftButton);
    ASSERT_TRUE(ate([&] { return at.etapa == EtapaUpdate::erro; }));
    processar();
    EXPECT_EQ(nav.profundidade(), antes);
}

TEST_F(Atualizacoes, PainelPorEtapa)
{
    // Busy: opening starts no second check.
    etapa(EtapaUpdate::baixando);
    auto t = abrirAtualizacoes(pagina, at);
    processar();
    ASSERT_EQ(nav.profundidade(), 2);
    EXPECT_EQ(at.etapa, EtapaUpdate::baixando);
    EXPECT_TRUE(nav.findChild<QWidget*>(QStringLiteral("atualizacoes-baixando")));
    salvarPngTeste(nav.grab().toImage(), QStringLiteral("widgets"), QStringLiteral("atualizacoes_baixando_pt"));

    // Ready: the install button at once; notes of another language only are not shown.
    at.notas = { { QStringLiteral("en"), QStringLiteral("Faster queue") } };
    pronto();
    EXPECT_TRUE(nav.findChild<BotaoTarvix*>(QStringLiteral("instalar-agora")));
    EXPECT_FALSE(nav.findChild<RotuloTarvix*>(QStringLiteral("atualizacoes-notas")));
    at.notas = { { QStringLiteral("pt"), QStringLiteral("Fila mais rápida e novos heróis.") } };
    at.notificar();
    processar();
    EXPECT_TRUE(nav.findChild<RotuloTarvix*>(QStringLiteral("atualizacoes-notas")));
    salvarPngTeste(nav.grab().toImage(), QStringLiteral("widgets"), QStringLiteral("atualizacoes_pronto_pt"));

    // The error text says "no network" only for a network failure; a build without the feed's
    // key says it offers no updates.
    struct Caso {
        bool rede;
        QString texto;
    };
    for (const Caso& c : { Caso { true, tx.t(QStringLiteral("sem_rede_texto")) }, Caso { false, tx.t(QStringLiteral("atualizacoes_indisponiveis")) } }) {
        at.falhaDeRede = c.rede;
        etapa(EtapaUpdate::erro);
        auto* r = nav.findChild<QWidget*>(QStringLiteral("atualizacoes-erro"))->findChild<RotuloTarvix*>(QStringLiteral("atualizacoes-texto"));
        ASSERT_TRUE(r);
        EXPECT_EQ(r->texto(), c.texto);
    }
    salvarPngTeste(nav.grab().toImage(), QStringLiteral("widgets"), QStringLiteral("atualizacoes_erro_pt"));
    etapa(EtapaUpdate::atualizado);
    salvarPngTeste(nav.grab().toImage(), QStringLiteral("widgets"), QStringLiteral("atualizacoes_em_dia_pt"));
    nav.desempilhar();
    processar();
}

TEST_F(Atualizacoes, PainelConfereQuandoParado)
{
    // Idle: opening checks. Without a feed key the check ends at once, sends nothing, and the
    // player reads that this build offers no updates, not that something went wrong.
    auto t = abrirAtualizacoes(pagina, at);
    ASSERT_TRUE(ate([&] { return at.etapa == EtapaUpdate::erro; }));
    processar();
    EXPECT_FALSE(at.falhaDeRede);
    EXPECT_FALSE(at.ofereceAtualizacoes());
    auto* r = nav.findChild<QWidget*>(QStringLiteral("atualizacoes-erro"))->findChild<RotuloTarvix*>(QStringLiteral("atualizacoes-texto"));
    EXPECT_EQ(r->texto(), tx.t(QStringLiteral("atualizacoes_indisponiveis")));
    EXPECT_NE(r->texto(), tx.erro(QStringLiteral("generico")));
    salvarPngTeste(nav.grab().toImage(), QStringLiteral("widgets"), QStringLiteral("atualizacoes_indisponiveis_pt"));
    nav.desempilhar();
    processar();
}

TEST_F(Atualizacoes, ErroDeFeedComChaveEGenerico)
{
    // With the key, a feed that fails for another cause than the network is a plain error.
    ChaveTeste chave;
    Atualizador comChave { [&] {
        Atualizador::Opcoes o;
        o.pasta = pasta.path();
        o.chavePublica = chave.publica();
        return o;
    }() };
    ASSERT_TRUE(comChave.ofereceAtualizacoes());
    comChave.etapa = EtapaUpdate::baixando; // busy: opening starts no check
    auto t = abrirAtualizacoes(pagina, comChave);
    processar();
    comChave.etapa = EtapaUpdate::erro;
    comChave.notificar();
    processar();
    auto* r = nav.findChild<QWidget*>(QStringLiteral("atualizacoes-erro"))->findChild<RotuloTarvix*>(QStringLiteral("atualizacoes-texto"));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->texto(), tx.erro(QStringLiteral("generico")));
    nav.desempilhar();
    processar();
}

} // namespace
