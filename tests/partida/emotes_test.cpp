// Emotes: the wheel store, the 3-s rate limit, local against online, the fan's geometry, the
// drawn faces and the bubbles over the heroes.
#include "plataforma/preferencias.h"
#include "src/partida/hud/hud_desktop.h"
#include "src/partida/mundo/emotes_partida.h"
#include "tests/apoio/esperar.h"
#include "tests/apoio/laco.h"
#include "tests/apoio/saida.h"
#include "tests/partida/jogo_tela_apoio.h"

#include <QPainter>
#include <QTest>

namespace {

// Follows an emote from the button to the bubble over a hero. The fixture mounts a match screen,
// sets the clock `estado->relogio` by hand and collects sent messages with `tirar`. Online, a
// press only produces a message; in training it goes straight into `chat().emotes`, the map that
// `pintarEmotes` draws from and clears of old entries. The wheel's list is shared by the whole
// process, so it is reset around each fixture test. The plain tests cover file paths, the fan's
// geometry and the faces without a match.
class EmotesTeste : public ::testing::Test, public JogoTelaBase {
protected:
    void SetUp() override { Emotes::reiniciarRoda(); }
    void TearDown() override
    {
        Emotes::reiniciarRoda();
        Preferencias::instancia().esquecer();
    }
};

TEST_F(EmotesTeste, IntervaloDe3sOnline)
{
    montar();
    BotaoEmotes* b = tela->hudDesktop()->botaoEmotes();
    // 10.0 is sent, 12.9 is too early, 13.0 is exactly 3 s later and passes, and 15.99 is 2.99 s
    // after that. A refused press does not restart the wait, or 13.0 would fail too.
    for (double t : { 10.0, 12.9, 13.0, 15.99 }) {
        estado->relogio = t;
        b->mandar(QStringLiteral("gg"));
    }
    const auto ms = tirar();
    ASSERT_EQ(ms.size(), 2u);
    EXPECT_EQ(ms[0], (Json { { "t", "emote" }, { "id", "gg" }, { "q", 0 } }));
    EXPECT_TRUE(estado->chat().emotes.empty()); // shown only when the server relays it
}

TEST_F(EmotesTeste, RodaAbreEscolheEFechaForaDosItens)
{
    montar();
    BotaoEmotes* b = tela->hudDesktop()->botaoEmotes();
    QTest::mouseClick(b, Qt::LeftButton);
    RodaEmotes* roda = b->roda();
    ASSERT_TRUE(roda);
    EXPECT_EQ(roda->ids, (QStringList { "oi", "gg", "joinha", "coracao" }));
    // Boxes and ids share their order, so box 1 is "gg".
    QTest::mouseClick(roda, Qt::LeftButton, {}, roda->caixas()[1].center().toPoint());
    processar();
    EXPECT_FALSE(b->roda());
    EXPECT_EQ(tirar(), (std::vector<Json> { Json { { "t", "emote" }, { "id", "gg" }, { "q", 0 } } }));
    QTest::mouseClick(b, Qt::LeftButton);
    ASSERT_TRUE(b->roda());
    // This point lies on no item: the wheel closes and nothing is sent.
    QTest::mouseClick(b->roda(), Qt::LeftButton, {}, QPoint(640, 100));
    processar();
    EXPECT_FALSE(b->roda());
    EXPECT_TRUE(tirar().empty());
}

TEST_F(EmotesTeste, TreinoMostraNaHoraSemMensagem)
{
    montar({ .online = false });
    estado->relogio = 5;
    tela->hudDesktop()->botaoEmotes()->mandar(QStringLiteral("fogo"));
    EXPECT_TRUE(tirar().empty());
    ASSERT_TRUE(estado->chat().emotes.count(2));
    // The pair holds the id and the clock time at which it was shown, from which the bubble's age
    // is measured.
    EXPECT_EQ(estado->chat().emotes[2], (std::pair { QStringLiteral("fogo"), 5.0 }));
}

TEST_F(EmotesTeste, RodaGuardaAte6EIgnoraListaVazia)
{
    const QStringList antes = Emotes::roda();
    // The call is not awaited yet: the list is cut to 6 and replaced in memory before the task
    // first suspends.
    auto g = Emotes::gravarRoda({ "a1", "a2", "a3", "a4", "a5", "a6", "a7", "a8" });
    EXPECT_EQ(Emotes::roda().size(), 6); // in memory before the store finishes
    EXPECT_EQ(antes.size(), 4);
    esperar(std::move(g));
    EXPECT_EQ(prefs.valores.value(QStringLiteral("tx_emotes_roda")).toStringList().size(), 6);
    auto v = Emotes::gravarRoda({});
    esperar(std::move(v));
    EXPECT_TRUE(Emotes::roda().isEmpty());
    Emotes::reiniciarRoda();
    const QStringList lida = esperar(Emotes::carregarRoda());
    // Only asks that the loaded list is also the one left in memory, whatever the store gave back
    // after the empty list.
    EXPECT_EQ(lida, Emotes::roda());
}

TEST(EmotesArte, CaminhoSoParaIdsValidos)
{
    // The id becomes part of a file path, so one with path characters or capitals gives an empty
    // string instead of a path.
    EXPECT_EQ(Emotes::arte(QStringLiteral("oi")), QStringLiteral("assets/art/emotes/emote_oi.webp"));
    EXPECT_EQ(Emotes::arte(QStringLiteral("../x")), QString());
    EXPECT_EQ(Emotes::arte(QStringLiteral("Oi")), QString());
    EXPECT_EQ(Emotes::arquivos().size(), 16);
}

TEST(RodaEmotes, LequeParaOCentroEItem0NoAlto)
{
    const QSizeF tela(1280, 720);
    const auto esq = RodaEmotes::posicoes(QPointF(100, 600), tela, 4);
    const auto dir = RodaEmotes::posicoes(QPointF(1180, 600), tela, 4);
    ASSERT_EQ(esq.size(), 4);
    EXPECT_GT(esq[1].center().x(), 100); // opens to the right
    EXPECT_LT(dir[1].center().x(), 1180); // opens to the left
    // The two buttons mirror each other, yet item 0 is the higher one on both sides, so the fan
    // runs in opposite directions.
    EXPECT_LT(esq[0].center().y(), esq[3].center().y());
    EXPECT_LT(dir[0].center().y(), dir[3].center().y());
    // 20 px from the top: clamped 4 px in.
    for (const QRectF& r : RodaEmotes::posicoes(QPointF(100, 20), tela, 6))
        EXPECT_GE(r.top(), 4);
    // A screen smaller than one item never inverts the clamp.
    for (const QRectF& r : RodaEmotes::posicoes(QPointF(10, 10), QSizeF(30, 30), 3)) {
        // With 30 px there is no room for an item between the margins, so the upper limit falls
        // below 4 and the lower one wins.
        EXPECT_EQ(r.left(), 4);
        EXPECT_EQ(r.top(), 4);
    }
}

TEST(RodaEmotes, LequeCabeInteiroPertoDasBordas)
{
    // From a corner or an edge the fan turns towards the middle: every item lies on screen
    // without being pushed in by the margin, none lies on another, item 0 stays uppermost.
    const QSizeF tela(1280, 720);
    const EstiloEmotes e;
    struct Caso {
        QPointF botao;
        int n;
    } casos[] = { { { 88, 684 }, 4 }, { { 88, 684 }, 6 }, { { 1192, 684 }, 6 }, { { 60, 40 }, 6 }, { { 1220, 40 }, 4 }, { { 640, 690 }, 6 },
        { { 100, 360 }, 6 } };
    for (const Caso& c : casos) {
        // Packs both coordinates into one number for the failure message: (88, 684) prints as
        // 88684.
        SCOPED_TRACE(c.botao.x() * 1000 + c.botao.y());
        const auto r = RodaEmotes::posicoes(c.botao, tela, c.n, e);
        ASSERT_EQ(r.size(), c.n);
        for (int i = 0; i < c.n; ++i) {
            // One radius for all: no item was pushed in by the margin.
            const auto raio = [&](int k) { return std::hypot(r[k].center().x() - c.botao.x(), r[k].center().y() - c.botao.y()); };
            EXPECT_NEAR(raio(i), raio(0), 1e-6) << i;
            // The radius may grow beyond the style's value to make the items fit, but it never
            // shrinks.
            EXPECT_GE(raio(i), e.raioLeque - 1e-6) << i;
            EXPECT_TRUE(QRectF(QPointF(e.margem, e.margem), tela - QSizeF(e.margem, e.margem)).contains(r[i])) << i;
            for (int j = 0; j < i; ++j)
                EXPECT_GT(std::hypot(r[i].center().x() - r[j].center().x(), r[i].center().y() - r[j].center().y()), 0.95 * e.item) << i << j;
            if (i > 0)
                EXPECT_LE(r[0].center().y(), r[i].center().y() + 1e-6);
        }
    }
}

TEST_F(EmotesTeste, BolhaSaiDoMapaDepoisDe2sESomeSeOHeroiMorre)
{
    montar();
    estado->relogio = 10;
    // Shown at 9.5, the emote is 0.5 s old at clock 10 and 2.1 s old at 11.6, just past its 2 s.
    estado->chat().emotes[2] = { QStringLiteral("oi"), 9.5 };
    QImage img(400, 400, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    UnidadeR u = estado->interpolacao().quadros.back().unidades.front();
    u.x = 200;
    u.y = 360;
    std::vector<UnidadeR> unidades { u };
    {
        // The inner scope ends the painter before the image is read or filled again.
        QPainter p(&img);
        pintarEmotes(p, *estado, unidades, 1.0);
    }
    EXPECT_NE(img.pixel(200, 360 - 149 - 38), 0u);
    img.fill(Qt::transparent);
    unidades.front().vida = 0;
    {
        QPainter p(&img);
        pintarEmotes(p, *estado, unidades, 1.0);
    }
    EXPECT_EQ(img.pixel(200, 360 - 149 - 38), 0u);
    // A dead hero only hides the bubble; the entry stays until its time runs out.
    EXPECT_EQ(estado->chat().emotes.size(), 1u);
    estado->relogio = 11.6;
    QPainter p(&img);
    // The hero is still dead here, so the removal depends on age and not on the bubble being
    // drawn.
    pintarEmotes(p, *estado, unidades, 1.0);
    EXPECT_TRUE(estado->chat().emotes.empty());
}

TEST(EmotesArte, FolhaDas17Caras)
{
    QStringList ids = Emotes::ids();
    ids << QStringLiteral("desconhecido");
    QImage folha(1280, 720, QImage::Format_ARGB32_Premultiplied);
    folha.fill(QColor(0xFF0B1724u));
    QPainter p(&folha);
    p.setRenderHint(QPainter::Antialiasing);
    const double lado = 200;
    for (int i = 0; i < ids.size(); ++i) {
        // Six cells to a row, each 200 wide and 230 high, which leaves 30 px for the name. The
        // last of the 17, index 16, lands in column 4 of row 2 at (840, 480).
        const QRectF r(40 + (i % 6) * lado, 20 + (i / 6) * (lado + 30), lado - 20, lado - 20);
        desenharEmote(p, ids[i], r, 1.0);
        p.setPen(Qt::white);
        p.drawText(QRectF(r.left(), r.bottom() + 2, r.width(), 24), Qt::AlignCenter, ids[i]);
    }
    // Dimmed, and in a rectangle that is not square.
    desenharEmote(p, QStringLiteral("gg"), QRectF(1240, 600, 30, 90), 0.4);
    p.end();
    salvarPngTeste(folha, QStringLiteral("partida"), QStringLiteral("emotes_17_caras"));
    // (130, 110) is the middle of the first face; any colour but the background's shows that
    // something was drawn.
    EXPECT_NE(folha.pixel(int(40 + 90), int(20 + 90)), QColor(0xFF0B1724u).rgba());
}

} // namespace
