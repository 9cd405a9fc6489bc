// Role icon, logo mark and mode disc: art keys, drawn glyphs, short mode names, what the disc
// shows; a picture of them all.
#include "src/widgets/circulo_modo.h"
#include "src/widgets/icones_papel.h"

#include "sim/src/dados/modos.h"
#include "src/l10n/textos.h"
#include "src/servicos/arte.h"
#include "src/servicos/widgets_arte.h"
#include "tests/apoio/quadro.h"
#include "tests/apoio/saida.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>

#include <gtest/gtest.h>

#include <vector>

namespace {

using sim::Papel;

// A plain child widget does not paint its own background, so the palette colour shows only with
// the automatic fill turned on.
void pintarFundoEmblemas(QWidget* w, QColor cor)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Window, cor);
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

TEST(IconePapel, CaminhoArteEGlifo)
{
    EXPECT_EQ(IconePapel::caminho(Papel::guardiao), QStringLiteral("assets/art/ui/papel/papel_guardiao.webp"));
    EXPECT_EQ(IconePapel::caminho(Papel::tecela), QStringLiteral("assets/art/ui/papel/papel_tecela.webp"));

    // The known art is cut down to one path, so duelista uses its picture while every other role
    // must fall back to the drawn glyph. The list is shared, hence the call to esquecer
    // afterwards.
    Arte::definirAssets({ IconePapel::caminho(Papel::duelista) });
    EXPECT_FALSE(IconePapel(Papel::duelista, 24, Qt::white).pintado());
    EXPECT_TRUE(IconePapel(Papel::atirador, 24, Qt::white).pintado()); // art missing: the glyph
    EXPECT_TRUE(IconePapel(std::nullopt, 24, Qt::white).pintado());
    Arte::esquecer();

    // A point each glyph paints solid or outlined, on the 24 grid at 4x; a wide box scales by
    // its width on both axes, so the glyph stays square in the top of the box.
    struct Caso {
        std::optional<Papel> papel;
        QPointF ponto;
    };
    // The points are in units of the 24 grid and multiplied by 4 for the image: (12, 3.2) becomes
    // (48, 12.8) and is rounded to pixel (48, 13).
    for (const Caso& c : { Caso { std::nullopt, { 4, 7 } }, Caso { Papel::guardiao, { 12, 12 } }, Caso { Papel::vanguarda, { 12, 16 } },
             Caso { Papel::duelista, { 19, 19 } }, Caso { Papel::arcanista, { 12, 6 } }, Caso { Papel::atirador, { 12, 12 } },
             Caso { Papel::tecela, { 12, 3.2 } } }) {
        // 96 pixels across 24 units is the scale of 4, and the glyph ends at row 96 of 160. The
        // loop below samples the middle column from row 100 on, which must stay transparent.
        QImage img(96, 160, QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        QPainter p(&img);
        pintarPapel(p, QRectF(0, 0, 96, 160), c.papel, Qt::white);
        // The painter is ended before the pixels are read from the image it draws on.
        p.end();
        EXPECT_GT(qAlpha(img.pixel((c.ponto * 4).toPoint())), 200) << (c.papel ? int(*c.papel) : -1);
        for (int y = 100; y < 160; y += 7)
            EXPECT_EQ(qAlpha(img.pixel(48, y)), 0);
    }
}

TEST(CirculoModo, NomesCurtos)
{
    struct Caso {
        const char* lingua;
        const char* modo;
        QString nome;
    };
    // An unknown mode takes the name of the first mode in the table. Reading it from there keeps
    // the test valid if the table is reordered.
    const std::string primeiro = sim::modos().front().nome.pt;
    for (const Caso& c : {
             Caso { "pt", "classica", QStringLiteral("Escolha às cegas") },
             Caso { "en", "classica", QStringLiteral("Blind Pick") },
             Caso { "ja", "ia", QStringLiteral("AI協力戦") },
             Caso { "en", "personalizada", QStringLiteral("Custom room") },
             Caso { "en", "tatica", QStringLiteral("Tactical Arena · AT") },
             Caso { "pt", "tatica", QStringLiteral("Arena Tática · AT") },
             Caso { "ja", "tatica", QStringLiteral("戦術アリーナ · AT") },
             Caso { "pt", "modo_que_nao_existe", QString::fromStdString(primeiro) },
             Caso { "en", "ranqueada", QString::fromStdString(sim::modoPorId("ranqueada").nome.en) },
         })
        EXPECT_EQ(nomeNoCirculo(Textos(QString::fromLatin1(c.lingua)), QString::fromLatin1(c.modo)), c.nome) << c.lingua << " " << c.modo;
}

TEST(CirculoModo, OQueODiscoMostra)
{
    // Two modes have picture names that differ from their ids, classica and ia; caos uses its own
    // id. An id that is no mode, such as "../x", gives no path.
    EXPECT_EQ(caminhoArteModo(QStringLiteral("classica")), QStringLiteral("assets/art/ui/modos/modo_normal.webp"));
    EXPECT_EQ(caminhoArteModo(QStringLiteral("ia")), QStringLiteral("assets/art/ui/modos/modo_coop_ia.webp"));
    EXPECT_EQ(caminhoArteModo(QStringLiteral("caos")), QStringLiteral("assets/art/ui/modos/modo_caos.webp"));
    EXPECT_TRUE(caminhoArteModo(QStringLiteral("../x")).isEmpty());

    Arte::definirAssets({ caminhoArteModo(QStringLiteral("caos")) });
    // The order of choice: a widget handed in wins, then the art, then a drawing. caos has art
    // here and still shows "emblema" when given a widget, while classica and gelo have none and
    // are drawn.
    EXPECT_EQ(CirculoModo(QStringLiteral("classica"), 92).conteudo(), QStringLiteral("cristal"));
    EXPECT_EQ(CirculoModo(QStringLiteral("caos"), 92).conteudo(), QStringLiteral("arte"));
    EXPECT_EQ(CirculoModo(QStringLiteral("gelo"), 92).conteudo(), QStringLiteral("gelo"));
    EXPECT_EQ(CirculoModo(QStringLiteral("caos"), 92, false, false, new QWidget).conteudo(), QStringLiteral("emblema"));
    CirculoModo preso(QStringLiteral("ranqueada"), 92, true, true);
    // The selected and locked marks add child widgets of their own, so more than one must be
    // found.
    EXPECT_TRUE(preso.findChildren<QWidget*>().size() > 1);
    EXPECT_TRUE(preso.selecionado() && preso.bloqueado());
    Arte::esquecer();
}

TEST(CirculoModo, Imagem)
{
    QWidget pagina;
    pagina.resize(1280, 720);
    // Options read their texts when built, before they have a parent.
    const QLocale antes;
    QLocale::setDefault(QLocale(QStringLiteral("pt_BR")));
    pintarFundoEmblemas(&pagina, QColor(0xFF0A1220));
    auto* painel = new QWidget(&pagina);
    painel->setGeometry(60, 60, 1160, 600);
    pintarFundoEmblemas(painel, QColor(0xFF0D2140));
    auto* g = new QGridLayout(painel);
    std::vector<OpcaoModo*> opcoes;
    for (const char* m : { "classica", "ranqueada", "alternada", "caos", "ponte", "captura", "gelo", "evento", "ia", "treino", "personalizada", "tatica" }) {
        const int i = int(opcoes.size());
        // Index 1 sets both flags and index 3 just the second, so the picture shows the two states
        // side by side. Index 3 also gets the text that is looked up below.
        opcoes.push_back(new OpcaoModo(
            QString::fromLatin1(m), [] {}, i == 1, i == 3 || i == 1, i == 3 ? QStringLiteral("Nível 10") : QStringLiteral("5 contra 5")));
        g->addWidget(opcoes.back(), i / 6, i % 6);
    }
    auto* baixo = new QHBoxLayout;
    // The order in this list is the order on screen from left to right, and the last loop relies
    // on it.
    std::vector<QWidget*> pecas { new MarcaVerudadudezu(35, true) };
    for (auto papel : { Papel::guardiao, Papel::vanguarda, Papel::duelista, Papel::arcanista, Papel::atirador, Papel::tecela })
        pecas.push_back(new IconePapel(papel, 24, QColor(0xFF27E8D2)));
    pecas.push_back(new IconePapel(std::nullopt, 24, QColor(0xFFFFC65C)));
    pecas.push_back(new CirculoModo(QStringLiteral("caos"), 32));
    pecas.push_back(new CirculoModo(QStringLiteral("ia"), 30, true));
    for (QWidget* w : pecas)
        baixo->addWidget(w);
    baixo->addStretch();
    // The third grid row, across all six columns, so the small pieces do not widen any column of
    // options.
    g->addLayout(baixo, 2, 0, 1, 6);
    pagina.show();
    const QImage img = pagina.grab().toImage();
    salvarPngTeste(img, QStringLiteral("widgets"), QStringLiteral("disco_modo_pt"));
    // Restored before the checks, because the ASSERT below can leave the test early and would
    // leave pt_BR set for later tests.
    QLocale::setDefault(antes);

    // Twelve options in two rows of six, each whole inside the panel with its disc drawn; the
    // locked one says why under its disc.
    for (const OpcaoModo* o : opcoes) {
        EXPECT_EQ(problemaNoQuadro(&pagina, o), "");
        EXPECT_TRUE(painel->geometry().contains(lugarEm(&pagina, o)));
        // A disc left blank would show little more than the panel's flat colour; more than 20
        // colours means something was drawn there.
        EXPECT_GT(coresEm(img, lugarEm(&pagina, o->disco())), 20);
    }
    // Index 5 ends the first row and index 6 starts the second, so this compares neighbouring rows
    // for overlap.
    EXPECT_LT(lugarEm(&pagina, opcoes[5]).bottom(), lugarEm(&pagina, opcoes[6]).top());
    const RotuloTarvix* nivel = rotuloVisivelCom(opcoes[3], QStringLiteral("Nível 10"));
    ASSERT_TRUE(nivel);
    EXPECT_GT(lugarEm(&pagina, nivel).top(), lugarEm(&pagina, opcoes[3]->disco()).top());
    // The bottom row: the mark, seven role icons and two small discs, inside the panel, in order
    // and each drawn.
    int direita = -1;
    for (const QWidget* w : pecas) {
        EXPECT_EQ(problemaNoQuadro(painel, w), "");
        const QRect r = lugarEm(&pagina, w);
        // Each piece must start to the right of the last one's right edge, so overlaps fail as
        // well as a wrong order. Starting from -1 lets the first piece sit at 0.
        EXPECT_GT(r.left(), direita);
        direita = r.right();
        EXPECT_GT(coresEm(img, r, 1), 2) << w->metaObject()->className();
    }
}

} // namespace
