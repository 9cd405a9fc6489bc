// The hero-select screen over the online route against the fake match server, and over the
// training route: what it sends for taps and buttons, the countdown on the manual clock, the
// loadout phase and its saved set, and pictures of its main states.
#include "plataforma/navegador.h"
#include "plataforma/preferencias.h"
#include "plataforma/relogio.h"
#include "plataforma/ticker.h"
#include "sim/src/dados/herois.h"
#include "src/partida/sessao/fonte_online.h"
#include "src/servicos/arte.h"
#include "src/servicos/loadouts.h"
#include "src/telas/partida/escolha/coluna_time.h"
#include "src/telas/partida/escolha/fase_loadout.h"
#include "src/telas/partida/escolha/grade_herois.h"
#include "src/telas/partida/escolha/visuais.h"
#include "src/telas/partida/escolha_tela.h"
#include "src/telas/partida/partida_online_tela.h"
#include "src/telas/partida/treino_tela.h"
#include "tests/apoio/esperar.h"
#include "tests/apoio/pontes_falsas.h"
#include "tests/apoio/saida.h"
#include "tests/apoio/servidor_partida_falso.h"
#include "tests/partida/apoio_escolha.h"
#include "tests/partida/apoio_treino.h"

#include "src/cenario/cenario_menu.h"
#include "ui/kit/animacao.h"
#include "ui/kit/botao.h"
#include "ui/tema/texto.h"

#include <QLocale>
#include <QPixmapCache>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using std::chrono::milliseconds;
using std::chrono::seconds;

namespace {

// Returns copies in order of arrival, so tests can check both how many messages of a type were
// sent and which came first.
std::vector<Json> doTipo(const ServidorPartidaFalso& s, const std::string& t)
{
    std::vector<Json> r;
    for (const Json& m : s.recebidas)
        if (m.value("t", "") == t)
            r.push_back(m);
    return r;
}

// Builds ten entries where the array index equals the slot: 0 to 4 on team 0 and 5 to 9 on team 1.
// The other nine are bots named from their slot plus one, so slot 1 is "IA 2".
Json rosterDez(const Json& eu)
{
    Json r = Json::array();
    for (int s = 0; s < 10; ++s) {
        Json e { { "slot", s }, { "time", s < 5 ? 0 : 1 }, { "nome", s == 0 ? "Jogador" : "IA " + std::to_string(s + 1) }, { "bot", s != 0 } };
        // The given keys are laid over slot 0 last, so they can add a hero or a lock and also
        // replace the defaults.
        if (s == 0)
            for (const auto& [k, v] : eu.items())
                e[k] = v;
        r.push_back(std::move(e));
    }
    return r;
}

// Runs the real online route against a fake server in one window. Open the route first: the other
// helpers use the route pointer it stores.
class EscolhaOnline : public JanelaEscolha {
protected:
    void SetUp() override
    {
        prepararJanela([] { return new QWidget; });
        // With the ticker in manual mode animations advance only when a test runs frames, so a
        // fade can be checked at an exact moment.
        TickerQuadros::de(&janela)->definirManual(true);
    }
    void TearDown() override
    {
        restaurarJanela();
    }

    // Opens the route and waits until the server has brought it to hero selection. The cast gives
    // null if another screen is showing, which is why callers check the result before using it.
    EscolhaTela* abrir(ServidorPartidaFalso& servidor)
    {
        PartidaPronta pronta;
        pronta.id = QStringLiteral("p1");
        pronta.ws = servidor.endereco();
        pronta.ingresso = QStringLiteral("ingresso-bom");
        pronta.arena = QStringLiteral("ruina");
        PartidaOnlineTela::Carga carga;
        // Replaces the preloading step with a task that finishes at once, so no test waits for
        // match assets.
        carga.preCarregar = [](QString, Json, ProgressoCarga, std::optional<QString>) -> QCoro::Task<int> { co_return 1; };
        rota_ = new PartidaOnlineTela(pronta, loadouts, false, carga);
        nav->empilhar(new Rota(QStringLiteral("partida"), rota_));
        // An EXPECT is used because a fatal assertion needs a function that returns void.
        EXPECT_TRUE(ate([&] { return rota_->vista() == PartidaOnlineTela::Vista::escolha; }));
        return qobject_cast<EscolhaTela*>(rota_->corpo());
    }

    // A frame from the server, and the turn the route takes it on.
    void servidorManda(ServidorPartidaFalso& servidor, const Json& m)
    {
        // The flag is shared with the listener, which is not removed here and can still run after
        // this function has returned. A reference to a local would dangle by then.
        auto visto = std::make_shared<bool>(false);
        // The listener is attached before the frame is sent, so the message cannot slip past it.
        // It matches on the type alone.
        rota_->fonte()->mensagens().escutar(rota_, [visto, t = m.value("t", "")](const Json& r) {
            if (r.value("t", "") == t)
                *visto = true;
        });
        servidor.enviar(m);
        ASSERT_TRUE(ate([&] { return *visto; }));
    }

    // Runs `n` frames of 15 ms on the window's clock.
    void quadros(int n)
    {
        // The frame time keeps growing across calls, so a later batch of frames never goes back in
        // time.
        for (int i = 0; i < n; ++i)
            TickerQuadros::de(&janela)->quadro(quadro_ += std::chrono::microseconds(15'000));
    }

    PartidaOnlineTela* rota_ = nullptr;
    std::chrono::microseconds quadro_ { 5'000'000 };
};

} // namespace

// Follows one free pick from the tap to the loading view and checks each message the server
// receives. The saved set has to go out by itself once the hero is locked.
TEST_F(EscolhaOnline, LivreEscolherTravarEPreparoComOConjuntoSalvo)
{
    // A saved set for the hero: spell, fourth action and a released resonance.
    ConjuntoLoadout c;
    // The id matches the one given as the hero's chosen set below, which makes this the set that
    // is sent.
    c.id = QStringLiteral("c1");
    c.centelha = QStringLiteral("clarao");
    // A fourth action is saved on purpose, so the later check that none was sent has something to
    // catch.
    c.quarta = QStringLiteral("s3");
    c.ress = QStringLiteral("arcana");
    c.talento = QStringLiteral("foco");
    loadouts.herois.emplace_back(QStringLiteral("astrel"), LoadoutHeroi { QStringLiteral("c1"), { c } });

    ServidorPartidaFalso::Config cfg;
    cfg.comLoadout = true;
    ServidorPartidaFalso servidor(cfg);
    EscolhaTela* tela = abrir(servidor);
    ASSERT_TRUE(tela);
    EXPECT_EQ(tela->titulo()->texto(), maiusculas(QStringLiteral("Selecione seu campeão")));
    EXPECT_EQ(EscolhaTela::rotuloConfirmacao(Confirmacao::Rotulo::confirmar, QStringLiteral("en")), QStringLiteral("LOCK IN"));

    ASSERT_TRUE(tela->grade()->tile(QStringLiteral("astrel"))->tocar());
    ASSERT_TRUE(ate([&] { return doTipo(servidor, "escolher").size() == 1; }));
    // The whole object is compared, so an extra field in the message fails as well.
    EXPECT_EQ(doTipo(servidor, "escolher")[0], (Json { { "t", "escolher" }, { "heroi", "astrel" } }));
    // The tap moves the focus along with sending the choice. The confirm button then locks this
    // hero.
    EXPECT_EQ(tela->foco(), QStringLiteral("astrel"));
    EXPECT_EQ(tela->botaoConfirmar()->rotuloMostrado(), QStringLiteral("CONFIRMAR"));
    ASSERT_TRUE(tela->botaoConfirmar()->tocar());
    ASSERT_TRUE(ate([&] { return doTipo(servidor, "travar").size() == 1; }));
    EXPECT_EQ(doTipo(servidor, "travar")[0], (Json { { "t", "travar" }, { "heroi", "astrel" } }));

    // The server's lock echo: the loadout phase replaces the selection and the saved set goes
    // out once: spell and resonance, no fourth action without the tactics rule.
    ASSERT_TRUE(ate([&] { return tela->emPreparo(); }));
    EXPECT_EQ(rota_->corpo(), tela); // the same screen, updated
    EXPECT_TRUE(tela->faseLoadout()->isVisible());
    // Waiting for the resonance and then demanding exactly one spell also fixes the order: the
    // spell must have arrived by the time the resonance does.
    ASSERT_TRUE(ate([&] { return doTipo(servidor, "ress").size() == 1; }));
    EXPECT_EQ(doTipo(servidor, "spell"), (std::vector<Json> { Json { { "t", "spell" }, { "id", "clarao" } } }));
    EXPECT_EQ(doTipo(servidor, "ress")[0], (Json { { "t", "ress" }, { "id", "arcana" }, { "talento", "foco" } }));
    EXPECT_TRUE(doTipo(servidor, "quarta").empty());
    // A second state with the same lock must not send the set again. The clock moves on by 500 ms
    // and pending events run, so a delayed repeat would have its chance to show.
    servidorManda(servidor, Json { { "t", "sala" }, { "roster", rosterDez(Json { { "heroi", "astrel" }, { "travado", true } }) } });
    relogio.relogio.avancar(milliseconds(500));
    QCoreApplication::processEvents();
    EXPECT_EQ(doTipo(servidor, "spell").size(), 1u);

    // Ready ends the phase: the server moves the match to loading.
    ASSERT_TRUE(tela->faseLoadout()->botaoPronto()->tocar());
    // The view changes only after the server has answered the ready message, so this has to wait
    // rather than check at once.
    ASSERT_TRUE(ate([&] { return rota_->vista() == PartidaOnlineTela::Vista::carregamento; }));
    EXPECT_EQ(doTipo(servidor, "pronto_loadout").size(), 1u);
}

// Covers the draft: a tap suggests while the player has no hero, and a ban turn turns the confirm
// button into a ban of the focused hero.
TEST_F(EscolhaOnline, DraftSugereUmaVezPorHeroiEBane)
{
    ServidorPartidaFalso::Config cfg;
    cfg.escolha = "draft";
    cfg.comLoadout = true;
    ServidorPartidaFalso servidor(cfg);
    EscolhaTela* tela = abrir(servidor);
    ASSERT_TRUE(tela);
    // Only the draft is sent. The rest of the state must survive the update, since the grid still
    // knows the heroes held by the bots.
    servidorManda(servidor, Json { { "t", "sala" }, { "draft", { { "slots", { 0 } }, { "acao", "pick" }, { "time", 0 } } } });
    EXPECT_EQ(tela->subtitulo()->texto(), QStringLiteral("Sua vez de escolher!"));

    // (The server's bots hold astrel, eiruna and elowen among others: taken in a draft.)
    EXPECT_FALSE(tela->grade()->tile(QStringLiteral("astrel"))->tocar());
    // Three taps give two messages, because tapping brannoc again repeats a suggestion already
    // made.
    for (const char* h : { "brannoc", "brannoc", "darrow" })
        tela->grade()->tile(QString::fromLatin1(h))->tocar();
    ASSERT_TRUE(ate([&] { return doTipo(servidor, "sugerir").size() == 2; }));
    EXPECT_EQ(doTipo(servidor, "sugerir")[0]["heroi"], "brannoc");
    EXPECT_EQ(doTipo(servidor, "sugerir")[1]["heroi"], "darrow");

    // With a hero of its own the player's taps only move the focus; a ban turn bans the focus.
    Json bans = Json::array({ "bront", "eiruna", "fenwyn" });
    // One update gives the player darrow, three bans and a ban turn, so focus, button label and
    // banned tiles must all follow from a single message.
    servidorManda(servidor, Json { { "t", "sala" }, { "roster", rosterDez(Json { { "heroi", "darrow" } }) }, { "bans", bans }, { "draft", { { "slots", { 0 } }, { "acao", "ban" }, { "time", 0 }, { "total", 4 } } } });
    EXPECT_EQ(tela->foco(), QStringLiteral("darrow")); // the server's hero takes the focus
    EXPECT_EQ(tela->botaoConfirmar()->rotuloMostrado(), QStringLiteral("BANIR"));
    EXPECT_FALSE(tela->grade()->tile(QStringLiteral("bront"))->tocar()); // banned tiles ignore taps
    // Dravia is neither held nor banned, so the tap counts and the button becomes usable.
    ASSERT_TRUE(tela->grade()->tile(QStringLiteral("dravia"))->tocar());
    ASSERT_TRUE(tela->botaoConfirmar()->habilitado());
    ASSERT_TRUE(tela->botaoConfirmar()->tocar());
    // Messages on one connection keep their order, so once the ban has arrived a suggestion sent
    // by the earlier tap would have arrived too. That makes the unchanged count of two below
    // meaningful.
    ASSERT_TRUE(ate([&] { return doTipo(servidor, "ban").size() == 1; }));
    EXPECT_EQ(doTipo(servidor, "ban")[0], (Json { { "t", "ban" }, { "heroi", "dravia" } }));
    EXPECT_EQ(doTipo(servidor, "sugerir").size(), 2u);
    EXPECT_EQ(tela->grade()->tile(QStringLiteral("bront"))->estado(), EstadoTile::banido);
}

// Nothing moves the clock between the receipt and the first reading, so each value follows exactly
// from the milliseconds advanced.
TEST_F(EscolhaOnline, ContagemNoRelogioEReiniciadaPorFase)
{
    ServidorPartidaFalso::Config cfg;
    // One millisecond over five seconds shows the rounding: 5001 ms left reads 6, and after 1 ms
    // it reads 5.
    cfg.ateMsEscolha = 5001;
    ServidorPartidaFalso servidor(cfg);
    EscolhaTela* tela = abrir(servidor);
    ASSERT_TRUE(tela);
    const auto contagem = [&] { return tela->segundos(); };
    EXPECT_EQ(contagem(), 6);
    relogio.relogio.avancar(milliseconds(1));
    EXPECT_EQ(contagem(), 5); // red from 1 ms after the receipt on
    relogio.relogio.avancar(milliseconds(2999));
    // In total 3000 ms have passed, so 2001 ms are left, which rounds up to 3.
    EXPECT_EQ(contagem(), 3);

    // A phase message resets the receipt time and replaces only "ate_ms".
    servidorManda(servidor, Json { { "t", "fase" }, { "fase", "escolha" }, { "ate_ms", 5000 } });
    // If the old receipt time were kept, the 3000 ms already spent would leave 2000 ms and show 2
    // instead of 5.
    EXPECT_EQ(contagem(), 5);
    EXPECT_EQ(rota_->sala()["escolha"], "livre");
    relogio.relogio.avancar(milliseconds(9000));
    EXPECT_EQ(contagem(), 0); // never negative
}

// On the training route there is no server: the lock changes the local room at once, and a
// 15-second countdown on the manual clock starts the match.
TEST(EscolhaTreino, TravarMostraOPreparoEComecaQuinzeSegundosDepois)
{
    const QLocale antes;
    // The default locale is shared by the whole process, so the earlier one is kept and put back
    // at the end.
    QLocale::setDefault(QLocale(QStringLiteral("pt_BR")));
    PassosRapidos passos;
    Preferencias::instancia().esquecer();
    PreferenciasFalsas prefs;
    RelogioManualEscopo relogio;
    Loadouts loadouts;
    loadouts.carregado = true;
    TreinoTela t(configDe("vale", 1), loadouts, passos.passos());
    auto* tela = qobject_cast<EscolhaTela*>(t.telaAtual());
    ASSERT_TRUE(tela);
    ASSERT_TRUE(tela->grade()->tile(QStringLiteral("astrel"))->tocar());
    ASSERT_TRUE(tela->botaoConfirmar()->tocar());
    EXPECT_EQ(t.sala.jogador().heroi, QStringLiteral("astrel"));
    // The lock must update the screen that is already there. A new one would lose the selection it
    // fades from.
    EXPECT_EQ(t.telaAtual(), tela); // updated in place
    EXPECT_TRUE(tela->emPreparo());
    EXPECT_EQ(tela->segundos(), 15);
    // One millisecond before the deadline nothing may have started. The next millisecond completes
    // the 15,000 and starts the match exactly once.
    relogio.relogio.avancar(milliseconds(14'999));
    EXPECT_EQ(t.inicios(), 0);
    relogio.relogio.avancar(milliseconds(1));
    EXPECT_EQ(t.inicios(), 1);
    // The start is counted at once, but the loading steps still have to run before the phase
    // becomes the game.
    ASSERT_TRUE(ate([&] { return t.fase == QLatin1String("jogo"); }));
    QLocale::setDefault(antes);
}

// Runs the same lock twice, with animations on and then off. With them off the veil must never
// appear, and the loadout has to be visible straight away in both runs.
TEST_F(EscolhaOnline, LoadoutEntraEsmaecendoSoComTransicoes)
{
    Json sala { { "escolha", "livre" }, { "ate_ms", 30'000 }, { "roster", rosterDez(Json { { "heroi", "astrel" } }) } };
    // A copy that differs only in the player's lock, so the lock alone causes the change of phase.
    Json travada = sala;
    travada["roster"][0]["travado"] = true;
    for (const bool desligadas : { false, true }) {
        definirAnimacoesDesligadas(desligadas);
        auto* tela = new EscolhaTela(loadouts, sala, 0, [](const Json&) {}, 0, {});
        nav->empilhar(new Rota(QStringLiteral("escolha"), tela));
        // The condition never holds, so this simply runs the event loop up to its limit and lets
        // the pushed route settle before the transition is checked.
        ate([] { return false; }, 20);
        EXPECT_EQ(animarTransicaoCenario(tela), !desligadas);
        tela->atualizar(travada, 0, {});
        ASSERT_TRUE(tela->emPreparo());
        EXPECT_TRUE(tela->faseLoadout()->isVisible());
        EXPECT_EQ(tela->veuTroca()->isVisible(), !desligadas) << "the selection fades out over the loadout";
        // Sixteen frames of 15 ms make 240 ms, by which time the fade must be over and the veil
        // hidden.
        quadros(16); // 240 ms
        EXPECT_FALSE(tela->veuTroca()->isVisible());
        nav->desempilhar();
        ate([] { return false; }, 20);
    }
    // The switch is global, so it is put back to the default for the tests that follow.
    definirAnimacoesDesligadas(false);
}

TEST_F(EscolhaOnline, FundoTrocaDeHeroiEsmaecendo)
{
    // Both splash pictures are declared as present so the background has art to change between.
    // The list is forgotten again at the end of the test.
    Arte::definirAssets({ Arte::splashHeroi(QStringLiteral("astrel")), Arte::splashHeroi(QStringLiteral("bront")) });
    for (const bool desligadas : { false, true }) {
        definirAnimacoesDesligadas(desligadas);
        auto* fundo = new FundoEscolha(QStringLiteral("astrel"), QString());
        nav->empilhar(new Rota(QStringLiteral("fundo"), fundo));
        ate([] { return false; }, 20);
        fundo->definir(QStringLiteral("bront"), QString());
        // The new picture is in place at once and only the outgoing one fades, so the current art
        // never depends on the animation.
        EXPECT_EQ(fundo->arte(), Arte::splashHeroi(QStringLiteral("bront")));
        EXPECT_EQ(fundo->saida()->isVisible(), !desligadas);
        // Twelve frames of 15 ms make 180 ms, enough for the outgoing picture to be gone.
        quadros(12); // 180 ms
        EXPECT_FALSE(fundo->saida()->isVisible());
        nav->desempilhar();
        ate([] { return false; }, 20);
    }
    definirAnimacoesDesligadas(false);
    Arte::esquecer();
}

// Builds each main state of the screen in its own window, checks a few facts that a picture alone
// would not prove, and saves the picture.
TEST(EscolhaImagens, LivreDraftEAleatoria)
{
    RelogioManualEscopo relogio;
    Loadouts loadouts;
    loadouts.carregado = true;
    const QLocale antes;
    struct Caso {
        const char* nome;
        const char* lingua;
        Json sala;
        std::vector<Json> chat;
    };
    // Taken from the manual clock, so the age of the chat message stays fixed however long the
    // drawing takes.
    const std::int64_t agora = relogio.relogio.agoraMs();
    Json livre { { "escolha", "livre" }, { "ate_ms", 42'000 },
        { "roster", rosterDez(Json { { "heroi", "astrel" }, { "rota", "meio" } }) } };
    livre["roster"][1]["heroi"] = "bront";
    livre["roster"][1]["travado"] = true;
    livre["roster"][2]["heroi"] = "elowen";
    // A rival locked without any hero: its card must say ready while giving nothing away.
    livre["roster"][6]["travado"] = true;
    Json draft { { "escolha", "draft" }, { "ate_ms", 4'000 }, { "bans", Json::array({ "darrow", "fenwyn", "eiruna" }) },
        { "draft", { { "slots", { 0 } }, { "acao", "ban" }, { "time", 0 }, { "total", 4 } } }, { "roster", rosterDez(Json::object()) } };
    draft["roster"][1]["heroi"] = "bront";
    // Slot 5 is the first rival. In draft its suggestion is shown, unlike in free pick, where
    // rivals are hidden.
    draft["roster"][5]["sugestao"] = "dravia";
    Json aleatoria { { "escolha", "aleatoria" }, { "ate_ms", 20'000 }, { "roster", rosterDez(Json { { "heroi", "domrik" } }) } };
    aleatoria["roster"][0].erase("heroi"); // still being dealt
    // Copied after the edits above, so the allies keep their heroes. Locking the player's entry in
    // free pick is what opens the loadout phase.
    Json loadout = livre;
    loadout["roster"][0]["travado"] = true;
    loadout["taticas"] = true;
    // The message is 500 ms old, recent enough for its bubble to be shown.
    const std::vector<Json> chat { Json { { "slot", 1 }, { "nome", "IA 2" }, { "em", agora - 500 }, { "frase", "vou_topo" } } };
    const Caso casos[] = {
        { "escolha-livre-pt", "pt_BR", livre, chat },
        { "escolha-draft-ban-pt", "pt_BR", draft, {} },
        { "escolha-draft-ban-ja", "ja_JP", draft, {} },
        { "escolha-aleatoria-pt", "pt_BR", aleatoria, {} },
        { "loadout-pt", "pt_BR", loadout, chat },
    };
    definirAnimacoesDesligadas(true); // pictures of settled bubbles and views
    for (const Caso& c : casos) {
        // The default locale and the window's own locale are both set, so text that reads either
        // one comes out in the same language.
        QLocale::setDefault(QLocale(QString::fromLatin1(c.lingua)));
        QWidget janela;
        janela.setLocale(QLocale(QString::fromLatin1(c.lingua)));
        auto* l = new QVBoxLayout(&janela);
        l->setContentsMargins(0, 0, 0, 0);
        // The layout gives the screen to the window as its child, so it is destroyed with the
        // window at the end of each turn of the loop.
        auto* tela = new EscolhaTela(
            loadouts, c.sala, 0, [](const Json&) {}, agora, c.chat, [] {});
        l->addWidget(tela);
        janela.resize(1280, 720);
        janela.show();
        ate([] { return false; }, 50);
        tela->atualizar(c.sala, agora, c.chat); // bubbles are placed once the cards have their size
        if (std::string(c.nome) == "loadout-pt") {
            EXPECT_TRUE(tela->emPreparo());
            EXPECT_EQ(tela->baloesMostrados(), QStringList { QStringLiteral("Vou na rota de cima") });
        }
        if (std::string(c.nome) == "escolha-livre-pt") {
            EXPECT_EQ(tela->baloesMostrados(), QStringList { QStringLiteral("Vou na rota de cima") });
            // The phrase list below the column names the sender, while the bubble on the card
            // shows only the phrase.
            EXPECT_EQ(tela->colunaMinha()->textoFrases(), QStringLiteral("IA 2: Vou na rota de cima"));
            // Rivals are hidden in a free pick.
            for (CartaoVaga* v : tela->colunaOutra()->cartoes())
                EXPECT_TRUE(v->vaga().heroiCartao.isEmpty());
            // The second card of the rival column is slot 6, the one locked above.
            EXPECT_EQ(tela->colunaOutra()->cartoes()[1]->textoStatus(), maiusculas(QStringLiteral("Pronto")));
        }
        // The bans row fits the box beside the countdown: no slot is cut.
        if (auto* bans = tela->findChild<QWidget*>(QStringLiteral("linha-bans")); bans && bans->isVisibleTo(tela))
            EXPECT_LE(bans->width(), 112) << c.nome;
        salvarPngTeste(janela.grab().toImage(), QStringLiteral("telas"), QString::fromLatin1(c.nome));
    }
    definirAnimacoesDesligadas(false);
    QLocale::setDefault(antes);
}

// A tile's marks and frame are kept as pictures: a tile that changes state or focus paints what
// a tile built in that state paints from an empty cache.
TEST(EscolhaImagens, TileQueMudaPintaComoUmNovo)
{
    // The same tile goes through these states in turn and ends where it began, so marks left over
    // from banned, taken or blocked would show in the last comparison.
    const std::pair<EstadoTile, bool> casos[] = { { EstadoTile::livre, false }, { EstadoTile::banido, false },
        { EstadoTile::escolhido, true }, { EstadoTile::livre, true }, { EstadoTile::bloqueado, false }, { EstadoTile::livre, false } };
    TileHeroi mudando(QStringLiteral("astrel"), {});
    for (const auto& [estado, focado] : casos) {
        mudando.definir(estado, focado);
        // The changed tile is painted before the cache is cleared, so it may use pictures kept
        // from earlier states. The new tile then has to draw everything afresh. Clearing first
        // would hide a wrong cached picture.
        const QImage visto = mudando.grab().toImage();
        QPixmapCache::clear();
        TileHeroi novo(QStringLiteral("astrel"), {});
        novo.definir(estado, focado);
        EXPECT_EQ(visto, novo.grab().toImage()) << int(estado) << ' ' << focado;
    }
}
