// The hero guide card: combo keys without a skill drop out with their arrow; tips and the build
// only when there are some and when asked; a picture of the whole card.
#include "src/widgets/guia_heroi.h"

#include "sim/src/dados/itens.h"
#include "tests/apoio/saida.h"
#include "tests/apoio/laco.h"
#include "ui/tema/texto.h"

#include <QBoxLayout>
#include <QCoreApplication>

#include <gtest/gtest.h>

namespace {

// Checks which parts of a hero's guide reach the card. The combo filter is tested directly through
// comboMostrado and then on a built GuiaDoHeroi, whose children are counted or looked up by object
// name. The later tests switch tips and build on and off, compare the item tiles with the known
// items, and draw the card on a page for its picture.
TEST(GuiaHeroi, ComboSoComSkillsDoHeroi)
{
    sim::HeroiDef h = sim::herois().at(1);
    // h is a copy, so the shared hero table stays intact. An empty id is how a hero lacks a skill
    // here.
    h.s2.id.clear();
    struct Caso {
        std::vector<std::string> combo;
        QStringList visto;
    };
    for (const Caso& c : {
             Caso { { "s1", "s2", "ult" }, { "s1", "ult" } },
             Caso { { "s2", "s3" }, { "s3" } },
             Caso { { "passiva", "s1", "" }, { "s1" } },
             Caso { { "ult", "s3", "s1" }, { "ult", "s3", "s1" } },
             Caso { {}, {} },
         }) {
        EXPECT_EQ(comboMostrado(h, c.combo), c.visto) << c.combo.size();
    }

    // On the card: one arrow between each pair shown, none for the skipped key.
    sim::GuiaHeroi g = sim::guiaDoHeroi(h);
    // The skipped key comes first on purpose: s1 and ult remain, and an arrow left over from s2
    // would make the count two.
    g.ordemSkills = { "s2", "s1", "ult" };
    GuiaDoHeroi card(h, g, false);
    // Fixes the language, since the name checked below is the Portuguese one.
    card.setLocale(QLocale(QStringLiteral("pt_BR")));
    EXPECT_EQ(card.findChildren<QWidget*>(QStringLiteral("guia-combo-seta")).size(), 1);
    EXPECT_FALSE(card.findChild<QWidget*>(QStringLiteral("guia-combo-s2")));
    EXPECT_EQ(card.findChild<QWidget*>(QStringLiteral("guia-combo-ult"))->accessibleName(), QString::fromStdString(h.ult.nome.pt));
}

TEST(GuiaHeroi, DicasEBuildSoQuandoHa)
{
    const sim::HeroiDef& h = sim::herois().at(1);
    sim::GuiaHeroi semDicas = sim::guiaDoHeroi(h);
    semDicas.dicas.clear();
    struct Caso {
        const char* nome;
        sim::GuiaHeroi guia;
        bool build;
        bool dicas;
    };
    for (const Caso& c : { Caso { "whole", sim::guiaDoHeroi(h), true, true }, Caso { "no tips, no build", semDicas, false, false } }) {
        GuiaDoHeroi card(h, c.guia, c.build);
        EXPECT_EQ(card.findChild<QWidget*>(QStringLiteral("guia-titulo-cp_dicas")) != nullptr, c.dicas) << c.nome;
        EXPECT_EQ(card.findChild<QWidget*>(QStringLiteral("guia-titulo-guia_build")) != nullptr, c.build) << c.nome;
    }
    // Build ids that itemPorId does not find get no tile, so they are left out of the expected
    // count: three ids with one unknown would expect two tiles.
    int conhecidos = 0;
    for (const std::string& i : h.build)
        conhecidos += sim::itemPorId(i) != nullptr;
    GuiaDoHeroi card(h, true);
    EXPECT_EQ(card.findChildren<QWidget*>(QStringLiteral("guia-item")).size(), conhecidos);
}

TEST(GuiaHeroi, Foto)
{
    QWidget pagina;
    pagina.resize(1280, 720);
    // The card sets no locale of its own and inherits this one as a child of the page.
    pagina.setLocale(QLocale(QStringLiteral("pt_BR")));
    pagina.setAutoFillBackground(true);
    QPalette p = pagina.palette();
    p.setColor(QPalette::Window, QColor(0x0b, 0x17, 0x24));
    pagina.setPalette(p);
    auto* l = new QHBoxLayout(&pagina);
    l->setContentsMargins(40, 24, 40, 24);
    auto* card = new GuiaDoHeroi(sim::herois().at(1), true);
    // The layout hands the card to pagina, which deletes it. Top alignment keeps the card at its
    // own height instead of stretching it over the page.
    l->addWidget(card, 0, Qt::AlignTop);
    card->setFixedWidth(620);
    l->addStretch(1);
    pagina.show();
    processar(4);
    EXPECT_EQ(card->findChild<RotuloTarvix*>(QStringLiteral("guia-titulo-guia_como_jogar"))->texto(), QStringLiteral("COMO JOGAR"));
    salvarPngTeste(pagina.grab().toImage(), QStringLiteral("widgets"), QStringLiteral("guia_heroi_pt"));
}

} // namespace
