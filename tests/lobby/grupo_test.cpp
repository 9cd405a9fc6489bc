// The party screen: its 5-s poll, controls by role, following the party's search and opening
// the ready match.
#include "src/estado/fila.h"
#include "src/estado/grupo.h"
#include "src/partida/sessao/fim_partida.h"
#include "src/telas/lobby/grupo.h"
#include "tests/lobby/apoio_lobby.h"
#include "ui/kit/toque.h"

namespace {

// Runs the party screen against a fake HTTP server and a clock moved by hand, and checks which
// requests it sends, which controls it offers and when it opens a match. A test registers a party
// reply, pushes the screen and then waits on conditions. Registering a reply again changes what
// the next read returns, which is how a test moves the party from one state to another. The queue
// in `jogo` is shared with the screen: it is either filled from the party reply or set directly
// and then announced with notificar().
const Json eu = { { "id", "j1" }, { "nome", "Aurora" }, { "online", true } };
const Json bia = { { "id", "j2" }, { "nome", "Bia" }, { "online", true }, { "pronto", true } };

class GrupoTeste : public LobbyBase {
protected:
    int aberturas = 0;
    // Pushes the screen with an opener that counts its calls and ends at once with `resultado`.
    // The opener is a coroutine that reads its captures from the lambda object, so that object
    // must outlive the running task.
    TelaGrupo* abrir(QVariant resultado = QVariant())
    {
        auto* g = new TelaGrupo(jogo, [this, resultado](QWidget*, PartidaPronta, bool) -> QCoro::Task<QVariant> {
            ++aberturas;
            co_return resultado;
        });
        nav.empilhar(rota(g, { .animar = false }, QStringLiteral("TelaGrupo")));
        processar(8);
        return g;
    }
    // Sets the reply to GET /grupo from here on. A nullptr `g` becomes a JSON null, which stands
    // for a player without a party.
    void grupo(const Json& g, Json fila = { { "estado", "nenhuma" } }, Json convites = Json::array())
    {
        srv.responder("GET", "/grupo", ServidorHttpFalso::json(200, { { "grupo", g }, { "convites", std::move(convites) }, { "fila", std::move(fila) } }));
    }
    int pedidos(const char* metodo, const char* caminho) const { return int(srv.pedidosPara(metodo, QString::fromLatin1(caminho)).size()); }
};

// The default mode matters to the search test, where the queue part of the reply names no mode and
// caos has to come from here.
Json grupoCom(const char* lider, Json membros, const char* modo = "caos")
{
    return { { "lider", lider }, { "modo", modo }, { "membros", std::move(membros) } };
}

} // namespace

TEST_F(GrupoTeste, PollACada5sSoEmPrimeiroPlano)
{
    grupo(nullptr);
    auto* g = abrir();
    // The clock moves only once the read is over, so each 5-s step starts from a finished poll.
    ASSERT_TRUE(ate([&] { return pedidos("GET", "/grupo") == 1 && !g->lendo(); }));
    for (int i = 0; i < 12; ++i) {
        avancar(std::chrono::seconds(5));
        // The opening read is the first request, so i = 0 expects 2 and the last step, i = 11,
        // expects 13.
        ASSERT_TRUE(ate([&] { return pedidos("GET", "/grupo") == i + 2 && !g->lendo(); })) << "one poll every 5 s";
    }
    g->definirAtivo(false);
    // Thirty seconds would hold six polls; an inactive screen sends none of them.
    avancar(std::chrono::seconds(30));
    EXPECT_EQ(pedidos("GET", "/grupo"), 13);
    g->definirAtivo(true);
    // The clock stands still here, so read 14 comes from the activation itself and not from a
    // timer.
    ASSERT_TRUE(ate([&] { return pedidos("GET", "/grupo") == 14; }));
}

TEST_F(GrupoTeste, ControlesPorPapel)
{
    grupo(nullptr);
    auto* g = abrir();
    ASSERT_TRUE(ate([&] { return g->resposta().has_value(); }));
    EXPECT_EQ(g->controles(), QStringList({ "grupo_criar" }));

    grupo(grupoCom("j1", { eu, bia }));
    // Calling carregar() directly picks up the new reply without waiting for a poll.
    esperar(g->carregar());
    EXPECT_EQ(g->controles(), QStringList({ "grupo_convidar", "pronto", "jogar", "grupo_sair" }));

    // The same two members with j2 as leader: inviting and starting are gone, ready and leave
    // remain.
    grupo(grupoCom("j2", { bia, eu }));
    esperar(g->carregar());
    EXPECT_EQ(g->controles(), QStringList({ "pronto", "grupo_sair" }));

    srv.responder("GET", "/grupo", ServidorHttpFalso::json(503, { { "codigo", "servidor_indisponivel" } }));
    esperar(g->carregar());
    EXPECT_EQ(g->erro(), std::optional<QString>(QStringLiteral("servidor_indisponivel")));
    EXPECT_TRUE(g->emGrupo()) << "the last reply stays on screen";
    // The retry control comes after the party's own controls, so a failed read takes nothing away
    // from the player.
    EXPECT_EQ(g->controles().last(), QStringLiteral("tentar_de_novo"));

    teste.definirEstado(estadoJogador(true));
    grupo(nullptr);
    esperar(g->carregar());
    EXPECT_TRUE(g->controles().isEmpty()) << "a guest creates no party";
}

TEST_F(GrupoTeste, AcoesEnviamEReleem)
{
    grupo(grupoCom("j1", { eu, bia }));
    // The reply is held back, which keeps the action running while the test tries a second one.
    srv.responder("POST", "/grupo/pronto", ServidorHttpFalso::json(200, Json::object()).reter());
    auto* g = abrir();
    ASSERT_TRUE(ate([&] { return g->emGrupo(); }));
    bool fim = false;
    auto t = marcarFim(g->acao([](Grupo& gr) { return gr.marcarPronto(true); }), &fim);
    // The request must have reached the server before the busy state is checked.
    ASSERT_TRUE(srv.esperarRetidas(1));
    EXPECT_TRUE(g->ocupado());
    esperar(g->acao([](Grupo& gr) { return gr.sair(); }));
    EXPECT_EQ(pedidos("POST", "/grupo/sair"), 0) << "one action at a time";
    const int antes = pedidos("GET", "/grupo");
    // One full poll period passes during the action, so a poll that ignored the busy state would
    // show in the count.
    avancar(std::chrono::seconds(5));
    EXPECT_EQ(pedidos("GET", "/grupo"), antes) << "no read while an action runs";
    srv.liberar();
    // The end of the action brings exactly one new read, although the skipped poll was also due.
    ASSERT_TRUE(ate([&] { return fim && pedidos("GET", "/grupo") == antes + 1; }));
    EXPECT_FALSE(g->ocupado());
}

TEST_F(GrupoTeste, SegueABuscaDoGrupoEAbreAPartida)
{
    grupo(grupoCom("j2", { bia, eu }), { { "estado", "procurando" } });
    // The held queue poll cannot overwrite the states that the test sets by hand further down.
    srv.responder("GET", "/fila/estado", ServidorHttpFalso::json(200, { { "estado", "procurando" } }).reter());
    srv.responder("GET", "/estado", ServidorHttpFalso::json(200, estadoJogador()));
    // The result carries the id p1, the same as the ready match below.
    auto* g = abrir(QVariant::fromValue(FimPartida { QStringLiteral("p1"), true, true, false }));
    ASSERT_TRUE(ate([&] { return jogo.fila().estado() == EstadoFila::procurando; }));
    EXPECT_EQ(jogo.fila().modo(), QStringLiteral("caos")) << "the party's mode when the queue has none";
    EXPECT_TRUE(g->faixaBusca());
    // While searching, cancel replaces the party controls, even for a member who does not lead.
    EXPECT_EQ(g->controles(), QStringList({ "cancelar" }));

    // Covered by another screen, a ready match waits.
    auto* cima = new QWidget;
    nav.empilhar(rota(cima, { .animar = false }, QStringLiteral("cima")));
    processar(8);
    Fila& f = jogo.fila();
    AcessoTesteFila::pronta(f, PartidaPronta { QStringLiteral("p1"), QStringLiteral("ws://x"), QStringLiteral("t"), QStringLiteral("caos"), QStringLiteral("vale") });
    AcessoTesteFila::estado(f, EstadoFila::pronta);
    // Both the match and the state are in place before the queue announces them, so listeners see
    // a complete ready match.
    f.notificar();
    processar(8);
    EXPECT_EQ(aberturas, 0);
    // Once the match is over the party no longer searches: the read that follows says so.
    grupo(grupoCom("j2", { bia, eu }), { { "estado", "nenhuma" } });
    // Uncovering the screen is what starts the match; the queue announces nothing new here.
    nav.desempilhar();
    ASSERT_TRUE(ate([&] { return aberturas == 1; }));
    ASSERT_TRUE(ate([&] { return nav.topo() && nav.topo()->nome() == QLatin1String("TelaResultado"); }));
    nav.desempilhar();
    // The opening counts as finished only after the result screen has been closed.
    ASSERT_TRUE(ate([&] { return !g->abrindo(); }));
    EXPECT_EQ(f.estado(), EstadoFila::parada);
    EXPECT_EQ(aberturas, 1);
    // Lets go of the poll held since the start of the test.
    srv.liberar();
}

TEST_F(GrupoTeste, Imagens)
{
    // No party but one pending invitation, so the picture also covers the invitation list.
    grupo(nullptr, { { "estado", "nenhuma" } }, Json::array({ { { "id", "c1" }, { "modo", "ranqueada" }, { "lider", { { "nome", "Iris" } } } } }));
    auto* g = abrir();
    ASSERT_TRUE(ate([&] { return g->resposta().has_value(); }));
    processar(20);
    salvarPngLobby(nav.grab().toImage(), QStringLiteral("grupo_nenhum_pt"));
    grupo(grupoCom("j1", { eu, bia, { { "id", "j3" }, { "nome", "Kenji" }, { "online", false } } }));
    esperar(g->carregar());
    processar(20);
    salvarPngLobby(nav.grab().toImage(), QStringLiteral("grupo_grupo_pt"));
    Fila& f = jogo.fila();
    AcessoTesteFila::estado(f, EstadoFila::procurando);
    AcessoTesteFila::encontrados(f, 7, 10);
    f.notificar();
    processar(20);
    salvarPngLobby(nav.grab().toImage(), QStringLiteral("grupo_buscando_pt"));
    // Puts the shared queue back to idle before the screen is torn down.
    AcessoTesteFila::estado(f, EstadoFila::parada);
    f.notificar();
}
