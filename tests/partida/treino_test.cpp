// The local training route: the room it builds, the bots it draws, lock-in timing and opening.
#include "plataforma/navegador.h"
#include "plataforma/preferencias.h"
#include "plataforma/relogio.h"
#include "sim/src/dados/herois.h"
#include "sim/src/partida.h"
#include "src/partida/mundo/cena_arena.h"
#include "src/partida/sessao/abrir_treino_local.h"
#include "src/partida/sessao/estado_cliente.h"
#include "src/partida/sessao/fonte_local.h"
#include "src/servicos/loadouts.h"
#include "src/telas/partida/fluxo_partida.h"
#include "src/telas/partida/treino_tela.h"
#include "tests/apoio/esperar.h"
#include "tests/apoio/laco.h"
#include "tests/apoio/pontes_falsas.h"
#include "tests/partida/apoio_treino.h"
#include "tests/partida/config_treino.h"
#include "tests/partida/treino_na_tela.h"
#include "ui/kit/feedback.h"

#include <QVBoxLayout>

#include <gtest/gtest.h>

using std::chrono::milliseconds;
using std::chrono::seconds;

namespace {

// Slots in roster order, with -1 for a player that has none, so an unset slot shows up in a
// comparison.
std::vector<int> slotsDe(const std::vector<JogadorSala>& roster)
{
    std::vector<int> r;
    for (const JogadorSala& j : roster)
        r.push_back(j.slot.value_or(-1));
    return r;
}

} // namespace

TEST(TreinoConfig, FormaDoServidor)
{
    TreinoConfig c = configDe("gelo", 3);
    c.dificuldade = 2;
    // The whole object is compared, which also proves that no bots key is sent while bots are on.
    // It appears, as false, only once they are turned off below.
    EXPECT_EQ(c.paraServidor(),
        (Json { { "arena", "gelo" }, { "objetivo", "nucleo" }, { "por_time", 3 }, { "dificuldade", 2 }, { "heroi", "aegis" }, { "laboratorio", true } }));
    c.modo = QStringLiteral("captura");
    c.bots = false;
    EXPECT_EQ(c.paraServidor()["objetivo"], "captura");
    EXPECT_EQ(c.paraServidor()["bots"], false);
}

TEST(TreinoTela, SalaLocalEElenco)
{
    RelogioManualEscopo relogio;
    Loadouts loadouts;
    TreinoTela t(configDe("vale", 5, true, ""), loadouts);
    // Hero select and the local source see the room as an online one.
    const Json s = t.sala.paraJson();
    // Writing the room and reading it back through the ordinary roster reader must lose nothing.
    EXPECT_EQ(JogadorSala::lerLista(s["roster"]), t.sala.roster);
    EXPECT_EQ(s["arena"], "vale");
    EXPECT_EQ(s["escolha"], "livre");
    EXPECT_EQ(s["ate_ms"], 60000);
    EXPECT_EQ(s["herois_permitidos"].size(), sim::herois().size());
    EXPECT_EQ(s["herois_permitidos"][0], sim::herois().front().id);
    // Before the start the room holds the player alone; bots are added by rosterComBots.
    EXPECT_EQ(s["roster"].size(), 1u);
    EXPECT_EQ(s["roster"][0]["nome"], "Convergente");
    EXPECT_EQ(s["roster"][0]["travado"], false);
    EXPECT_EQ(t.fase, "escolha");

    const struct {
        const char* arena;
        int porTime;
        bool bots;
        // Team 0 takes slots from 0 and team 1 from 5. The size asked for is limited by arena:
        // gelo cuts 5 to 3, ponte 4 to 3, and vale 9 to 5, while 0 is raised to 1. With bots off
        // only the player remains, whatever the size.
        std::vector<int> esperados;
    } casos[] = {
        { "gelo", 5, true, { 0, 1, 2, 5, 6, 7 } },
        { "ponte", 4, true, { 0, 1, 2, 5, 6, 7 } },
        { "vale", 0, true, { 0, 5 } },
        { "vale", 9, true, { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9 } },
        { "ruina", 3, false, { 0 } },
    };
    for (const auto& c : casos) {
        TreinoTela tela(configDe(c.arena, c.porTime, c.bots), loadouts);
        const std::vector<JogadorSala> r = tela.rosterComBots();
        EXPECT_EQ(slotsDe(r), c.esperados) << c.arena << " " << c.porTime;
        // One set of heroes per team, since the two teams may field the same hero.
        std::set<QString> usados[2];
        // Entry 0 is the player, so bots start at 1 and the bot at i takes name i - 1.
        for (std::size_t i = 1; i < r.size(); ++i) {
            EXPECT_EQ(r[i].nome, QLatin1String(TreinoTela::nomesBots()[i - 1]));
            EXPECT_TRUE(r[i].bot);
            EXPECT_TRUE(r[i].travado);
            EXPECT_EQ(r[i].time, r[i].slot.value_or(0) >= 5 ? 1 : 0);
        }
        // insert reports false in second when the hero is already in the set. The player is
        // included, so a bot may not repeat the player's hero either.
        for (const JogadorSala& j : r) // no team fields a hero twice
            EXPECT_TRUE(usados[j.time.value_or(0)].insert(j.heroiOuVazio()).second);
        // The entries the room writes read back as they are.
        SalaTreino comBots = tela.sala;
        // Works on a copy of the room, leaving the screen's own roster as it was.
        comBots.roster = r;
        EXPECT_EQ(JogadorSala::lerLista(comBots.rosterJson()), r);
    }
}

TEST(TreinoTela, MesmaSementeMesmosBotsEMesmaPartida)
{
    PassosRapidos passos;
    // Preferencias is one shared instance, so whatever earlier tests loaded is forgotten before
    // the fakes come in.
    Preferencias::instancia().esquecer();
    PreferenciasFalsas prefs;
    Loadouts loadouts;
    // Runs one training from ready to play on a clock of its own and returns the drawn roster with
    // the match seed. A fresh clock per call lets two runs start at exactly the same instant.
    const auto comecar = [&passos, &loadouts](std::int64_t epoca) {
        RelogioManualEscopo relogio(epoca);
        auto t = std::make_unique<TreinoTela>(configDe("vale", 5), loadouts, passos.passos());
        t->enviarEscolha(Json { { "t", "pronto_loadout" } });
        EXPECT_TRUE(ate([&] { return t->fase == QLatin1String("jogo"); }));
        // An unset seed becomes -1, which the check for 0 or more below would catch; without that,
        // two runs lacking a seed would compare as equal.
        return std::make_pair(t->sala.roster, t->sementePartida.value_or(-1));
    };
    const auto a = comecar(1'767'225'600'123);
    const auto b = comecar(1'767'225'600'123);
    // One step later on the clock is enough for a different roster, so the draw depends on the
    // start time and on no state left over from the earlier runs.
    const auto c = comecar(1'767'225'600'124);
    EXPECT_EQ(a, b);
    EXPECT_NE(a.first, c.first);
    EXPECT_GE(a.second, 0);
    EXPECT_EQ(a.first.size(), 10u);
}

TEST(TreinoTela, TravarEProntoComecamUmaVez)
{
    PassosRapidos passos;
    Preferencias::instancia().esquecer();
    PreferenciasFalsas prefs;
    RelogioManualEscopo relogio;
    Loadouts loadouts;

    // Lock-in alone: the match starts 15 s later; a second lock-in restarts the 15 s.
    {
        TreinoTela t(configDe("vale", 1), loadouts, passos.passos());
        std::vector<QString> fases;
        QObject::connect(&t, &TreinoTela::faseMudou, [&](const QString& f) { fases.push_back(f); });
        t.enviarEscolha(Json { { "t", "escolher" }, { "heroi", "mirel" } });
        // Without a hero of its own, the lock-in keeps the one picked just before.
        t.enviarEscolha(Json { { "t", "travar" } });
        EXPECT_EQ(t.sala.jogador().heroi, QStringLiteral("mirel"));
        EXPECT_TRUE(t.sala.jogador().travado);
        // Locking in replaces the room's 60 s countdown with 15 s.
        EXPECT_EQ(t.sala.ateMs, 15000);
        relogio.relogio.avancar(seconds(10));
        // A second lock-in may also change the hero, here from mirel to vex.
        t.enviarEscolha(Json { { "t", "travar" }, { "heroi", "vex" } });
        relogio.relogio.avancar(seconds(14));
        // 24 s after the first lock-in but only 14 s after the second. A first timer left running
        // would have started the match at 15 s.
        EXPECT_FALSE(t.comecou);
        relogio.relogio.avancar(seconds(1));
        EXPECT_TRUE(t.comecou);
        EXPECT_EQ(t.inicios(), 1);
        EXPECT_EQ(t.sala.jogador().heroi, QStringLiteral("vex"));
        ASSERT_TRUE(ate([&] { return t.fase == QLatin1String("jogo"); }));
        // The pick phase is where the screen begins, so it is not announced; only the changes
        // after it are.
        EXPECT_EQ(fases, (std::vector<QString> { "carregando", "jogo" }));
        EXPECT_EQ(passos.precargas, 1);
        EXPECT_DOUBLE_EQ(t.progresso, 1);
        // Fatal if one is absent, because the lines below dereference them.
        ASSERT_TRUE(t.partida() && t.fonte() && t.estado());
        EXPECT_EQ(t.estado()->slot, 0);
        EXPECT_EQ(t.partida()->estado().arena->id, "vale");
    }
    // Lock-in, then ready 3 s later: at once, and once only.
    {
        TreinoTela t(configDe("vale", 1), loadouts, passos.passos());
        t.enviarEscolha(Json { { "t", "travar" } });
        relogio.relogio.avancar(seconds(3));
        t.enviarEscolha(Json { { "t", "pronto_loadout" } });
        EXPECT_TRUE(t.comecou);
        // Ready has to cancel the pending lock-in timer. It had 12 s left, so the 20 s below would
        // otherwise bring a second start.
        EXPECT_FALSE(t.travaAtiva());
        relogio.relogio.avancar(seconds(20));
        EXPECT_EQ(t.inicios(), 1);
        // Nobody picked a hero, so the lock-in keeps the one from the configuration.
        EXPECT_EQ(t.sala.jogador().heroi, QStringLiteral("aegis"));
    }
    // The room's 60 s only count down: nothing starts without a lock-in.
    {
        TreinoTela t(configDe("vale", 1), loadouts, passos.passos());
        // Twice the room's countdown, to get well past its end.
        relogio.relogio.avancar(seconds(120));
        EXPECT_FALSE(t.comecou);
    }
}

TEST(AbrirTreinoLocal, SairDaEscolhaENadaSemTela)
{
    PassosRapidos passos;
    QWidget janela;
    auto* l = new QVBoxLayout(&janela);
    auto* nav = new Navegador;
    l->addWidget(nav);
    auto* base = new QWidget;
    // A base route gives the navigator depth 1, so a depth of 2 further down can only mean that
    // the training was opened.
    nav->empilhar(new Rota(QStringLiteral("base"), base));
    janela.resize(800, 600);
    janela.show();

    // The lobby's hook opens this route.
    static Loadouts loadouts; // the app's hook keeps it
    registrarTreinoLocal(loadouts);
    ASSERT_TRUE(ganchoTreinoLocal());
    // The outer optional tells a hook that has not finished from one that finished with an invalid
    // QVariant, which is what leaving the pick gives.
    std::optional<QVariant> fim;
    // The closure is kept in a named variable on purpose. A coroutine lambda reads its captures
    // from the closure object, so calling a temporary would leave them dangling after the first
    // suspension.
    auto abrir = [&]() -> QCoro::Task<> {
        auto t = ganchoTreinoLocal()(base, configDe("vale", 1));
        fim = co_await std::move(t);
    };
    // A QCoro task starts running when it is called, so the route opens while the test waits on
    // the depth, before the task itself is awaited.
    auto t = abrir();
    ASSERT_TRUE(ate([&] { return nav->profundidade() == 2; }));
    auto* tela = qobject_cast<TreinoTela*>(nav->topo()->conteudo());
    ASSERT_TRUE(tela);
    EXPECT_EQ(nav->topo()->property("rotaCenario"), true);
    fecharRota(tela->telaAtual()); // the pick's leave operation
    esperar(std::move(t));
    ASSERT_TRUE(fim);
    EXPECT_FALSE(fim->isValid());

    auto* sumiu = new QWidget(base);
    // QPointer turns null when its widget is deleted, so the call below gets an origin that no
    // longer exists. It must end with a false result and push no route.
    QPointer<QWidget> guarda(sumiu);
    delete sumiu;
    auto nada = abrirTreinoLocal(guarda, configDe("vale", 1), loadouts);
    EXPECT_FALSE(esperar(std::move(nada)));
    // Back at 1, which also confirms that the first training's route was removed.
    EXPECT_EQ(nav->profundidade(), 1);
}

// The route's own art steps: the ground of the arena is warmed before play, and a player without
// a fourth action in the room takes the one of the hero's active saved loadout.
TEST(TreinoTela, PassosPadraoAquecemOChaoELeemAQuartaSalva)
{
    Loadouts loja;
    // Made while loja is still empty. The saved sets are added afterwards and still found, so the
    // steps read the loadouts when called and loja has to outlive them.
    const TreinoTela::Passos p = TreinoTela::passosPadrao(loja);
    LoadoutHeroi salvo;
    ConjuntoLoadout c;
    c.id = QStringLiteral("meu");
    c.quarta = QStringLiteral("s3");
    salvo.conjuntos.push_back(c);
    salvo.ativo = QStringLiteral("meu");
    loja.herois.emplace_back(QStringLiteral("aegis"), salvo);
    // Has a set but marks none as active. Having sets is not enough: the lookup gives nothing,
    // just as for vex, which has no entry.
    LoadoutHeroi semAtivo;
    semAtivo.conjuntos.push_back(c);
    loja.herois.emplace_back(QStringLiteral("mirel"), semAtivo);
    EXPECT_EQ(p.quartaSalva(QStringLiteral("aegis")), std::optional<std::string>("s3"));
    EXPECT_EQ(p.quartaSalva(QStringLiteral("mirel")), std::nullopt);
    EXPECT_EQ(p.quartaSalva(QStringLiteral("vex")), std::nullopt);

    const sim::ConfigPartida cfg = configTreinoAegis(3, { 0, 5 });
    const Json roster = rosterDaConfig(cfg);
    EstadoCliente estado(sim::arenaVale(), ConfigControles {}, 0, 0, JogadorSala::lerLista(roster), TP(QStringLiteral("pt")));
    // Drops tiles drawn by earlier tests, so the counts below come from this warm-up alone.
    CenaArena::esquecerTiles();
    esperar(p.aquecerChao(estado, 0));
    const CenaArena::EstadoTiles t = CenaArena::estadoTiles();
    EXPECT_GT(t.tiles, 0);
    // Nothing may still be pending once the awaited step ends; play would otherwise begin over
    // unfinished ground.
    EXPECT_EQ(t.pendentes, 0);
    EXPECT_EQ(t.falhas, 0);
}
