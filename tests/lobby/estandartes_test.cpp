// The party row of the match room: its sizes, the painted pennant, which cloths may take the
// banner art, and the preparation icons.
#include "sim/src/dados/itens.h"
#include "src/l10n/textos.h"
#include "src/servicos/arte.h"
#include "src/servicos/widgets_arte.h"
#include "src/telas/lobby/estandartes.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <memory>

namespace {
const QColor ciano = QColor::fromRgba(0xFF27E8D2);
const QColor verde = QColor::fromRgba(0xFF58E08F);
} // namespace

TEST(Estandartes, Medidas)
{
    struct Caso {
        QSizeF area;
        int vagas;
        bool solo;
        MedidasEstandartes m;
    };
    const Caso casos[] = {
        { { 900, 440 }, 0, true, { 217, 434, 130, 0.86 * 434 } }, // the height limits the solo banner
        { { 900, 440 }, 4, false, { 150, 390, 129, 0.86 * 390 } },
        { { 500, 300 }, 4, false, { 96, 249.6, 0.86 * 96, 0.86 * 249.6 } },
        { { 100, 50 }, 4, false, { 96, 44, 40, 0.86 * 44 } }, // no room: the slots keep their least width
        { { 0, 0 }, 1, true, { 64, 0, 40, 0 } },
    };
    for (const Caso& c : casos) {
        const MedidasEstandartes m = medidasEstandartes(c.area, c.vagas, c.solo);
        EXPECT_NEAR(m.largura, c.m.largura, 1e-9) << c.area.width();
        EXPECT_NEAR(m.altura, c.m.altura, 1e-9) << c.area.width();
        EXPECT_NEAR(m.larguraVaga, c.m.larguraVaga, 1e-9) << c.area.width();
        EXPECT_NEAR(m.alturaVaga, c.m.alturaVaga, 1e-9) << c.area.width();
    }
}

TEST(Estandartes, FlamulaPintadaEReserva)
{
    auto pintar = [](bool reserva) {
        QImage img(100, 200, QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        QPainter p(&img);
        pintarPano(p, QSizeF(100, 200), verde, reserva);
        return img;
    };
    const QImage cheio = pintar(false), reserva = pintar(true);
    for (const QImage* img : { &cheio, &reserva }) {
        EXPECT_EQ(img->pixelColor(3, 195).alpha(), 0) << "the lower edge comes to a point";
        EXPECT_GT(img->pixelColor(50, 190).alpha(), 0);
    }
    EXPECT_EQ(cheio.pixelColor(50, 2).rgb(), QColor::fromRgba(0xFFB7802A).rgb()) << "the hanging rod";
    EXPECT_EQ(reserva.pixelColor(50, 100).alpha(), 0x33) << "a placeholder is a faint fill only";
    EXPECT_GT(cheio.pixelColor(50, 100).alpha(), 0xE0);
}

TEST(Estandartes, SoPanosDeVerdadeUsamAArte)
{
    EXPECT_TRUE(chavePano(ciano).endsWith(QStringLiteral("/ui/estandartes/estandarte_aurora.webp")));
    EXPECT_TRUE(chavePano(verde).endsWith(QStringLiteral("/ui/estandartes/estandarte_neutro.webp")));
    Arte::definirAssets({ chavePano(ciano) });
    struct Caso {
        QColor cor;
        bool reserva;
        bool arte;
    };
    for (const Caso& c : { Caso { ciano, false, true }, Caso { ciano, true, false }, Caso { verde, false, false } }) {
        Pano pano(new QWidget, c.cor, c.reserva, {});
        EXPECT_EQ(pano.findChild<ImagemArte*>() != nullptr, c.arte) << c.reserva;
    }
    Arte::esquecer();
}

TEST(Estandartes, IconesDePreparo)
{
    const QString spell = qs(sim::centelhas().front().id), ress = qs(sim::ressonancias().front().id);
    struct Caso {
        QString centelha, ress;
        int icones;
    };
    const Caso casos[] = {
        { spell, ress, 2 },
        { QStringLiteral("nao_existe"), ress, 1 }, // an unknown spell shows only the resonance
        { spell, QString(), 1 },
        { QStringLiteral("nao_existe"), QStringLiteral("nem_esta"), 0 },
        { QString(), QString(), 0 },
    };
    for (const Caso& c : casos) {
        std::unique_ptr<QWidget> w(preparoEstandarte(c.centelha, c.ress, QStringLiteral("pt")));
        EXPECT_EQ(w ? int(w->findChildren<IconeQuadrado*>(QString(), Qt::FindDirectChildrenOnly).size()) : 0, c.icones) << c.centelha.toStdString() << "/" << c.ress.toStdString();
    }
    const Textos tx(QStringLiteral("pt"));
    DadosEstandarte d;
    d.jogador = PessoaSocial { .id = QStringLiteral("j2"), .nome = QStringLiteral("Bia") };
    d.centelha = spell;
    d.ress = ress;
    for (const bool comPreparo : { false, true })
        for (const double h : { 160.0, 200.0 }) {
            d.comPreparo = comPreparo;
            std::unique_ptr<QWidget> b(estandarteMembro(tx, d, QSizeF(110, h)));
            EXPECT_EQ(b->findChild<QWidget*>(QStringLiteral("preparo-estandarte")) != nullptr, comPreparo && h >= 165) << comPreparo << " " << h;
        }
}
