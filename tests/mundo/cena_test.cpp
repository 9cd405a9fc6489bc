// The scene's checks and the art loader.
#include "tests/mundo/apoio_mundo.h"

#include <cstdio>

namespace {

using Cena = CenaTeste;

// Checks over the scene and its tiles.
TEST_F(Cena, PrimeiroQuadroRiosEGravacaoDeterministica)
{
    // A new arena's first frame: only the ground colour (tiles are still being rendered).
    for (const QString id : { "vale", "ruina", "ponte" }) {
        CenaArena::esquecerTudo();
        auto arena = arenaDe(id);
        sim::Mapa mapa(arena);
        auto cena = CenaArena::de(arena, mapa, "");
        QImage img(200, 100, QImage::Format_ARGB32_Premultiplied);
        QPainter p(&img);
        p.scale(0.1, 0.1);
        cena->pintarChao(p, QRectF(0, 0, 2000, 1000), 2);
        p.end();
        EXPECT_EQ(img.pixelColor(100, 50), cena->paleta().chao) << id.toStdString();
        EXPECT_EQ(CenaArena::estadoTiles().pendentes, 2);
        ate([] { return CenaArena::estadoTiles().pendentes == 0; });
    }
    // Vale's river has ripples; an arena without rivers has none.
    {
        CenarioVivo vale(*sim::arenaVale()), ponte(*sim::arenaPonte());
        EXPECT_FALSE(vale.pontosRio().empty());
        EXPECT_TRUE(ponte.pontosRio().empty());
        QImage img(10, 10, QImage::Format_ARGB32_Premultiplied);
        QPainter p(&img);
        EXPECT_GT(vale.pintar(p, QRectF(0, 0, 7200, 4000), 2, Qt::white, false, 1.0, Qt::green), 0);
        EXPECT_EQ(vale.pintar(p, QRectF(0, 0, 7200, 4000), 0, Qt::white, false, 1.0, Qt::green), 0);
    }
    // The same scene recorded twice gives byte-identical tiles.
    QImage primeira;
    for (int vez = 0; vez < 2; ++vez) {
        CenaArena::esquecerTudo();
        sim::Mapa mapa(sim::arenaVale());
        auto cena = CenaArena::de(sim::arenaVale(), mapa, "vale");
        esperar(cena->preaquecer(1));
        const QImage t = CenaArena::tile(3, 1);
        ASSERT_FALSE(t.isNull());
        if (vez == 0)
            primeira = t;
        else
            EXPECT_TRUE(t == primeira);
    }
}

TEST_F(Cena, TileQueFaltaForaDaArenaNaoDeixaBuraco)
{
    // Ruina's left end: the view reaches past the arena, where the whole-arena fallback has no
    // pixels. With the tiles not there yet, nothing of the target may show through.
    CenaArena::esquecerTudo();
    auto arena = arenaDe("ruina");
    sim::Mapa mapa(arena);
    auto cena = CenaArena::de(arena, mapa, "");
    const auto pintar = [&] {
        QImage img(200, 200, QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::magenta);
        QPainter p(&img);
        p.scale(0.1, 0.1);
        p.translate(1000, 0);
        cena->pintarChao(p, QRectF(-1000, 0, 2000, 2000), 2);
        return img;
    };
    pintar();
    ASSERT_TRUE(ate([] { return CenaArena::estadoTiles().reserva && CenaArena::estadoTiles().pendentes == 0; }));
    CenaArena::esquecerTiles();
    const QImage img = pintar();
    int buracos = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            buracos += img.pixelColor(x, y) == QColor(Qt::magenta);
    EXPECT_EQ(buracos, 0);
    ate([] { return CenaArena::estadoTiles().pendentes == 0; });
}

TEST_F(Cena, UmaLeituraParaDezChamadas)
{
    ArteFalsa arte;
    QImage i(64, 32, QImage::Format_ARGB32);
    i.fill(Qt::red);
    arte.arquivos["assets/art/temas/x/a.png"] = png(i);
    arte.instalar();
    std::vector<QCoro::Task<QImage>> tarefas;
    for (int k = 0; k < 10; ++k)
        tarefas.push_back(ArtePartida::carregar("assets/art/temas/x/a.png"));
    EXPECT_TRUE(ArtePartida::img("assets/art/temas/x/a.png").isNull());
    qint64 chave = 0;
    for (auto& t : tarefas) {
        const QImage r = esperar(std::move(t));
        ASSERT_FALSE(r.isNull());
        if (!chave)
            chave = r.cacheKey();
        EXPECT_EQ(r.cacheKey(), chave);
    }
    EXPECT_EQ(arte.leituras["assets/art/temas/x/a.png"], 1);
}

TEST_F(Cena, CaminhosForaDaArteEImagensGrandesContamComoFaltando)
{
    ArteFalsa arte;
    QImage grande(8193, 2, QImage::Format_ARGB32);
    grande.fill(Qt::blue);
    arte.arquivos["assets/art/temas/x/grande.png"] = png(grande);
    arte.instalar();
    for (const QString c : { "assets/art/../segredo.png", "/etc/passwd", "assets/art/temas\\x.png", "dados/x.png",
             "assets/art/temas/x/grande.png", "assets/art//x.png" })
        EXPECT_TRUE(esperar(ArtePartida::carregar(c)).isNull()) << c.toStdString();
    EXPECT_EQ(arte.leituras.count("assets/art/../segredo.png"), 0u);
    EXPECT_EQ(arte.leituras["assets/art/temas/x/grande.png"], 1);
}

} // namespace
