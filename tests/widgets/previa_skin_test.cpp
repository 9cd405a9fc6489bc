// The skin preview and the skill animation: which cell plays when, the fallbacks (idle sheet,
// portrait, skill icon), the report to the owner, and one tinted sheet per sheet and matrix.
#include "src/widgets/previa_skin.h"

#include "plataforma/ticker.h"
#include "src/partida/mundo/arte_partida.h"
#include "src/partida/mundo/tinta_matriz.h"
#include "src/servicos/arte.h"
#include "tests/apoio/esperar.h"

#include <QBuffer>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// One flat colour is enough, since the tests look at sizes, cell numbers and the tint. At 60 by
// 80, six columns and eight rows give cells of 10 by 10.
QImage folha(int largura, int altura, QColor cor = QColor(200, 120, 60))
{
    QImage f(largura, altura, QImage::Format_ARGB32_Premultiplied);
    f.fill(cor);
    return f;
}

// Encodes in memory. The fixture's reader hands these PNG bytes out under names ending in .webp.
QByteArray pngPrevia(const QImage& img)
{
    QByteArray b;
    QBuffer buf(&b);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return b;
}

QHash<QString, QImage> folhas(QStringList nomes)
{
    QHash<QString, QImage> h;
    for (const QString& n : nomes)
        h.insert(n, folha(60, 80));
    return h;
}

TEST(PreviaSkin, QuadroPorTempo)
{
    const auto todas = folhas({ "walk", "attack", "ult", "idle" });
    const auto semAtaque = folhas({ "walk", "ult", "idle" });
    struct Caso {
        const char* nome;
        double t;
        QHash<QString, QImage> f;
        QString animacao;
        int coluna, linha;
    };
    // The third row is 5.9 * 3 + 1.0 = 18.7 s and expects the same cell as 1.0 s, which pins the
    // loop at 5.9 s. The ult row is written as 2.4 s of walk plus 0.9 s of attack, then 1.3 s into
    // the ult. A sheet 4 pixels wide cannot hold six columns, so it counts as missing and idle
    // stands in.
    for (const Caso& c : {
             Caso { "1.0 s walks", 1.0, todas, "walk", 4, 5 },
             Caso { "2.5 s attacks", 2.5, todas, "attack", 0, 2 },
             Caso { "a later loop", 5.9 * 3 + 1.0, todas, "walk", 4, 5 },
             Caso { "ult spreads its cells", 2.4 + 0.9 + 1.3, todas, "ult", 5, 2 },
             Caso { "idle at 6 a second", 5.2, todas, "idle", 3, 2 },
             Caso { "no attack sheet: idle", 2.5, semAtaque, "idle", 0, 2 },
             Caso { "a sliver is no sheet", 2.5, [] { auto h = folhas({ "walk", "idle" }); h.insert("attack", folha(4, 80)); return h; }(), "idle", 0, 2 },
             Caso { "NaN time starts the loop", std::nan(""), todas, "walk", 0, 2 },
         }) {
        const auto q = quadroPrevia(c.t, c.f);
        // Stops here when there is no cell, because the next lines dereference it.
        ASSERT_TRUE(q) << c.nome;
        EXPECT_EQ(q->animacao, c.animacao) << c.nome;
        EXPECT_EQ(q->coluna, c.coluna) << c.nome;
        EXPECT_EQ(q->linha, c.linha) << c.nome;
    }
    EXPECT_FALSE(quadroPrevia(2.5, folhas({ "walk", "ult" }))) << "attack time without attack or idle";
    EXPECT_FALSE(quadroPrevia(1.0, {}));
}

TEST(PreviaSkin, CelulaDaSkill)
{
    struct Caso {
        QSize tamanho;
        int linha;
    };
    // A cell is a sixth of the width, so 600 gives 100-pixel rows. Heights of 100, 200 and 800
    // hold one, two and eight rows and pick rows 0, 1 and 2. Fifty rows still give 2, the cap, and
    // a width of 5 is below one pixel per column and falls back to 0.
    for (const Caso& c : { Caso { { 600, 100 }, 0 }, Caso { { 600, 200 }, 1 }, Caso { { 600, 800 }, 2 }, Caso { { 600, 5000 }, 2 }, Caso { { 5, 100 }, 0 } })
        EXPECT_EQ(linhaSkill(folha(c.tamanho.width(), c.tamanho.height())), c.linha) << c.tamanho.width() << "x" << c.tamanho.height();
    EXPECT_EQ(colunaSkill(0.0), 0);
    // The six cells share the first 70 % of the loop: 0.5 / 0.7 * 6 is about 4.3, so column 4.
    EXPECT_EQ(colunaSkill(0.5), 4);
    EXPECT_EQ(colunaSkill(0.95), 5); // the last cell holds after 70 %
    EXPECT_EQ(colunaSkill(std::nan("")), 0);
}

// Drives the real widgets with a fake art reader and a hand-run ticker. The reader answers from
// `existentes`, `previa` builds the widget and waits for its sheets, and `quadro` then moves time
// one frame at a time.
class PreviaComArte : public ::testing::Test {
protected:
    QWidget janela;
    TickerQuadros* ticker = nullptr;
    QStringList existentes; // "walk", "idle"... of the hero folder

    PreviaComArte()
    {
        ArtePartida::reiniciar();
        // The list is read when art is asked for, so `existentes` must be filled before a widget
        // is created. Names outside it get empty bytes, which stand for missing art.
        ArtePartida::pacotes().ler = [this](QString c) -> QCoro::Task<QByteArray> {
            for (const QString& n : existentes)
                if (c.endsWith(QStringLiteral("/anim_") + n + QStringLiteral(".webp")))
                    co_return pngPrevia(folha(60, 80));
            co_return QByteArray();
        };
        janela.resize(360, 360);
        ticker = TickerQuadros::de(&janela);
        ticker->definirManual(true);
    }
    ~PreviaComArte() override
    {
        // The reader captured this fixture, so it has to be dropped before the members it reads
        // are destroyed.
        ArtePartida::reiniciar();
        Arte::esquecer();
    }

    // The callback keeps the `relatos` pointer, so the list must outlive the frames that are run.
    // The wait also ends for a hero without sheets, since `carregada` means that loading is over,
    // not that art was found.
    PreviaSkinAnimada* previa(QStringList nomes, QStringList* relatos, std::optional<MatrizCor> m = std::nullopt)
    {
        existentes = std::move(nomes);
        auto* p = new PreviaSkinAnimada(
            QStringLiteral("aegis"), QStringLiteral("aegis_classica"), m, [relatos](QString n) { *relatos << n; }, &janela);
        p->resize(360, 360);
        janela.show();
        EXPECT_TRUE(ate([&] { return p->carregada(); }));
        return p;
    }
    // Takes seconds and ticks in microseconds, so 2.5 becomes 2 500 000. `repaint` draws at once,
    // which matters because the tint counts are read right after a frame.
    void quadro(double s)
    {
        ticker->quadro(TickerQuadros::us(qint64(s * 1'000'000)));
        janela.repaint();
        QCoreApplication::processEvents();
    }
};

TEST_F(PreviaComArte, RelataAAnimacaoQueMudou)
{
    QStringList relatos;
    auto* p = previa({ "walk", "ult", "idle" }, &relatos);
    EXPECT_FALSE(p->mostrandoRetrato());
    quadro(0);
    quadro(1.0);
    quadro(2.5); // no attack sheet
    quadro(2.6);
    // Four frames give two reports: 1.0 s is still walk, and 2.6 s is still idle. The name
    // reported is the sheet drawn, not the attack that was due.
    EXPECT_EQ(relatos, QStringList({ "walk", "idle" }));
}

TEST_F(PreviaComArte, SemFolhaMostraRetratoENaoRelata)
{
    QStringList relatos;
    auto* p = previa({}, &relatos);
    EXPECT_TRUE(p->mostrandoRetrato());
    EXPECT_TRUE(p->findChild<QWidget*>(QStringLiteral("previa-retrato"))->isVisible());
    // These times cross from walk into attack, so a report made from the clock alone would show up
    // here.
    quadro(0);
    quadro(1.0);
    quadro(2.5);
    EXPECT_TRUE(relatos.isEmpty());
}

TEST_F(PreviaComArte, UmaFolhaTingidaPorFolhaEMatriz)
{
    QStringList relatos;
    MatrizCor m {};
    // Four rows of five, one row per output channel: 2 takes red from blue, 6 keeps green, 10
    // takes blue from red and 18 keeps alpha. The sheet's 200, 120, 60 becomes 60, 120, 200, which
    // the pixel test below looks for.
    m[2] = m[6] = m[10] = m[18] = 1; // red and blue swapped
    auto* p = previa({ "walk", "attack", "ult", "idle" }, &relatos, m);
    // The first frame, drawn on show, made the walk sheet's tint.
    const int antes = folhasTingidasFeitas();
    for (double t = 0; t < 2.4; t += 0.1)
        quadro(t);
    EXPECT_EQ(folhasTingidasFeitas(), antes) << "no tint per frame";
    // The frame is drawn through the matrix.
    const QImage img = p->grab().toImage();
    bool azul = false;
    for (int y = 0; y < img.height() && !azul; y += 4)
        for (int x = 0; x < img.width() && !azul; x += 4)
            azul = QColor(img.pixel(x, y)).blue() > 150 && QColor(img.pixel(x, y)).red() < 100;
    EXPECT_TRUE(azul);
    quadro(2.5);
    EXPECT_EQ(folhasTingidasFeitas(), antes + 1) << "the attack sheet";
    MatrizCor outra = m;
    // Only the alpha factor differs, which is enough to make it another matrix. Both frames after
    // it fall in the attack, so a second tint there would mean that the cache missed.
    outra[18] = 0.5;
    p->definirMatriz(outra);
    quadro(2.6);
    quadro(2.7);
    EXPECT_EQ(folhasTingidasFeitas(), antes + 2) << "a new matrix, once";
}

TEST_F(PreviaComArte, SkillSemArteMostraOIcone)
{
    Arte::definirAssets({ QStringLiteral("assets/art/herois/aegis/anim_s1.webp") });
    existentes = { "s1" };
    // These live on the stack with `janela` as parent. They are destroyed first and leave the
    // parent's child list, so they are not deleted twice.
    AnimacaoSkill tem(QStringLiteral("aegis"), QStringLiteral("s1"), &janela);
    AnimacaoSkill falta(QStringLiteral("aegis"), QStringLiteral("s2"), &janela);
    // The fake reader matches only the end of a path, so it would answer for this hero id as well
    // if it were asked.
    AnimacaoSkill hostil(QStringLiteral("../x"), QStringLiteral("s1"), &janela);
    ASSERT_TRUE(ate([&] { return !tem.folha().isNull(); }));
    EXPECT_FALSE(tem.findChild<QWidget*>(QStringLiteral("animacao-skill-icone")));
    EXPECT_TRUE(falta.faltando());
    EXPECT_TRUE(falta.findChild<QWidget*>(QStringLiteral("animacao-skill-icone")));
    EXPECT_TRUE(hostil.faltando());
    ticker->quadro(TickerQuadros::us(0));
    // 1.235 s is 95 % of a 1.3 s loop, past the 70 % mark, so the last cell is held.
    ticker->quadro(TickerQuadros::us(1235'000)); // 95 % of the loop
    EXPECT_EQ(tem.coluna(), 5);
}

} // namespace
