// The scene's checks and the art loader.
#include "src/partida/mundo/decor_arena.h"
#include "src/partida/mundo/paleta.h"
#include "src/partida/mundo/raster.h"
#include "tests/mundo/apoio_mundo.h"

#include <cmath>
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
        const TelasVistaPtr telas = novasTelasVista();
        QImage img(200, 100, QImage::Format_ARGB32_Premultiplied);
        QPainter p(&img);
        p.scale(0.1, 0.1);
        cena->pintarChao(p, QRectF(0, 0, 2000, 1000), 2, *telas);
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
    const TelasVistaPtr telas = novasTelasVista();
    const auto pintar = [&] {
        QImage img(200, 200, QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::magenta);
        QPainter p(&img);
        p.scale(0.1, 0.1);
        p.translate(1000, 0);
        cena->pintarChao(p, QRectF(-1000, 0, 2000, 2000), 2, *telas);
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

// The pillar fallback of the ember themes stands in rows along the walls: each must read as a
// lit rock spire, and two of them must not be the same block.
TEST_F(Cena, PilarDeReservaEhRochaIluminadaEVaria)
{
    const PaletaArena pal = PaletaArena::doTema(TemasMapa::nativo(QStringLiteral("ruina")));
    const auto pintar = [&](double variacao) {
        QImage img(200, 220, QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        QPainter p(&img);
        decorCodigo(p, QStringLiteral("pilar"), pal, 100, 150, 1, variacao);
        return img;
    };
    const auto luz = [](const QImage& img, int x, int y) { return qGray(img.pixel(x, y)); };
    for (const double v : { 0.1, 0.5, 0.9 }) {
        SCOPED_TRACE(v);
        const QImage img = pintar(v);
        // the corners of its box stay open: the outline is rock, not a rounded rectangle
        EXPECT_EQ(qAlpha(img.pixel(100 - 33, 150 - 112)), 0);
        EXPECT_EQ(qAlpha(img.pixel(100 + 33, 150 - 110)), 0);
        EXPECT_EQ(qAlpha(img.pixel(100, 150 - 40)), 255);
        // lit from the left, shaded on the right, a bright top face
        EXPECT_GT(luz(img, 100 - 24, 150 - 40), luz(img, 100 + 26, 150 - 40) + 20);
        const int topo = int(150 - 115 + 16 * (1 - v) + 10);
        EXPECT_GT(luz(img, 100, topo), luz(img, 100 + 10, 150 - 45));
    }
    const QImage a = pintar(0.1), b = pintar(0.9);
    int diferentes = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            diferentes += (qAlpha(a.pixel(x, y)) > 128) != (qAlpha(b.pixel(x, y)) > 128);
    EXPECT_GT(diferentes, 300);
    QImage folha(400, 220, QImage::Format_ARGB32_Premultiplied);
    folha.fill(pal.parede);
    QPainter p(&folha);
    p.drawImage(0, 0, a);
    p.drawImage(200, 0, b);
    p.end();
    folha.save(saida() + "/pilar_reserva.png");
}

// A large desktop view at the lowest quality stretched 0.375 px/unit tiles twice over: the
// ground's level follows the view so its tiles are never magnified by more than a tenth.
TEST_F(Cena, NivelDoChaoSegueAEscalaDaVista)
{
    const struct {
        int qualidade;
        double escala;
        int nivel;
    } casos[] = {
        { 2, 0, 2 },
        { 2, std::nan(""), 2 },
        { 1, 0.5, 1 },
        { 0, 0.4, 0 },
        { 0, 0.8, 2 },
        { 1, 0.8, 2 },
        { 0, 1.2, 3 },
        { 3, 0.3, 2 },
        { 3, 0.8, 2 },
        { 3, 0, 3 },
        { -4, 1.0, 3 },
    };
    for (const auto& c : casos)
        EXPECT_EQ(nivelChao(c.qualidade, c.escala), c.nivel) << c.qualidade << " " << c.escala;

    // The same view drawn from the lowest quality's tiles and from the view's own level, each
    // against the arena picture rasterised at the view's scale: the view's level stays close to
    // it, the stretched tiles do not.
    const QRectF vista(2400, 1500, 800, 450);
    const auto erro = [&](int nivel) {
        CenaArena::esquecerTudo();
        auto arena = arenaDe("vale");
        sim::Mapa mapa(arena);
        auto cena = CenaArena::de(arena, mapa, "vale");
        esperar(cena->preaquecer(nivel));
        const TelasVistaPtr telas = novasTelasVista();
        QImage img(640, 360, QImage::Format_ARGB32_Premultiplied);
        QPainter p(&img);
        p.scale(0.8, 0.8);
        p.translate(-vista.left(), -vista.top());
        cena->pintarChao(p, vista, nivel, *telas);
        p.end();
        const QImage ref = rasterizar(*cena->desenho, vista, 0.8);
        double soma = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                soma += std::abs(qGray(img.pixel(x, y)) - qGray(ref.pixel(x, y)));
        return soma / (img.width() * img.height());
    };
    const double grosso = erro(0), proprio = erro(nivelChao(0, 0.8));
    EXPECT_LT(proprio, 0.7 * grosso) << proprio << " " << grosso;
    ate([] { return CenaArena::estadoTiles().pendentes == 0; });
}

} // namespace
