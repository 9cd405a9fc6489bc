// The scene's slow checks: hostile theme documents, each drawn, and the tile budget over a whole
// pan of the arena.
#include "tests/mundo/apoio_mundo.h"

namespace {

using Cena = CenaTeste;

TEST_F(Cena, DocumentosDeTemaHostisCaemNoPadrao)
{
    struct Caso {
        const char* doc;
        bool aceito;
    };
    const Caso casos[] = {
        { R"({"temas":[{"id":"mau","plantas":["vale"],"pasta":"assets/art/../../etc","tiles":{"chao":"../x.webp"},
             "arbustos":["/abs.png"],"base":{"praca":"..\\x"}}],"base":{"brilho_grade":[0,2],"brilho_fps":-3}})",
            true },
        { R"({"temas":[{"id":"g","plantas":["vale"]}],"base":{"brilho_grade":[1e300,2]}})", true },
        { R"({"temas":[{"id":"n","plantas":"vale","paleta":[1],"decor":{"a":1},"mata":7,"clima":null,"luz":{"alfa":"x"}}]})", true },
        { R"({"temas":5})", false },
        { R"([1,2])", false },
        { "{", false },
    };
    for (const Caso& c : casos) {
        TemasMapa::reiniciar();
        CenaArena::esquecerTudo();
        EXPECT_EQ(TemasMapa::lerDocumentoTexto(c.doc), c.aceito) << c.doc;
        const auto [cols, linhas] = TemasMapa::gradeBrilho();
        EXPECT_GE(cols, 1);
        EXPECT_GE(linhas, 1);
        for (const QString& id : TemasMapa::ids()) {
            const TemaMapa t = TemasMapa::de(id, "vale");
            for (const QString& a : t.arquivos())
                EXPECT_TRUE(ArtePartida::caminhoValido(a)) << a.toStdString();
        }
        // The hostile theme itself is drawn, with its fallbacks.
        if (c.aceito)
            EXPECT_FALSE(vista(sim::arenaVale(), TemasMapa::ids().first(), 0).isNull());
        EXPECT_GE(BaseDesenhada::quadroBrilho(1e300), 0);
    }
    EXPECT_EQ(TemasMapa::lerDocumentoTexto(QByteArray(100000, '[')), false);
}

TEST_F(Cena, OrcamentoDeTilesAoPercorrerVale)
{
    auto arena = sim::arenaVale();
    sim::Mapa mapa(arena);
    auto cena = CenaArena::de(arena, mapa, "vale");
    const TelasVistaPtr telas = novasTelasVista();
    QImage img(64, 36, QImage::Format_ARGB32_Premultiplied);
    const qint64 umTile = 1024ll * 1024 * 4;
    // Pan over the arena and its margins at quality 3, two rows at a time.
    for (double y = -1200; y < 4000 + 1200; y += 1024) {
        for (double x = -1200; x < 7200 + 1200; x += 512) {
            QPainter p(&img);
            cena->pintarChao(p, QRectF(x, y, 2000, 1100), 3, *telas);
            p.end();
            ate([] { return CenaArena::estadoTiles().pendentes == 0; });
            EXPECT_LE(CenaArena::estadoTiles().bytes, CenaArena::orcamentoTiles + umTile);
        }
    }
    EXPECT_GE(CenaArena::estadoTiles().tiles, 40);
    // The tile drawn in a frame becomes the most recent: panning away evicts others first.
    for (int vez = 0; vez < 2; ++vez) {
        QPainter p(&img);
        cena->pintarChao(p, QRectF(0, 0, 10, 10), 3, *telas);
        p.end();
        ate([] { return CenaArena::estadoTiles().pendentes == 0; });
    }
    for (double x = 2048; x < 7200; x += 1024) {
        QPainter p(&img);
        cena->pintarChao(p, QRectF(x, 2048, 10, 2000), 3, *telas);
        p.end();
        ate([] { return CenaArena::estadoTiles().pendentes == 0; });
    }
    EXPECT_FALSE(CenaArena::tile(0, 0).isNull());
    // A quality change drops every tile of the old key; late results are dropped by generation.
    const int g = CenaArena::estadoTiles().geracao;
    {
        QPainter p(&img);
        cena->pintarChao(p, QRectF(0, 0, 3000, 3000), 2, *telas);
    }
    EXPECT_EQ(CenaArena::estadoTiles().geracao, g + 1);
    EXPECT_EQ(CenaArena::estadoTiles().tiles, 0);
    {
        QPainter p(&img);
        cena->pintarChao(p, QRectF(0, 0, 3000, 3000), 1, *telas);
    }
    ate([] { return CenaArena::estadoTiles().pendentes == 0; });
    EXPECT_TRUE(CenaArena::estadoTiles().chave.endsWith(":1"));
    for (int c = 0; c < 3; ++c)
        EXPECT_TRUE(CenaArena::tile(c, 0).isNull() || CenaArena::tile(c, 0).width() == 512);
}

} // namespace
