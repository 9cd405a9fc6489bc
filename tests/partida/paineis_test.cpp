// The match screen's end overlay, scoreboard, chat panel, shop and loading screen: their rules as
// tables, and the panels driven through the screen's layers.
#include "sim/src/dados/herois.h"
#include "sim/src/dados/itens.h"
#include "src/partida/hud/retrato_vivo.h"
#include "src/partida/mundo/arte_partida.h"
#include "src/partida/sessao/textos_herois.h"
#include "src/telas/partida/camadas/chat_partida.h"
#include "src/telas/partida/camadas/loja_partida.h"
#include "src/telas/partida/carregamento_tela.h"
#include "src/telas/partida/fluxo_partida.h"
#include "src/telas/partida/jogo_tela_fim.h"
#include "tests/apoio/esperar.h"
#include "tests/apoio/laco.h"
#include "tests/partida/jogo_tela_apoio.h"
#include "ui/kit/botao.h"
#include "ui/kit/formularios.h"

#include <QBuffer>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>

#include <cmath>

using std::chrono::milliseconds;

namespace {

// Tests that need a whole screen use this fixture. montar() puts up a new one, a message or
// snapshot goes into its state, and painel() rebuilds the layers and returns the panel to drive
// with clicar(), soltar() and rodar(). What the panel sends is collected with tirar(), which also
// empties the queue, so a test calls it once to drop earlier traffic before the action it checks.
// Time is moved by hand, through quadros() for frames or the manual clock for presses.
class PaineisTeste : public ::testing::Test, public JogoTelaBase {
protected:
    void SetUp() override { montar(); }

    // Rebuilds first, so a message received just before is already reflected in the layer, then
    // returns the first T below it. The result is null when the layer is missing or holds no such
    // panel, which tests use to show that nothing is up. The widget tree owns the pointer, so
    // fetch it again after montar().
    template <typename T>
    T* painel(const char* camada)
    {
        tela->reconstruir();
        QWidget* c = tela->camada(QString::fromLatin1(camada));
        return c ? c->findChild<T*>() : nullptr;
    }

    // Sends a press without a release; a test that needs a full tap or a hold calls soltar()
    // itself. The event goes straight to w, without Qt's search for a child under the point, and
    // is handled before the call returns.
    static void clicar(QWidget* w, QPointF p, Qt::MouseButton b = Qt::LeftButton)
    {
        QMouseEvent e(QEvent::MouseButtonPress, p, w->mapToGlobal(p), b, b, Qt::NoModifier);
        QCoreApplication::sendEvent(w, &e);
    }
    static void soltar(QWidget* w, QPointF p)
    {
        // The button is named as the cause, but the held buttons are already empty: Qt describes
        // the state after a release.
        QMouseEvent e(QEvent::MouseButtonRelease, p, w->mapToGlobal(p), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(w, &e);
    }
    // Wheel notches over a point: positive scrolls the content up (towards its end).
    static void rodar(QWidget* w, QPointF p, double entalhes)
    {
        // Qt counts 120 units per wheel notch, and its positive direction scrolls back towards the
        // start, hence the minus. Two notches become -240.
        QWheelEvent e(p, w->mapToGlobal(p), QPoint(), QPoint(0, int(-120 * entalhes)), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(w, &e);
    }
};

// ---- End overlay ----

TEST_F(PaineisTeste, FimMostraOResultadoEContinuarDevolveORegistro)
{
    struct Caso {
        const char* nome;
        Json fim;
        bool refeita;
        bool vitoria;
        QRgb cor;
        VarianteBotao botao;
    };
    // The third case shows that a remade match outranks its winner: team 0 is named, yet it is no
    // victory. It keeps the gold colour of a win but takes the button of a defeat.
    const std::vector<Caso> casos {
        { "victory", { { "t", "fim" }, { "vencedor", 0 }, { "fim", "nucleo" } }, false, true, 0xFFFFC65C, VarianteBotao::ouro },
        { "defeat", { { "t", "fim" }, { "vencedor", 1 }, { "fim", "nucleo" } }, false, false, 0xFFFF5D5D, VarianteBotao::perigo },
        { "remade, own team named winner", { { "t", "fim" }, { "vencedor", 0 }, { "fim", "refeita" } }, true, false, 0xFFFFC65C, VarianteBotao::perigo },
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Each case needs a new screen, since the end message of the previous one would still be
        // in the state. The spy below has to come after this call, because it listens to the new
        // screen.
        montar();
        QSignalSpy saiu(tela.get(), &JogoTela::saiu);
        EXPECT_FALSE(painel<TelaFim>("camada-fim"));
        estado->receber(c.fim);
        TelaFim* f = painel<TelaFim>("camada-fim");
        ASSERT_TRUE(f);
        EXPECT_EQ(f->resultado().refeita, c.refeita);
        EXPECT_EQ(f->resultado().vitoria, c.vitoria);
        EXPECT_EQ(f->resultado().cor.rgba(), c.cor);
        EXPECT_EQ(f->continuar()->campos().variante, c.botao);
        // The portrait also depends on the width, so this holds because the fixture's screen is
        // wide enough for it.
        EXPECT_EQ(f->comRetrato(), c.vitoria);
        // Later ticks keep the same overlay (its entry runs once).
        EXPECT_EQ(painel<TelaFim>("camada-fim"), f);
        ASSERT_TRUE(f->continuar()->tocar());
        ASSERT_EQ(saiu.size(), 1);
        // The first index picks the emission, the second its argument. value() returns a default
        // FimPartida when the type does not match, so the id check below also proves the
        // conversion.
        const FimPartida r = saiu[0][0].value<FimPartida>();
        EXPECT_EQ(r.partidaId, "p1");
        EXPECT_TRUE(r.online);
        EXPECT_EQ(r.venceu, c.vitoria);
        EXPECT_FALSE(r.fallback);
    }
}

// Follows the entry through its numbers, then stops the backdrop in two separate ways, and last
// starts an overlay with animations already reduced. That one must appear finished, without a
// single frame being run.
TEST_F(PaineisTeste, FimSemAnimacaoFicaParadoEInteiro)
{
    estado->receber(Json { { "t", "fim" }, { "vencedor", 0 } });
    TelaFim* f = painel<TelaFim>("camada-fim");
    ASSERT_TRUE(f);
    // No frame has run yet, so these are the starting values of the entry: the column at 0.6 of
    // its size and the panel at 0.
    EXPECT_NEAR(f->escalaColuna(), 0.6, 1e-9);
    EXPECT_NEAR(f->entradaPainel(), 0, 1e-9);
    // 60 frames of 1/60 s make one second, enough for the entry to finish.
    quadros(60, 1.0 / 60);
    EXPECT_NEAR(f->escalaColuna(), 1, 1e-6);
    EXPECT_NEAR(f->entradaPainel(), 1, 1e-6);
    EXPECT_GT(f->pintor().tempo, 0);
    tela->definirQualidade(0);
    EXPECT_EQ(f->pintor().tempo, 0) << "quality 0 keeps the backdrop still";
    // Quality goes back up first, so that the next zero can come only from the reduced animations.
    tela->definirQualidade(1);
    tela->definirReduzirAnimacoes(true);
    EXPECT_EQ(f->pintor().tempo, 0);
    montar();
    // Set before the end message arrives, because the overlay must already find the setting when
    // it is created.
    tela->definirReduzirAnimacoes(true);
    estado->receber(Json { { "t", "fim" }, { "vencedor", 0 } });
    f = painel<TelaFim>("camada-fim");
    ASSERT_TRUE(f);
    EXPECT_EQ(f->escalaColuna(), 1);
    EXPECT_EQ(f->entradaPainel(), 1);
}

TEST(FimPartida, RetratoSoNaVitoriaEmTelaLarga)
{
    struct Caso {
        bool vitoria;
        QSizeF tela;
        bool retrato;
    };
    // The limit lies at a width of 900, which still shows the portrait, while 899 does not. A
    // defeat shows none even at 1280.
    for (const Caso& c : std::vector<Caso> { { true, { 1280, 720 }, true }, { true, { 900, 720 }, true }, { true, { 899, 720 }, false },
             { false, { 1280, 720 }, false }, { true, { 720, 0 }, false } })
        EXPECT_EQ(mostraRetratoFim(c.vitoria, c.tela), c.retrato) << c.tela.width() << "x" << c.tela.height();
}

TEST_F(PaineisTeste, VitoriaMostraORostoVivoSoComAFolhaEmCache)
{
    // Empties the art cache, so that a sheet loaded by an earlier test cannot make the live face
    // appear too soon. The same call near the end drops the painted sheet for the tests that
    // follow.
    ArtePartida::reiniciar();
    estado->receber(Json { { "t", "fim" }, { "vencedor", 0 } });
    TelaFim* f = painel<TelaFim>("camada-fim");
    ASSERT_TRUE(f);
    quadros(60, 1.0 / 60);
    ASSERT_TRUE(f->comRetrato());
    EXPECT_FALSE(f->comRetratoVivo()) << "the overlay never loads the sheet itself";
    EXPECT_EQ(f->retratoVivo().expressao, 4);

    // A sheet whose face 4 alone is magenta.
    QImage folha(300, 200, QImage::Format_ARGB32);
    folha.fill(Qt::green);
    // Faces are 100 x 100 and counted from 0, row by row, three to a row. Face 4 is in column 4 %
    // 3 = 1 and row 4 / 3 = 1, so its corner is at (100, 100). The temporary painter ends with
    // this statement, before the image is saved.
    QPainter(&folha).fillRect(100, 100, 100, 100, Qt::magenta);
    QByteArray png;
    QBuffer b(&png);
    b.open(QIODevice::WriteOnly);
    // A buffer has no file name to take the format from, so it is named here.
    folha.save(&b, "PNG");
    // Answers every key with the same picture. The coroutine reads png from the lambda's own
    // capture, so the lambda has to stay stored in ler until the task is done.
    ArtePartida::pacotes().ler = [png](QString) -> QCoro::Task<QByteArray> { co_return png; };
    // Waits for the load to finish. The overlay is not rebuilt afterwards: the same f must find
    // the sheet in the cache by itself.
    esperar(ArtePartida::carregar(ArtePartida::expressoes(QStringLiteral("aegis"), 0)));
    EXPECT_TRUE(f->comRetratoVivo());
    QImage img(f->size(), QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so it is filled before the overlay is drawn over it.
    img.fill(Qt::black);
    f->render(&img);
    ArtePartida::reiniciar();
    // The circle's middle: 20 px in, 24 px up, 56 across.
    const QColor c = img.pixelColor(20 + 28, f->height() - 24 - 28);
    // Magenta has full red and blue and no green, while the other faces are pure green. Comparing
    // ratios instead of exact values leaves room for blending and still fails on a wrong face.
    EXPECT_GT(c.red(), 3 * c.green()) << c.name().toStdString();
    EXPECT_GT(c.blue(), 3 * c.green()) << c.name().toStdString();
}

// ---- Scoreboard ----

TEST(Placar, LinhasPorTimeComItensLimitadosEIdsVerificados)
{
    // The list mixes one good entry with damaged ones: wrong types, numbers out of range, a team
    // that does not exist and an element that is not an object. Damage in one entry must not cost
    // the others their rows.
    const Json placar { { "t", "placar" },
        { "jogadores",
            Json::array({
                Json { { "slot", 2 }, { "time", 0 }, { "nome", "<b>Eu</b>" }, { "heroi", "aegis" }, { "vivo", true }, { "nv", 7 }, { "k", 3 }, { "d", 1 }, { "a", 7 }, { "it", { "luva_faisca", "tomo_veu" } } },
                Json { { "slot", 5 }, { "time", 1 }, { "nome", "Bot" }, { "heroi", "../../x" }, { "bot", true }, { "k", 1e300 }, { "d", -4 }, { "a", "x" },
                    { "it", { "a", "b", "c", "d", "e", "f", "g", "h" } } },
                Json { { "slot", 3 }, { "time", 0 }, { "heroi", 42 }, { "it", { "../segredo", 7 } } },
                Json { { "slot", 9 }, { "time", 7 } },
                "lixo",
            }) } };
    const auto t0 = linhasPlacar(protocolo::Placar::de(placar), 0);
    // Slots 2 and 3 remain, in the order of the message. The entry of team 7 and the bare string
    // appear in neither team's list.
    ASSERT_EQ(t0.size(), 2u);
    EXPECT_EQ(t0[0].slot, 2);
    EXPECT_EQ(t0[0].nome, "<b>Eu</b>") << "names are plain text";
    EXPECT_EQ(t0[0].kda, "3/1/7");
    EXPECT_EQ(t0[0].nv, 7);
    EXPECT_TRUE(t0[0].vivo);
    ASSERT_EQ(t0[0].itens.size(), 2u);
    EXPECT_EQ(t0[0].itens[0], "assets/art/itens/luva_faisca.png");
    EXPECT_FALSE(t0[0].icone.isEmpty());
    EXPECT_EQ(t0[1].slot, 3);
    EXPECT_TRUE(t0[1].icone.isEmpty()) << "a number names no hero";
    EXPECT_EQ(t0[1].itens, (std::vector<QString> { QString(), QString() })) << "unsafe or mistyped item ids take the fallback tile";
    const auto t1 = linhasPlacar(protocolo::Placar::de(placar), 1);
    ASSERT_EQ(t1.size(), 1u);
    EXPECT_TRUE(t1[0].icone.isEmpty()) << "a path-like hero id never becomes an asset key";
    // Each count is limited on its own: 1e300 becomes 9999, -4 becomes 0, and the text "x" counts
    // as 0.
    EXPECT_EQ(t1[0].kda, "9999/0/0");
    // Eight items came in, and the row keeps six.
    EXPECT_EQ(t1[0].itens.size(), 6u);
    EXPECT_TRUE(t1[0].bot);
    // No scoreboard yet and a scoreboard without a player list both give an empty result, so
    // callers need no check of their own.
    EXPECT_TRUE(linhasPlacar(std::nullopt, 0).empty());
    EXPECT_TRUE(linhasPlacar(protocolo::Placar::de(Json { { "t", "placar" } }), 0).empty());
}

TEST_F(PaineisTeste, PlacarFechaComUmToque)
{
    tela->definirPainel(PainelPartida::placar, true);
    PlacarCompleto* p = painel<PlacarCompleto>("camada-placar");
    ASSERT_TRUE(p);
    clicar(p, QPointF(600, 300));
    // No rebuild happens between the tap and these checks: the press alone has to clear the flag
    // and hide the layer.
    EXPECT_FALSE(tela->aberto(PainelPartida::placar));
    EXPECT_FALSE(tela->camada(QStringLiteral("camada-placar"))->isVisible());
}

TEST_F(PaineisTeste, PlacarLongoRolaDentroDaColunaEVoltaQuandoEncolhe)
{
    // Builds a scoreboard with the given number of own rows and a single row for the other team,
    // so one column can overflow while the other fits.
    const auto placar = [](int nossos) {
        Json j = Json::array();
        for (int i = 0; i < nossos; ++i)
            j.push_back(Json { { "slot", i }, { "time", 0 }, { "nome", "p" + std::to_string(i) }, { "heroi", "aegis" }, { "nv", 3 } });
        j.push_back(Json { { "slot", 40 }, { "time", 1 }, { "nome", "x" }, { "heroi", "aegis" } });
        return Json { { "t", "placar" }, { "jogadores", j } };
    };
    estado->receber(placar(30));
    tela->definirPainel(PainelPartida::placar, true);
    PlacarCompleto* p = painel<PlacarCompleto>("camada-placar");
    ASSERT_TRUE(p);
    const double maxima = p->rolagemMaxima(0);
    // Rows are 46 px apart and the last one has no 4 px gap below it, so 30 rows take 30 * 46 - 4
    // = 1376 px. What the list area cannot show of that is the scroll range.
    EXPECT_NEAR(maxima, 30 * 46.0 - 4 - p->areaLista(0).height(), 1e-6);
    EXPECT_EQ(p->rolagemMaxima(1), 0) << "one row fits";

    // One notch moves one row, so two notches give 92 px.
    rodar(p, p->areaLista(0).center(), 2);
    EXPECT_NEAR(p->rolagem(0), 2 * 46.0, 1e-6);
    EXPECT_EQ(p->rolagem(1), 0) << "each column scrolls alone";
    // Far more notches than the list has rows, to run into the limit; the negative count below
    // does the same at the top.
    rodar(p, p->areaLista(0).center(), 1000);
    EXPECT_NEAR(p->rolagem(0), maxima, 1e-6) << "never past the last row";
    rodar(p, p->areaLista(0).center(), -1000);
    EXPECT_EQ(p->rolagem(0), 0);
    EXPECT_TRUE(tela->aberto(PainelPartida::placar)) << "the wheel does not close it";

    rodar(p, p->areaLista(0).center(), 1000);
    estado->receber(placar(2));
    // Two rows take 88 px and fit, so the range drops to 0. The offset must follow without
    // painel() being called again.
    EXPECT_EQ(p->rolagem(0), 0) << "rows that left take the offset with them";
}

// ---- Chat ----

TEST(ChatPartida, TextoEnviadoAparadoECortadoSemMeioPar)
{
    const QString emoji = QStringLiteral("\U0001F600");
    // An empty enviado means that nothing is sent at all, which differs from sending an empty
    // text.
    struct Caso {
        QString campo;
        std::optional<QString> enviado;
    };
    // The limit is 120 UTF-16 units, counted after trimming, and the emoji takes two of them. 119
    // letters plus the emoji make 121 units, so the whole emoji goes; with 118 letters it ends
    // exactly at 120 and stays, and only the "b" is lost.
    const std::vector<Caso> casos {
        { QStringLiteral("  oi  "), QStringLiteral("oi") },
        { QStringLiteral("   "), std::nullopt },
        { QString(), std::nullopt },
        { QString(130, QLatin1Char('a')), QString(120, QLatin1Char('a')) },
        // The emoji at units 120-121: cut before it, never half of it.
        { QString(119, QLatin1Char('a')) + emoji, QString(119, QLatin1Char('a')) },
        { QString(118, QLatin1Char('a')) + emoji + QStringLiteral("b"), QString(118, QLatin1Char('a')) + emoji },
        { QStringLiteral("<i>não</i>"), QStringLiteral("<i>não</i>") },
    };
    for (const Caso& c : casos) {
        const auto r = textoParaEnviar(c.campo);
        EXPECT_EQ(r, c.enviado) << c.campo.size();
        // back() needs a non-empty string. A high surrogate at the end would be the first half of
        // a split emoji.
        if (r && !r->isEmpty()) {
            EXPECT_FALSE(r->back().isHighSurrogate());
        }
    }
}

TEST_F(PaineisTeste, ChatCanalFrasesEnvioEFechar)
{
    // Has to be set before the panel opens, since the text field is created only when free chat is
    // on.
    estado->chat().chatLivre = true;
    tela->definirPainel(PainelPartida::chat, true);
    PainelChatPartida* c = painel<PainelChatPartida>("camada-chat");
    ASSERT_TRUE(c);
    EXPECT_EQ(c->canal(), "time");
    EXPECT_EQ(c->aba(), 0);
    const auto todas = frasesDoCanal(QStringLiteral("time"));
    const auto elogios = frasesDoCanal(QStringLiteral("todos"));
    EXPECT_EQ(todas.size(), 15u);
    // The channel that the other team also reads offers only these five courtesies, in this order;
    // the team channel has all 15 phrases.
    EXPECT_EQ(elogios, (std::vector<QString> { "bom_jogo", "boa_jogada", "obrigado", "desculpa", "boa_sorte" }));
    EXPECT_EQ(c->areaInferior()->findChildren<ToqueTarvix*>().size(), todas.size());
    c->definirCanal(QStringLiteral("todos"));
    // Counts the buttons right after the switch, so the old channel's buttons must already be gone
    // from the area.
    EXPECT_EQ(c->areaInferior()->findChildren<ToqueTarvix*>().size(), elogios.size());

    // Drops whatever opening the panel has sent, so that the next tirar() shows only the effect of
    // the blank field.
    tirar();
    c->campo()->definirTexto(QStringLiteral("   "));
    c->mandarTexto();
    EXPECT_TRUE(tirar().empty());
    EXPECT_EQ(c->campo()->texto(), "   ") << "a blank field keeps its content";
    c->campo()->definirTexto(QStringLiteral("  vamos  "));
    c->mandarTexto();
    auto env = tirar();
    ASSERT_EQ(env.size(), 1u);
    // The message carries the trimmed text and the channel picked above, not the channel the panel
    // opened with.
    EXPECT_EQ(env[0]["t"], "chat");
    EXPECT_EQ(env[0]["canal"], "todos");
    EXPECT_EQ(env[0]["txt"], "vamos");
    EXPECT_TRUE(env[0].contains("q"));
    EXPECT_TRUE(c->campo()->texto().isEmpty());
    // A phrase goes out at once on the current channel, without passing through the text field.
    c->frase(QStringLiteral("bom_jogo"));
    env = tirar();
    ASSERT_EQ(env.size(), 1u);
    EXPECT_EQ(env[0]["frase"], "bom_jogo");
    EXPECT_EQ(env[0]["canal"], "todos");

    // A tap outside the panel closes it; the next opening starts afresh.
    clicar(c, QPointF(1270, 10));
    EXPECT_FALSE(tela->aberto(PainelPartida::chat));
    tela->definirPainel(PainelPartida::chat, true);
    PainelChatPartida* d = painel<PainelChatPartida>("camada-chat");
    ASSERT_TRUE(d);
    processar();
    EXPECT_EQ(d->canal(), "time");
}

TEST_F(PaineisTeste, ChatSemTextoLivreEListaDeJogadores)
{
    Json roster = rosterPadrao();
    roster[3]["bot"] = true;
    // The roster is replaced before the panel opens, so that the player list is built with the bot
    // in it.
    estado->roster = JogadorSala::lerLista(roster);
    estado->chat().chatLivre = false;
    tela->definirPainel(PainelPartida::chat, true);
    PainelChatPartida* c = painel<PainelChatPartida>("camada-chat");
    ASSERT_TRUE(c);
    // Without free chat there is no field at all, so code that uses campo() has to check for null.
    // A notice takes its place, and the signals remain.
    EXPECT_FALSE(c->campo());
    EXPECT_TRUE(c->findChild<QWidget*>(QStringLiteral("chat-sem-texto")));
    EXPECT_TRUE(c->findChild<QWidget*>(QStringLiteral("chat-sinal-perigo")));
    c->definirAba(1);
    // Own slot 2 and the bot in slot 3 are not listed.
    EXPECT_FALSE(c->findChild<QWidget*>(QStringLiteral("chat-silenciar-2")));
    EXPECT_FALSE(c->findChild<QWidget*>(QStringLiteral("chat-silenciar-3")));
    auto* mudo = c->findChild<ToqueTarvix*>(QStringLiteral("chat-silenciar-7"));
    ASSERT_TRUE(mudo);
    mudo->tocar();
    // Muting is kept by slot in the match state, where the chat reads it.
    EXPECT_EQ(estado->chat().silenciados, (std::set<int> { 7 }));
    auto* todos = c->findChild<AlternadorTarvix*>(QStringLiteral("chat-silenciar-todos"));
    ASSERT_TRUE(todos);
    todos->tocar();
    EXPECT_TRUE(estado->chat().silenciarTodos);
    // Muting everyone changes the state and is also written to the preferences.
    EXPECT_EQ(prefs.valores.value(QStringLiteral("tx_chat_silenciar_todos")), true);
}

TEST(ChatPartida, LinhaTraducaoCoresETextoSimples)
{
    // The reader sits in slot 2 of team 0 and reads Portuguese; the sender colours and the choice
    // of translation below depend on this.
    EstadoCliente estado(sim::arenaVale(), ConfigControles {}, 2, 0, {}, TP("pt"));
    const TP tp("pt");
    MensagemChat m;
    m.nome = QStringLiteral("<font color=red>Zé</font>");
    m.slot = 7;
    m.time = 1;
    m.canal = QStringLiteral("todos");
    m.txt = QStringLiteral("hello");
    struct Caso {
        const char* nome;
        // Receives the case's own copy of the message but the shared state, so a change to the
        // state would carry over to later cases.
        std::function<void(MensagemChat&, EstadoCliente&)> montar;
        bool traduzida;
        bool alternavel;
        QString texto;
    };
    // A line can be switched when translation is on, the message is in another language than the
    // reader's and a text in the reader's language exists. It then shows the translation unless
    // the original was asked for, which is why the third case is switchable but not translated.
    const std::vector<Caso> casos {
        { "no translations", [](MensagemChat&, EstadoCliente&) {}, false, false, "hello" },
        { "translated", [](MensagemChat& x, EstadoCliente&) { x.idioma = "en"; x.traducoes = std::map<QString, QString> { { "pt", "olá" } }; }, true, true, "olá" },
        { "original asked", [](MensagemChat& x, EstadoCliente&) { x.idioma = "en"; x.traducoes = std::map<QString, QString> { { "pt", "olá" } }; x.mostrarOriginal = true; }, false, true, "hello" },
        { "translate off", [](MensagemChat& x, EstadoCliente& e) { x.idioma = "en"; x.traducoes = std::map<QString, QString> { { "pt", "olá" } }; e.chat().traduzirChat = false; }, false, false, "hello" },
        { "reader's language", [](MensagemChat& x, EstadoCliente&) { x.idioma = "pt"; x.traducoes = std::map<QString, QString> { { "pt", "olá" } }; }, false, false, "hello" },
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        MensagemChat x = m;
        // Undoes the "translate off" case, which changes the shared state and would spoil the case
        // after it.
        estado.chat().traduzirChat = true;
        c.montar(x, estado);
        const LinhaFala l { x, estado, tp, false };
        EXPECT_EQ(l.traduzida(), c.traduzida);
        EXPECT_EQ(l.alternavel(), c.alternavel);
        const auto t = l.trechos();
        // The pieces are the channel tag, the name and the text, plus a fourth for the switch when
        // the line has one. This check keeps the indexes below in range.
        ASSERT_GE(t.size(), 3u);
        EXPECT_EQ(t[0].texto, "[Todos] ");
        EXPECT_EQ(t[1].texto, "<font color=red>Zé</font>: ") << "a name is shown as it came";
        EXPECT_EQ(t[1].cor.rgba(), 0xFFFF4FA3u);
        EXPECT_EQ(t[2].texto, c.texto);
        EXPECT_EQ(t.size(), c.alternavel ? 4u : 3u);
    }
    // The colour follows the sender's relation to the reader. The enemy in slot 7 was checked
    // above; here come the reader's own slot 2 and then slot 3, a teammate.
    MensagemChat proprio = m;
    proprio.slot = 2;
    proprio.time = 0;
    EXPECT_EQ((LinhaFala { proprio, estado, tp }.corRemetente().rgba()), 0xFFFFC65Cu);
    proprio.slot = 3;
    EXPECT_EQ((LinhaFala { proprio, estado, tp }.corRemetente().rgba()), 0xFF27E8D2u);
}

TEST(ChatPartida, FalasFlutuantesSoAsTresMaisNovasEApagando)
{
    EstadoCliente estado(sim::arenaVale(), ConfigControles {}, 2, 0, {}, TP("pt"));
    for (int i = 0; i < 4; ++i) {
        // The clock is set before each message, because the age of a line is counted from its
        // arrival: the four arrive at 0, 0.5, 1 and 1.5 s.
        estado.relogio = i * 0.5;
        estado.receber(Json { { "t", "chat" }, { "slot", 5 }, { "id", i }, { "txt", "m" + std::to_string(i) } });
    }
    estado.relogio = 1.5;
    auto f = falasFlutuantes(estado);
    ASSERT_EQ(f.size(), 3u);
    // The first value of each pair is the index in the message list. Message 0 is only 1.5 s old
    // here, so it is the limit of three that drops it, not its age.
    EXPECT_EQ(f.front().first, 1u);
    estado.relogio = 8.4 + 1.5; // the newest is 8.4 s old, the one before 8.9 s
    f = falasFlutuantes(estado);
    ASSERT_EQ(f.size(), 2u);
    EXPECT_EQ(f.back().first, 3u);
    // The fade runs from 7.8 s to 9 s, so at 8.4 s the rest is (9 - 8.4) / 1.2 = 0.5.
    EXPECT_NEAR(f.back().second, 0.5, 1e-9);
    // The newest line is now exactly 9 s old and already gone, so the limit itself no longer
    // counts as visible.
    estado.relogio = 9 + 1.5;
    EXPECT_TRUE(falasFlutuantes(estado).empty());
    for (auto [idade, o] : std::vector<std::pair<double, double>> { { 0, 1 }, { 7.8, 1 }, { 8.4, 0.5 }, { 9, 0 }, { 20, 0 } })
        EXPECT_NEAR(opacidadeFala(idade), o, 1e-9) << idade;
}

TEST_F(PaineisTeste, FalasFlutuamNaCamadaDeAvisos)
{
    auto* falas = painel<FalasNaTela>("camada-avisos");
    ASSERT_TRUE(falas);
    // The widget is there from the start and stays hidden while there is nothing to show, so
    // findChild() alone does not tell whether lines are up.
    EXPECT_FALSE(falas->isVisible());
    tela->estado().relogio = 1;
    tela->estado().chat().silenciarTodos = false;
    tela->estado().receber(Json { { "t", "chat" }, { "slot", 5 }, { "id", 1 }, { "txt", "oi" } });
    // Rebuilds again, as the new line has to show the widget and give it its place and height.
    falas = painel<FalasNaTela>("camada-avisos");
    EXPECT_TRUE(falas->isVisible());
    EXPECT_EQ(falas->pos(), QPoint(10, int(0.3 * tela->height())));
    EXPECT_GT(falas->height(), 0);
    // The layer lets the line take clicks: its mask holds the line.
    EXPECT_TRUE(tela->camada(QStringLiteral("camada-avisos"))->mask().contains(falas->geometry().center()));
    // A tap on a translated line switches it to its original and back.
    tela->estado().chat().traduzirChat = true;
    // The translations are written straight into the stored messages. Both languages are given, so
    // the line can be switched whichever of the two the screen uses.
    for (MensagemChat& m : tela->estado().chat().mensagens) {
        m.idioma = QStringLiteral("ja");
        m.traducoes = std::map<QString, QString> { { "pt", "olá" }, { "en", "hi" } };
    }
    for (const bool original : { true, false }) {
        // Unlike clicar(), this sends a press and a release. The first click asks for the
        // original, the second takes it back.
        QTest::mouseClick(falas, Qt::LeftButton, {}, QPoint(5, 5));
        EXPECT_EQ(tela->estado().chat().mensagens.back().mostrarOriginal, original);
    }
}

// ---- Shop ----

Json eu(Json it, int ouro = 5000, bool aqui = true)
{
    // The defaults describe a rich player at the shop, so a case has to name only the limit it
    // tests.
    return Json { { "it", std::move(it) }, { "ouro", ouro }, { "loja_aqui", aqui }, { "arvore", true } };
}

TEST(LojaPartida, MotivoNaOrdem)
{
    EstadoCliente estado(sim::arenaVale(), ConfigControles {}, 2, 0, {}, TP("en"));
    const TP tp("en");
    struct Caso {
        const char* item;
        Json eu;
        std::optional<QString> motivo;
    };
    // Six items fill the inventory. "lamina_fendida" still goes in because its recipe uses up
    // "luva_faisca"; "coracao_mare" uses up none of them and would need a seventh slot.
    const Json seis = Json::array({ "luva_faisca", "tomo_veu", "placa_ferro", "veu_orvalho", "talisma_elo", "lanterna_selva" });
    // Exact gold is enough: "coracao_mare" is refused at 999 and sold at 1000, and
    // "lamina_fendida" is sold at 650 when the glove is already owned.
    const std::vector<Caso> casos {
        { "coracao_mare", eu({ "coracao_mare" }, 0, false), "Already owned" }, // wins over reach and gold
        { "luva_faisca", eu({ "luva_faisca" }), std::nullopt }, // a component is never "owned"
        { "grevas_runicas", eu({ "botas_relampago" }), "Only one pair of boots" },
        { "botas_relampago", eu({ "botas_relampago" }), "Only one pair of boots" }, // boots never "owned"
        { "lamina_fendida", eu(seis), std::nullopt }, // the glove it consumes frees a slot
        { "coracao_mare", eu(seis), "Slots full" },
        { "coracao_mare", eu({}, 5000, false), "Base only" },
        { "coracao_mare", eu({}, 999), "Not enough gold" },
        { "coracao_mare", eu({}, 1000), std::nullopt },
        { "lamina_fendida", eu({ "luva_faisca" }, 650), std::nullopt }, // 1100 - 450 owned part
    };
    for (const Caso& c : casos) {
        estado.eu = c.eu;
        const sim::ItemDef* d = sim::itemPorId(c.item);
        // The lookup gives null for an unknown id, and the next line dereferences the result.
        ASSERT_TRUE(d) << c.item;
        EXPECT_EQ(motivoCompra(*d, estado, tp), c.motivo) << c.item << " " << c.eu.dump();
    }
}

TEST(LojaPartida, ReceitaAABMarcaUmaPecaPorEntrada)
{
    struct Caso {
        std::vector<QString> possuidas;
        std::vector<bool> marcadas;
    };
    // Each owned copy marks the first matching entry that is still free. One "A" therefore marks
    // only the first of the two, and the third "A" in the last case has nothing left to mark.
    const std::vector<std::string> receita { "A", "A", "B" };
    for (const Caso& c : std::vector<Caso> { { {}, { false, false, false } }, { { "A" }, { true, false, false } }, { { "A", "A" }, { true, true, false } },
             { { "B" }, { false, false, true } }, { { "B", "A" }, { true, false, true } }, { { "A", "B", "A", "A" }, { true, true, true } } })
        EXPECT_EQ(partesPossuidas(receita, c.possuidas), c.marcadas) << c.possuidas.size();

    // The price subtracts one owned copy per recipe entry, and never goes below 0.
    EstadoCliente estado(sim::arenaVale(), ConfigControles {}, 2, 0, {}, TP("en"));
    // Works on a copy, so the changed recipe does not reach the shared item table. The base price
    // stays at 1100.
    sim::ItemDef item = *sim::itemPorId("lamina_fendida");
    item.receita = { "luva_faisca", "luva_faisca", "cristal_vigor" };
    estado.eu = eu({ "luva_faisca" });
    // One glove covers one of the two glove entries, so its 450 come off once and not twice.
    EXPECT_EQ(estado.precoCompra(item), 1100 - 450);
    estado.eu = eu({ "luva_faisca", "luva_faisca", "cristal_vigor" });
    EXPECT_EQ(estado.precoCompra(item), 0);
}

TEST_F(PaineisTeste, LojaSelecaoPressaoLongaVendeEToqueDuploCompra)
{
    // The snapshot has to come before the shop opens, because the first selection skips what the
    // player already owns.
    retrato(eu({ "luva_faisca" }, 5000));
    tela->abrirLoja();
    LojaPartida* l = painel<LojaPartida>("camada-loja");
    ASSERT_TRUE(l);
    EXPECT_FALSE(l->categoria());
    const auto construcao = construcaoDaLoja(*estado, tela->def());
    ASSERT_FALSE(construcao.empty());
    ASSERT_TRUE(l->selecionado());
    EXPECT_NE(*l->selecionado(), "luva_faisca") << "the first build item not owned";
    tirar();

    // A short press selects; a held one sells the slot.
    const QPointF slot0 = l->retanguloSlot(0).center();
    clicar(l, slot0);
    // Stops 100 ms short of the hold time, so the release still counts as a short press.
    relogio.relogio.avancar(milliseconds(LojaPartida::pressaoLongaMs - 100));
    processar();
    soltar(l, slot0);
    EXPECT_EQ(l->selecionado(), "luva_faisca");
    EXPECT_TRUE(tirar().empty());
    clicar(l, slot0);
    // Reaching the limit exactly is enough, and the sale goes out while the button is still down.
    // The release further down must add no second message; the single purchase found later proves
    // it.
    relogio.relogio.avancar(milliseconds(LojaPartida::pressaoLongaMs));
    processar();
    auto env = tirar();
    ASSERT_EQ(env.size(), 1u);
    EXPECT_EQ(env[0]["t"], "vender");
    EXPECT_EQ(env[0]["slot"], 0);
    soltar(l, slot0);

    // A category tab lists components first; the tab keeps the selection.
    clicar(l, l->retanguloAba(2).center()); // ataque
    ASSERT_TRUE(l->categoria());
    EXPECT_EQ(*l->categoria(), sim::CategoriaItem::ataque);
    const auto ids = l->itensMostrados();
    ASSERT_GE(ids.size(), 3u);
    EXPECT_TRUE(ehComponente(ids.front().toStdString()));
    EXPECT_EQ(l->selecionado(), "luva_faisca");
    // The event holds the centre of tile 1 as it is now. It is used again further down, which
    // works because the grid is not scrolled in between.
    QMouseEvent duplo(QEvent::MouseButtonDblClick, l->retanguloItem(1).center(), l->mapToGlobal(l->retanguloItem(1).center()), Qt::LeftButton,
        Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(l, &duplo);
    env = tirar();
    ASSERT_EQ(env.size(), 1u);
    EXPECT_EQ(env[0]["t"], "comprar");
    EXPECT_EQ(env[0]["item"], ids[1].toStdString());

    // Out of reach: long presses and double taps do nothing; the button reads "Base only".
    retrato(eu({ "luva_faisca" }, 5000, false));
    clicar(l, slot0);
    // Holds for twice the needed time, so that only the distance to the shop can be what stops the
    // sale.
    relogio.relogio.avancar(milliseconds(LojaPartida::pressaoLongaMs * 2));
    processar();
    soltar(l, slot0);
    QCoreApplication::sendEvent(l, &duplo);
    EXPECT_TRUE(tirar().empty());
    ASSERT_TRUE(l->botaoAcao());
    // The button shows the refusal that motivoCompra() gives and is disabled as well.
    EXPECT_EQ(l->botaoAcao()->campos().rotulo, "Base only");
    EXPECT_FALSE(l->botaoAcao()->habilitado());

    // The close control clears the flag.
    clicar(l, l->retanguloFechar().center());
    EXPECT_FALSE(tela->aberto(PainelPartida::loja));
}

TEST_F(PaineisTeste, LojaBaixaRolaAbasGradeETexto)
{
    retrato(eu({}, 5000));
    // The shop is created directly, not through the screen's layer, so that its size can be
    // chosen. At a height of 300 the grid, the tabs and the text are all too short for their
    // content.
    LojaPartida l(*estado, tela->def(), TP("en"), {});
    l.resize(1280, 300);
    // The attack tab holds more tiles than the short panel shows.
    clicar(&l, l.retanguloAba(2).center());
    const auto ids = l.itensMostrados();
    ASSERT_GT(ids.size(), 8u);
    const QRectF grade = l.areaGrade();
    const int ultimo = int(ids.size()) - 1;
    // retanguloItem() returns the tile's place even when that is outside the grid, so the caller
    // has to compare it with areaGrade() to know whether it can be seen.
    EXPECT_GT(l.retanguloItem(ultimo).bottom(), grade.bottom());
    const QRectF antes = l.retanguloItem(0);
    rodar(&l, grade.center(), 1000);
    EXPECT_NEAR(l.retanguloItem(ultimo).bottom(), grade.bottom(), 1e-6) << "the last row reaches the bottom, no further";
    EXPECT_LT(l.retanguloItem(0).top(), antes.top());
    // A tile scrolled out of sight takes no tap; a tile in sight does.
    const auto selecionado = l.selecionado();
    const QPointF escondido = l.retanguloItem(0).center();
    // The tap proves something only when the tile's centre has really left the grid; while it is
    // in sight, a tap would rightly select it.
    if (escondido.y() < grade.top()) {
        clicar(&l, escondido);
        EXPECT_EQ(l.selecionado(), selecionado);
    }
    clicar(&l, l.retanguloItem(ultimo).center());
    EXPECT_EQ(l.selecionado(), ids[std::size_t(ultimo)]);
    // Another tab starts at its top.
    clicar(&l, l.retanguloAba(3).center());
    // A kept offset would put the first tile above the grid, so changing the tab has to reset it.
    EXPECT_EQ(l.retanguloItem(0).top(), grade.top());

    // The tabs column scrolls when shorter than its six tabs; the detail text when longer than its box.
    const QRectF abas = l.areaAbas();
    // Six tabs, 40 px apart and without the last 4 px gap, need 236 px. If the column were that
    // tall, the scroll below would have nothing to do.
    ASSERT_LT(abas.height(), 6 * 40.0 - 4);
    rodar(&l, abas.center(), 1000);
    EXPECT_NEAR(l.retanguloAba(5).bottom(), abas.bottom(), 1e-6);
    const QRectF texto = l.areaTexto();
    ASSERT_GT(texto.height(), 0);
    // The text's movement is judged by pictures taken before and after one notch, drawn on the
    // same black ground so that only the shop can differ.
    QImage antesTexto(l.size(), QImage::Format_ARGB32_Premultiplied);
    antesTexto.fill(Qt::black);
    l.render(&antesTexto);
    rodar(&l, texto.center(), 1);
    QImage depoisTexto(l.size(), QImage::Format_ARGB32_Premultiplied);
    depoisTexto.fill(Qt::black);
    l.render(&depoisTexto);
    // Rounds outwards to whole pixels. Cutting both pictures to this box keeps changes elsewhere
    // in the shop out of the comparison.
    const QRect r = texto.toAlignedRect();
    EXPECT_NE(antesTexto.copy(r), depoisTexto.copy(r)) << "a description longer than its box moves";
}

// The e2e probe asks the shop for its painted targets by name, through the meta-object: a tap at
// the centre of each does what the name says, a target scrolled out of sight has no area, and a
// name the shop does not have gets none.
TEST_F(PaineisTeste, LojaNomeiaSeusAlvosPintadosParaASonda)
{
    retrato(eu({}, 5000));
    bool fechou = false;
    // The flag is captured by reference and declared before the shop, so it is still there
    // whenever the callback runs.
    LojaPartida l(*estado, tela->def(), TP("en"), { .aoFechar = [&fechou] { fechou = true; } });
    l.resize(1280, 300);
    const auto area = [&l](const char* nome) {
        QRect r;
        // A direct call is needed to get the returned rectangle back. The result of the call is
        // checked too, because a missing method would leave r empty and look just like a hidden
        // target.
        EXPECT_TRUE(QMetaObject::invokeMethod(&l, "areaE2e", Qt::DirectConnection, Q_RETURN_ARG(QRect, r), Q_ARG(QString, QString::fromLatin1(nome))));
        return r;
    };
    clicar(&l, QPointF(area("aba-2").center()));
    ASSERT_EQ(l.categoria(), sim::CategoriaItem::ataque);
    const auto ids = l.itensMostrados();
    ASSERT_GT(ids.size(), 8u);
    clicar(&l, QPointF(area("item-1").center()));
    EXPECT_EQ(l.selecionado(), ids[1]);
    const QByteArray ultimo = "item-" + QByteArray::number(qsizetype(ids.size()) - 1);
    EXPECT_TRUE(area(ultimo.constData()).isEmpty()) << "below the short panel's grid";
    rodar(&l, l.areaGrade().center(), 1000);
    EXPECT_TRUE(area("item-0").isEmpty()) << "scrolled above the grid";
    // The area is asked for again after scrolling, since the earlier answer belonged to the old
    // offset.
    clicar(&l, QPointF(area(ultimo.constData()).center()));
    EXPECT_EQ(l.selecionado(), ids.back());
    // Covers an index past the end, a negative one, one that is not a number, a missing one and
    // names that only resemble a target. None may fall back to a neighbour.
    for (const char* nome : { "", "aba-6", "aba--1", "aba-x", "item-999", "item-", "fechar2", "loja-acao" })
        EXPECT_TRUE(area(nome).isEmpty()) << nome;
    clicar(&l, QPointF(area("fechar").center()));
    EXPECT_TRUE(fechou);
}

// ---- Loading screen ----

TEST(Carregamento, DicaNuncaNegativaECitacoes)
{
    struct Caso {
        std::int64_t slot;
        int minuto;
        int indice;
    };
    // The index is slot plus minute, modulo 6, moved into 0 to 5. 9 + 59 = 68 gives 2; -1 gives 5,
    // where the plain C++ remainder would be -1 and point before the list.
    for (const Caso& c : std::vector<Caso> { { 0, 0, 0 }, { 2, 5, 1 }, { 9, 59, 2 }, { -1, 0, 5 }, { -7, 0, 5 }, { -6, 0, 0 }, { -1000001, 3, 4 } })
        EXPECT_EQ(indiceDica(c.slot, c.minuto), c.indice) << c.slot << " " << c.minuto;

    const TP en("en");
    const Json roster = Json::array({ Json { { "slot", 0 }, { "time", 0 }, { "heroi", "kaurvek" } }, Json { { "slot", -1 }, { "time", 0 }, { "heroi", "nao_existe" } } });
    // The own hero has a quote, so the minute plays no part. The next line has an unknown hero and
    // falls back to the tip at -1 + 0, which is index 5.
    EXPECT_EQ(linhaDica(JogadorSala::lerLista(roster), 0, en, 17), "Tip: The road home still has a voice.");
    EXPECT_EQ(linhaDica(JogadorSala::lerLista(roster), -1, en, 0), "Tip: " + en.dicas()[5]);
    EXPECT_EQ(linhaDica(JogadorSala::lerLista(roster), 4, en, 1), "Tip: " + en.dicas()[5]) << "a roster without the own slot shows a tip";

    // Every hero has its quote in all three languages; the given ones kept.
    for (const sim::HeroiDef& h : sim::herois()) {
        const auto c = citacaoHeroi(QString::fromStdString(h.id));
        // Stops at the first hero without an entry, because the next line reads through the
        // optional.
        ASSERT_TRUE(c) << h.id;
        EXPECT_FALSE(c->pt.empty() || c->en.empty() || c->ja.empty()) << h.id;
    }
    EXPECT_EQ(citacaoHeroi("drazhen")->en, "A bridge begins with one link.");
    EXPECT_EQ(citacaoHeroi("bront")->en, "Objective recognized. Protect tomorrow.");
    EXPECT_FALSE(citacaoHeroi("../kaurvek"));
}

TEST(Carregamento, ProgressoDasCartasEFilas)
{
    // Reports are kept as percent by slot, while progressoCarta() returns a fraction. The 250 is
    // out of range on purpose and must end as 1.
    const std::map<int, int> cargas { { 1, 100 }, { 3, 40 }, { 4, 250 } };
    struct Caso {
        const char* nome;
        Json entrada;
        int meu;
        double progresso;
        double esperado;
    };
    // The own card takes the larger of preload and report: 0.1 against 40 percent gives 0.4. Other
    // cards use the report alone; without one a bot counts as ready and a player as not started.
    const std::vector<Caso> casos {
        { "own, preload ahead", { { "slot", 0 } }, 0, 0.3, 0.3 },
        { "own, report ahead", { { "slot", 3 } }, 3, 0.1, 0.4 },
        { "reported 100", { { "slot", 1 } }, 0, 0, 1 },
        { "report clamped", { { "slot", 4 } }, 0, 0, 1 },
        { "bot without report", { { "slot", 7 }, { "bot", true } }, 0, 0, 1 },
        { "player without report", { { "slot", 8 } }, 0, 0, 0 },
        { "slot not a number", { { "slot", "x" } }, 0, 0, 0 },
    };
    for (const Caso& c : casos)
        EXPECT_NEAR(progressoCarta(JogadorSala::ler(c.entrada), c.meu, cargas, c.progresso), c.esperado, 1e-9) << c.nome;
    // Three or four cards are laid out on five places, while the other counts tested get exactly
    // as many places as cards.
    for (auto [n, lugares] : std::vector<std::pair<int, int>> { { 0, 0 }, { 1, 1 }, { 2, 2 }, { 3, 5 }, { 4, 5 }, { 5, 5 }, { 6, 6 } })
        EXPECT_EQ(lugaresDaFila(n), lugares) << n;
}

} // namespace

namespace {

// The ids here look like paths, have the wrong type or name nothing known. The pictures are only
// required to exist: the point is that the drawing code gets through such ids, not what it draws
// for them.
TEST_F(PaineisTeste, IdsHostisDesenhamOReservaSemCaminho)
{
    // Loading cards: hero, skin, league and spell ids that cannot name an asset.
    const Json roster = Json::array({ Json { { "slot", 0 }, { "time", 0 }, { "heroi", "../../segredo" }, { "skin", "../x" }, { "liga", "A/B" }, { "spell", ".." }, { "nome", "<i>x</i>" } },
        Json { { "slot", 1 }, { "time", 1 }, { "heroi", 7 }, { "bot", true } } });
    CarregamentoTela c(JogadorSala::lerLista(roster), 0, QStringLiteral("../arena"), QStringLiteral("../tema"), TP("pt"));
    c.resize(1280, 720);
    // NaN compares false with everything and has no defined value as an integer. The report of 50
    // for the own slot must still come through.
    c.atualizar({ { 0, 50 } }, std::nan(""));
    EXPECT_EQ(c.percentual(0), 50);
    EXPECT_EQ(c.percentual(1), 100);
    EXPECT_FALSE(c.grab().isNull());

    // Shop: inventory ids from the snapshot.
    retrato(Json { { "it", { "../../x", "LUVA", 3 } }, { "ouro", 100 } });
    tela->abrirLoja();
    LojaPartida* l = painel<LojaPartida>("camada-loja");
    ASSERT_TRUE(l);
    // grab() forces the shop to paint, so the code that draws the odd inventory ids really runs.
    EXPECT_FALSE(l->grab().isNull());
}

} // namespace
