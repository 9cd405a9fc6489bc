// The match room: the party poll, the busy lock, the three kinds of search and the hand-back
// to the lobby.
#include "src/estado/fila.h"
#include "src/estado/grupo.h"
#include "src/telas/lobby/sala_partida.h"
#include "tests/lobby/apoio_lobby.h"

// Named, so that its helpers win over the same names of the other suites in a unity build.
namespace sala_partida_teste {

// Unlike the helper of the friends suite, this one takes the party's mode as its last argument and
// leaves out the chat.
Json grupoCom(const char* lider, Json membros, Json pendentes = Json::array(), const char* modo = "classica")
{
    return { { "lider", lider }, { "modo", modo }, { "membros", std::move(membros) }, { "pendentes", std::move(pendentes) } };
}
// This entry has no "pronto", so a test that needs the player to be ready has to build its own
// member.
const Json eu = { { "id", "j1" }, { "nome", "Aurora" } };
const Json bia = { { "id", "j2" }, { "nome", "Bia" }, { "pronto", true } };

class SalaTeste : public LobbyBase {
protected:
    // Each training start is noted as "arena:players per team", so a test can count the starts
    // without running a match.
    QStringList treinos;
    TelaSalaPartida* abrir(const char* modo)
    {
        auto* s = new TelaSalaPartida(jogo, QString::fromLatin1(modo), [this](QWidget*, TreinoConfig c) -> QCoro::Task<QVariant> {
            treinos << c.arena + QLatin1Char(':') + QString::number(c.porTime);
            co_return QVariant();
        });
        nav.empilhar(rota(s, { .animar = false }, QStringLiteral("TelaSalaPartida")));
        processar(8);
        return s;
    }
    // The queue part can be replaced, which lets a test pretend that the party is already
    // searching.
    void grupo(const Json& g, Json fila = { { "estado", "nenhuma" } })
    {
        srv.responder("GET", "/grupo", ServidorHttpFalso::json(200, { { "grupo", g }, { "convites", Json::array() }, { "fila", fila } }));
    }
    int pedidos(const char* metodo, const char* caminho) const { return int(srv.pedidosPara(metodo, QString::fromLatin1(caminho)).size()); }
};

// Time is advanced by hand, so the expected numbers of requests are exact.
TEST_F(SalaTeste, PollACada4sSoEmPrimeiroPlanoEAmigosACada12s)
{
    grupo(nullptr);
    srv.responder("GET", "/amigos", ServidorHttpFalso::json(200, { { "amigos", Json::array() } }));
    auto* s = abrir("classica");
    ASSERT_TRUE(ate([&] { return pedidos("GET", "/grupo") == 1 && pedidos("GET", "/amigos") == 1; }));
    // Opening the room makes the first read of each path. Fifteen steps of 4 s make 60 s: 15 more
    // party reads give 16, and 60 / 12 = 5 more friends reads give 6.
    for (int i = 1; i <= 15; ++i)
        avancar(std::chrono::seconds(4));
    ASSERT_TRUE(ate([&] { return pedidos("GET", "/grupo") == 16 && pedidos("GET", "/amigos") == 6; }));
    s->definirAtivo(false);
    // Forty seconds would be ten polls, but a room in the background makes none and does not catch
    // up on them later.
    avancar(std::chrono::seconds(40));
    processar(8);
    EXPECT_EQ(pedidos("GET", "/grupo"), 16);
    s->definirAtivo(true);
    // Coming back to the foreground reads at once, without the clock moving: 16 + 1 = 17.
    ASSERT_TRUE(ate([&] { return pedidos("GET", "/grupo") == 17; }));
}

// Only one party action runs at a time. The lock lasts from the post until its answer, and
// meanwhile both a second action and the poll step aside.
TEST_F(SalaTeste, AcaoOcupadaRecusaASegundaEOPollPula)
{
    grupo(grupoCom("j1", { eu, bia }));
    // The answer is held back until liberar(), which keeps the first action open for as long as
    // the test needs.
    srv.responder("POST", "/grupo/pronto", ServidorHttpFalso::json(200, Json::object()).reter());
    auto* s = abrir("classica");
    ASSERT_TRUE(ate([&] { return s->emGrupo(); }));
    bool primeira = false;
    auto t = guardarBool(s->acaoGrupo([](Grupo& g) { return g.marcarPronto(true); }), &primeira);
    ASSERT_TRUE(srv.esperarRetidas(1));
    // The refused action returns false at once. It is not queued for later, as the count of 0 mode
    // posts at the end shows.
    EXPECT_FALSE(esperar(s->acaoGrupo([](Grupo& g) { return g.escolherModo(QStringLiteral("caos")); })));
    const int antes = pedidos("GET", "/grupo");
    // One full poll period passes while the room is busy, and the count must not move.
    avancar(std::chrono::seconds(4));
    processar(8);
    EXPECT_EQ(pedidos("GET", "/grupo"), antes);
    srv.liberar();
    // After the release the party is read exactly once more, so the room shows the result of the
    // action without waiting for the next poll.
    ASSERT_TRUE(ate([&] { return primeira && pedidos("GET", "/grupo") == antes + 1; }));
    EXPECT_FALSE(s->ocupado());
    EXPECT_EQ(pedidos("POST", "/grupo/modo"), 0);
}

TEST_F(SalaTeste, LiderComModoRecusadoNaoJoga)
{
    grupo(grupoCom("j1", { eu, bia }, Json::array(), "caos"));
    srv.responder("POST", "/grupo/modo", ServidorHttpFalso::json(409, { { "codigo", "modo_fechado" } }));
    auto* s = abrir("classica");
    ASSERT_TRUE(ate([&] { return s->modo() == QLatin1String("caos"); })) << "a known party mode is adopted";
    // The answer is changed before the second room opens, so that room never sees "caos" and keeps
    // the mode it was opened with.
    grupo(grupoCom("j1", { eu, bia }, Json::array(), "nao_existe"));
    auto* s2 = abrir("classica");
    ASSERT_TRUE(ate([&] { return s2->emGrupo(); }));
    EXPECT_EQ(s2->modo(), QStringLiteral("classica")) << "an unknown one is not";
    // The leader's room is in "classica" and the party in "nao_existe", so the mode has to be sent
    // before the search. The server answers 409, and the start is given up: nothing goes to
    // "/grupo/jogar", the queue stays stopped and a toast appears.
    esperar(s2->procurar());
    EXPECT_EQ(pedidos("POST", "/grupo/modo"), 1);
    EXPECT_EQ(pedidos("POST", "/grupo/jogar"), 0);
    EXPECT_EQ(jogo.fila().estado(), EstadoFila::parada);
    EXPECT_TRUE(toastAtual());
    (void)s;
}

TEST_F(SalaTeste, LiderEnviaModoEJogaEDepoisAcompanha)
{
    // Party and room already agree on "caos", so no mode is posted and the search starts directly.
    grupo(grupoCom("j1", { eu, bia }, Json::array(), "caos"));
    srv.responder("POST", "/modos", ServidorHttpFalso::json(200, Json::object()));
    srv.responder("GET", "/modos", ServidorHttpFalso::json(200, { { "fila_por_entrada", true } }));
    srv.responder("POST", "/grupo/jogar", ServidorHttpFalso::json(200, Json::object()));
    auto* s = abrir("caos");
    ASSERT_TRUE(ate([&] { return s->emGrupo(); }));
    esperar(s->procurar());
    EXPECT_EQ(pedidos("POST", "/grupo/modo"), 0);
    EXPECT_EQ(pedidos("POST", "/grupo/jogar"), 1);
    // The leader's queue must leave its stopped state after the start, since the room then follows
    // the party's search.
    EXPECT_NE(jogo.fila().estado(), EstadoFila::parada);
    // The search is ended before the test does, so that it does not run on into the teardown.
    esperar(jogo.fila().sair());
}

TEST_F(SalaTeste, MembroAlternaPronto)
{
    // The player is listed as ready, because for a member the main button toggles that mark and
    // does not search. From true, one press must post false.
    grupo(grupoCom("j2", { bia, Json { { "id", "j1" }, { "nome", "Aurora" }, { "pronto", true } } }));
    srv.responder("POST", "/grupo/pronto", ServidorHttpFalso::json(200, Json::object()));
    auto* s = abrir("classica");
    ASSERT_TRUE(ate([&] { return s->emGrupo(); }));
    EXPECT_FALSE(s->lider());
    esperar(s->procurar());
    const auto p = srv.pedidosPara("POST", "/grupo/pronto");
    ASSERT_EQ(p.size(), 1);
    EXPECT_EQ(p[0].json()["pronto"], false);
}

TEST_F(SalaTeste, RespostaProcurandoFazASalaAcompanhar)
{
    // The party and the room are both in "classica", so "alternada" can only reach the queue from
    // the "fila" part of the answer.
    grupo(grupoCom("j2", { bia, eu }), { { "estado", "procurando" }, { "modo", "alternada" } });
    auto* s = abrir("classica");
    ASSERT_TRUE(ate([&] { return jogo.fila().estado() != EstadoFila::parada; }));
    EXPECT_EQ(jogo.fila().modo(), QStringLiteral("alternada"));
    (void)s;
    esperar(jogo.fila().sair());
}

TEST_F(SalaTeste, ProntaDevolveAoLobbyUmaVez)
{
    grupo(nullptr);
    abrir("classica");
    // A dialog lies above the room, so the hand-back has to clear both routes and not just the top
    // one.
    nav.empilhar(rota(new QWidget, { .animar = false }, QStringLiteral("dialogo")));
    processar(8);
    Fila& f = jogo.fila();
    AcessoTesteFila::estado(f, EstadoFila::pronta);
    f.notificar();
    // The second notice repeats the same state. It must not take another route off the stack, and
    // the base route stays at depth 1.
    f.notificar();
    processar(8);
    EXPECT_EQ(nav.profundidade(), 1);
    EXPECT_EQ(nav.topo()->nome(), QStringLiteral("base"));
    f.descartarLocal();
}

// A guest cannot search even against the computer. The same room then trains locally once the
// player has an account, which shows that the state is read when needed and not only on opening.
TEST_F(SalaTeste, ContaObrigatoriaETreinoLocal)
{
    teste.definirEstado(estadoJogador(true));
    auto* s = abrir("ia");
    esperar(s->procurar());
    EXPECT_TRUE(toastAtual());
    EXPECT_EQ(pedidos("GET", "/grupo") + pedidos("GET", "/amigos") + pedidos("POST", "/fila/entrar"), 0) << "a guest's room asks nothing of the party";
    teste.definirEstado(estadoJogador());
    EXPECT_TRUE(s->iaSolo());
    esperar(s->treinarLocal(2));
    ASSERT_EQ(treinos.size(), 1);
    // The callback ends immediately, so by now the room must no longer count as being in a match.
    EXPECT_FALSE(jogo.emPartida().valor());
}

TEST_F(SalaTeste, SalaDeTreinoAbreOLobbyDeTreino)
{
    auto* s = abrir("treino");
    // The task is kept but not awaited, because the training lobby stays open on top and the test
    // never closes it.
    auto t = s->procurar();
    processar(8);
    EXPECT_EQ(nav.topo()->nome(), QStringLiteral("TelaTreino"));
    EXPECT_TRUE(srv.pedidosPara("POST", "/fila/entrar").isEmpty());
    EXPECT_TRUE(srv.pedidosPara("GET", "/grupo").isEmpty()) << "a training room is not social";
}

// These scenes are saved as pictures and not compared. Each one sets the party answer before its
// room opens and removes the room afterwards, so no scene shows the state of the one before.
TEST_F(SalaTeste, Imagens)
{
    grupo(grupoCom("j1", { eu, bia }, Json::array({ { { "id", "j3" }, { "nome", "Kenji" } } })));
    auto* s = abrir("classica");
    ASSERT_TRUE(ate([&] { return s->emGrupo(); }));
    processar(20);
    salvarPngLobby(nav.grab().toImage(), QStringLiteral("sala_lider_pt"));
    nav.desempilhar();
    processar(8);
    grupo(grupoCom("j2", { bia, eu }));
    auto* membro = abrir("classica");
    ASSERT_TRUE(ate([&] { return membro->emGrupo(); }));
    processar(20);
    salvarPngLobby(nav.grab().toImage(), QStringLiteral("sala_membro_pt"));
    nav.desempilhar();
    processar(8);
    grupo(nullptr);
    abrir("ranqueada");
    AcessoTesteFila::estado(jogo.fila(), EstadoFila::procurando);
    jogo.fila().notificar();
    processar(20);
    salvarPngLobby(nav.grab().toImage(), QStringLiteral("sala_buscando_pt"));
    // The pretended search is taken back before the room is removed, so the solo rooms that follow
    // are drawn with an idle queue.
    AcessoTesteFila::estado(jogo.fila(), EstadoFila::parada);
    jogo.fila().notificar();
    nav.desempilhar();
    processar(8);
    for (const char* modo : { "classica", "ia" }) {
        abrir(modo);
        processar(20);
        salvarPngLobby(nav.grab().toImage(), QStringLiteral("sala_solo_") + QLatin1String(modo) + QStringLiteral("_pt"));
        nav.desempilhar();
        processar(8);
    }
    lingua("ja");
    abrir("ia");
    processar(20);
    salvarPngLobby(nav.grab().toImage(), QStringLiteral("sala_ia_ja"));
    nav.desempilhar();
    processar(8);
    // The same party as in the first picture, now in Japanese, so the two layouts can be set side
    // by side.
    grupo(grupoCom("j1", { eu, bia }, Json::array({ { { "id", "j3" }, { "nome", "Kenji" } } })));
    auto* lider = abrir("classica");
    ASSERT_TRUE(ate([&] { return lider->emGrupo(); }));
    processar(20);
    salvarPngLobby(nav.grab().toImage(), QStringLiteral("sala_lider_ja"));
}

} // namespace sala_partida_teste
