// The lobby follows the queue into the match and back, reports queue errors and keeps the
// friends of the current session only.
#include "src/estado/estado_apoio.h"
#include "src/estado/fila.h"
#include "src/l10n/textos.h"
#include "src/navegacao/navegacao.h"
#include "src/servicos/loadouts.h"
#include "src/telas/lobby/lobby.h"
#include "src/telas/lobby/sala_partida.h"
#include "tests/apoio/clique.h"
#include "tests/lobby/apoio_lobby.h"
#include "ui/kit/botao.h"
#include "ui/kit/toque.h"

namespace {

// Follows the lobby through a whole match: the queue reports ready, a short flash runs, the opener
// is called, the result screen shows, and closing it makes the lobby read the player state again.
// The fixture swaps the real match for `partida`, which a test can replace, and logs the openings
// in `eventos`. Requests go to a fake server and time moves only when a test advances it, so a
// test must let the flash run out before it expects an opening. Queue errors, friends, loadouts,
// the live banner and the offline screen are checked alongside.
class LobbyTeste : public LobbyBase {
protected:
    // One entry per opened match, such as abrir:m1, with :treino added for a training match.
    QStringList eventos;
    // What playing a match returns. By default it is a won online match with the id that was asked
    // for.
    std::function<QCoro::Task<QVariant>(PartidaPronta)> partida = [](PartidaPronta p) -> QCoro::Task<QVariant> {
        co_return QVariantMap { { QStringLiteral("partidaId"), p.id }, { QStringLiteral("online"), true }, { QStringLiteral("venceu"), true } };
    };
    Lobby* lobby = nullptr;

    LobbyTeste()
    {
        // The 5 in the list is no friend object and has to be skipped, leaving Bia alone.
        srv.responder("GET", "/amigos", ServidorHttpFalso::json(200, { { "amigos", { { { "nome", "Bia" }, { "online", true } }, 5 } } }));
        srv.responder("GET", "/estado", ServidorHttpFalso::json(200, estadoJogador()));
        // The opener logs before it awaits the match, so an opening counts even when the match
        // then throws.
        lobby = new Lobby(jogo, [this](QWidget*, PartidaPronta p, bool treino) -> QCoro::Task<QVariant> {
            eventos << QStringLiteral("abrir:") + p.id + (treino ? QStringLiteral(":treino") : QString());
            co_return co_await partida(p);
        });
        nav.empilhar(rota(lobby, { .animar = false }, QStringLiteral("Lobby")));
        processar(8);
    }

    // Puts the queue into the ready state as a poll would, with state and match both set before
    // the one notification.
    void pronta(const QString& id)
    {
        Fila& f = jogo.fila();
        AcessoTesteFila::estado(f, EstadoFila::pronta);
        AcessoTesteFila::pronta(f, PartidaPronta::deJson({ { "id", id.toStdString() }, { "ws", "ws://x" }, { "ingresso", "i" } }));
        f.notificar();
    }
    // Lets the match-found flash run out.
    void passarFlash() { avancar(std::chrono::milliseconds(1200)); }
    QString nomeTopo() const { return nav.topo() ? nav.topo()->nome() : QString(); }
    // The lobby reads the state again after a match, so this count tells how many rounds have been
    // completed.
    int leiturasEstado() const { return int(srv.pedidosPara("GET", "/estado").size()); }
};

} // namespace

TEST_F(LobbyTeste, ProntaAbreAPartidaConcluiMostraResultadoERelê)
{
    pronta(QStringLiteral("m1"));
    // The flag is up before the flash has ended, which is what makes the second report harmless.
    EXPECT_TRUE(lobby->abrindoPartida());
    pronta(QStringLiteral("m1")); // a second report while opening
    passarFlash();
    // The result screen appears only after the opener's task has ended.
    ASSERT_TRUE(ate([&] { return nomeTopo() == QLatin1String("TelaResultado"); }));
    EXPECT_EQ(eventos, QStringList { QStringLiteral("abrir:m1") });
    EXPECT_TRUE(jogo.emPartida().valor() == false);
    nav.desempilhar();
    // The state is read after the result has been closed; the fixture's lobby had made no such
    // read until then.
    ASSERT_TRUE(ate([&] { return leiturasEstado() == 1; }));
    EXPECT_FALSE(lobby->abrindoPartida());
    EXPECT_EQ(jogo.fila().estado(), EstadoFila::parada);
    // A late ready report of the concluded match is not offered again.
    jogo.fila().notificar();
    processar(8);
    EXPECT_EQ(eventos.size(), 1);
}

TEST_F(LobbyTeste, ProntaSobOutraTelaEsperaOLobbyVoltarAoTopo)
{
    auto* capa = new QWidget;
    nav.empilhar(rota(capa, { .animar = false }, QStringLiteral("TelaSelecionarModo")));
    processar(8);
    pronta(QStringLiteral("m2"));
    // Time runs while the lobby is covered, to show that the ready match waits for the screen and
    // not for the clock.
    passarFlash();
    EXPECT_TRUE(eventos.isEmpty());
    nav.desempilhar();
    processar(8);
    // The flash starts when the lobby is back on top, so it has to run out now.
    passarFlash();
    ASSERT_TRUE(ate([&] { return eventos.size() == 1; }));
    EXPECT_EQ(eventos[0], QStringLiteral("abrir:m2"));
}

// Three endings without a normal result: no value, a value for another match, and an exception.
// After each one the lobby must be ready for the next match.
TEST_F(LobbyTeste, SemFimOuAbridorQueFalhaAindaLimpa)
{
    struct Caso {
        const char* nome;
        std::function<QCoro::Task<QVariant>(PartidaPronta)> abrir;
        // Whether the result screen is expected; only the exception skips it.
        bool resultado;
    } casos[] = {
        { "sem fim", [](PartidaPronta) -> QCoro::Task<QVariant> { co_return QVariant(); }, true },
        { "saiu antes", [](PartidaPronta p) -> QCoro::Task<QVariant> {
             // The id differs from the m3 that was opened, so this value does not describe the
             // match just played.
             co_return QVariantMap { { QStringLiteral("partidaId"), QStringLiteral("outra") }, { QStringLiteral("online"), true } };
         },
            true },
        { "lança", [](PartidaPronta) -> QCoro::Task<QVariant> {
             throw std::runtime_error("conexão");
             // Not reached, but it makes the lambda a coroutine. The exception is then stored in
             // the task and comes out where the task is awaited, instead of escaping from the call
             // itself.
             co_return QVariant();
         },
            false },
    };
    int leituras = 0;
    for (const auto& c : casos) {
        partida = c.abrir;
        // The same id in the three rounds: an ending like these must not mark m3 as concluded, or
        // the later rounds would open nothing.
        pronta(QStringLiteral("m3"));
        passarFlash();
        if (c.resultado) {
            ASSERT_TRUE(ate([&] { return nomeTopo() == QLatin1String("TelaResultado"); })) << c.nome;
            nav.desempilhar();
        }
        // The read count grows over the rounds, so it is compared with the value kept from the
        // round before.
        ASSERT_TRUE(ate([&] { return leiturasEstado() == leituras + 1; })) << c.nome;
        leituras = leiturasEstado();
        EXPECT_FALSE(lobby->abrindoPartida()) << c.nome;
        EXPECT_FALSE(jogo.emPartida().valor()) << c.nome;
        EXPECT_EQ(jogo.fila().estado(), EstadoFila::parada) << c.nome;
        EXPECT_EQ(nomeTopo(), QStringLiteral("Lobby")) << c.nome;
    }
    // Not concluded: the same match may be reported again and opens again.
    EXPECT_EQ(eventos.size(), 3);
}

TEST_F(LobbyTeste, LobbyRemovidoDuranteOFlashNaoAbreNada)
{
    pronta(QStringLiteral("m4"));
    // The lobby goes away between the report and the end of the flash, when the opening is still
    // pending.
    nav.remover(rotaDe(lobby));
    processar(8);
    passarFlash();
    // Even without a lobby the state is read once and the queue returns to idle, so the player is
    // not left in the ready state.
    ASSERT_TRUE(ate([&] { return leiturasEstado() == 1; }));
    EXPECT_TRUE(eventos.isEmpty());
    EXPECT_EQ(jogo.fila().estado(), EstadoFila::parada);
}

TEST_F(LobbyTeste, AmigosACada20sSoDaSessaoAtual)
{
    ASSERT_TRUE(ate([&] { return lobby->amigosVisiveis().size() == 1; }));
    EXPECT_EQ(lobby->amigosVisiveis()[0].nome, QStringLiteral("Bia"));
    // Drops the opening read from the log, so the counts below start at zero.
    srv.esquecerPedidos();
    avancar(Lobby::intervaloAmigos);
    // That read itself: other requests of the lobby may reach the server first.
    ASSERT_TRUE(ate([&] { return srv.pedidosPara("GET", "/amigos").size() == 1; }));
    // Covered by another screen: the tick skips its read.
    nav.empilhar(rota(new QWidget, { .animar = false }, QStringLiteral("capa")));
    processar(8);
    avancar(Lobby::intervaloAmigos);
    processar(8);
    // Still the one read from before the cover.
    EXPECT_EQ(srv.pedidosPara("GET", "/amigos").size(), 1);
    nav.desempilhar();
    processar(8);
    // A reply that lands after the session changed is dropped.
    srv.responder("GET", "/amigos", ServidorHttpFalso::json(200, { { "amigos", { { { "nome", "Velho" } } } } }).reter());
    lobby->lerAmigos();
    ASSERT_TRUE(srv.esperarRetidas(1));
    // Another token means another session.
    teste.api.definirToken(QStringLiteral("outro"));
    srv.liberar();
    processar(20);
    // Velho came with the old session's reply and Bia was shown under the old session; neither may
    // remain.
    EXPECT_TRUE(lobby->amigosVisiveis().empty());
    // A guest sees none, whatever is stored.
    teste.definirEstado(estadoJogador(true));
    EXPECT_TRUE(lobby->amigosVisiveis().empty());
}

// Maps a refusal code and its body to an action type and a text. The expected texts come from the
// same text table, so the cases check the choice of key and values, not the wording.
TEST(LobbyErroFila, OQueCadaCodigoMostra)
{
    JogoDeTeste t;
    t.definirEstado(estadoJogador());
    const Textos tx(QStringLiteral("pt"));
    using T = AcaoErroFila::Tipo;
    struct Caso {
        const char* codigo;
        Json corpo;
        T tipo;
        QString texto;
    } casos[] = {
        { "vincular_conta", { { "nivel_max", 8 } }, T::vincular, tx.t(QStringLiteral("vincular_nivel"), { { "n", "8" } }) },
        { "vincular_conta", Json::object(), T::vincular, tx.t(QStringLiteral("vincular_nivel"), { { "n", "" } }) },
        { "precisa_vincular", Json::object(), T::vincular, tx.t(QStringLiteral("vincular_modo"), { { "n", "" } }) },
        { "em_outro_modo", Json::object(), T::outroModo, tx.erro(QStringLiteral("em_outro_modo")) },
        { "modo_fechado", Json::object(), T::toast, tx.t(QStringLiteral("modo_motivo_fechado"), { { "nivel", "10" }, { "herois", "8" } }) },
        { "modo_fechado", { { "motivo", "herois" } }, T::toast, tx.t(QStringLiteral("modo_motivo_herois"), { { "nivel", "10" }, { "herois", "8" } }) },
        { "fila_cheia", Json::object(), T::toast, tx.erro(QStringLiteral("fila_cheia")) },
    };
    for (const auto& c : casos) {
        const AcaoErroFila a = acaoErroFila(QString::fromLatin1(c.codigo), RecusaFila::ler(c.corpo), t.jogo, QStringLiteral("pt"));
        EXPECT_EQ(a.tipo, c.tipo) << c.codigo;
        EXPECT_EQ(a.texto, c.texto) << c.codigo;
    }
    // The title is the mode's name in the requested language.
    EXPECT_EQ(acaoErroFila(QStringLiteral("em_outro_modo"), {}, t.jogo, QStringLiteral("ja")).titulo, QStringLiteral("戦術アリーナ · AT"));
    // The link bonus adds its paragraph.
    Json e = estadoJogador();
    e["vincular_bonus_prismas"] = 50;
    t.definirEstado(e);
    // The blank line separates the bonus paragraph from the usual text.
    EXPECT_TRUE(acaoErroFila(QStringLiteral("vincular_conta"), {}, t.jogo, QStringLiteral("pt")).texto.contains(QStringLiteral("\n\n")));
}

class LobbyLoadouts : public LobbyBase {
};

// Runs the same entry twice, with status 200 and with 500. The body is the same both times, so the
// status alone decides whether the local phrases are replaced.
TEST_F(LobbyLoadouts, SincronizaAoEntrarEUmaFalhaMantemOsLocais)
{
    for (const int status : { 200, 500 }) {
        jogo.loadouts().esquecer();
        // A known local value, marked as loaded, so that the failed round has something to keep.
        jogo.loadouts().chatRapido = { QStringLiteral("local") };
        jogo.loadouts().carregado = true;
        // Clears the log of the first round, or the wait for exactly one request would fail in the
        // second.
        srv.esquecerPedidos();
        srv.responder("GET", "/loadouts", ServidorHttpFalso::json(status, { { "chat_rapido", { "gg", "boa" } } }));
        nav.substituir(rota(new Lobby(jogo, {}), { .animar = false }, QStringLiteral("Lobby")));
        ASSERT_TRUE(ate([&] { return srv.pedidosPara("GET", "/loadouts").size() == 1; }));
        // The request has arrived, but its reply still has to be handled before the result is
        // compared.
        processar(20);
        const QStringList esperado = status == 200 ? QStringList { QStringLiteral("gg"), QStringLiteral("boa") } : QStringList { QStringLiteral("local") };
        EXPECT_EQ(jogo.loadouts().chatRapido, esperado) << status;
    }
    // Leaves no loadouts behind in the shared object.
    jogo.loadouts().esquecer();
}

// Takes a solo player from the room through search, accept prompt and match to the result. The
// queue polls are held, so the test decides what each one reports and when.
TEST_F(LobbyTeste, SalaSoloProcuraAceitaEAbreAPartida)
{
    srv.responder("GET", "/modos", ServidorHttpFalso::json(200, { { "ok", true }, { "fila_por_entrada", true } }));
    srv.responder("GET", "/grupo", ServidorHttpFalso::json(200, { { "grupo", nullptr }, { "convites", Json::array() }, { "fila", { { "estado", "nenhuma" } } } }));
    srv.responder("POST", "/fila/entrar", ServidorHttpFalso::json(200, { { "ok", true } }));
    srv.responder("POST", "/fila/aceitar", ServidorHttpFalso::json(200, { { "ok", true } }));
    srv.responder("GET", "/fila/estado", ServidorHttpFalso::json(200, { { "estado", "procurando" } }).reter());
    // The lobby is the app's first route: the room hands back to it.
    nav.remover(nav.rotas().first());
    processar(8);
    auto* sala = new TelaSalaPartida(jogo, QStringLiteral("classica"), {});
    nav.empilhar(rota(sala, { .animar = false }, QStringLiteral("TelaSalaPartida")));
    processar(8);
    // The next held poll of the queue gets `corpo`.
    auto responder = [&](const char* corpo) {
        ASSERT_TRUE(ate([&] { return srv.retidas() > 0 || relogio.relogio.pendentes() > 0; }));
        if (srv.retidas() == 0)
            avancar(Fila::intervaloMinimo);
        ASSERT_TRUE(srv.esperarRetidas(1));
        srv.responderRetida(ServidorHttpFalso::bruta(200, corpo, "application/json"));
        processar(8);
    };

    bool fim = false;
    // The search runs on its own while the test answers the polls; `fim` records that it ended.
    estadoApoio::soltar(marcarFim(sala->procurar(), &fim));
    ASSERT_TRUE(ate([&] { return jogo.fila().estado() == EstadoFila::procurando; }));
    responder(R"({"estado":"aceitar","aceitar":{"id":"a1","restante_ms":10000,"total_s":10,"humanos":1,"aceitos":0}})");
    // The state alone is not enough, as the prompt's button must exist before it can be tapped.
    ASSERT_TRUE(ate([&] { return jogo.fila().estado() == EstadoFila::aceitar && topo()->findChild<AlvoToque*>(QStringLiteral("aceitar_partida")); }));
    topo()->findChild<AlvoToque*>(QStringLiteral("aceitar_partida"))->tocar();
    ASSERT_TRUE(ate([&] { return srv.pedidosPara("POST", "/fila/aceitar").size() == 1; }));
    // The body tells accepting from declining.
    EXPECT_EQ(srv.pedidosPara("POST", "/fila/aceitar")[0].json(), Json({ { "aceitar", true } }));

    responder(R"({"estado":"pronta","partida":{"id":"m9","ws":"ws://x","ingresso":"i","modo":"classica"}})");
    // Going back to the lobby and opening the match may happen in either order, so either one ends
    // the wait.
    ASSERT_TRUE(ate([&] { return !eventos.isEmpty() || nomeTopo() == QLatin1String("Lobby"); }));
    // If the flash is still running, this lets it finish.
    passarFlash();
    ASSERT_TRUE(ate([&] { return nomeTopo() == QLatin1String("TelaResultado"); }));
    EXPECT_EQ(eventos, QStringList { QStringLiteral("abrir:m9") }) << "opened once";
    // What is left is the lobby and the result above it.
    ASSERT_EQ(nav.profundidade(), 2) << "the room and the prompt gave way to the lobby";
    EXPECT_EQ(nav.rotas().first()->nome(), QStringLiteral("Lobby"));
    nav.desempilhar();
    ASSERT_TRUE(ate([&] { return leiturasEstado() == 1; }));
    EXPECT_EQ(jogo.fila().estado(), EstadoFila::parada);
    // The room's own task must finish although its screen is gone.
    EXPECT_TRUE(fim);
}

TEST_F(LobbyTeste, FaixaAoVivoMostraOTituloESomePor5s)
{
    // The mail id makes the banner lead somewhere when it is tapped.
    jogo.faixas().emitir(FaixaAviso { .tipo = QStringLiteral("evento"), .titulo = QStringLiteral("Ouro +25%"), .link = {}, .mailId = 42 });
    processar(8);
    auto* faixa = lobby->findChild<AlvoToque*>(QStringLiteral("faixa-ao-vivo"));
    ASSERT_TRUE(faixa);
    EXPECT_TRUE(faixa->isVisible());
    // The banner stays within 480 pixels, however long its title is.
    EXPECT_LE(faixa->width(), 480);
    // The spoken name puts a lead-in before the title.
    EXPECT_EQ(faixa->accessibleName(), Textos(jogo.lingua()).t(QStringLiteral("voce_recebeu")) + QStringLiteral(" Ouro +25%"));
    faixa->tocar();
    processar(8);
    EXPECT_NE(nomeTopo(), QStringLiteral("Lobby")) << "a tap opens the banner's mail";
    nav.desempilhar();
    processar(8);
    // The wait starts after the mail screen is closed, so five more seconds are enough to hide the
    // banner.
    avancar(std::chrono::seconds(5));
    EXPECT_FALSE(faixa->isVisible());
}

TEST_F(LobbyTeste, OfflineTentarDeNovoAtendeAoMouse)
{
    // The failing reply keeps the player on the offline screen; the test only asks whether the
    // click sent the request.
    srv.responder("GET", "/estado", ServidorHttpFalso::json(500, { { "codigo", "erro_interno" } }));
    nav.substituir(rota(new LobbyOffline(jogo), { .animar = false }, QStringLiteral("LobbyOffline")));
    processar(8);
    auto* botao = topo()->findChild<BotaoTarvix*>(QStringLiteral("sem-rede-tentar"));
    ASSERT_TRUE(botao);
    clicarComMouse(botao); // through the window, over the animated backdrop
    EXPECT_TRUE(ate([&] { return srv.pedidosPara("GET", "/estado").size() == 1; }));
}
