// Themes resolved for arenas, the palette and base art rules, decode sizes by quality, pivots,
// base pieces, the glow frame, the scene cache's keys and the pictures asked for as they arrive.
#include "src/partida/mundo/imagens_arte.h"
#include "tests/mundo/apoio_mundo.h"

namespace {

using Temas = CenaTeste;

// Checks how arenas, themes and pictures resolve, by comparing static lookups and built scenes
// with worked values. Tests that need pictures install an ArteFalsa, whose map from path to bytes
// plays the art folder and whose read counts tell a cached answer from a new read. Themes, quality
// level and scene cache are reached through static calls, so a step changes what later steps see
// and the order inside a test matters.
TEST_F(Temas, ResolucaoPorArenaESorteio)
{
    struct Caso {
        QString tema, arena, esperado;
    };
    // The asked theme wins only where the arena takes it: mare_coral holds on vale but gives way
    // on ruina. An empty or unknown id falls to the arena's own theme.
    const Caso casos[] = { { "mare_coral", "vale", "mare_coral" }, { "mare_coral", "ruina", "ruina" }, { "", "gelo", "gelo" },
        { "nao_existe", "vale", "vale" }, { "vale", "ponte_caos", "ponte" }, { "ruina", "ruina", "ruina" } };
    for (const Caso& c : casos)
        EXPECT_EQ(TemasMapa::de(c.tema, c.arena).id(), c.esperado) << c.tema.toStdString() << " " << c.arena.toStdString();
    EXPECT_EQ(TemasMapa::sortear("vale", 0), TemasMapa::sortear("vale", 9));
    EXPECT_EQ(TemasMapa::sortear("vale", 0), "vale");
    EXPECT_EQ(TemasMapa::sortear("ponte_caos", 5), "ponte");
    // A negative seed has to draw as its low 31 bits: -1 & 0x7FFFFFFF is 0x7FFFFFFF, which keeps
    // the index from going below zero.
    EXPECT_EQ(TemasMapa::sortear("vale", -1), TemasMapa::sortear("vale", 0x7FFFFFFF));

    // A theme whose ground texture is missing falls back for the rest of the run.
    ArteFalsa arte;
    // No file is put in arte, so mare_coral's ground cannot be read. Neither can vale's, yet vale
    // is the answer: the arena's own theme is the last resort.
    arte.instalar();
    EXPECT_EQ(esperar(TemasMapa::garantir("mare_coral", "vale")).id(), "vale");
    // The same call gave mare_coral in the table above; the failed load is remembered by the
    // lookup and by the draw below.
    EXPECT_EQ(TemasMapa::de("mare_coral", "vale").id(), "vale");
    for (int s = 0; s < 9; ++s)
        EXPECT_NE(TemasMapa::sortear("vale", s), "mare_coral");
}

// The path must start with assets/art/, slash included, and each part after it must be a real
// name. Only a part equal to . or .. is relative, so v.a.l.e and ..x pass, while an empty part, a
// colon, a backslash or a tab is refused.
TEST(CaminhoArte, SoDentroDaArteSemPartesVaziasRelativasOuDeControle)
{
    const std::pair<const char*, bool> casos[] = { { "assets/art/temas/vale/chao.webp", true }, { "assets/art/a", true },
        { "assets/art/temas/v.a.l.e/..x/chao.webp", true }, { "assets/art/temas/../segredo", false }, { "assets/art/./chao.webp", false },
        { "assets/art/temas//chao.webp", false }, { "assets/art/temas/", false }, { "assets/art/", false }, { "assets/art/..", false },
        { "assets/arte/chao.webp", false }, { "/assets/art/chao.webp", false }, { "assets/art/temas\\chao.webp", false },
        { "assets/art/c:/chao.webp", false }, { "assets/art/temas/ch\tao.webp", false }, { "", false } };
    for (const auto& [caminho, valido] : casos)
        EXPECT_EQ(ArtePartida::caminhoValido(QString::fromUtf8(caminho)), valido) << caminho;
}

TEST_F(Temas, LeituraDeCoresPesosEPecas)
{
    // Good values stand beside bad ones: a colour without its # and a numeric colour must both
    // yield the caller's default.
    TemasMapa::lerDocumentoTexto(R"({"temas":[{"id":"t","plantas":["vale"],
        "paleta":{"chao":"#1c3a33","parede":"#801c3a33","caminho":"1c3a33","agua":7},
        "decor":[{"arq":"a.png","peso":0},{"arq":"b.png","peso":12},{"arq":"c.png","peso":2.7,"luz":"true"},{"arq":"d.png","luz":true}],
        "veu_mata":0.9,"veu_parede":-1,"luz":{"cor":"#ffffff","alfa":0},"nome":{"pt":"Tê","ja":"テ"}}]})");
    const TemaMapa t = *TemasMapa::porId("t");
    // Six digits get full alpha, giving FF1C3A33; eight digits are read alpha first, so 80 is the
    // alpha of the wall colour.
    EXPECT_EQ(t.paleta("chao", Qt::red).rgba(), 0xFF1C3A33u);
    EXPECT_EQ(t.paleta("parede", Qt::red).rgba(), 0x801C3A33u);
    EXPECT_EQ(t.paleta("caminho", Qt::red), QColor(Qt::red));
    EXPECT_EQ(t.paleta("agua", Qt::red), QColor(Qt::red));
    const QList<int> pesos = { t.decor()[0].peso, t.decor()[1].peso, t.decor()[2].peso, t.decor()[3].peso };
    // Weights lose their fraction and stay within 1 to 9: 0 becomes 1, 12 becomes 9, 2.7 becomes
    // 2, and a missing weight counts as 1.
    EXPECT_EQ(pesos, QList<int>({ 1, 9, 2, 1 }));
    // Only the JSON value true lights a piece; the text "true" does not.
    EXPECT_FALSE(t.decor()[2].luz);
    EXPECT_TRUE(t.decor()[3].luz);
    // The veils are bounded, not refused: 0.9 comes down to 0.6 and -1 comes up to 0.
    EXPECT_DOUBLE_EQ(t.veuMata(), 0.6);
    EXPECT_DOUBLE_EQ(t.veuParede(), 0.0);
    // A light with alpha 0 is reported as no light at all.
    EXPECT_FALSE(t.luz().has_value());
    EXPECT_EQ(t.nome("ja"), "テ");
    EXPECT_EQ(t.nome("fr"), "Tê");

    // The lookups below need the bundled themes, which the small document above does not hold.
    TemasMapa::reiniciar();
    EXPECT_EQ(TemasMapa::porId("deserto_vidro")->pecaBase("praca", "umbra"), "assets/art/temas/deserto_vidro/praca_umbra.webp");
    // vale takes its square from the shared base folder but has a shop of its own, drawn once for
    // both teams, hence _base in place of the team name.
    EXPECT_EQ(TemasMapa::porId("vale")->pecaBase("praca", "umbra"), "assets/art/temas/base/praca_umbra.webp");
    EXPECT_EQ(TemasMapa::porId("vale")->pecaBase("loja", "aurora"), "assets/art/temas/vale/loja_base.webp");
    // gelo: 3 tiles, 6 decor, 1 bush and per team 8 pieces and 4 pillars.
    EXPECT_EQ(TemasMapa::porId("gelo")->arquivos().size(), 3 + 6 + 1 + 2 * (8 + 4));
    const PaletaArena p = PaletaArena::doTema(*TemasMapa::porId("gelo"));
    EXPECT_EQ(p.agua.rgba(), 0xFF5AA9CFu); // the theme's own entry over its base row
    EXPECT_EQ(Cores::time(7), Cores::time(1));
}

TEST_F(Temas, DecodificacaoPorQualidadeEPivos)
{
    ArteFalsa arte;
    // The sheet is 3 by 4, so the expected height is the width times 4 / 3: 384 by 512, 576 by
    // 768, 1536 by 2048.
    QImage atlas(1536, 2048, QImage::Format_ARGB32);
    atlas.fill(Qt::green);
    QImage tex(2048, 1024, QImage::Format_ARGB32), peq(400, 300, QImage::Format_ARGB32);
    tex.fill(Qt::gray);
    peq.fill(Qt::gray);
    const QString heroi = ArtePartida::atlasHeroi("aegis", 0, "idle"), unidade = ArtePartida::atlasUnidade(1, 0, 0, "walk");
    arte.arquivos[heroi] = png(atlas);
    arte.arquivos[unidade] = png(atlas);
    arte.arquivos["assets/art/temas/x/chao.webp"] = png(tex);
    arte.arquivos["assets/art/temas/x/p.webp"] = png(peq);
    arte.instalar();
    struct Caso {
        int nivel;
        int largura;
    };
    // Hero sheets grow with the level, while unit sheets stay 384 wide at each of the three.
    for (const Caso c : { Caso { 0, 384 }, Caso { 1, 576 }, Caso { 2, 1536 } }) {
        esperar(ArtePartida::definirQualidade(c.nivel));
        const QImage h = esperar(ArtePartida::carregar(heroi)), u = esperar(ArtePartida::carregar(unidade));
        EXPECT_EQ(h.width(), c.largura);
        EXPECT_EQ(h.height(), c.largura * 4 / 3);
        EXPECT_EQ(u.width(), 384);
    }
    EXPECT_EQ(arte.leituras[heroi], 3); // each level change evicted the atlas
    const int geracao = ArtePartida::geracao();
    // Level 7 is held to 2, which was already in force, yet geracao still advances by one.
    esperar(ArtePartida::definirQualidade(7, 0.2));
    EXPECT_EQ(ArtePartida::nivel(), 2);
    EXPECT_EQ(ArtePartida::geracao(), geracao + 1);
    const QImage t = esperar(ArtePartida::carregar("assets/art/temas/x/chao.webp"));
    // The longer side is brought down to 1024, and the ratio of 2 below lets drawing recover the
    // original size. The 400 by 300 picture is under the limit, so it keeps its size and a ratio
    // of 1.
    EXPECT_EQ(t.size(), QSize(1024, 512));
    EXPECT_EQ(ArtePartida::proporcaoTextura(t), std::make_pair(2.0, 2.0));
    const QImage pq = esperar(ArtePartida::carregar("assets/art/temas/x/p.webp"));
    EXPECT_EQ(pq.size(), QSize(400, 300));
    EXPECT_EQ(ArtePartida::proporcaoTextura(pq), std::make_pair(1.0, 1.0));

    arte.arquivos["dados/pivos.json"] = R"({"assets/art/herois/aegis":{"idle":[0.1,0.2,0.3],"corpo":0.5},"x":{"walk":[]}})";
    esperar(ArtePartida::carregarPivos());
    EXPECT_EQ(ArtePartida::pivo("nada", "idle", 0), std::make_pair(0.93, 0.88));
    // walk has no list, so idle's serves; frame 9 is held to the last entry, 0.3, where wrapping
    // would give 0.1. Frame -1 is held to the first.
    EXPECT_EQ(ArtePartida::pivo("assets/art/herois/aegis", "walk", 9), std::make_pair(0.3, 0.5));
    EXPECT_EQ(ArtePartida::pivo("assets/art/herois/aegis", "idle", -1), std::make_pair(0.1, 0.5));
    // An empty list and no corpo leave nothing to use, so both defaults apply, as for an unknown
    // folder.
    EXPECT_EQ(ArtePartida::pivo("x", "walk", 0), std::make_pair(0.93, 0.88));
    EXPECT_EQ(ArtePartida::unidade(10, 0, 0), QString());
}

// A HUD picture is read once while the art cache keeps it (an unreadable one too), and read
// again once the cache has let it go, instead of staying blank for the rest of the run.
TEST_F(Temas, ImagemHudLidaDeNovoDepoisQueOCacheASolta)
{
    ArteFalsa arte;
    QImage i(8, 8, QImage::Format_ARGB32);
    i.fill(Qt::red);
    const QString c = "assets/art/hud/x.png", falta = "assets/art/hud/falta.png";
    arte.arquivos[c] = png(i);
    arte.instalar();
    // The first request returns a null picture and starts the read; the caller is expected to ask
    // again.
    EXPECT_TRUE(imagemHud(c).isNull());
    EXPECT_TRUE(imagemHud(falta).isNull());
    // Both reads must have ended, the failed one included, or the counts below would be taken too
    // early.
    ASSERT_TRUE(ate([&] { return !imagemHud(c).isNull() && ArtePartida::conhecida(falta); }));
    for (int k = 0; k < 3; ++k)
        EXPECT_TRUE(imagemHud(falta).isNull());
    EXPECT_EQ(arte.leituras[c], 1);
    EXPECT_EQ(arte.leituras[falta], 1);
    // Trimming to 0 empties the cache, so the next request starts over with a null picture and a
    // second read.
    ArtePartida::aparar(0);
    EXPECT_TRUE(imagemHud(c).isNull());
    ASSERT_TRUE(ate([&] { return !imagemHud(c).isNull(); }));
    EXPECT_EQ(arte.leituras[c], 2);
    EXPECT_EQ(imagemHud(c).pixelColor(1, 1), QColor(Qt::red));
}

TEST_F(Temas, PecasDaBaseEBrilho)
{
    sim::ArenaDef a;
    a.largura = 6000;
    a.altura = 2400;
    a.bases = { sim::V2(190, 1200), sim::V2(5810, 1200) };
    a.nucleos = { sim::V2(640, 1200), sim::V2(5360, 1200) };
    const QList<DecorArena> p = BaseDesenhada::pecas(a, *TemasMapa::porId("vale"));
    // Five pieces for each of the two bases, the first base's before the second's.
    ASSERT_EQ(p.size(), 10);
    struct Esperado {
        int i;
        double x, y;
    };
    // Pieces 0 and 1 stand 350 from the base point, since 203.6 and 284.7 are the sides of that
    // triangle, on either side of y = 1200. The second base mirrors the first in x: 6000 - 393.6 =
    // 5606.4.
    for (const Esperado e : { Esperado { 0, 393.6, 915.3 }, { 1, 393.6, 1484.7 }, { 2, 500, 870 }, { 3, 500, 1530 }, { 4, 660, 810 },
             { 5, 5606.4, 915.3 }, { 7, 5500, 870 }, { 9, 5340, 810 } }) {
        EXPECT_NEAR(p[e.i].x, e.x, 0.1) << e.i;
        EXPECT_NEAR(p[e.i].y, e.y, 0.1) << e.i;
    }
    EXPECT_EQ(p[4].escala, 300); // drawn shop
    EXPECT_DOUBLE_EQ(*p[0].ancora, 0.9375);
    EXPECT_EQ(BaseDesenhada::quadroBrilho(0), 0);
    EXPECT_EQ(BaseDesenhada::quadroBrilho(0.5), 4);
    // A full turn lands on frame 0 again, not one past the end, and a negative phase must not give
    // a negative index.
    EXPECT_EQ(BaseDesenhada::quadroBrilho(1), 0);
    EXPECT_GE(BaseDesenhada::quadroBrilho(-0.3), 0);
}

TEST_F(Temas, ChavesDaCenaEMiniatura)
{
    auto ponte = sim::arenaPonte(), caos = sim::arenaPonteCaos(), ruina = sim::arenaRuina();
    sim::Mapa mp(ponte), mc(caos), mr(ruina), mr2(ruina);
    auto c1 = CenaArena::de(ruina, mr, "");
    EXPECT_EQ(CenaArena::de(ruina, mr2, "").get(), c1.get()); // another Mapa, same scene
    // The empty theme is resolved before the key is made, so it shares a scene with an explicit
    // ruina.
    EXPECT_EQ(c1->chaveCena, "ruina:ruina:false:false:0");
    auto caos1 = CenaArena::de(caos, mc, "");
    auto ponte1 = CenaArena::de(ponte, mp, "");
    // A new key for "ponte" drops "ponte_caos" scenes too (prefix rule); "ruina" stays.
    TemasMapa::lerDocumentoTexto(R"({"temas":[{"id":"outro","plantas":["ponte","ponte_caos"]},{"id":"ponte","plantas":["ponte"]},{"id":"ruina","plantas":["ruina"]}]})");
    // ponte1 and caos1 still hold the old scenes, so a rebuilt one cannot reuse their address and
    // comparing pointers is sound.
    auto ponte2 = CenaArena::de(ponte, mp, "outro");
    EXPECT_NE(ponte2.get(), ponte1.get());
    EXPECT_NE(CenaArena::de(caos, mc, "").get(), caos1.get());
    EXPECT_EQ(CenaArena::de(ruina, mr, "").get(), c1.get());
    // The thumbnail: nothing at first, then 0.06 of the arena.
    EXPECT_FALSE(c1->miniatura().has_value());
    // The first request only starts the drawing; the event loop must run before the thumbnail
    // exists.
    ASSERT_TRUE(ate([&] { return c1->miniatura().has_value(); }));
    // Dividing by 0.06 gives the arena's size back: 264 is 4400 wide and 108 is 1800 high.
    EXPECT_EQ(c1->miniatura()->size(), QSize(264, 108));
    EXPECT_TRUE(c1->rios().isEmpty());
    sim::Mapa mv(sim::arenaVale());
    EXPECT_FALSE(CenaArena::de(sim::arenaVale(), mv, "")->rios().isEmpty());
}

} // namespace
