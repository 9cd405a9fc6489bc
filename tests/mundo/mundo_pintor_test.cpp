// The world painter on small hand-made states: guards, culling, layer order, fog, repeatability,
// unit atlases and tints, bar trails, telegraph colours, hostile records and failing texts.
#include "src/partida/hud/minimapa.h"
#include "src/partida/mundo/arte_partida.h"
#include "src/partida/mundo/cena_arena.h"
#include "src/partida/mundo/numeros_combate.h"
#include "src/partida/mundo/temas_mapa.h"
#include "src/partida/mundo/texto_rasterizado.h"
#include "tests/apoio/esperar.h"
#include "tests/apoio/saida.h"
#include "tests/mundo/apoio_mundo.h"
#include "tests/mundo/apoio_pintor.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// [id, kind 0, team, x, y, hp, max hp, facing, bits, hero, level, shield, slot, skin, dir, anim, age, duration, impact age]
Json heroiJ(int id, int slot, int time, double x, double y, int vida = 600, int bits = 0, int idx = 0, int dir = 0, int anim = -1,
    int escudo = 0)
{
    Json a = Json::array({ id, 0, time, x, y, vida, 600, 1, bits, idx, 3, escudo, slot, 0, dir });
    if (anim >= 0)
        a.insert(a.end(), { anim, 0, 600, 999999, 0, 0 });
    return a;
}
// Any other unit: [id, kind, team, x, y, hp, max hp, facing, bits, variant, ...]
Json unidadeJ(int id, int tipo, int time, double x, double y, int vida = 100, int vidaMax = 100)
{
    return Json::array({ id, tipo, time, x, y, vida, vidaMax, 1, 0, 0, 0, 0, 0, 0, 999999, 0, 0, 0 });
}
Json retratoJ(double tm, Json us, Json eu = Json::object(), Json fx = Json::array(), Json fxTime = Json::array())
{
    return Json { { "t", "s" }, { "tm", tm }, { "u", std::move(us) }, { "eu", std::move(eu) }, { "a", 0 }, { "fx", std::move(fx) },
        { "fx_time", std::move(fxTime) } };
}

Json rosterEspelhado()
{
    // Both teams field "aegis": only the snapshot can tell whose telegraph is whose.
    Json r = Json::array();
    for (int s = 0; s < 10; ++s)
        r.push_back(Json { { "slot", s }, { "time", s < 5 ? 0 : 1 }, { "nome", "p" + std::to_string(s) }, { "heroi", "aegis" } });
    return r;
}

class PintorTeste : public ::testing::Test {
protected:
    void SetUp() override
    {
        ArtePartida::reiniciar();
        TemasMapa::reiniciar();
        MundoPintor::reiniciarCaches();
        e = std::make_unique<EstadoCliente>(sim::arenaVale(), ConfigControles {}, 2, 0, JogadorSala::lerLista(rosterEspelhado()), TP("en"));
        e->tema = "vale";
    }

    std::unique_ptr<MundoPintor> pintor(double cx, double cy, double zoom = 1, int q = 0)
    {
        auto m = std::make_unique<MundoPintor>(nullptr, "en", *e, cx, cy, zoom, std::nullopt, std::nullopt, std::nullopt, q, q == 0);
        m->registro = &reg;
        return m;
    }
    QImage quadro(MundoPintor& m, QSize tam = QSize(1280, 720)) { return apoio_pintor::quadro(m, tam); }
    // A frame on black; turned by a hair, the view makes the painter stroke what it would
    // otherwise blend from what it keeps.
    static QImage quadroGirado(MundoPintor& m, bool girado)
    {
        QImage img(1280, 720, QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::black);
        QPainter p(&img);
        if (girado)
            p.rotate(1e-4);
        m.pintar(p, QSizeF(1280, 720));
        p.end();
        return img;
    }
    // One snapshot, the clock moved on so it is the one drawn.
    void mostrar(Json us, Json eu = Json::object(), Json fx = Json::array(), Json fxTime = Json::array())
    {
        tm += 100;
        e->receber(retratoJ(tm, std::move(us), std::move(eu), std::move(fx), std::move(fxTime)));
        e->quadro(0.2, 0, 0);
    }
    static QColor px(const QImage& img, QPointF tela) { return img.pixelColor(int(tela.x()), int(tela.y())); }
    // One hero at (2000, 2000) seen from (2900, 2000): its frame without the fog and with it.
    std::pair<QImage, QImage> semEComNevoa(int qualidade)
    {
        const auto pintarCom = [&](bool r200) {
            mostrar(Json::array({ heroiJ(7, 2, 0, 2000, 2000) }), Json { { "r200", r200 } });
            auto m = pintor(2900, 2000, 1, qualidade);
            return quadro(*m);
        };
        QImage sem = pintarCom(false);
        return { std::move(sem), pintarCom(true) };
    }
    // How much fog a pixel took, from the channel that tells it best.
    static double fracaoNevoa(const std::pair<QImage, QImage>& quadros, QPoint q)
    {
        const QColor a = quadros.first.pixelColor(q), b = quadros.second.pixelColor(q);
        const int canais[3][2] = { { a.red(), b.red() }, { a.green(), b.green() }, { a.blue(), b.blue() } };
        const int nevoa[3] = { 2, 6, 12 };
        int k = 0;
        for (int c = 1; c < 3; ++c)
            if (std::abs(canais[c][0] - nevoa[c]) > std::abs(canais[k][0] - nevoa[k]))
                k = c;
        return double(canais[k][0] - canais[k][1]) / std::max(1, canais[k][0] - nevoa[k]);
    }

    std::unique_ptr<EstadoCliente> e;
    RegistroQuadro reg;
    double tm = 1000;
};

TEST_F(PintorTeste, VistaOuZoomInvalidosNaoDesenhamNada)
{
    mostrar(Json::array({ heroiJ(7, 2, 0, 3000, 2000) }));
    struct Caso {
        QSizeF tam;
        double zoom, cx;
    };
    const Caso casos[] = { { { 0, 0 }, 1, 3000 }, { { 1280, 0 }, 1, 3000 }, { { 1280, 720 }, 0, 3000 }, { { 1280, 720 }, NAN, 3000 },
        { { 1280, 720 }, -1, 3000 }, { { 1280, 720 }, INFINITY, 3000 }, { { 1280, 720 }, 1, NAN }, { { NAN, 720 }, 1, 3000 } };
    for (const Caso& c : casos) {
        auto m = pintor(c.cx, 2000, c.zoom);
        QImage img(64, 64, QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::magenta);
        QPainter p(&img);
        reg.camadas = { "x" };
        EXPECT_NO_THROW(m->pintar(p, c.tam));
        p.end();
        EXPECT_EQ(reg.camadas, std::vector<QString> { "x" }) << c.tam.width() << " " << c.zoom;
        EXPECT_EQ(img.pixelColor(5, 5), QColor(Qt::magenta));
    }
}

TEST_F(PintorTeste, CorteIncluiBordaEsquerdaESuperior)
{
    // View 1280 x 720 at zoom 1 about (3000, 2000): the culling box is 1880 x 1320 (300 more each side).
    const double l = 3000 - 940, r = 3000 + 940, t = 2000 - 660, b = 2000 + 660;
    mostrar(Json::array({ unidadeJ(1, 1, 1, l, 2000), unidadeJ(2, 1, 1, r, 2000), unidadeJ(3, 1, 1, 3000, t), unidadeJ(4, 1, 1, 3000, b),
        unidadeJ(5, 1, 1, r - 0.01, b - 0.01), unidadeJ(6, 1, 1, l - 0.01, 2000) }));
    auto m = pintor(3000, 2000);
    quadro(*m);
    std::vector<int> ids = reg.unidades;
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, (std::vector<int> { 1, 3, 5 }));
}

TEST_F(PintorTeste, OrdemDasCamadas)
{
    const Json eu = { { "r200", true }, { "vg", Json::array({ Json::array({ 3100, 2000 }) }) } };
    e->captura = Json { { "santuarios", Json::array() } };
    struct Caso {
        int q;
        std::vector<QString> camadas;
    };
    const Caso casos[] = {
        { 2, { "chao", "fontes", "ambiente", "cenario_vivo", "aneis", "efeitos_chao", "mira", "alvo", "santuarios", "unidades", "arbustos", "vigias", "nevoa", "efeitos", "barras", "emotes", "numeros", "pings", "vinheta" } },
        { 0, { "chao", "aneis", "efeitos_chao", "mira", "alvo", "santuarios", "unidades", "arbustos", "vigias", "nevoa", "efeitos", "barras", "emotes", "numeros", "pings" } },
    };
    for (const Caso& c : casos) {
        mostrar(Json::array({ heroiJ(7, 2, 0, 3000, 2000), unidadeJ(9, 1, 1, 3200, 2000) }), eu);
        e->captura = Json { { "santuarios", Json::array() } };
        auto m = std::make_unique<MundoPintor>(nullptr, "en", *e, 3000, 2000, 0.5, std::nullopt, MiraAtiva { Mira::circulo, 1, 0, 0.5, 600, 120 },
            9, c.q, c.q == 0);
        m->registro = &reg;
        quadro(*m);
        EXPECT_EQ(reg.camadas, c.camadas) << c.q;
        EXPECT_EQ(reg.unidades, (std::vector<int> { 7, 9 }));
    }
}

TEST_F(PintorTeste, NevoaSomeQuandoAVisaoCabeNoNucleoDoHeroi)
{
    mostrar(Json::array({ heroiJ(7, 2, 0, 3600, 2000) }), Json { { "r200", true } });
    struct Caso {
        double zoom;
        QSize tam;
        bool nevoa;
    };
    // Half diagonal of the view against 0.88 x 820 = 721.6 (less one pixel).
    const Caso casos[] = { { 1, { 1000, 600 }, false }, { 1, { 1200, 800 }, true }, { 2, { 2300, 1500 }, false }, { 0.5, { 1280, 720 }, true } };
    for (const Caso& c : casos) {
        auto m = pintor(3600, 2000, c.zoom, 1);
        quadro(*m, c.tam);
        EXPECT_EQ(reg.fontesNevoa >= 0, c.nevoa) << c.tam.width() << "x" << c.tam.height() << " @" << c.zoom;
    }
}

TEST_F(PintorTeste, CantoDistanteEChaoSobNevoa)
{
    // Own hero near the left base; the view's far right corner is seen by nobody.
    const auto pintarCom = [&](bool r200) {
        mostrar(Json::array({ heroiJ(7, 2, 0, 2000, 2000) }), Json { { "r200", r200 } });
        auto m = pintor(2900, 2000, 1, 0);
        return quadro(*m);
    };
    const QImage sem = pintarCom(false), com = pintarCom(true);
    for (const QPoint q : { QPoint(1270, 10), QPoint(1270, 710), QPoint(1200, 360) }) {
        const QColor a = sem.pixelColor(q), b = com.pixelColor(q);
        const auto esperado = [](int chao, int nevoa) { return chao * (1 - 0.62) + nevoa * 0.62; };
        EXPECT_NEAR(b.red(), esperado(a.red(), 2), 2.5) << q.x() << "," << q.y();
        EXPECT_NEAR(b.green(), esperado(a.green(), 6), 2.5);
        EXPECT_NEAR(b.blue(), esperado(a.blue(), 12), 2.5);
    }
    // Next to the hero the ground is clear.
    EXPECT_EQ(sem.pixelColor(400, 300), com.pixelColor(400, 300));
}

TEST_F(PintorTeste, BordaDaNevoaTemUmPixel)
{
    // The hero's circle (820 units, hard edge at quality 0) crosses row 360 near x = 560.
    const auto quadros = semEComNevoa(0);
    const auto fracao = [&](int x) { return fracaoNevoa(quadros, QPoint(x, 360)); };
    int meio = 0;
    for (int x = 520; x < 600; ++x) {
        const double f = fracao(x);
        if (f > 0.1 * 0.62 && f < 0.9 * 0.62)
            ++meio;
    }
    EXPECT_NEAR(fracao(500), 0, 0.05);
    EXPECT_NEAR(fracao(620), 0.62, 0.05);
    EXPECT_LE(meio, 2) << "a soft band several pixels wide is a scaled-up low-resolution layer";
}

TEST_F(PintorTeste, BordasSuavesDaNevoaSobemSemDegraus)
{
    // At quality 2 the hero's three rims (0.88, 0.94 and 1 x 820 units) cross row 360 near
    // x = 462, 511 and 560, and column 500 near y = 231 and 52. Going out across them the fog
    // only grows, and no pixel takes more than about half a rim's step over its neighbour: a
    // wrong weight, a misplaced small pixel or a run of the wrong kind shows as a dip, a seam or
    // a hard step.
    const auto quadros = semEComNevoa(2);
    const auto fracao = [&](QPoint q) { return fracaoNevoa(quadros, q); };
    struct Caso {
        QPoint de, passo;
        int n;
    };
    const Caso casos[] = { { { 440, 360 }, { 1, 0 }, 160 }, { { 500, 360 }, { 0, -1 }, 340 } };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.passo.x());
        EXPECT_NEAR(fracao(c.de), c.passo.x() ? 0 : 0.62 * 0.65 * 0.4, 0.03);
        EXPECT_NEAR(fracao(c.de + c.n * c.passo), 0.62, 0.03);
        double antes = fracao(c.de), maior = 0;
        for (int i = 1; i <= c.n; ++i) {
            const double f = fracao(c.de + i * c.passo);
            EXPECT_GE(f, antes - 0.03) << i;
            maior = std::max(maior, f - antes);
            antes = f;
        }
        EXPECT_LE(maior, 0.14);
    }
}

TEST_F(PintorTeste, MesmoQuadroDuasVezesIgual)
{
    mostrar(Json::array({ heroiJ(7, 2, 0, 3000, 2000, 300), heroiJ(8, 6, 1, 3150, 2030, 200), unidadeJ(20, 4, 1, 3400, 1900, 900, 1000),
                unidadeJ(21, 1, 1, 2900, 2100, 40) }),
        Json { { "r200", true } },
        Json::array({ Json::array({ "d", 8, 120, 3, 7 }), Json::array({ "o", 3100, 2000, 160, 12 }), Json::array({ "b", 20, 7, 104 }),
            Json::array({ "z", 3000, 2150, 200, 2000, 11 }) }),
        Json::array({ 0, 0, 1, 0 }));
    for (int q : { 0, 2 }) {
        auto m = pintor(3000, 2000, 1, q);
        quadro(*m); // trails and caches settle
        const QImage a = quadro(*m), b = quadro(*m);
        EXPECT_TRUE(a == b) << q;
    }
}

// Synthetic atlases: every cell a flat colour naming its animation, column and row.
QColor corCelula(int anim, int col, int linha) { return QColor(20 + col * 40, 20 + linha * 28, 40 + anim * 25); }
QByteArray atlas(int anim)
{
    QImage img(6 * 48, 8 * 48, QImage::Format_ARGB32);
    QPainter p(&img);
    for (int c = 0; c < 6; ++c)
        for (int l = 0; l < 8; ++l)
            p.fillRect(QRect(c * 48, l * 48, 48, 48), corCelula(anim, c, l));
    p.end();
    return png(img);
}

TEST_F(PintorTeste, AtlasLinhaQuadroReservasETintas)
{
    ArteFalsa arte;
    const QString pasta = "assets/art/herois/aegis/anim_";
    arte.arquivos[pasta + "idle.webp"] = atlas(0);
    arte.arquivos[pasta + "attack.webp"] = atlas(2);
    arte.instalar();
    ArtePartida::pacotes().croma = [](const QString& id) -> std::optional<ArtePartida::Croma> {
        if (id != "troca")
            return std::nullopt;
        ArtePartida::Croma c;
        c.matriz = { 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1, 0 }; // red and blue swapped
        return c;
    };
    Json roster = rosterEspelhado();
    roster[3]["croma"] = "troca";
    ArtePartida::definirCosmeticosDaPartida(roster);
    esperar(ArtePartida::carregar(pasta + "idle.webp"));
    esperar(ArtePartida::carregar(pasta + "attack.webp"));
    esperar(ArtePartida::carregar(pasta + "ult.webp")); // missing: recorded as absent

    const double H = 96 * Porte::fatorHeroi(sim::herois()[0]);
    struct Caso {
        const char* nome;
        int slot, vida, bits, dir, anim;
        QColor esperado;
    };
    // Clock 10 s, id 7: idle frame floor(60 + 2.59) mod 6 = 2; an ult (5) 0 ms old falls back to attack, frame 0.
    const QColor idle = corCelula(0, 2, 3);
    const auto lavar = [](QColor c, QColor w, double a) {
        return QColor(int(c.red() + (w.red() - c.red()) * a + 0.5), int(c.green() + (w.green() - c.green()) * a + 0.5),
            int(c.blue() + (w.blue() - c.blue()) * a + 0.5));
    };
    const Caso casos[] = {
        { "idle row 3", 4, 600, 0, 3, 0, idle },
        { "row clamped", 4, 600, 0, 9, 0, corCelula(0, 2, 7) },
        { "ult falls back to attack", 4, 600, 0, 1, 5, corCelula(2, 0, 1) },
        { "chroma", 3, 600, 0, 3, 0, QColor(idle.blue(), idle.green(), idle.red()) },
        { "stun over chroma", 3, 600, 0x4, 3, 0, lavar(idle, QColor(0xFF, 0xE0, 0x66), 0x55 / 255.0) },
        { "rooted", 4, 600, 0x1000, 3, 0, lavar(idle, QColor(0x77, 0xFF, 0x99), 0x55 / 255.0) },
    };
    for (const Caso& c : casos) {
        e->relogio = 10 - 0.2;
        mostrar(Json::array({ heroiJ(7, c.slot, 0, 3000, 2000, c.vida, c.bits, 0, c.dir, c.anim) }));
        e->relogio = 10;
        e->interpolacao().cacheEm.reset();
        auto m = pintor(3000, 2000, 1, 1);
        const QImage img = quadro(*m);
        const QColor k = px(img, QPointF(640, 360 - 0.45 * H));
        EXPECT_NEAR(k.red(), c.esperado.red(), 3) << c.nome;
        EXPECT_NEAR(k.green(), c.esperado.green(), 3) << c.nome;
        EXPECT_NEAR(k.blue(), c.esperado.blue(), 3) << c.nome;
    }

    // Dead: the idle atlas greyed at 70 % opacity, squashed to 55 % since it is not a death atlas.
    mostrar(Json::array({ heroiJ(7, 4, 0, 3000, 2000, 0, 0, 0, 3, 6) }));
    const QImage morto = quadro(*pintor(3000, 2000, 1, 1));
    mostrar(Json::array());
    const QImage chao = quadro(*pintor(3000, 2000, 1, 1));
    const QPointF q(640, 360 - 0.2 * H);
    const QColor k = px(morto, q), g = px(chao, q);
    const auto cinza = [](int pixel, int fundo) { return (pixel - 0.3 * fundo) / 0.7; };
    // grey: the three channels equal, 0.3 of the cell's sum (cells of this row sum to 164 + 40 a column)
    EXPECT_NEAR(cinza(k.red(), g.red()), cinza(k.green(), g.green()), 3);
    EXPECT_NEAR(cinza(k.green(), g.green()), cinza(k.blue(), g.blue()), 3);
    const double resto = std::fmod(cinza(k.red(), g.red()) / 0.3 - 164 + 400, 40);
    EXPECT_LT(std::min(resto, 40 - resto), 8);
    EXPECT_EQ(px(morto, QPointF(640, 360 - 0.8 * H)), px(chao, QPointF(640, 360 - 0.8 * H))); // above the squashed sprite
}

TEST_F(PintorTeste, UmEqPorPerdaDeEscudo)
{
    const auto contarEq = [&] { return std::count_if(e->efeitos().lista.begin(), e->efeitos().lista.end(), [](const EfeitoVisual& f) { return f.tipo == EspecieEfeito::escudoQuebra; }); };
    mostrar(Json::array({ heroiJ(7, 2, 0, 3000, 2000, 600, 0x20), heroiJ(8, 6, 1, 3100, 2000, 600, 0x20) }));
    auto m = pintor(3000, 2000);
    quadro(*m);
    EXPECT_EQ(contarEq(), 0);
    // Hero 7 loses its shield alive, hero 8 dies with it on.
    mostrar(Json::array({ heroiJ(7, 2, 0, 3000, 2000, 600, 0), heroiJ(8, 6, 1, 3100, 2000, 0, 0) }));
    quadro(*m);
    quadro(*m);
    EXPECT_EQ(contarEq(), 1);
    ASSERT_EQ(contarEq(), 1);
    EXPECT_EQ(std::find_if(e->efeitos().lista.begin(), e->efeitos().lista.end(), [](const EfeitoVisual& f) { return f.tipo == EspecieEfeito::escudoQuebra; })->unidade, 7);
}

TEST_F(PintorTeste, RastroDaBarraEsperaEDrena)
{
    mostrar(Json::array({ heroiJ(8, 6, 1, 3000, 2000, 240) })); // 40 %
    auto m = pintor(3000, 2000);
    e->efeitos().barraVida[8] = 0.7;
    const double t0 = e->relogio;
    struct Passo {
        double t, esperado;
    };
    // Waits 0.35 s, then drains 0.9 of the bar a second (dt at most 0.1 a frame) down to 0.4.
    const Passo passos[] = { { 0, 0.7 }, { 0.1, 0.7 }, { 0.3, 0.7 }, { 0.4, 0.7 - 0.09 }, { 0.5, 0.7 - 0.18 }, { 0.6, 0.7 - 0.27 },
        { 0.7, 0.4 }, { 0.8, 0.4 } };
    for (const Passo& p : passos) {
        e->relogio = t0 + p.t;
        quadro(*m);
        EXPECT_NEAR(e->efeitos().barraVida[8], p.esperado, 1e-9) << p.t;
    }
    EXPECT_FALSE(e->efeitos().barraVidaDesde.count(8));
    // A heal above the trail drops it at once.
    e->efeitos().barraVida[8] = 0.3;
    quadro(*m);
    EXPECT_NEAR(e->efeitos().barraVida[8], 0.4, 1e-9);
}

TEST_F(PintorTeste, TelegrafoInimigoDeHeroiEspelhadoEVermelho)
{
    // An area of "aegis" (code 1) from each team, and one without a team in the snapshot.
    struct Caso {
        Json fxTime;
        bool vermelho;
    };
    const Caso casos[] = { { Json::array({ 1 }), true }, { Json::array({ 0 }), false }, { Json::array({ -1 }), false }, { Json::array(), false } };
    std::vector<int> verdes;
    for (const Caso& c : casos) {
        e->efeitos().lista.clear();
        mostrar(Json::array({ heroiJ(7, 2, 0, 2500, 2000) }), Json::object(), Json::array({ Json::array({ "a", 3000, 2000, 200, 5000, 1 }) }), c.fxTime);
        auto m = pintor(3000, 2000);
        const QImage img = quadro(*m);
        const QColor k = px(img, QPointF(640 - 200, 360)); // on the ring, clear of the bushes
        // red 0xFF5D5D against aegis's 0xFFBD4A, over the ground: the green channel tells them apart
        verdes.push_back(k.green());
        EXPECT_GT(k.red(), 200) << c.fxTime.dump();
    }
    EXPECT_LT(verdes[0] + 40, verdes[1]);
    EXPECT_EQ(verdes[1], verdes[2]);
    EXPECT_EQ(verdes[1], verdes[3]);
}

TEST_F(PintorTeste, RegistrosHostisNaoDerrubam)
{
    mostrar(Json::array({ heroiJ(7, 2, 0, 3000, 2000), unidadeJ(9, 1, 1, 3100, 2000) }), Json { { "r200", true } },
        Json::array({ Json::array({ "p", 50, 3000, 2000, 1000, 0, 0, 800, 40, 12 }) })); // speed 0
    // Units with NaN and infinite positions, effects with NaN points, radii and lifetimes.
    Quadro q = e->interpolacao().quadros.back();
    UnidadeR u = q.unidades.front();
    u.id = 70, u.x = NAN;
    q.inserir(u);
    u.id = 71, u.x = 3000, u.y = INFINITY;
    q.inserir(u);
    e->interpolacao().quadros.back() = q;
    e->interpolacao().cacheEm.reset();
    for (std::size_t tipo = 0; tipo < especiesEfeito; ++tipo) {
        EfeitoVisual f;
        f.tipo = EspecieEfeito(tipo);
        f.inicio = e->relogio;
        f.dur = 1;
        f.unidade = 7;
        f.fonte = 9;
        f.x = NAN;
        f.raio = INFINITY;
        e->efeitos().lista.push_back(f);
        f.x = 3000, f.raio = 100, f.dur = NAN;
        e->efeitos().lista.push_back(f);
        f.dur = 1, f.inicio = -INFINITY, f.vel = 0, f.variante = 9999;
        e->efeitos().lista.push_back(f);
    }
    e->avisos().pings.push_back(Ping { e->relogio, NAN, 10, "atacar", 2 });
    for (int q2 : { 0, 1, 3 }) {
        auto m = pintor(3000, 2000, 1, q2);
        EXPECT_NO_THROW(quadro(*m));
        EXPECT_EQ(reg.camadas.back(), q2 > 0 ? "vinheta" : "pings");
        std::vector<int> ids = reg.unidades;
        std::sort(ids.begin(), ids.end());
        EXPECT_EQ(ids, (std::vector<int> { 7, 9 }));
    }
}

TEST_F(PintorTeste, TextoQueNaoRasterizaESaltado)
{
    mostrar(Json::array({ heroiJ(7, 2, 0, 3000, 2000, 300), unidadeJ(20, 4, 1, 3200, 1900, 900, 1000) }), Json::object(),
        Json::array({ Json::array({ "d", 7, 120, 3, 20 }) }));
    const int antes = TextoRasterizado::ladoMaximo;
    TextoRasterizado::ladoMaximo = 1; // every text now fails
    MundoPintor::reiniciarCaches();
    auto m = pintor(3000, 2000, 1, 2);
    QImage img;
    EXPECT_NO_THROW(img = quadro(*m));
    TextoRasterizado::ladoMaximo = antes;
    EXPECT_EQ(reg.camadas.back(), "vinheta");
    // The bar still shows: the own hero's green over the dark backing.
    const double H = 96 * Porte::fatorHeroi(sim::herois()[0]);
    const QColor barra = px(img, QPointF(640 + 6 - 34 + 5, 360 - 1.06 * H - 4 - 4));
    EXPECT_GT(barra.green(), barra.red() + 60);

    // Directly: the number cache reports the failure and caches nothing.
    NumerosCombate n(4);
    QImage alvo(32, 32, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&alvo);
    EXPECT_THROW(n.pintar(p, {}, Qt::black, Qt::white, std::nullopt, 1, 5000, 1, "123"), ErroRasterizacao);
    EXPECT_EQ(n.tamanho(), 0);
}

TEST(TextoRasterizado, MedidasECacheDeNumeros)
{
    TextoComposto t;
    t.largura = 40;
    t.altura = 12;
    const TextoRasterizado r = TextoRasterizado::gravar(t, 3);
    EXPECT_EQ(r.imagem.size(), QSize(92, 36));
    EXPECT_EQ(r.destino, QRectF(-3, -3, 46, 18));

    NumerosCombate n(3);
    QImage alvo(200, 200, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&alvo);
    const QRectF a = n.pintar(p, { 100, 100 }, Qt::black, Qt::white, std::nullopt, 1, 14, 1, "42");
    n.pintar(p, { 100, 100 }, Qt::black, Qt::white, std::nullopt, 2, 14, 1, "42");
    EXPECT_EQ(n.gravacoes(), 1);
    n.pintar(p, { 100, 100 }, QColor(0, 0, 0, 128), Qt::white, std::nullopt, 1, 14, 1, "42");
    EXPECT_EQ(n.gravacoes(), 2);
    // Pop 2 doubles the size about the same centre; an overlap moves it 8 px below the other.
    const QRectF b = n.pintar(p, { 100, 100 }, Qt::black, Qt::white, std::nullopt, 2, 14, 1, "42");
    EXPECT_NEAR(b.width(), 2 * a.width(), 1e-9);
    EXPECT_EQ(b.center(), a.center());
    const QRectF c = n.pintar(p, { 100, 100 }, Qt::black, Qt::white, QRectF(0, 90, 200, 20), 1, 14, 1, "42");
    EXPECT_NEAR(c.top(), 118, 1e-9);
    // A fourth key evicts the least recent one.
    n.pintar(p, { 100, 100 }, Qt::black, Qt::white, std::nullopt, 1, 14, 1, "7");
    n.pintar(p, { 100, 100 }, Qt::black, Qt::white, std::nullopt, 1, 14, 1, "8");
    EXPECT_EQ(n.tamanho(), 3);
    EXPECT_EQ(n.descartes(), 1);
}

TEST(NomesSobreACabeca, ModosEMarcaDeIA)
{
    struct Caso {
        bool ia;
        QString heroi, jogador, lingua;
        int modo;
        QString esperado;
    };
    const Caso casos[] = {
        { true, "Aegis", "Ana · IA", "pt", 0, "Ana · IA" },
        { true, "Aegis", "Ana · IA · ai", "en", 0, "Ana · AI" },
        { false, "Aegis", "aegis", "pt", 2, "Aegis" },
        { false, "Aegis", "Ana", "pt", 2, "Ana · Aegis" },
        { false, "Aegis", "Ana", "pt", 1, "Aegis" },
        { false, "Aegis", "  ", "pt", 0, "Aegis" },
    };
    for (const Caso& c : casos)
        EXPECT_EQ(nomeSobreCabeca(c.ia, c.heroi, c.jogador, c.lingua, c.modo), c.esperado) << c.jogador.toStdString();
}

TEST(RotulosDeHerois, OSuperiorSobe)
{
    // Ordered from the lowest on screen: the first keeps its place, the overlapping one moves up.
    const auto r = separarRotulosHerois({ { 1, QRectF(0, 100, 80, 20) }, { 2, QRectF(10, 95, 80, 20) }, { 3, QRectF(500, 0, 10, 10) } }, 3);
    EXPECT_EQ(r.at(1), QRectF(0, 100, 80, 20));
    EXPECT_EQ(r.at(2), QRectF(10, 77, 80, 20));
    EXPECT_EQ(r.at(3), QRectF(500, 0, 10, 10));
}

TEST_F(PintorTeste, NumerosENomesNaoSeCobrem)
{
    // A hero just behind a core (its name where the core's hit points stand) and a burst of hits
    // landing at the same instant on both: every label and number stays readable, and the own
    // numbers stay out of the kill banners.
    const auto cobre = [](const QRectF& a, const QRectF& b) {
        const QRectF i = a.intersected(b);
        return i.width() > 1e-6 && i.height() > 1e-6;
    };
    struct Caso {
        double zoom;
        int golpesNucleo, golpesHeroi;
        bool proprio;
        std::optional<QRectF> faixas; // screen pixels
    } casos[] = { { 1, 6, 3, false, {} }, { 0.62, 8, 0, false, {} }, { 0.62, 0, 5, false, {} },
        { 1, 4, 4, true, QRectF(490, 60, 300, 60) } };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.zoom);
        mostrar(Json::array({ unidadeJ(40, 5, 1, 3000, 2200, 2500, 3000), c.proprio ? heroiJ(7, 2, 0, 3000, 1942) : heroiJ(7, 6, 1, 3000, 1942) }));
        e->efeitos().lista.clear();
        for (int i = 0; i < c.golpesNucleo + c.golpesHeroi; ++i) {
            EfeitoVisual f;
            f.tipo = EspecieEfeito::dano;
            f.inicio = e->relogio;
            f.dur = 1;
            f.unidade = i < c.golpesNucleo ? 40 : 7;
            f.fonte = c.proprio ? 7 : 0;
            f.valor = 100 + 37 * i;
            f.variante = i % 4;
            f.lado = 2;
            e->efeitos().lista.push_back(f);
        }
        MundoPintor m(nullptr, "en", *e, 3000, 2000, c.zoom, c.faixas, std::nullopt, std::nullopt, 0, true);
        m.registro = &reg;
        quadro(m);
        ASSERT_EQ(reg.numeros.size(), std::size_t(c.golpesNucleo + c.golpesHeroi));
        ASSERT_EQ(reg.separados.size(), 2u);
        // The core's bar would cover the hero's name where it stands; the name is lifted.
        EXPECT_TRUE(cobre(reg.rotulos[0].second, reg.rotulos[1].second));
        EXPECT_FALSE(cobre(reg.separados[0], reg.separados[1]));
        EXPECT_EQ(reg.separados[0], reg.rotulos[0].second);
        const std::optional<QRectF> faixasMundo = c.faixas
            ? std::optional<QRectF>(QRectF((c.faixas->left() - 640) / c.zoom + 3000, (c.faixas->top() - 360) / c.zoom + 2000,
                  c.faixas->width() / c.zoom, c.faixas->height() / c.zoom))
            : std::nullopt;
        for (std::size_t i = 0; i < reg.numeros.size(); ++i) {
            for (const QRectF& r : reg.separados)
                EXPECT_FALSE(cobre(reg.numeros[i], r)) << i;
            for (std::size_t j = 0; j < i; ++j)
                EXPECT_FALSE(cobre(reg.numeros[i], reg.numeros[j])) << i << " " << j;
            if (faixasMundo)
                EXPECT_FALSE(cobre(reg.numeros[i], *faixasMundo)) << i;
        }
    }
}

TEST_F(PintorTeste, RotulosDescemAbaixoDoAvisoDeObjetivo)
{
    // A core and a hero standing under the top-right objective notice: their bars and names go
    // below it; a hero elsewhere keeps its place.
    mostrar(Json::array({ unidadeJ(40, 5, 1, 3500, 2150, 2500, 3000), heroiJ(7, 6, 1, 3480, 1850), heroiJ(8, 2, 0, 2600, 1800) }));
    const QRectF aviso(1000, 40, 272, 200); // screen pixels
    const QRectF avisoMundo(aviso.left() - 640 + 3000, aviso.top() - 360 + 2000, aviso.width(), aviso.height());
    std::vector<std::pair<int, QRectF>> antes;
    for (const bool comAviso : { false, true }) {
        MundoPintor m(nullptr, "en", *e, 3000, 2000, 1, std::nullopt, std::nullopt, std::nullopt, 0, true);
        if (comAviso)
            m.areaAviso = aviso;
        m.registro = &reg;
        quadro(m);
        ASSERT_EQ(reg.separados.size(), 3u);
        for (std::size_t i = 0; i < reg.separados.size(); ++i) {
            SCOPED_TRACE(reg.rotulos[i].first);
            const bool sob = reg.rotulos[i].first != 8;
            if (!comAviso) {
                EXPECT_EQ(reg.separados[i].intersects(avisoMundo), sob) << "the fixture puts it under the notice";
                continue;
            }
            EXPECT_FALSE(reg.separados[i].intersects(avisoMundo));
            for (std::size_t j = 0; j < i; ++j)
                EXPECT_FALSE(reg.separados[i].intersects(reg.separados[j])) << reg.rotulos[j].first;
            if (!sob)
                EXPECT_EQ(reg.separados[i], antes[i].second);
        }
        antes.clear();
        for (std::size_t i = 0; i < reg.separados.size(); ++i)
            antes.emplace_back(reg.rotulos[i].first, reg.separados[i]);
    }
}

TEST(RotulosDeHerois, NumeroSobeAcimaDoQueOcupa)
{
    // Up only, clear of every placed rectangle by the gap; one placed exactly a gap above another
    // (at any scale, where rounding bites) stays put.
    const std::vector<QRectF> ocupados { QRectF(0, 100, 50, 20), QRectF(20, 78, 50, 20), QRectF(200, 0, 10, 10) };
    struct Caso {
        QRectF r;
        double vao, topoEsperado;
    } casos[] = {
        { QRectF(10, 110, 20, 10), 2, 66 }, // through both stacked rectangles
        { QRectF(100, 110, 20, 10), 2, 110 }, // beside them
        { QRectF(10, 130, 20, 10), 2, 130 }, // below: never moves down
        { QRectF(10, 66, 20, 10), 2, 66 }, // exactly a gap above the upper one
        { QRectF(10, 76, 20, 10), 0.1, 67.9 }, // a small gap
    };
    for (const Caso& c : casos) {
        const QRectF r = acimaDosOcupados(c.r, ocupados, c.vao);
        EXPECT_NEAR(r.top(), c.topoEsperado, 1e-9) << c.r.top();
        EXPECT_EQ(r.size(), c.r.size());
    }
    for (double u : { 0.1, 1.61, 3.7 }) {
        const QRectF base(0, 1000 * u, 40 * u, 11 * u);
        QRectF acima = base;
        acima.moveBottom(base.top() - 2 * u);
        EXPECT_EQ(acimaDosOcupados(acima, { base }, 2 * u), acima) << u;
    }
}

TEST_F(PintorTeste, MinimapaFundoPorVariante)
{
    MinimapaPintor::esquecerFundos();
    mostrar(Json::array({ heroiJ(7, 2, 0, 3000, 2000), unidadeJ(20, 4, 1, 5000, 1000, 0), unidadeJ(21, 1, 1, 2000, 2000, 0) }));
    MinimapaPintor mm(*e, 3000, 2000, 1600, 900);
    QImage img(196, 109, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    mm.pintar(p, QSizeF(196, 109));
    p.end();
    EXPECT_EQ(MinimapaPintor::fundosEmCache(), 1);
    // The own hero's gold disc; a destroyed tower stays as a dark square.
    const double s = 196 / 7200.0;
    const QColor eu = img.pixelColor(int(3000 * s), int(2000 * s));
    EXPECT_GT(eu.red(), 200);
    EXPECT_GT(eu.green(), 150);
    EXPECT_LT(img.pixelColor(int(5000 * s), int(1000 * s)).lightness(), 60);
}

} // namespace

TEST_F(PintorTeste, ArbustosDaTelaDaVistaIguaisAosDesenhadosDireto)
{
    // At a steady zoom the bushes come from a canvas drawn once; a zoom change draws them directly.
    const auto& a = sim::arenaVale()->arbustos.front();
    mostrar(Json::array({ heroiJ(7, 2, 0, a.x + 900, a.y) }));
    const auto pintarEm = [&](double cx, double zoom) {
        auto m = pintor(cx, a.y, zoom, 2);
        return quadro(*m);
    };
    // Whole pixels apart, so the canvas's copy lands exactly where a direct drawing would.
    for (const double dx : { 0.0, 37.0, -120.0 }) {
        SCOPED_TRACE(dx);
        pintarEm(a.x, 0.5);
        const QImage direto = pintarEm(a.x + dx, 1);
        EXPECT_EQ(pintarEm(a.x + dx, 1), direto); // the canvas is made
        EXPECT_EQ(pintarEm(a.x + dx, 1), direto); // and reused
    }
    // A pan inside the canvas's margin reuses it.
    pintarEm(a.x, 0.5);
    pintarEm(a.x, 1);
    pintarEm(a.x, 1);
    const QImage movida = pintarEm(a.x + 37, 1);
    pintarEm(a.x, 0.5);
    EXPECT_EQ(movida, pintarEm(a.x + 37, 1));
}

TEST_F(PintorTeste, AnelDeAlcanceGuardadoComoOTracado)
{
    // An enemy tower 850 from the own hero: its 720 ring is drawn, not its inner disc. The ring
    // is kept from the view's second frame at a zoom on; a view turned by a hair strokes it
    // instead of blending the kept one: both must agree.
    const auto mostrarTorre = [&](int timeTorre) {
        mostrar(Json::array({ heroiJ(7, 2, 0, 2950, 2000), unidadeJ(20, tipo_unidade::torre, timeTorre, 3800, 2000, 900, 1000) }));
    };
    for (const double zoom : { 1.0, 0.5 }) {
        const auto m = pintor(3400, 2000, zoom, 0); // one view, as the match screen keeps it
        const auto pintarCom = [&](bool girado) { return quadroGirado(*m, girado); };
        mostrarTorre(0);
        const QImage sem = pintarCom(false);
        mostrarTorre(1); // the same clock for all, so the ring pulses alike
        const QImage primeiro = pintarCom(false);
        EXPECT_EQ(reg.aneisGuardados, 0);
        const QImage com = pintarCom(false);
        EXPECT_EQ(reg.aneisGuardados, 1);
        const QImage tracado = pintarCom(true);
        EXPECT_EQ(reg.aneisGuardados, 0);
        salvarPngTeste(com, QStringLiteral("mundo"), QStringLiteral("anel_alcance_%1").arg(int(zoom * 100)));
        const auto tela = [&](double wx, double wy) { return QPoint(int(640 + (wx - 3400) * zoom), int(360 + (wy - 2000) * zoom)); };
        const auto vermelho = [&](const QImage& img, QPoint q) { return img.pixelColor(q).red() - sem.pixelColor(q).red(); };
        for (const double graus : { 155.0, 165.0, 195.0, 205.0 }) { // the ring's arc on both views, clear of the hero
            SCOPED_TRACE(testing::Message() << "zoom " << zoom << " at " << graus);
            const double dx = 720 * std::cos(graus * M_PI / 180), dy = 720 * std::sin(graus * M_PI / 180);
            const QPoint no = tela(3800 + dx, 2000 + dy);
            EXPECT_GT(vermelho(com, no), 20);
            EXPECT_NEAR(vermelho(com, no), vermelho(tracado, no), 6);
            EXPECT_NEAR(vermelho(primeiro, no), vermelho(tracado, no), 1);
            // Well inside and outside the 14-unit pen nothing of the ring shows.
            const double k = 1 + 30 / 720.0 / zoom;
            for (const double f : { 1 / k, k }) {
                const QPoint fora = tela(3800 + dx * f, 2000 + dy * f);
                EXPECT_EQ(com.pixelColor(fora), sem.pixelColor(fora)) << f;
            }
        }
    }
}

TEST_F(PintorTeste, NevoaDeFontesSobrepostas)
{
    // Two own heroes 900 apart: the first one's soft rim crosses the second one's clear core on
    // the row through both, and is alone on the far side.
    // The two frames are compared pixel by pixel, so the ground under them must not change
    // between them: its tiles are finished first, not left to arrive from their workers mid-test.
    esperar(CenaArena::de(e->arena, e->mapa, e->tema)->preaquecer(2));
    const auto pintarCom = [&](bool r200) {
        mostrar(Json::array({ heroiJ(7, 2, 0, 2000, 2000), heroiJ(8, 3, 0, 2900, 2000) }), Json { { "r200", r200 } });
        auto m = pintor(2450, 2000, 0.5, 2);
        return quadro(*m);
    };
    const QImage sem = pintarCom(false), com = pintarCom(true);
    // The fog's opacity at a pixel, from the ground without fog and with it: the ground differs
    // from place to place, so the darkening alone would not compare across pixels.
    const auto opacidade = [&](QPoint q) {
        const QColor a = sem.pixelColor(q), b = com.pixelColor(q);
        const double chao = a.red() - 2 + a.green() - 6 + a.blue() - 12; // over the fog's colour
        return double(a.red() - b.red() + a.green() - b.green() + a.blue() - b.blue()) / std::max(chao, 1.0);
    };
    const double bordas = opacidade(QPoint(640, 40)); // (2450, 1360): the outer edge of both rims
    ASSERT_GT(bordas, 0.15);
    // (2770, 2000): the first rim inside the second core stays clear.
    EXPECT_EQ(com.pixelColor(800, 360), sem.pixelColor(800, 360));
    // (1240, 2000): the first rim alone leaves part of the fog (a few pixels inside its middle
    // ring's edge, clear of that edge's soft ramp).
    EXPECT_GT(opacidade(QPoint(35, 360)), 0.05);
    EXPECT_LT(opacidade(QPoint(35, 360)), bordas - 0.05);
}

TEST_F(PintorTeste, DuasVistasGuardamCadaUmaSuaNevoa)
{
    // Two match views on one hero, their fog told apart by where they look: each keeps its own
    // layer, so drawing one after the other works neither out again and gives the same frames.
    mostrar(Json::array({ heroiJ(7, 2, 0, 2000, 2000) }), Json { { "r200", true } });
    for (const int qualidade : { 0, 2 }) {
        SCOPED_TRACE(qualidade);
        esperar(CenaArena::de(e->arena, e->mapa, e->tema)->preaquecer(qualidade));
        auto a = pintor(2900, 2000, 1, qualidade), b = pintor(2000, 2700, 1, qualidade);
        quadro(*a);
        ASSERT_TRUE(reg.nevoaRefeita);
        ASSERT_GE(reg.fontesNevoa, 0);
        quadro(*b);
        ASSERT_TRUE(reg.nevoaRefeita);
        const QImage deA = quadro(*a);
        EXPECT_FALSE(reg.nevoaRefeita) << "the first view lost its layer to the second";
        const QImage deB = quadro(*b);
        EXPECT_FALSE(reg.nevoaRefeita);
        ASSERT_NE(deA, deB);
        EXPECT_EQ(quadro(*a), deA);
        EXPECT_EQ(quadro(*b), deB);
    }
}

TEST_F(PintorTeste, BrilhoDoRioGuardadoComoOTracado)
{
    // The river shimmer is the rivers' stroke kept for a zoom over the view and a margin, blended
    // at each ripple's offset. A view turned by a hair strokes it instead: the two must agree
    // along the river (x = 3600). A kept stroke reused after a short pan, or remade after a long
    // one or a zoom, must give the frame a fresh one gives (whole pixels apart, so both land alike).
    mostrar(Json::array());
    const auto pintarEm = [&](QPointF c, double zoom, bool girado = false) { return quadroGirado(*pintor(c.x(), c.y(), zoom, 2), girado); };
    const QPointF perto(3500, 2000);
    for (const double zoom : { 1.0, 0.5 }) {
        SCOPED_TRACE(zoom);
        auto m = pintor(perto.x(), perto.y(), zoom, 2);
        quadroGirado(*m, false);
        const QImage guardado = quadroGirado(*m, false), tracado = pintarEm(perto, zoom, true);
        const int rio = int(640 + 100 * zoom);
        int pior = 0;
        for (int y = 300; y < 420; ++y)
            for (int x = rio - 20; x < rio + 20; ++x) {
                const QColor a = guardado.pixelColor(x, y), b = tracado.pixelColor(x, y);
                pior = std::max({ pior, std::abs(a.red() - b.red()), std::abs(a.green() - b.green()), std::abs(a.blue() - b.blue()) });
            }
        EXPECT_LE(pior, 12);
    }

    struct Caso {
        const char* nome;
        QPointF de;
        double zoomDe;
        QPointF para;
        double zoom;
    };
    const Caso casos[] = {
        { "short pan keeps it", perto, 1, perto + QPointF(37, -55), 1 },
        { "short pan keeps it, zoomed out", perto, 0.5, perto + QPointF(-64, 90), 0.5 },
        { "long pan remakes it", QPointF(3500, 1000), 1, perto, 1 },
        { "zoom remakes it", perto, 1, perto, 0.5 },
        { "river coming into view", QPointF(2700, 2000), 1, QPointF(3000, 2000), 1 },
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        pintarEm(c.para, c.zoom); // the ground tiles there asked for alike in both
        // Each side's second frame: one painter that made its stroke there, one that panned there.
        MundoPintor::reiniciarCaches();
        auto f = pintor(c.para.x(), c.para.y(), c.zoom, 2);
        quadroGirado(*f, false);
        const QImage fresco = quadroGirado(*f, false);
        MundoPintor::reiniciarCaches();
        auto m = pintor(c.de.x(), c.de.y(), c.zoomDe, 2);
        quadroGirado(*m, false);
        m->cameraX = c.para.x(), m->cameraY = c.para.y(), m->zoom = c.zoom;
        EXPECT_EQ(quadroGirado(*m, false), fresco);
    }
}

TEST_F(PintorTeste, VinhetaNaImagemIgualAComposta)
{
    // Where the painter writes straight into an image the vignette darkens the frame's pixels in
    // place; under a clip it is drawn through the engine. Both must give the same pixels, with the
    // painter moved by whole pixels too.
    mostrar(Json::array({ heroiJ(7, 2, 0, 3000, 2000) }));
    for (const QPoint desvio : { QPoint(0, 0), QPoint(7, -3) }) {
        SCOPED_TRACE(testing::Message() << desvio.x() << "," << desvio.y());
        auto m = pintor(3000, 2000, 1, 2);
        quadro(*m); // caches settle
        QImage direta, composta;
        for (const bool clip : { false, true }) {
            QImage img(1280, 720, QImage::Format_ARGB32_Premultiplied);
            img.fill(Qt::black);
            QPainter p(&img);
            if (clip)
                p.setClipRect(img.rect());
            p.translate(desvio);
            m->pintar(p, QSizeF(1280, 720));
            p.end();
            (clip ? composta : direta) = img;
        }
        EXPECT_EQ(reg.camadas.back(), "vinheta");
        EXPECT_EQ(direta, composta);
    }
}
