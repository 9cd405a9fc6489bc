// The faded-edge image: fade weights, output size, the premultiplied pass, the cache of six and
// the view that asks it; a picture of a faded portrait on a panel.
#include "src/widgets/imagem_esfumada.h"

#include "src/pacotes/leitor_ativos.h"
#include "src/servicos/arte.h"
#include "tests/apoio/esperar.h"
#include "tests/apoio/leitor_memoria.h"
#include "tests/apoio/saida.h"
#include "ui/kit/animacao.h"

#include <QBuffer>
#include <QLinearGradient>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

class Esfumada : public ::testing::Test {
protected:
    LeitorEmMemoria* leitor = nullptr;
    void SetUp() override
    {
        ImagemEsfumada::esquecerCache();
        auto l = std::make_unique<LeitorEmMemoria>();
        leitor = l.get();
        leitor->arquivos[QStringLiteral("assets/art/a.png")] = bytesPng({ 64, 64 }, Qt::red);
        leitor->arquivos[QStringLiteral("assets/art/ruim.png")] = "nada";
        definirLeitorAtivos(std::move(l));
        Arte::definirAssets({ QStringLiteral("assets/art/a.png"), QStringLiteral("assets/art/ruim.png") });
    }
    void TearDown() override
    {
        definirLeitorAtivos(nullptr);
        Arte::esquecer();
        ImagemEsfumada::esquecerCache();
    }
    // Shows `w` at `s` and waits for any bake it started.
    static void mostrar(ImagemEsfumada& w, QSize s)
    {
        w.resize(s);
        w.show();
        ate([] { return ImagemEsfumada::geracoesEmCurso() == 0; }, 2000);
    }
};

TEST(PesosEsfumada, QuedaEPesos)
{
    struct Caso {
        double t, a, b, esperado;
    };
    for (const Caso& c : {
             Caso { 0.5, 0.62, 0.96, 1 },
             Caso { 0.62, 0.62, 0.96, 1 },
             Caso { 0.79, 0.62, 0.96, 0.5 },
             Caso { 0.96, 0.62, 0.96, 0 },
             Caso { 1.0, 0.62, 0.96, 0 },
             Caso { 0.5, 0.5, 0.5, 1 }, // start not below end: a hard cut at the start
             Caso { 0.501, 0.5, 0.5, 0 },
             Caso { 0.6, 0.7, 0.2, 1 },
             Caso { 0.71, 0.7, 0.2, 0 },
         })
        EXPECT_NEAR(quedaEsfumada(c.t, { c.a, c.b }), c.esperado, 1e-9) << c.t << " " << c.a << ".." << c.b;

    OpcoesEsfumada baixo; // bottom (0.62, 0.96) only: columns untouched
    for (int x : { 0, 50, 100 })
        EXPECT_EQ(pesoColuna(x, 101, baixo), 1);
    EXPECT_EQ(pesoLinha(62, 101, baixo), 1);
    EXPECT_EQ(pesoLinha(96, 101, baixo), 0);
    EXPECT_EQ(pesoLinha(0, 1, baixo), 1); // one row: v = 0

    OpcoesEsfumada esquerda;
    esquerda.esquerda = FaixaEsfumada { 0.0, 0.3 };
    EXPECT_EQ(pesoColuna(0, 101, esquerda), 0);
    EXPECT_EQ(pesoColuna(30, 101, esquerda), 1);
    EXPECT_EQ(pesoColuna(100, 101, esquerda), 1);
    EXPECT_NEAR(pesoColuna(15, 101, esquerda), 0.5, 1e-9);
    EXPECT_EQ(pesoColuna(0, 1, esquerda), 0);

    OpcoesEsfumada tudo;
    tudo.direita = FaixaEsfumada { 0.8, 1.0 };
    tudo.topo = FaixaEsfumada { 0.0, 0.1 };
    EXPECT_EQ(pesoColuna(100, 101, tudo), 0);
    EXPECT_EQ(pesoLinha(0, 101, tudo), 0);
    EXPECT_EQ(pesoLinha(50, 101, tudo), 1);
}

TEST(PesosEsfumada, TamanhoDeSaida)
{
    struct Caso {
        QSizeF caixa;
        double razao;
        QSize esperado;
    };
    for (const Caso& c : {
             Caso { { 100, 50 }, 3, { 200, 100 } }, // ratio 3 counts as 2
             Caso { { 100, 50 }, 0.5, { 100, 50 } },
             Caso { { 2000, 1000 }, 1, { 1100, 550 } },
             Caso { { 300, 900 }, 2, { 367, 1100 } },
             Caso { { 0.2, 10 }, 1, { 1, 10 } },
             Caso { { 100, 50 }, std::nan(""), { 100, 50 } },
         })
        EXPECT_EQ(tamanhoEsfumado(c.caixa, c.razao), c.esperado) << c.caixa.width() << "x" << c.caixa.height();
}

TEST(PesosEsfumada, ColorNaoEscureceNaBorda)
{
    // An opaque red source under a bottom fade: half-faded rows keep their red and lose half
    // their alpha. Scaling straight colour and alpha both would leave a quarter of the red seen.
    QImage fonte(8, 101, QImage::Format_ARGB32);
    fonte.fill(Qt::red);
    OpcoesEsfumada o;
    const QImage r = esfumar(fonte, { 8, 101 }, o).convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(r.size(), QSize(8, 101));
    EXPECT_EQ(r.pixel(3, 10), qRgba(255, 0, 0, 255)); // untouched
    const QRgb meio = r.pixel(3, 79); // weight 0.5
    EXPECT_NEAR(qAlpha(meio), 128, 1);
    EXPECT_NEAR(qRed(meio), 255, 2);
    EXPECT_EQ(qAlpha(r.pixel(3, 100)), 0);
    EXPECT_TRUE(esfumar(QImage(), { 8, 8 }, o).isNull());
}

TEST_F(Esfumada, CacheDeSeisMaisNovas)
{
    ImagemEsfumada w(QStringLiteral("assets/art/a.png"), nullptr);
    std::vector<QString> chaves;
    for (int i = 0; i < 7; ++i) {
        mostrar(w, QSize(40 + i, 30));
        chaves.push_back(w.chaveDesejada());
    }
    EXPECT_EQ(ImagemEsfumada::geracoesIniciadas(), 7);
    const QStringList cache = ImagemEsfumada::chavesEmCache();
    ASSERT_EQ(cache.size(), 6);
    EXPECT_FALSE(cache.contains(chaves[0]));
    EXPECT_EQ(cache.back(), chaves[6]);
    EXPECT_FALSE(w.imagem().isNull());
    EXPECT_EQ(w.imagem().size(), QSize(46, 30));

    // A hit shows at once; the evicted first size is baked again.
    mostrar(w, QSize(45, 30));
    EXPECT_EQ(ImagemEsfumada::geracoesIniciadas(), 7);
    mostrar(w, QSize(40, 30));
    EXPECT_EQ(ImagemEsfumada::geracoesIniciadas(), 8);
    EXPECT_EQ(ImagemEsfumada::chavesEmCache().back(), chaves[0]);

    // Another view of the same image at another size: its own entry.
    ImagemEsfumada outra(QStringLiteral("assets/art/a.png"), nullptr);
    mostrar(outra, QSize(90, 90));
    EXPECT_NE(outra.chaveDesejada(), w.chaveDesejada());
    EXPECT_EQ(ImagemEsfumada::chavesEmCache().size(), 6);
}

TEST_F(Esfumada, ReservaFalhaEChaveAntiga)
{
    // Missing art: the fallback, nothing baked.
    auto* reserva = new QWidget;
    ImagemEsfumada falta(QStringLiteral("assets/art/falta.png"), reserva);
    falta.resize(50, 50);
    falta.show();
    EXPECT_TRUE(falta.mostrandoReserva());
    EXPECT_EQ(ImagemEsfumada::geracoesIniciadas(), 0);

    // Bytes that do not decode: an empty box, the key stays wanted and is not retried.
    ImagemEsfumada ruim(QStringLiteral("assets/art/ruim.png"), new QWidget);
    EXPECT_FALSE(ruim.mostrandoReserva());
    ruim.resize(50, 50);
    ruim.show();
    ASSERT_TRUE(ate([] { return ImagemEsfumada::geracoesEmCurso() == 0; }, 2000));
    EXPECT_TRUE(ruim.imagem().isNull());
    const QString chave = ruim.chaveDesejada();
    ruim.resize(50, 50);
    ruim.hide();
    ruim.show();
    EXPECT_EQ(ruim.chaveDesejada(), chave);
    EXPECT_EQ(ImagemEsfumada::geracoesIniciadas(), 1);
    EXPECT_TRUE(ImagemEsfumada::chavesEmCache().isEmpty());

    // A bake that lands after the view moved on fills the cache but is not shown.
    ImagemEsfumada w(QStringLiteral("assets/art/a.png"), nullptr);
    w.resize(30, 30);
    w.show();
    const QString primeira = w.chaveDesejada();
    w.resize(60, 30);
    ate([&] { return ImagemEsfumada::chavesEmCache().size() == 2; }, 2000);
    EXPECT_TRUE(ImagemEsfumada::chavesEmCache().contains(primeira));
    EXPECT_EQ(w.imagem().size(), QSize(60, 30));
}

TEST_F(Esfumada, Imagem)
{
    // A portrait-like gradient, faded at the bottom and the left, on a dark page.
    QImage retrato(400, 600, QImage::Format_ARGB32);
    {
        QPainter p(&retrato);
        QLinearGradient g(0, 0, 400, 600);
        g.setColorAt(0, QColor(0xFF27E8D2));
        g.setColorAt(1, QColor(0xFFFF4FA3));
        p.fillRect(retrato.rect(), g);
        p.setBrush(QColor(0xFFFFC65C));
        p.drawEllipse(QPointF(200, 200), 110, 130);
    }
    QByteArray b;
    QBuffer buf(&b);
    buf.open(QIODevice::WriteOnly);
    retrato.save(&buf, "PNG");
    leitor->arquivos[QStringLiteral("assets/art/retrato.png")] = b;
    Arte::definirAssets({ QStringLiteral("assets/art/retrato.png") });

    QWidget pagina;
    pagina.resize(1280, 720);
    pagina.setStyleSheet(QStringLiteral("background:#0d2140"));
    OpcoesEsfumada o;
    o.esquerda = FaixaEsfumada { 0.0, 0.3 };
    o.direita = FaixaEsfumada { 0.7, 1.0 };
    auto* img = new ImagemEsfumada(QStringLiteral("assets/art/retrato.png"), nullptr, o, &pagina);
    img->setGeometry(440, 60, 400, 600);
    definirAnimacoesDesligadas(true); // the picture shows the end of the fade-in
    pagina.show();
    const bool pronta = ate([&] { return !img->imagem().isNull(); }, 2000);
    definirAnimacoesDesligadas(false);
    ASSERT_TRUE(pronta);
    salvarPngTeste(pagina.grab().toImage(), QStringLiteral("widgets"), QStringLiteral("imagem_esfumada"));
}

} // namespace
