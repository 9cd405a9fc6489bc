/*
 * Checks the art widgets and the painters that draw a fallback while a picture is missing. A
 * widget gets a key from Arte, reads the file only if the key is listed as shipped or reported as
 * downloaded, and swaps the fallback for the picture once it has decoded; a failed decode keeps
 * the fallback. Arte is static, so the fixture makes it forget around each test. Some tests read
 * pixels back, and several also save PNG files to the output folder for viewing.
 */
#include "tests/apoio/esperar.h"
#include "plataforma/notificador.h"
#include "src/servicos/arte.h"
#include "src/servicos/widgets_arte.h"
#include "tests/servicos/apoio_servicos.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPainter>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>

namespace {

class WidgetsArte : public ::testing::Test {
protected:
    // Tests hand Arte asset lists and hooks that capture their own locals, so it has to forget
    // them on the way out as well as on the way in.
    void SetUp() override { Arte::esquecer(); }
    void TearDown() override { Arte::esquecer(); }

    // Waits for the widget's pending read (at most a few turns of the event loop).
    // Pictures decode on a worker thread: wait for the answer, not for a number of turns.
    static void esperar(ImagemArte* img)
    {
        ate([img] { return !img->carregando(); });
        // One more turn lets events posted by the finished load run before the caller checks the
        // widget.
        QCoreApplication::processEvents();
    }
    AtivosTemporarios ativos;
};

// Paints on a transparent square of the given side and saves it under a name that includes the
// side, so the two sizes do not overwrite each other.
void salvarPintura(const QString& nome, int lado, const std::function<void(QPainter&, const QRectF&)>& pintar)
{
    QImage img(lado, lado, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    {
        // The inner scope ends the painter before the image is saved.
        QPainter p(&img);
        pintar(p, QRectF(0, 0, lado, lado));
    }
    // A failed ASSERT leaves only this helper: the test is marked as failed but goes on to the
    // next picture.
    ASSERT_TRUE(img.save(pastaSaida() + QStringLiteral("/servicos-%1-%2.png").arg(nome).arg(lado)));
}

TEST_F(WidgetsArte, ReservasDesenhadasEmDoisTamanhos)
{
    for (int lado : { 48, 160 }) {
        salvarPintura(QStringLiteral("reserva-aegis"), lado, [](QPainter& p, const QRectF& r) { pintarReservaHeroi(p, r, QStringLiteral("aegis"), QStringLiteral("ja")); });
        // "zed" is not a known hero and "outra" further down is not a known league; both must
        // still paint something without failing.
        salvarPintura(QStringLiteral("reserva-desconhecido"), lado, [](QPainter& p, const QRectF& r) { pintarReservaHeroi(p, r, QStringLiteral("zed"), QStringLiteral("pt")); });
        salvarPintura(QStringLiteral("hex"), lado, [](QPainter& p, const QRectF& r) { pintarHex(p, r, QColor::fromRgba(0xFF27E8D2), QStringLiteral("◆")); });
        for (const char* tipo : { "lumen", "ouro", "prisma" })
            salvarPintura(QStringLiteral("gema-") + QLatin1String(tipo), lado, [tipo](QPainter& p, const QRectF& r) { pintarGema(p, r, QString::fromLatin1(tipo)); });
        for (const QString& liga : ligasEmOrdem() + QStringList { QStringLiteral("outra") })
            salvarPintura(QStringLiteral("emblema-") + liga, lado, [liga](QPainter& p, const QRectF& r) { pintarEmblema(p, r, liga); });
        for (const char* rar : { "comum", "raro", "epica", "lendaria", "mitico" }) {
            for (bool apagado : { false, true })
                salvarPintura(QStringLiteral("raridade-%1%2").arg(QLatin1String(rar), apagado ? QStringLiteral("-apagado") : QString()), lado,
                    [rar, apagado](QPainter& p, const QRectF& r) { pintarRaridade(p, r, QString::fromLatin1(rar), apagado); });
        }
    }
    // The painters stay inside their rect: nothing drawn beyond a 48-px box inside a larger image.
    QImage img(96, 96, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    {
        QPainter p(&img);
        pintarEmblema(p, QRectF(0, 0, 48, 48), QStringLiteral("convergente"));
        pintarGema(p, QRectF(0, 0, 48, 48), QStringLiteral("ouro"));
    }
    // Column 48 is not checked, which leaves room for a soft edge one pixel past the box.
    for (int y = 0; y < 96; ++y)
        for (int x = 49; x < 96; ++x)
            ASSERT_EQ(qAlpha(img.pixel(x, y)), 0) << x << "," << y;
}

TEST_F(WidgetsArte, NomesEInicialDaReserva)
{
    EXPECT_EQ(nomeHeroi(QStringLiteral("aegis"), QStringLiteral("en")), QStringLiteral("Aegis Sol"));
    EXPECT_EQ(nomeHeroi(QStringLiteral("aegis"), QStringLiteral("ja")), QStringLiteral("イージス・ソル"));
    // An unknown hero is shown by its id instead of an empty name.
    EXPECT_EQ(nomeHeroi(QStringLiteral("zed"), QStringLiteral("pt")), QStringLiteral("zed"));
    EXPECT_EQ(tipoMoeda(QStringLiteral("prismas")), QStringLiteral("prisma"));
    // Anything not recognised, the empty id included, counts as lumen.
    for (const char* id : { "lumens", "gemas", "" })
        EXPECT_EQ(tipoMoeda(QString::fromLatin1(id)), QStringLiteral("lumen"));
    // An unbounded box paints at 120: nothing crashes and the glow covers it.
    QImage img(200, 200, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    pintarReservaHeroi(p, QRectF(0, 0, qInf(), qInf()), QString(), QStringLiteral("pt"));
    // The painter has to end before pixels are read from the image.
    p.end();
    // (60, 60) is the middle of a 120 box placed at the origin, and (150, 150) lies outside it
    // both ways.
    EXPECT_NE(qAlpha(img.pixel(60, 60)), 0);
    EXPECT_EQ(qAlpha(img.pixel(150, 150)), 0);
}

// The glow is drawn once per initial and size and tinted per hero: it must look as the six
// stroked pens do (a painter that is not a plain scale still strokes them), in each hero's own
// colour when heroes share an initial.
TEST_F(WidgetsArte, BrilhoPartilhadoPintaComoOsTracos)
{
    const auto pintar = [](const QString& heroi, QTransform t) {
        QImage img(120, 120, QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        QPainter p(&img);
        p.setTransform(t);
        pintarReservaHeroi(p, QRectF(0, 0, 120, 120), heroi, QStringLiteral("en"));
        return img;
    };
    // Over 120 px the extra 1e-9 moves nothing by more than about 0.0000001 px, so the picture
    // stays the same, but the two scales now differ and the painter takes the stroked path.
    const QTransform tracado = QTransform::fromScale(1, 1 + 1e-9);
    // All three share the initial A, so a glow kept with the first hero's tint would show up as a
    // wrong colour in the next.
    for (const char* id : { "arvossa", "aegis", "astrel" }) {
        const QString heroi = QString::fromLatin1(id);
        const QImage antes = pintar(heroi, tracado), agora = pintar(heroi, {});
        int maior = 0;
        double soma = 0;
        for (int y = 0; y < 120; ++y)
            for (int x = 0; x < 120; ++x) {
                const QRgb a = antes.pixel(x, y), b = agora.pixel(x, y);
                // The difference of a pixel is that of its worst channel, alpha included.
                const int d = std::max({ std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b)), std::abs(qAlpha(a) - qAlpha(b)) });
                maior = std::max(maior, d);
                soma += d;
            }
        // Eight-bit rounding: six blends of 12 % against one of their sum.
        EXPECT_LE(maior, 8) << id;
        // The average catches what the limit of 8 lets through: a shift of one level over the
        // whole picture would give 1.0 and fail.
        EXPECT_LT(soma / (120 * 120), 0.5) << id;
    }
}

TEST_F(WidgetsArte, ChaveAusenteMostraAReservaSemLer)
{
    // The file is there, but the key is neither shipped nor downloaded: no read is tried.
    const QString chave = Arte::moeda(QStringLiteral("lumen"));
    ativos.escrever(chave, pngDe(8, 8, 0xFFFF0000));
    IconeMoeda moeda(QStringLiteral("lumens"), 32);
    // The widget keeps the key it was built for even though it does not read it; "lumens" and
    // "lumen" lead to the same one.
    EXPECT_EQ(moeda.imagem()->caminho(), chave);
    EXPECT_TRUE(moeda.imagem()->mostrandoReserva());
    EXPECT_FALSE(moeda.imagem()->carregando());
    // Gives a read started by mistake a chance to show itself before the picture is checked.
    QCoreApplication::processEvents();
    EXPECT_TRUE(moeda.imagem()->imagem().isNull());
    EXPECT_EQ(moeda.size(), QSize(32, 32));
    EXPECT_EQ(IconeMoeda(QStringLiteral("prismas"), 32).imagem()->caminho(), QStringLiteral("assets/art/moedas/prisma.png"));
}

TEST_F(WidgetsArte, ImagemQueExisteOuQueNaoDecodifica)
{
    const QString boa = Arte::liga(QStringLiteral("astral"));
    const QString ruim = Arte::liga(QStringLiteral("solar"));
    ativos.escrever(boa, pngDe(16, 16, 0xFF00FF00));
    ativos.escrever(ruim, "not a picture");
    // Both keys are listed, so both files are read, and only the decoding tells them apart.
    Arte::definirAssets({ boa, ruim });

    EmblemaLiga astral(QStringLiteral("astral"), 40, QStringLiteral("Liga Astral"));
    esperar(astral.imagem());
    EXPECT_FALSE(astral.imagem()->mostrandoReserva());
    // The picture keeps its own 16 px; the 40 is the size asked of the widget.
    EXPECT_EQ(astral.imagem()->imagem().size(), QSize(16, 16));
    EXPECT_EQ(astral.imagem()->accessibleName(), QStringLiteral("Liga Astral"));

    EmblemaLiga solar(QStringLiteral("solar"), 40);
    // The wait ends for a failed decode too, because loading stops either way.
    esperar(solar.imagem());
    EXPECT_TRUE(solar.imagem()->mostrandoReserva());
    EXPECT_TRUE(solar.imagem()->imagem().isNull());
}

TEST_F(WidgetsArte, ArquivoDoPacoteApareceQuandoOMotorAvisa)
{
    const QString chave = Arte::icone(QStringLiteral("aegis"));
    ativos.escrever(chave, pngDe(12, 12, 0xFF0000FF));
    bool baixado = false;
    // Declared before the icon, so the icon is destroyed first and never outlives the notifier.
    Notificador motor;
    // Captures the flag by reference: setting it later changes the answer without replacing the
    // hook. Until then the key belongs to a package but has not arrived, so the icon starts with
    // its fallback.
    Arte::pacotes().baixado = [&baixado, chave](const QString& k) { return baixado && k == chave; };
    Arte::pacotes().doPacote = [chave](const QString& k) { return k == chave; };
    Arte::conteudo = &motor;

    IconeHeroi icone(QStringLiteral("aegis"), std::nullopt, 64, QStringLiteral("pt"), true);
    EXPECT_TRUE(icone.imagem()->mostrandoReserva());
    baixado = true;
    // Changing the flag tells the widget nothing; this notice is what makes it look again.
    motor.notificar();
    esperar(icone.imagem());
    EXPECT_FALSE(icone.imagem()->mostrandoReserva());
    // Greyed out, it keeps its size and its clip.
    EXPECT_EQ(icone.size(), QSize(64, 64));
    EXPECT_NE(icone.graphicsEffect(), nullptr);
    const QImage foto = icone.grab().toImage();
    foto.save(pastaSaida() + QStringLiteral("/servicos-icone-heroi-cinza.png"));
    EXPECT_EQ(qAlpha(foto.pixel(1, 1)), 0); // the chamfer cut
    const QRgb centro = foto.pixel(32, 32);
    // 0.7 * 255 is 178.5, stored as 178.
    EXPECT_EQ(qAlpha(centro), 178); // 70% of opaque
    EXPECT_EQ(qRed(centro), qBlue(centro)); // grey, although the picture is blue
}

TEST_F(WidgetsArte, MolduraNormalizaARaridadeENaoApagaOFilho)
{
    auto* filho = new QLabel(QStringLiteral("x"));
    MolduraRaridade moldura(QStringLiteral("lendaria"), filho, 100, true);
    // The spelling "lendaria" is turned into "lendario" when the frame is built.
    EXPECT_EQ(moldura.raridade(), QStringLiteral("lendario"));
    // The frame takes 16 px on each side, and 100 - 2 * 16 leaves 68 for the child.
    EXPECT_EQ(filho->geometry(), QRect(16, 16, 68, 68));
    // With an empty path there is nothing to read, so the square stays on its fallback.
    IconeQuadrado quadrado(QString(), QStringLiteral("◆"), QColor::fromRgba(0xFFFFC65C), 56, true);
    EXPECT_TRUE(quadrado.imagem()->mostrandoReserva());
    moldura.grab().save(pastaSaida() + QStringLiteral("/servicos-moldura-lendaria.png"));
    quadrado.grab().save(pastaSaida() + QStringLiteral("/servicos-icone-quadrado.png"));
}

} // namespace
