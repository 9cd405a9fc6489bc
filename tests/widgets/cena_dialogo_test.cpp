// The dialogue scene: it fades in and out over the page; the typewriter steps whole graphemes; a taken choice goes to the history
// before its reply; skipping reports true and a close from outside false; pictures with
// portraits, choices and the history in Portuguese and Japanese.
#include "src/widgets/cena_dialogo.h"

#include "plataforma/navegador.h"
#include "plataforma/ticker.h"
#include "sim/src/dados/herois.h"
#include "src/pacotes/leitor_ativos.h"
#include "src/servicos/arte.h"
#include "src/widgets/imagem_esfumada.h"
#include "tests/apoio/avisos_qt.h"
#include "tests/apoio/esperar.h"
#include "tests/apoio/leitor_memoria.h"
#include "tests/apoio/pagina_teste.h"
#include "tests/apoio/saida.h"
#include "tests/apoio/laco.h"
#include "ui/kit/animacao.h"
#include "ui/kit/botao.h"

#include <QBuffer>
#include <QGraphicsOpacityEffect>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QTest>

#include <gtest/gtest.h>

namespace {

TEST(CenaDialogo, DigitaPorGrafema)
{
    const QString familia = QStringLiteral("👩‍👩‍👧");
    const QString texto = familia + QStringLiteral(" ok");
    EXPECT_EQ(fimDosGrafemas(texto).size(), 4) << "the family, the space and two letters";
    struct Caso {
        QString texto;
        qsizetype passos;
        QString visto;
    };
    for (const Caso& c : {
             Caso { texto, 0, {} },
             Caso { texto, 1, familia },
             Caso { texto, 2, familia + QLatin1Char(' ') },
             Caso { texto, 4, texto },
             Caso { texto, 99, texto },
             Caso { texto, -3, {} },
             Caso { QStringLiteral("𝄞a"), 1, QStringLiteral("𝄞") },
             Caso { QStringLiteral("やった"), 2, QStringLiteral("やっ") },
             Caso { QString(), 1, QString() },
         }) {
        EXPECT_EQ(textoDigitado(c.texto, c.passos), c.visto) << c.texto.toStdString() << " " << c.passos;
    }
}

QByteArray png(const QImage& img)
{
    QByteArray b;
    QBuffer buf(&b);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return b;
}

// A standing figure in the hero's colour, lit from its left.
QImage retratoFalso(QColor cor)
{
    QImage img(400, 600, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 400, 0);
    g.setColorAt(0, cor.lighter(150));
    g.setColorAt(1, cor.darker(220));
    p.setBrush(g);
    p.setPen(Qt::NoPen);
    p.drawEllipse(QRectF(130, 70, 140, 160));
    QPainterPath corpo;
    corpo.moveTo(60, 600);
    corpo.cubicTo(60, 300, 120, 250, 200, 250);
    corpo.cubicTo(280, 250, 340, 300, 340, 600);
    p.drawPath(corpo);
    return img;
}

// Six faces, 3 x 2, each cell a shade with its index.
QImage folhaFalsa(QColor cor)
{
    QImage img(3 * 96, 2 * 96, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&img);
    for (int i = 0; i < 6; ++i) {
        const QRect r((i % 3) * 96, (i / 3) * 96, 96, 96);
        p.fillRect(r, cor.darker(100 + 25 * i));
        p.setPen(Qt::white);
        p.setFont(QFont(QString(), 28));
        p.drawText(r, Qt::AlignCenter, QString::number(i));
    }
    return img;
}

QImage arenaFalsa()
{
    QImage img(1600, 900, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&img);
    QLinearGradient g(0, 0, 1600, 900);
    g.setColorAt(0, QColor(0x1d, 0x4e, 0x6b));
    g.setColorAt(1, QColor(0x3b, 0x1f, 0x4a));
    p.fillRect(img.rect(), g);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x2a, 0x6d, 0x5a));
    p.drawEllipse(QRectF(-200, 600, 1000, 500));
    p.drawEllipse(QRectF(900, 650, 900, 400));
    return img;
}

Tri tri(const char* pt, const char* en, const char* ja) { return Tri { pt, en, ja }; }

class CenaDialogoTela : public ::testing::Test {
protected:
    RelogioManualEscopo tempo;
    Navegador nav;
    QWidget* pagina = new QWidget;
    const QString a = QString::fromStdString(sim::herois().at(1).id);
    const QString b = QString::fromStdString(sim::herois().at(2).id);

    CenaDialogoTela()
    {
        definirAnimacoesDesligadas(true);
        ImagemEsfumada::esquecerCache();
        auto l = std::make_unique<LeitorEmMemoria>();
        QSet<QString> chaves;
        for (const QString& h : { a, b }) {
            const QColor cor = QColor::fromRgba(sim::heroiPorId(h.toStdString()).cor);
            const QString pasta = Arte::raiz + QStringLiteral("/herois/") + h + QLatin1Char('/');
            l->arquivos[pasta + QStringLiteral("retrato.webp")] = png(retratoFalso(cor));
            l->arquivos[pasta + QStringLiteral("expressoes.webp")] = png(folhaFalsa(cor));
        }
        l->arquivos[Arte::raiz + QStringLiteral("/arenas/vale/fundo.webp")] = png(arenaFalsa());
        for (auto it = l->arquivos.cbegin(); it != l->arquivos.cend(); ++it)
            chaves.insert(it.key());
        definirLeitorAtivos(std::move(l));
        Arte::definirAssets(chaves);
        empilharPaginaTeste(nav, pagina);
        processar(6);
    }
    ~CenaDialogoTela() override
    {
        // A bake still on a worker would count against the next suite's forgotten cache.
        ate([] { return ImagemEsfumada::geracoesEmCurso() == 0; }, 3000);
        processar(6);
        definirLeitorAtivos(nullptr);
        Arte::esquecer();
        ImagemEsfumada::esquecerCache();
        definirAnimacoesDesligadas(false);
    }

    CenaDialogo* cena() const
    {
        for (auto* c : nav.findChildren<QWidget*>(QStringLiteral("cena-dialogo")))
            if (c->isVisible())
                return static_cast<CenaDialogo*>(c);
        return nullptr;
    }
    std::vector<Fala> conversa() const
    {
        Fala resposta { b, tri("Então venha comigo até a ponte.", "Then come with me to the bridge.", "ならば橋まで一緒に来い。"), 1, true, false, {} };
        Fala pergunta { a, tri("A tempestade chegou ao vale. Você luta conosco?", "The storm has reached the valley. Will you fight with us?", "嵐が谷に来た。共に戦うか？"), 2, false, false,
            { Escolha { tri("Estou pronto", "I am ready", "準備はできた"), resposta },
                Escolha { tri("Preciso de um momento", "I need a moment", "少し時間をくれ"),
                    Fala { a, tri("Não demore.", "Don't take long.", "急げ。"), 0, false, false, {} } } } };
        return {
            Fala { QStringLiteral("narrador"), tri("O céu escurece sobre a arena.", "The sky darkens over the arena.", "闘技場の空が暗くなる。"), 0, false, true, {} },
            pergunta,
            Fala { b, tri("Avante!", "Onward!", "進め！"), 4, true, false, {} },
        };
    }
    void foto(const QString& nome)
    {
        ate([] { return ImagemEsfumada::geracoesEmCurso() == 0; }, 3000);
        processar(6);
        salvarPngTeste(nav.grab().toImage(), QStringLiteral("widgets"), nome);
    }
};

TEST_F(CenaDialogoTela, EscolhaEntraNoHistoricoAntesDaResposta)
{
    std::optional<bool> fim;
    auto t = guardar(abrirCena(pagina, conversa(), QStringLiteral("vale"), QStringLiteral("Capítulo 1: A tempestade")), &fim);
    ASSERT_TRUE(ate([&] { return cena() != nullptr; }));
    processar(6);
    CenaDialogo* c = cena();
    EXPECT_TRUE(pagina->isVisible()) << "the screen below stays drawn";
    EXPECT_TRUE(c->completo()) << "whole at once without animations";
    c->tocar();
    ASSERT_EQ(c->indice(), 1);
    c->tocar(); // complete with choices: waits for one
    EXPECT_EQ(c->indice(), 1);
    ASSERT_EQ(c->botoesEscolha().size(), 2);
    EXPECT_EQ(c->botoesEscolha()[0]->rotuloMostrado(), QStringLiteral("ESTOU PRONTO"));
    foto(QStringLiteral("dialogo_escolhas_pt"));

    QTest::mouseClick(c->botoesEscolha()[0], Qt::LeftButton);
    processar(6);
    ASSERT_EQ(c->historico().size(), 3u);
    EXPECT_EQ(c->historico()[1].falante, a);
    const Fala& dita = c->historico()[2];
    EXPECT_EQ(dita.falante, QStringLiteral("voce"));
    EXPECT_EQ(dita.texto.pt, "Estou pronto");
    EXPECT_TRUE(dita.narracao);
    EXPECT_EQ(c->atual().texto.pt, "Então venha comigo até a ponte.") << "the reply comes next";
    EXPECT_EQ(c->fila().size(), 4u);
    EXPECT_EQ(c->falanteDireita(), b);
    foto(QStringLiteral("dialogo_retratos_pt"));

    // The history opens over the scene; any tap only closes it.
    c->alternarHistorico();
    processar(6);
    EXPECT_EQ(c->findChildren<QWidget*>(QStringLiteral("dlg-historico-linha")).size(), 3);
    EXPECT_EQ(c->findChildren<QWidget*>(QStringLiteral("dlg-historico-linha"))[2]->accessibleName(), QStringLiteral("Você: Estou pronto"));
    foto(QStringLiteral("dialogo_historico_pt"));
    QTest::mouseClick(c, Qt::LeftButton, {}, QPoint(640, 300));
    EXPECT_FALSE(c->historicoAberto());
    EXPECT_EQ(c->indice(), 2);

    c->tocar();
    c->tocar();
    EXPECT_TRUE(ate([&] { return fim.has_value(); }));
    EXPECT_EQ(fim, true) << "played to the end";
}

TEST_F(CenaDialogoTela, PularVerdadeiroFecharDeForaFalso)
{
    struct Caso {
        const char* como;
        bool esperado;
    };
    for (const Caso& caso : { Caso { "skip", true }, Caso { "escape", false }, Caso { "pop", false } }) {
        std::optional<bool> fim;
        auto t = guardar(abrirCena(pagina, conversa()), &fim);
        ASSERT_TRUE(ate([&] { return cena() != nullptr; }));
        processar(6);
        if (caso.como == std::string_view("skip"))
            QTest::mouseClick(cena()->findChild<QWidget*>(QStringLiteral("dlg-pular")), Qt::LeftButton);
        else if (caso.como == std::string_view("escape"))
            QTest::keyClick(&nav, Qt::Key_Escape);
        else
            nav.desempilhar();
        ASSERT_TRUE(ate([&] { return fim.has_value(); })) << caso.como;
        EXPECT_EQ(*fim, caso.esperado) << caso.como;
        EXPECT_EQ(nav.profundidade(), 1) << caso.como;
        processar(6);
    }

    // No lines: done at once, and said so.
    AvisoQtEsperado aviso(QStringLiteral("no lines"));
    std::optional<bool> vazio;
    auto t = guardar(abrirCena(pagina, {}), &vazio);
    ASSERT_TRUE(ate([&] { return vazio.has_value(); }));
    EXPECT_FALSE(*vazio);
    EXPECT_EQ(nav.profundidade(), 1);
}

TEST_F(CenaDialogoTela, MaquinaDeEscreverPorGrafemaEToque)
{
    definirAnimacoesDesligadas(false);
    TickerQuadros* ticker = TickerQuadros::de(&nav);
    ticker->definirManual(true);
    std::chrono::microseconds agora { 0 };
    const auto quadro = [&](std::chrono::milliseconds d) {
        agora += d;
        ticker->quadro(agora);
        processar(6);
    };
    std::vector<Fala> falas {
        Fala { a, tri("👩‍👩‍👧 ok", "👩‍👩‍👧 ok", "👩‍👩‍👧 ok"), 0, false, false, {} },
        Fala { QStringLiteral("narrador"), tri("Fim.", "End.", "終わり。"), 0, false, true, {} },
    };
    std::optional<bool> fim;
    auto t = guardar(abrirCena(pagina, falas), &fim);
    ASSERT_TRUE(ate([&] { return cena() != nullptr; }));
    processar(6);
    CenaDialogo* c = cena();
    EXPECT_EQ(c->textoMostrado(), QString());
    // It fades in over 280 ms, drawn over the page.
    auto* efeito = qobject_cast<QGraphicsOpacityEffect*>(c->graphicsEffect());
    ASSERT_TRUE(efeito);
    quadro(std::chrono::milliseconds(0));
    quadro(std::chrono::milliseconds(140));
    EXPECT_GT(efeito->opacity(), 0.2);
    EXPECT_LT(efeito->opacity(), 0.8);
    quadro(std::chrono::milliseconds(150));
    EXPECT_FALSE(c->graphicsEffect());
    tempo.relogio.avancar(std::chrono::milliseconds(22));
    EXPECT_EQ(c->textoMostrado(), QStringLiteral("👩‍👩‍👧")) << "the joined family is one step";
    tempo.relogio.avancar(std::chrono::milliseconds(44));
    EXPECT_EQ(c->textoMostrado(), QStringLiteral("👩‍👩‍👧 o"));
    QTest::mouseClick(c, Qt::LeftButton, {}, QPoint(640, 300));
    EXPECT_TRUE(c->completo()) << "a tap shows the rest";
    EXPECT_EQ(c->indice(), 0);
    QTest::mouseClick(c, Qt::LeftButton, {}, QPoint(640, 300));
    EXPECT_EQ(c->indice(), 1) << "the next tap moves on";
    tempo.relogio.avancar(std::chrono::milliseconds(22 * 10));
    EXPECT_TRUE(c->completo());
    nav.desempilhar();
    ASSERT_TRUE(ate([&] { return fim.has_value(); }));
    EXPECT_FALSE(*fim);
    // ...and fades out over 200 ms after its route has gone.
    ASSERT_TRUE(nav.findChild<QWidget*>(QStringLiteral("cena-dialogo-saida")));
    quadro(std::chrono::milliseconds(0));
    quadro(std::chrono::milliseconds(210));
    EXPECT_FALSE(nav.findChild<QWidget*>(QStringLiteral("cena-dialogo-saida")));
}

TEST_F(CenaDialogoTela, JaponesComRetratos)
{
    nav.setLocale(QLocale(QStringLiteral("ja_JP")));
    std::optional<bool> fim;
    auto t = guardar(abrirCena(pagina, conversa(), QStringLiteral("vale"), QStringLiteral("第1章 嵐")), &fim);
    ASSERT_TRUE(ate([&] { return cena() != nullptr; }));
    processar(6);
    CenaDialogo* c = cena();
    c->tocar();
    ASSERT_EQ(c->lingua(), QStringLiteral("ja"));
    EXPECT_EQ(c->texto(), QStringLiteral("嵐が谷に来た。共に戦うか？"));
    EXPECT_EQ(c->botoesEscolha()[1]->rotuloMostrado(), QStringLiteral("少し時間をくれ"));
    foto(QStringLiteral("dialogo_escolhas_ja"));
    c->escolher(c->atual().escolhas[0]);
    processar(6);
    foto(QStringLiteral("dialogo_retratos_ja"));
    c->alternarHistorico();
    foto(QStringLiteral("dialogo_historico_ja"));
    nav.desempilhar();
    ASSERT_TRUE(ate([&] { return fim.has_value(); }));
}

} // namespace
