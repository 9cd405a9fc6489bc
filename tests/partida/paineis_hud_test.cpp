// The HUD panels of the match screen: top bar, target, gold and allies, notices, tactics row and
// training tools, status card and portrait, sentinel glyphs, kill banners and death overlays.
#include "sim/src/dados/herois.h"
#include "src/partida/hud/momentos_combate.h"
#include "src/partida/hud/peca_hud.h"
#include "src/partida/hud/retrato_vivo.h"
#include "src/partida/hud/status_heroi.h"
#include "src/partida/mundo/arte_partida.h"
#include "src/partida/mundo/sentinela_icone.h"
#include "src/telas/partida/camadas/avisos_partida.h"
#include "src/telas/partida/camadas/barra_topo.h"
#include "src/telas/partida/camadas/hud_taticas.h"
#include "tests/apoio/laco.h"
#include "tests/partida/jogo_tela_apoio.h"

#include <QImage>
#include <QPainter>

#include <cmath>

namespace {

// Base of the tests that need a whole match screen. SetUp mounts one through JogoTelaBase, so a
// test starts with tela and estado ready. A test changes estado, or feeds it a snapshot with
// retrato, and then looks at the pieces that a rebuild of the screen leaves behind.
class Paineis : public ::testing::Test, public JogoTelaBase {
protected:
    void SetUp() override { montar(); }

    // The cast is unchecked, so the name has to be that of a layer built from CamadaPecas.
    CamadaPecas* camada(const char* nome) { return static_cast<CamadaPecas*>(tela->camada(QString::fromLatin1(nome))); }
    // Rebuilds the screen before the search, so the answer reflects whatever the test has just put
    // into estado. A null result means the panel is not shown, and many tests use it for exactly
    // that. Fetch the piece again after a change of state instead of keeping the old pointer.
    PecaHud* peca(const char* camadaNome, const char* nome)
    {
        tela->reconstruir();
        return camada(camadaNome)->achar(QString::fromLatin1(nome));
    }
};

// ---- Rules of the top bar ----

TEST(PecaHud, RepintaSoDepoisDeDefinirOuAoVivo)
{
    QWidget pai;
    pai.resize(200, 100);
    PecaHud peca(QStringLiteral("p"), &pai);
    int cor = 0; // what the painting reads when it runs
    const auto pintura = [&cor](QPainter& p, const QSizeF& s) { p.fillRect(QRectF(QPointF(), s), cor ? Qt::red : Qt::blue); };
    peca.definir(QSize(40, 20), pintura);
    QImage img(200, 100, QImage::Format_ARGB32_Premultiplied);
    // The black fill wipes the previous frame, so a piece that drew nothing would read as black
    // instead of passing on old pixels. The sampled point (10, 10) lies inside the 40 x 20 piece
    // at the parent's corner.
    const auto quadro = [&] {
        img.fill(Qt::black);
        pai.render(&img, {}, {}, QWidget::DrawChildren);
        return img.pixelColor(10, 10);
    };
    EXPECT_EQ(quadro(), QColor(Qt::blue));
    // The lambda holds cor by reference, so this changes what a new painting would give without
    // telling the piece anything.
    cor = 1;
    EXPECT_EQ(quadro(), QColor(Qt::blue)) << "the kept picture until the next definir";
    // Two frames were rendered but the painting ran once; the second frame came from the kept
    // picture.
    EXPECT_EQ(peca.pinturas(), 1);
    peca.definir(QSize(40, 20), pintura);
    EXPECT_EQ(quadro(), QColor(Qt::red));
    peca.opacidade = 0.5;
    // Full red at half opacity over the black fill gives about 255 x 0.5 = 128.
    EXPECT_NEAR(quadro().red(), 128, 1) << "a new opacity paints again";
    // The three paintings are the first blue one, the red one after definir and the one at half
    // opacity.
    EXPECT_EQ(peca.pinturas(), 3);

    peca.opacidade = 1;
    peca.aoVivo = true;
    // This frame uses up the repaint caused by putting the opacity back to 1. The blue of the next
    // frame can then come from aoVivo alone, since neither definir nor the opacity changes in
    // between.
    quadro();
    cor = 0;
    EXPECT_EQ(quadro(), QColor(Qt::blue));
    // Drawn scaled, the piece paints in place rather than stretching its picture.
    peca.aoVivo = false;
    QPainter p(&img);
    p.scale(1.5, 1.5);
    // Counted after aoVivo is turned off, so the one extra painting below is due to the scale.
    const int antes = peca.pinturas();
    pai.render(&p, {}, {}, QWidget::DrawChildren);
    p.end();
    EXPECT_EQ(peca.pinturas(), antes + 1);
}

// A key says what the picture is made of: the same key keeps the picture through the HUD ticks,
// another key, size or no key at all paints again.
TEST(PecaHud, MesmaChaveGuardaAFigura)
{
    QWidget pai;
    pai.resize(200, 100);
    PecaHud peca(QStringLiteral("p"), &pai);
    const auto pintura = [](QPainter& p, const QSizeF& s) { p.fillRect(QRectF(QPointF(), s), Qt::blue); };
    // The pixels do not matter here; a frame is rendered just to give the piece a chance to paint,
    // and the running count is what gets compared.
    const auto quadro = [&] {
        QImage img(200, 100, QImage::Format_ARGB32_Premultiplied);
        pai.render(&img, {}, {}, QWidget::DrawChildren);
        return peca.pinturas();
    };
    // The key mixes a text, a number, a colour and an empty optional, so the rows below can change
    // one part at a time.
    peca.definir(QSize(40, 20), pintura, {}, ChaveHud(QStringLiteral("12:04"), 3, QColor(Qt::red), std::optional<int>()));
    EXPECT_EQ(quadro(), 1);
    // pinturas is the total since the piece was made, not the paintings of this step, so a row
    // inserted in the table shifts the numbers of those after it.
    struct Passo {
        QSize tamanho;
        std::optional<ChaveHud> chave;
        int pinturas;
    };
    // Traced from a count of 1: the equal key stays at 1, a new text gives 2 and a new colour 3.
    // An optional holding 0 differs from an empty one, giving 4, and repeating it stays at 4. A
    // width of 41 gives 5. Two steps with no key paint each time, 6 and 7, and the key that
    // follows them paints again, 8, although it equals the last key used.
    const Passo passos[] = {
        { QSize(40, 20), ChaveHud(QStringLiteral("12:04"), 3, QColor(Qt::red), std::optional<int>()), 1 },
        { QSize(40, 20), ChaveHud(QStringLiteral("12:05"), 3, QColor(Qt::red), std::optional<int>()), 2 },
        { QSize(40, 20), ChaveHud(QStringLiteral("12:05"), 3, QColor(Qt::green), std::optional<int>()), 3 },
        { QSize(40, 20), ChaveHud(QStringLiteral("12:05"), 3, QColor(Qt::green), std::optional<int>(0)), 4 },
        { QSize(40, 20), ChaveHud(QStringLiteral("12:05"), 3, QColor(Qt::green), std::optional<int>(0)), 4 },
        { QSize(41, 20), ChaveHud(QStringLiteral("12:05"), 3, QColor(Qt::green), std::optional<int>(0)), 5 },
        { QSize(41, 20), std::nullopt, 6 },
        { QSize(41, 20), std::nullopt, 7 },
        { QSize(41, 20), ChaveHud(QStringLiteral("12:05"), 3, QColor(Qt::green), std::optional<int>(0)), 8 },
    };
    for (const Passo& p : passos) {
        // The painting passed is the same in each step, so size and key alone decide whether the
        // piece paints.
        peca.definir(p.tamanho, pintura, {}, p.chave);
        EXPECT_EQ(quadro(), p.pinturas) << p.tamanho.width();
    }
}

TEST_F(Paineis, TopoParadoGuardaAsFiguras)
{
    const char* nomes[] = { "placar_topo", "menu_topo", "placar_botao", "estatisticas", "hud_ouro" };
    QImage img(tela->size(), QImage::Format_ARGB32_Premultiplied);
    // One HUD tick as the screen lives it: rebuild, then render. A missing piece is recorded as
    // -1, so the check for at least one painting reports it instead of following a null pointer.
    const auto pinturas = [&] {
        tela->reconstruir();
        tela->render(&img);
        std::vector<int> r;
        for (const char* n : nomes) {
            const PecaHud* p = camada("camada-barra-topo")->achar(QString::fromLatin1(n));
            r.push_back(p ? p->pinturas() : -1);
        }
        return r;
    };
    const std::vector<int> antes = pinturas();
    for (int v : antes)
        EXPECT_GE(v, 1);
    // The state has not changed between the two ticks, so the second rebuild must arrive at the
    // same keys and leave the counts as they were.
    EXPECT_EQ(pinturas(), antes);
}

TEST(BarraTopo, Relogios)
{
    // The match clock takes seconds and drops the fraction, so 65.9 reads 01:05. Minutes run on
    // past 59, 3600 giving 60:00, and negative or NaN times fall back to 00:00.
    const std::pair<double, const char*> relogio[] = { { 65.9, "01:05" }, { 3600, "60:00" }, { 425, "07:05" }, { 0, "00:00" }, { -3, "00:00" },
        { std::nan(""), "00:00" } };
    for (const auto& [s, t] : relogio)
        EXPECT_EQ(textoRelogio(s), QString::fromLatin1(t)) << s;
    // The objective clock takes milliseconds and rounds up, so a last 1 ms still reads 0:01 and
    // 0:00 means the wait is over. Its minutes are not padded, unlike those of the match clock.
    const std::pair<int, const char*> objetivo[] = { { 65000, "1:05" }, { 1, "0:01" }, { 60000, "1:00" }, { 0, "0:00" }, { -5, "0:00" } };
    for (const auto& [ms, t] : objetivo)
        EXPECT_EQ(textoTempoObjetivo(ms), QString::fromLatin1(t)) << ms;
}

TEST(BarraTopo, CoresDeFpsPingEFeed)
{
    const QColor verde(0xFF58E08Fu), ouro(0xFFFFC65Cu), vermelho(0xFFFF5D5Du), cinza(0xFF9DB3C6u);
    struct F {
        double fps;
        int alvo;
        QColor cor;
    };
    // The limits are not one share of the target: 26 of 30 (87%) is gold while 50 of 60 (83%) is
    // green. With a target of 60, green starts at 50 and red is reached at 24.
    for (const F& f : { F { 27, 30, verde }, F { 26, 30, ouro }, F { 50, 60, verde }, F { 49, 60, ouro }, F { 25, 60, ouro }, F { 24, 60, vermelho } })
        EXPECT_EQ(corFps(f.fps, f.alvo), f.cor) << f.fps << " / " << f.alvo;
    struct P {
        std::optional<int> ping;
        double perda;
        QColor cor;
    };
    // Ping and loss are judged separately and the worse one decides. A ping of 79 is green with
    // 0.02 loss, gold with 0.021 and red with 0.11. The limits 80 and 150 already belong to the
    // worse colour. With no ping measured the answer is grey, even at a loss of 0.5.
    for (const P& p : { P { 79, 0.02, verde }, P { 80, 0, ouro }, P { 79, 0.021, ouro }, P { 150, 0, vermelho }, P { 79, 0.11, vermelho },
             P { std::nullopt, 0.5, cinza } })
        EXPECT_EQ(corPing(p.ping, p.perda), p.cor) << p.ping.value_or(-1) << " / " << p.perda;
    // The colour follows the side of the killer and not that of the victim.
    ItemFeed i;
    i.timeAssassino = 1;
    EXPECT_EQ(corFeed(i), QColor(0xFFFF4FA3u));
    i.timeAssassino = 0;
    EXPECT_EQ(corFeed(i), QColor(0xFF27E8D2u));
}

TEST_F(Paineis, FeedDeTorreVemDoLadoOpostoDaVitimaComEscudo)
{
    // A tower (no hero) kills slot 2 of team 0: the killer side is team 1, pink.
    estado->receber(eventos(Json::array({ Json::array({ "abate", -1, 2, 0, 0, 1, 0, 4 }) })));
    // An assertion, because the next line reads the first entry of the feed.
    ASSERT_EQ(estado->avisos().feed.size(), 1u);
    EXPECT_EQ(corFeed(estado->avisos().feed[0]), QColor(0xFFFF4FA3u));
    // Slot -1 stands for a killer that is no hero, so the name has to come from the unit type,
    // here 4.
    EXPECT_EQ(nomeCombatente(*estado, -1, tela->tp(), 4), QStringLiteral("Tower"));
    EXPECT_TRUE(peca("camada-barra-topo", "feed_0"));
}

TEST_F(Paineis, ObjetivoVivoPrimeiroEPlacarDaCaptura)
{
    // The living objective sits in the middle of the list, next to one with just 500 ms to wait,
    // so neither the first place nor the shortest wait may win over it.
    std::vector<ObjetivoTimer> os { { "colosso", 1, 1, false, 10000 }, { "sentinela", 2, 2, true, 0 }, { "sentinela", 3, 3, false, 500 } };
    const auto o = objetivoMostrado(os);
    ASSERT_TRUE(o);
    EXPECT_TRUE(o->vivo);
    EXPECT_EQ(textoObjetivo(*estado, *o, tela->tp()), tela->tp().objVivo(tela->tp().objSentinela()));
    // The 10000 ms of the first entry become 0:10 through the objective clock.
    EXPECT_EQ(textoObjetivo(*estado, os[0], tela->tp()), tela->tp().objEm(tela->tp().objColosso(), QStringLiteral("0:10")));
    EXPECT_FALSE(objetivoMostrado({}));

    estado->receber(Json { { "t", "placar" }, { "k", Json::array({ 3, 7 }) } });
    EXPECT_EQ(placarMostrado(*estado), std::pair(3, 7));
    retrato(Json { { "obj", Json::array({ Json::array({ "colosso", 500, 500, 1, 0 }) }) } });
    // Once capture points exist they take the place of the kill score, so 40 to 12 is shown
    // although the kills still stand at 3 to 7.
    estado->captura = Json { { "pontos", Json::array({ 40, 12 }) }, { "alvo", 100 } };
    EXPECT_EQ(placarMostrado(*estado), std::pair(40, 12));
    // The feed moves under the objective timer.
    EXPECT_TRUE(peca("camada-barra-topo", "objetivo_topo"));
    // A malformed objective list reads as none: no timer, no crash.
    retrato(Json { { "obj", Json::array({ "x" }) }, { "sentinela205", 3 }, { "r205", true } });
    EXPECT_FALSE(peca("camada-barra-topo", "objetivo_topo"));
}

TEST_F(Paineis, BotoesDaDireitaETreinoSoComLaboratorio)
{
    EXPECT_TRUE(peca("camada-barra-topo", "menu_topo"));
    EXPECT_FALSE(peca("camada-barra-topo", "ferramentas_treino"));
    peca("camada-barra-topo", "placar_botao")->clicar();
    EXPECT_TRUE(tela->aberto(PainelPartida::placar));
}

TEST_F(Paineis, MinimapaArrastaLimitadoESoltaVolta)
{
    PecaHud* m = peca("camada-barra-topo", "minimapa");
    ASSERT_TRUE(m && m->arraste);
    // Positions are in pixels of the piece and may leave it during a drag. Here x is left of the
    // map and y three heights down, so the camera stops at 0 and at the arena's full height. The
    // second argument is the phase: 0 and 1 move the camera, 2 is the release.
    m->arraste(QPointF(-50, m->height() * 3), 0);
    EXPECT_TRUE(tela->camera().olhandoMapa());
    EXPECT_EQ(tela->camera().x(), 0);
    EXPECT_EQ(tela->camera().y(), estado->arena->altura);
    // Half the width of the piece maps to half the width of the arena.
    m->arraste(QPointF(m->width() / 2.0, 0), 1);
    EXPECT_NEAR(tela->camera().x(), estado->arena->largura / 2, 1);
    m->arraste(QPointF(0, 0), 2);
    // Letting go ends the look at the map, whatever position comes with the release.
    EXPECT_FALSE(tela->camera().olhandoMapa());
}

// ---- Target, gold, allies ----

TEST_F(Paineis, AlvoAte4sEnquantoVivoEInimigo)
{
    const Json torre = unidade(50, 4, 1, 1100, 1000);
    retrato({}, Json::array({ torre }));
    estado->efeitos().ultimoAlvo = 50;
    struct C {
        double idade;
        bool mostra;
    };
    // The age limit is exclusive: a hit 3.9 s ago still shows the target, one exactly 4 s ago does
    // not. The state function and the piece on the screen have to agree in each case.
    for (const C& c : { C { 0, true }, C { 3.9, true }, C { 4.0, false } }) {
        estado->efeitos().ultimoAlvoEm = estado->relogio - c.idade;
        EXPECT_EQ(alvoMostrado(*estado).has_value(), c.mostra) << c.idade;
        EXPECT_EQ(peca("camada-barra-topo", "hud_alvo") != nullptr, c.mostra) << c.idade;
    }
    // The hit is made fresh again, so the two checks below can fail to show a target just because
    // of its life or its team, not its age.
    estado->efeitos().ultimoAlvoEm = estado->relogio;
    Json morta = torre;
    // Index 5 of the unit array is its life.
    morta[5] = 0;
    retrato({}, Json::array({ morta }));
    EXPECT_FALSE(alvoMostrado(*estado));
    Json aliada = torre;
    // Index 2 of the unit array is its team, and 0 is the player's own.
    aliada[2] = 0;
    retrato({}, Json::array({ aliada }));
    EXPECT_FALSE(alvoMostrado(*estado));
}

TEST(CompraRapida, ComponenteNaoCobertoPelasPecas)
{
    using V = std::vector<std::string>;
    struct C {
        V receita, possuidas;
        std::optional<std::string> esperado;
    };
    // An owned copy covers one place in the recipe, not every place of that name. With a, a, b and
    // a single a owned, the second a is still missing; with both owned the answer moves on to b. A
    // complete or empty recipe gives no component.
    for (const C& c : { C { { "a", "a", "b" }, { "a" }, "a" }, C { { "a", "a", "b" }, { "a", "a" }, "b" }, C { { "a", "b" }, { "b" }, "a" },
             C { { "a", "b" }, { "a", "b" }, std::nullopt }, C { {}, {}, std::nullopt } })
        EXPECT_EQ(componenteFaltante(c.receita, c.possuidas), c.esperado);
}

TEST_F(Paineis, CompraRapidaLongeDaLojaMostraAvisoENaoEnvia)
{
    // Kept from before the clicks, to compare with the item in the buy message at the end.
    const std::optional<QString> proximo = tela->proximoItem();
    ASSERT_TRUE(proximo);
    // The gold is plentiful, so distance from the shop is the one thing that can stop the buy.
    retrato(Json { { "ouro", 99999 }, { "loja_aqui", false } });
    PecaHud* item = peca("camada-barra-topo", "item_rapido_0");
    ASSERT_TRUE(item);
    // tirar hands over what was sent so far and empties it, so the next call shows just what the
    // click sent.
    tirar();
    // The click counts as handled even though nothing is sent; its effect is the notice, which
    // lasts 2.5 s on the match clock.
    EXPECT_TRUE(item->clicar());
    EXPECT_TRUE(tirar().empty());
    EXPECT_NEAR(tela->compraRapidaAte(), estado->relogio + 2.5, 1e-9);
    EXPECT_TRUE(avisosAtivos(*tela).contains(QStringLiteral("aviso_loja_base")));
    // At the shop: the buy goes out; without gold: no click at all.
    retrato(Json { { "ouro", 99999 } });
    EXPECT_FALSE(avisosAtivos(*tela).contains(QStringLiteral("aviso_loja_base")));
    peca("camada-barra-topo", "item_rapido_0")->clicar();
    const auto env = tirar();
    ASSERT_EQ(env.size(), 1u);
    EXPECT_EQ(env[0]["t"], "comprar");
    EXPECT_EQ(env[0]["item"], ss(*proximo));
    retrato(Json { { "ouro", 0 } });
    // Here clicar returns false, unlike far from the shop, where the click was taken in order to
    // explain itself.
    EXPECT_FALSE(peca("camada-barra-topo", "item_rapido_0")->clicar());
}

TEST_F(Paineis, AliadosQuatroSemOProprioEMortoSemVida)
{
    Json outros = Json::array();
    // Slot 2 is the player's own and is left out. Slot 3 gets no life, so the list must keep a
    // dead ally in its place instead of dropping it.
    for (int s : { 0, 1, 3, 4 })
        outros.push_back(heroi(10 + s, s, 500, 500, 0, s == 3 ? 0 : 300));
    retrato({}, outros);
    const auto a = aliadosMostrados(*estado);
    ASSERT_EQ(a.size(), 4u);
    for (const Aliado& x : a)
        EXPECT_NE(x.slot, 2);
    EXPECT_EQ(a[2].slot, 3);
    EXPECT_FALSE(a[2].vivo);
    EXPECT_EQ(a[2].vida, 0);
    // The life is a share, not points: 300 gives 0.5.
    EXPECT_NEAR(a[0].vida, 0.5, 1e-9);
}

TEST_F(Paineis, IdsDeMensagensQueNaoSaoArteNuncaViramCaminho)
{
    // Every hero id the panels read comes from the roster or the server.
    QStringList lidos;
    // The reader is shared by the whole process, and the one installed next holds a reference to
    // the local list. It has to be put back before this test ends.
    const auto lerAntes = ArtePartida::pacotes().ler;
    ArtePartida::pacotes().ler = [&lidos](QString c) -> QCoro::Task<QByteArray> {
        lidos << c;
        // Empty bytes mean no art was found, so the panels go through their drawing without
        // pictures.
        co_return QByteArray();
    };
    estado->roster = JogadorSala::lerLista(Json::array({ Json { { "slot", 2 }, { "time", 0 }, { "heroi", "../../segredo" } },
        Json { { "slot", 0 }, { "time", 0 }, { "heroi", "A/B" } }, Json { { "slot", 6 }, { "time", 1 }, { "heroi", "..\\x" } } }));
    // The ids of the roster reach the panels along several ways at once: allies, kill feed and
    // target. Unit 16 is in slot 6 of the other team, which makes it fit to be the target.
    retrato({}, Json::array({ heroi(10, 0, 500, 500), heroi(16, 6, 1100, 1000, 0, 300, 1) }));
    estado->receber(eventos(Json::array({ abate(6, 0), abate(2, 6) })));
    estado->efeitos().ultimoAlvo = 16;
    estado->efeitos().ultimoAlvoEm = estado->relogio;
    tela->reconstruir();
    QImage img(1280, 720, QImage::Format_ARGB32_Premultiplied);
    tela->render(&img);
    // Reads are asked for during the render and may go on in the event loop, so they are allowed
    // to run while the recording reader is still in place.
    processar();
    ArtePartida::pacotes().ler = lerAntes;
    // Shows that the target panel really was built for the hero with the odd id.
    ASSERT_TRUE(peca("camada-barra-topo", "hud_alvo"));
    for (const QString& c : lidos)
        EXPECT_FALSE(c.contains(QStringLiteral("..")) || c.contains(QStringLiteral("A/B")) || c.contains(QLatin1Char('\\'))) << c.toStdString();
}

// ---- Notices ----

TEST_F(Paineis, AvisosPorEstado)
{
    // preparar changes a fresh match. The names in mostra must be active and those in esconde must
    // not; notices in neither list are not checked.
    struct C {
        const char* nome;
        std::function<void(JogoTelaBase&)> preparar;
        std::vector<const char*> mostra, esconde;
    };
    const std::vector<C> casos {
        { "recusa_do_chat", [](JogoTelaBase& b) { b.estado->chat().motivoBarrado = QStringLiteral("devagar"), b.estado->chat().barradoAte = b.estado->relogio + 1; },
            { "aviso_chat_barrado" }, {} },
        { "afk_esconde_render",
            [](JogoTelaBase& b) {
                b.estado->avisos().avisoAfkAte = b.estado->relogio + 1;
                b.estado->avisos().paradoS = 40;
                // The render invitation is open as well, so its absence is due to the idle notice
                // taking precedence.
                b.estado->avisos().conviteRenderAte = b.estado->relogio + 20;
            },
            { "aviso_afk" }, { "aviso_render" } },
        { "afk_zero_nao_mostra",
            [](JogoTelaBase& b) {
                b.estado->avisos().avisoAfkAte = b.estado->relogio + 1;
                // The idle notice still has time left, but with 0 s of idleness it gives way and
                // the invitation appears.
                b.estado->avisos().paradoS = 0;
                b.estado->avisos().conviteRenderAte = b.estado->relogio + 20;
            },
            { "aviso_render" }, { "aviso_afk" } },
        { "ja_votou", [](JogoTelaBase& b) { b.estado->avisos().conviteRenderAte = b.estado->relogio + 20, b.estado->avisos().votoRegistrado = true; }, {},
            { "aviso_render" } },
        { "conexao_exclui_piloto",
            [](JogoTelaBase& b) {
                b.retrato(Json { { "auto", true } });
                // The autopilot is already on when the connection drops, so both notices have a
                // reason to show and the connection one must win.
                b.fonte->c.definir(false);
            },
            { "aviso_conexao" }, { "aviso_piloto" } },
        { "piloto", [](JogoTelaBase& b) { b.retrato(Json { { "auto", true } }); }, { "aviso_piloto" }, { "aviso_conexao" } },
        { "morto_e_retorno", [](JogoTelaBase& b) { b.retrato(Json { { "morto_ms", 5000 }, { "retorno_ms", 3460 } }); },
            { "faixa_morte", "dica_morte", "aviso_retorno" }, {} },
        { "online_sem_dica_de_treino", [](JogoTelaBase&) {}, {}, { "aviso_treino" } },
    };
    for (const C& c : casos) {
        SCOPED_TRACE(c.nome);
        // A new match for each case, so the deadlines and flags of one do not leak into the next.
        montar();
        c.preparar(*this);
        tela->reconstruir();
        const QStringList a = avisosAtivos(*tela);
        for (const char* n : c.mostra) {
            // Checked twice, as the list of active notices and the pieces in the layer could drift
            // apart.
            EXPECT_TRUE(a.contains(QLatin1String(n))) << n;
            EXPECT_TRUE(camada("camada-avisos")->achar(QString::fromLatin1(n))) << n;
        }
        for (const char* n : c.esconde)
            EXPECT_FALSE(a.contains(QLatin1String(n))) << n;
    }
}

TEST_F(Paineis, TreinoLocalSoDicaNos6sENadaSocial)
{
    // Mounts the match again as local training. The refused chat set below would raise a notice
    // online, as the chat case above shows, but here the training tip must stand alone.
    montar({ .online = false });
    estado->chat().motivoBarrado = QStringLiteral("devagar");
    estado->chat().barradoAte = estado->relogio + 1;
    EXPECT_EQ(avisosAtivos(*tela), QStringList { QStringLiteral("aviso_treino") });
    // At exactly 6000 ms the tip is already gone.
    tm_ = 6000;
    retrato();
    EXPECT_TRUE(avisosAtivos(*tela).isEmpty());
}

TEST(Avisos, TextosDeRecusaConexaoRetornoEMovimento)
{
    const TP tp("en");
    EXPECT_EQ(textoBarrado(tp, QStringLiteral("devagar")), tp.chatDevagar());
    EXPECT_EQ(textoBarrado(tp, QStringLiteral("sem_chat_livre")), tp.semChatLivre());
    EXPECT_EQ(textoBarrado(tp, QStringLiteral("silenciado")), tp.chatSilenciado());
    // An unknown reason gets the general text, so words that come from outside never reach the
    // screen as they are.
    EXPECT_EQ(textoBarrado(tp, QStringLiteral("<b>outro</b>")), tp.chatBarrado());
    // With no closing reason the loss counts as temporary and the text speaks of reconnecting. A
    // known reason has its own text, and an unknown one falls back to the general failure to join.
    EXPECT_EQ(textoConexao(tp, std::nullopt, false), tp.reconectando());
    EXPECT_EQ(textoConexao(tp, std::nullopt, true), tp.reconectandoObservador());
    EXPECT_EQ(textoConexao(tp, QStringLiteral("session_replaced"), false), tp.sessaoSubstituida());
    EXPECT_EQ(textoConexao(tp, QStringLiteral("partida_encerrada"), false), QStringLiteral("This match has already ended."));
    EXPECT_EQ(textoConexao(tp, QStringLiteral("x"), false), QStringLiteral("Could not join the match."));
    // Shown in seconds with one decimal, rounded to the nearest: 3460 ms gives 3.5 and 120 ms
    // gives 0.1.
    const std::pair<int, const char*> retorno[] = { { 10000, "10.0" }, { 120, "0.1" }, { 3460, "3.5" } };
    for (const auto& [ms, t] : retorno)
        EXPECT_EQ(textoRetorno(ms), QString::fromLatin1(t));
    struct M {
        double t;
        bool animado;
        double escala, opacidade;
    };
    // The announcement grows from 0.7 to 1 and fades near its end. At 0.04 it has done half of the
    // growth, 0.7 + 0.15 = 0.85, and at 0.9 half of the fade. Without animation both values hold
    // at 1, even at 0.95.
    for (const M& m : { M { 0, true, 0.7, 1 }, M { 0.04, true, 0.85, 1 }, M { 0.5, true, 1, 1 }, M { 0.9, true, 1, 0.5 }, M { 1, true, 1, 0 },
             M { 0, false, 1, 1 }, M { 0.95, false, 1, 1 } }) {
        const auto [e, o] = movimentoAnuncio(m.t, m.animado);
        EXPECT_NEAR(e, m.escala, 1e-9) << m.t;
        EXPECT_NEAR(o, m.opacidade, 1e-9) << m.t;
    }
}

TEST_F(Paineis, ConviteDeRenderNaoEnviaEEscondeNaHora)
{
    estado->avisos().conviteRenderAte = estado->relogio + 20;
    estado->avisos().votosRender = 2;
    estado->avisos().votantes = 4;
    PecaHud* nao = peca("camada-avisos", "render_nao");
    ASSERT_TRUE(nao);
    tirar();
    nao->clicar();
    const auto env = tirar();
    ASSERT_EQ(env.size(), 1u);
    EXPECT_EQ(env[0]["t"], "render");
    EXPECT_EQ(env[0]["voto"], false);
    // Looks in the layer directly, not through peca, which would rebuild first. The click itself
    // must have taken the notice away, without waiting for a reply.
    EXPECT_FALSE(camada("camada-avisos")->achar(QStringLiteral("aviso_render")));
}

TEST_F(Paineis, AssumirDesligaOPiloto)
{
    retrato(Json { { "auto", true } });
    tirar();
    ASSERT_TRUE(peca("camada-avisos", "assumir_piloto")->clicar());
    const auto env = tirar();
    ASSERT_EQ(env.size(), 1u);
    EXPECT_EQ(env[0]["t"], "auto");
    EXPECT_EQ(env[0]["on"], false);
}

// ---- Tactics row and training tools ----

TEST_F(Paineis, FrascoEBeneficios)
{
    struct C {
        Json eu;
        std::vector<QString> chaves;
        QString textoFrasco;
    };
    // The remaining time rounds up, so 2001 ms reads 3 s, and at 0 the button shows its key
    // instead. A flask id that is not known brings the three benefit buttons in place of the
    // flask. An empty textoFrasco skips the text check.
    const std::vector<C> casos {
        { Json { { "quarta", "tatica" }, { "frasco", "frasco_vigor" }, { "frasco_ms", 2001 } }, { "tatica_frasco" }, "3 s" },
        { Json { { "quarta", "tatica" }, { "frasco", "frasco_vigor" }, { "frasco_ms", 0 } }, { "tatica_frasco" }, "V" },
        { Json { { "quarta", "tatica" }, { "frasco", "nada" }, { "beneficio_ms", 5000 } }, { "tatica_vigor", "tatica_guarda", "tatica_impulso" }, "" },
    };
    for (const C& c : casos) {
        retrato(c.eu);
        const auto b = botoesTaticos(*tela);
        std::vector<QString> chaves;
        for (const BotaoTatico& x : b)
            chaves.push_back(x.chave);
        EXPECT_EQ(chaves, c.chaves);
        if (!c.textoFrasco.isEmpty()) {
            EXPECT_EQ(b[0].texto, c.textoFrasco);
        }
    }
    retrato(Json { { "quarta", "tatica" }, { "frasco", "frasco_vigor" }, { "frasco_ms", 0 } });
    tirar();
    PecaHud* f = peca("camada-hud-taticas", "tatica_frasco");
    ASSERT_TRUE(f && tela->camada(QStringLiteral("camada-hud-taticas"))->isVisible());
    f->clicar();
    const auto env = tirar();
    ASSERT_EQ(env.size(), 1u);
    EXPECT_EQ(env[0]["t"], "frasco");
    // Dead: no row at all.
    retrato(Json { { "quarta", "tatica" }, { "frasco", "frasco_vigor" } }, Json::array(), 0);
    // The visibility of the layer is settled in the rebuild, and no call to peca follows here to
    // do it.
    tela->reconstruir();
    EXPECT_FALSE(tela->camada(QStringLiteral("camada-hud-taticas"))->isVisible());
}

TEST_F(Paineis, FerramentasDeTreinoAlternamInstantanea)
{
    // One answer for each time the menu opens: the instant tool twice, gold once, and a menu
    // closed without a choice.
    std::vector<std::optional<QVariant>> respostas { QStringLiteral("instantanea"), QStringLiteral("instantanea"), QStringLiteral("ouro"),
        std::nullopt };
    QVariant atualVisto;
    const EscolherFerramenta escolher = [&](QWidget*, QList<std::pair<QVariant, QString>> ops, QVariant atual) -> QCoro::Task<std::optional<QVariant>> {
        // EXPECT and not ASSERT, because a failing ASSERT uses a plain return, which is not
        // allowed inside a coroutine.
        EXPECT_EQ(ops.size(), 6);
        atualVisto = atual;
        auto r = respostas.front();
        respostas.erase(respostas.begin());
        co_return r;
    };
    tirar();
    std::vector<std::pair<std::string, bool>> enviados;
    for (int i = 0; i < 4; ++i) {
        auto t = abrirFerramentasTreino(*tela, escolher);
        processar();
        // Other kinds of message are passed over, so the comparison covers the training tools
        // alone.
        for (const Json& j : tirar())
            if (j["t"] == "laboratorio")
                enviados.emplace_back(j["acao"].get<std::string>(), j["ligada"].get<bool>());
        // By the second opening the first choice has turned instant cooldown on, and the menu must
        // mark it as the current one.
        if (i == 1) {
            EXPECT_EQ(atualVisto.toString(), QStringLiteral("instantanea"));
        }
    }
    // Instant cooldown is a switch, on with the first choice and off with the second. Gold is a
    // single action sent with false, and the closed menu sends nothing.
    const std::vector<std::pair<std::string, bool>> esperado { { "instantanea", true }, { "instantanea", false }, { "ouro", false } };
    EXPECT_EQ(enviados, esperado);
    EXPECT_FALSE(tela->recargaInstantanea());
    EXPECT_EQ(opcoesFerramentasTreino(TP("ja"))[5].second, QStringLiteral("即時クールダウン"));
}

// ---- Status card and living portrait ----

TEST_F(Paineis, CartaoDeStatus)
{
    retrato(Json { { "buf", Json::array({ Json::array({ "furia", 2500 }), Json::array({ "desconhecido", 9000 }), Json::array({ "fluxo", 0 }) }) } });
    // Built once and used through the whole test: it reads estado when asked, so each later
    // snapshot changes its answers.
    StatusHeroi s { *estado, tela->def(), QStringLiteral("en") };
    const auto c = s.chips();
    // Of the three buffs one remains: the unknown id and the one with 0 ms left give no chip. The
    // 2500 ms of the first round up to 3 s.
    ASSERT_EQ(c.size(), 1u);
    EXPECT_EQ(c[0].segundos, 3);
    EXPECT_EQ(c[0].cor, QColor(0xFFFFC65Cu));
    EXPECT_EQ(c[0].dica, QStringLiteral("Fury: Stronger physical attack. 3s"));
    EXPECT_FALSE(s.memoria());

    // Memory bar: full at max hp x the passive's second value.
    const double p2 = tela->def().passiva.valorB;
    // The bar depends on a positive second value of the passive; with a hero that lacks it this
    // part does not apply.
    if (p2 > 0) {
        // Half of the full bar, taking 600 as the maximum life. It is rounded to a whole number,
        // hence the tolerance of 0.01 below.
        const int mem = int(std::lround(600 * p2 / 2));
        retrato(Json { { "memoria", mem }, { "memoria_ms", 4000 } });
        ASSERT_TRUE(s.memoria());
        EXPECT_NEAR(*s.memoria(), 0.5, 0.01);
        // The stored amount is the same, but with no time left the bar goes away.
        retrato(Json { { "memoria", mem }, { "memoria_ms", 0 } });
        EXPECT_FALSE(s.memoria());
    }
    retrato();
    // With neither buffs nor memory the card asks for no room at all.
    EXPECT_TRUE(s.tamanho(196).isEmpty());
}

TEST(RetratoVivo, CelulaDaFolha)
{
    // The sheet has three cells across, so each is 600 / 3 = 200 wide. Frame 4 is column 1 of row
    // 1. Frame 7 is past the end and gets the cell of frame 5, and a negative frame gets the
    // first.
    EXPECT_EQ(RetratoVivo::celula(600, 4), QRectF(200, 200, 200, 200));
    EXPECT_EQ(RetratoVivo::celula(600, 7), QRectF(400, 200, 200, 200));
    EXPECT_EQ(RetratoVivo::celula(600, -2), QRectF(0, 0, 200, 200));
    // A hero id that looks like a path has no sheet.
    EXPECT_FALSE((RetratoVivo { QStringLiteral("../x"), 0, 0 }).temFolha());
}

// ---- Sentinel glyphs ----

QRect caixaDaCor(const QImage& img, QColor c)
{
    // Starts as a null rectangle, which united replaces with the first matching pixel. If nothing
    // matches, the result stays null.
    QRect r;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QColor p = img.pixelColor(x, y);
            // Pixels that are more than half opaque count, with a margin of 40 per channel, so
            // soft edges and small blends do not spoil the box.
            if (p.alpha() > 128 && std::abs(p.red() - c.red()) < 40 && std::abs(p.green() - c.green()) < 40 && std::abs(p.blue() - c.blue()) < 40)
                r = r.united(QRect(x, y, 1, 1));
        }
    return r;
}

TEST(Sentinela, TiposForaDaTabelaSaoAAnciaEOPintorNaoMexeNoEstado)
{
    for (int t : { 4, 5, -1, 99 }) {
        EXPECT_EQ(caminhoIconeSentinela(t), QStringLiteral("assets/art/objetivos/icone_tipo_ancia.png"));
        EXPECT_EQ(corTipoSentinela(t), QColor(0xFFFFDB79u));
    }
    EXPECT_EQ(caminhoIconeSentinela(1), QStringLiteral("assets/art/objetivos/icone_tipo_mare.png"));
    QImage img(100, 100, QImage::Format_ARGB32_Premultiplied);
    for (int t : { 0, 1, 2, 3, 4 }) {
        img.fill(Qt::transparent);
        QPainter p(&img);
        // The painter starts with its own offset and brush, so the checks after the call show
        // whether the glyph gave both back.
        p.translate(10, 10);
        p.setBrush(Qt::red);
        pintarTipoSentinela(p, QPointF(40, 40), t, 30);
        EXPECT_EQ(p.transform(), QTransform::fromTranslate(10, 10));
        EXPECT_EQ(p.brush().color(), QColor(Qt::red));
        p.end();
        const QRect c = caixaDaCor(img, corTipoSentinela(t));
        // The centre is 40 + 10 = 50 and the half-side 30, so pixels 20 to 80 are allowed. A null
        // box is not contained in anything, so a glyph that drew nothing in its colour fails too.
        EXPECT_TRUE(QRect(20, 20, 61, 61).contains(c)) << t; // within the square of half-side e
    }
}

TEST(Sentinela, IconeSemArteDesenhaAGota)
{
    const auto lerAntes = ArtePartida::pacotes().ler;
    // No art comes back, which leaves the icon to draw the glyph by itself.
    ArtePartida::pacotes().ler = [](QString) -> QCoro::Task<QByteArray> { co_return QByteArray(); };
    IconeSentinela i(1, 18);
    EXPECT_EQ(i.size(), QSize(18, 18));
    QImage img(18, 18, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    i.render(&img);
    // Lets the request for art finish with the empty reader before the real one is put back.
    processar();
    ArtePartida::pacotes().ler = lerAntes;
    const QRect c = caixaDaCor(img, QColor(0xFF54C9F5u));
    EXPECT_NEAR(c.height(), 15, 1.5);
}

// ---- Kill banners and death overlays ----

TEST(Faixas, NomesAte16GrafemasEncolhemMaisLongosCortam)
{
    const QString emoji = QString::fromUtf8("\xF0\x9F\x94\xA5"); // one grapheme, two UTF-16 units
    // Fifteen letters and the emoji make 16 graphemes but 17 UTF-16 units, so counting units would
    // put this name on the wrong side of the limit.
    const QString dezesseis = QStringLiteral("abcdefghijklmno") + emoji;
    const QString dezessete = QStringLiteral("abcdefghijklmnop") + emoji;
    EXPECT_EQ(grafemas(dezesseis), 16);
    EXPECT_EQ(grafemas(dezessete), 17);
    // Sixteen graphemes is the last length that shrinks to fit. From 17 on the name keeps its size
    // and is cut with an ellipsis on a single line.
    EXPECT_TRUE(opcoesNomeAbate(dezesseis, Qt::AlignLeft).encolher);
    EXPECT_FALSE(opcoesNomeAbate(dezessete, Qt::AlignLeft).encolher);
    EXPECT_TRUE(opcoesNomeAbate(dezessete, Qt::AlignLeft).reticencias);
    EXPECT_EQ(opcoesNomeAbate(dezessete, Qt::AlignLeft).maxLinhas, 1);
}

TEST_F(Paineis, NomesDeCombatentes)
{
    estado->roster = JogadorSala::lerLista(Json::array({ Json { { "slot", 0 }, { "time", 0 }, { "nome", "  <b>Zé</b>  " }, { "heroi", "aegis" } },
        Json { { "slot", 1 }, { "time", 0 }, { "nome", " " }, { "heroi", "aegis" } } }));
    const TP& tp = tela->tp();
    struct C {
        int slot;
        std::optional<int> tipo;
        QString nome;
    };
    // Slot -1 is no hero, so the type names it: 4 and 5 have their own names, another type reads
    // Minions and no type reads Combat. A player's name is trimmed and its markup stays plain
    // text. A blank name, or slot 7 that is not in the roster, falls back to a hero's name.
    for (const C& c : { C { -1, std::nullopt, "Combat" }, C { -1, 4, "Tower" }, C { -1, 5, "Core" }, C { -1, 9, "Minions" },
             C { 0, std::nullopt, "<b>Zé</b>" }, C { 1, std::nullopt, qs(sim::heroiPorId("aegis").nome.en) },
             C { 7, std::nullopt, qs(sim::heroiPorId("aegis").nome.en) } })
        EXPECT_EQ(nomeCombatente(*estado, c.slot, tp, c.tipo), c.nome) << c.slot;
}

TEST_F(Paineis, PilhaDeFaixasEscalaEMovimento)
{
    ItemFeed cinco;
    cinco.multiAbate = 7;
    cinco.em = 10;
    ItemFeed um;
    um.em = 10;
    EXPECT_DOUBLE_EQ(FaixasAbate::escala(cinco), 1.4);
    EXPECT_DOUBLE_EQ(FaixasAbate::escala(um), 1.0);
    EXPECT_DOUBLE_EQ(FaixasAbate::escalaImpacto(um, false, 10), 1);
    // A new banner enters at 0.85 of its size and has settled at 1 after 0.18 s. Without movement
    // it is at 1 from the start.
    EXPECT_DOUBLE_EQ(FaixasAbate::escalaImpacto(um, true, 10), 0.85);
    EXPECT_DOUBLE_EQ(FaixasAbate::escalaImpacto(um, true, 10.18), 1);
    // A banner that replaces another swells instead of growing in: 0.08 s after its start it is at
    // 1.08.
    um.substitui = true;
    EXPECT_NEAR(FaixasAbate::escalaImpacto(um, true, 10.08), 1.08, 1e-9);
    // A clock earlier than the start of the banner gives 0, not a negative progress.
    EXPECT_DOUBLE_EQ(FaixasAbate::progressoEntrada(um, 9), 0);
    estado->avisos().faixas = { um, cinco };
    // Each banner takes 68 times its scale plus a gap of 8, the last one included: 76 + 103.2 =
    // 179.2.
    EXPECT_DOUBLE_EQ(FaixasAbate::alturaPilha(*estado), 68 + 8 + 1.4 * 68 + 8);
    EXPECT_DOUBLE_EQ(FaixasAbate::topo(*estado, 720), 0.16 * 720);
    retrato(Json { { "morto_ms", 3000 } });
    // While the player is dead the stack leaves the place given by the screen height, 115.2 here,
    // for a fixed 106.
    EXPECT_DOUBLE_EQ(FaixasAbate::topo(*estado, 720), 106);
    const auto area = FaixasAbate::areaOcupada(*estado, QSizeF(1280, 720));
    ASSERT_TRUE(area);
    // The occupied area begins 5 above the top of the stack.
    EXPECT_DOUBLE_EQ(area->top(), 101);
}

TEST_F(Paineis, MolduraDoQuintuploParaTodosESoComMovimento)
{
    // Halfway through the 0.3 s of the glow its strength is 0.5, and at 0.3 s it has gone out.
    estado->avisos().abateQuintuploEm = estado->relogio - 0.15;
    EXPECT_NEAR(MolduraAbate::intensidade(*estado), 0.5, 1e-9);
    estado->avisos().abateQuintuploEm = estado->relogio - 0.3;
    EXPECT_NEAR(MolduraAbate::intensidade(*estado), 0, 1e-9);
    // The quintuple glow is already at 0, so this 0.5 comes from the player's own kill, which
    // starts weaker.
    estado->avisos().meuAbateEm = estado->relogio;
    EXPECT_NEAR(MolduraAbate::intensidade(*estado), 0.5, 1e-9);
    estado->controles.tremor = false;
    EXPECT_EQ(MolduraAbate::intensidade(*estado), 0);
    // Turned back on, so the last check depends on semAnimacoes alone.
    estado->controles.tremor = true;
    estado->semAnimacoes = true;
    EXPECT_EQ(MolduraAbate::intensidade(*estado), 0);
}

TEST_F(Paineis, MorteAnelDicasELoja)
{
    retrato(Json { { "morto_ms", 8000 } });
    // The ring is the time left over the total of this death, so 8000 of 8000 is full.
    estado->avisos().mortoMsTotal = 8000;
    EXPECT_DOUBLE_EQ(FaixaMorte::fracao(*estado), 1);
    retrato(Json { { "morto_ms", 200 } });
    // The last 200 ms still read as 1 s, because the count rounds up.
    EXPECT_EQ(FaixaMorte::segundos(*estado), 1);
    // No killer is known here, so the text uses the name for a death without hero or unit type.
    EXPECT_EQ(FaixaMorte::texto(*estado, tela->tp()), tela->tp().abatidoPorNome(QStringLiteral("Combat")));
    const QStringList dicas = tela->tp().dicasMorte();
    ASSERT_EQ(dicas.size(), 6);
    // The tip follows the number of deaths, less one, and goes round after six: death 2 gives
    // index 1, death 6 gives 5 and death 7 is back at 0. With no death counted the first tip is
    // used.
    const std::pair<int, int> casos[] = { { 0, 0 }, { 1, 0 }, { 2, 1 }, { 6, 5 }, { 7, 0 } };
    for (const auto& [mortes, indice] : casos) {
        estado->avisos().mortes = mortes;
        EXPECT_EQ(DicaMorte::dica(*estado, tela->tp()), dicas[indice]) << mortes;
    }
    PecaHud* loja = peca("camada-avisos", "dica_morte");
    ASSERT_TRUE(loja);
    // The tip is also a button: clicking it opens the shop while the player waits to come back.
    loja->clicar();
    EXPECT_TRUE(tela->aberto(PainelPartida::loja));
}

} // namespace
