// The match room's friends panel, invitations, friend code, party chat, lanes, footer and mode
// banner, against the fake API.
#include "plataforma/preferencias.h"
#include "src/estado/fila.h"
#include "src/l10n/textos.h"
#include "src/telas/lobby/rotas_preferidas.h"
#include "src/telas/lobby/sala_partida.h"
#include "src/widgets/grupo_social.h"
#include "tests/lobby/apoio_lobby.h"
#include "ui/kit/animacao.h"
#include "ui/kit/botao.h"
#include "ui/kit/componentes.h"
#include "ui/kit/toque.h"
#include "ui/tema/texto.h"

// Named, so that its helpers win over the same names of the other suites in a unity build.
namespace sala_amigos_teste {

// The tests treat "j1" as the signed-in player: a party whose "lider" is "j1" gives the room the
// leader's rights, and one led by "j2" makes the same player a plain member.
const Json eu = { { "id", "j1" }, { "nome", "Aurora" } };
const Json bia = { { "id", "j2" }, { "nome", "Bia" }, { "presenca", "online" } };
const Json kenji = { { "id", "j3" }, { "nome", "Kenji" }, { "presenca", "ausente" } };

// Builds the "grupo" part of the server's answer. The leader is passed as a bare id and does not
// have to match the first member, and the arrays are taken by value and moved in, so the shared
// constants stay intact.
Json grupoCom(const char* lider, Json membros, Json pendentes = Json::array(), Json chat = Json::array())
{
    return { { "lider", lider }, { "modo", "classica" }, { "membros", std::move(membros) }, { "pendentes", std::move(pendentes) }, { "chat", std::move(chat) } };
}

class SalaAmigos : public LobbyBase {
protected:
    SalaAmigos()
    {
        // The clock stands at 12:00 UTC, so the "visto_em" times in the tests turn into fixed
        // ages, whatever day the suite runs.
        relogio.relogio.ajustarEpoca(QDateTime::fromString(QStringLiteral("2026-05-10T12:00:00Z"), Qt::ISODate).toMSecsSinceEpoch());
        srv.responder("GET", "/rotas", ServidorHttpFalso::json(200, Json::object()));
        // The preferred lanes are read and written through one shared object, so each test starts
        // again from the neutral pair. Without this a pair set by one test could show up in the
        // next one.
        RotasPreferidas::atual() = { QStringLiteral("qualquer"), QStringLiteral("qualquer") };
    }
    // Opens a room on top of the base route. The training callback finishes at once with an empty
    // result, so no match starts. The room loads its data asynchronously, so a test that depends
    // on the party or the friends must still wait with ate() after this returns.
    TelaSalaPartida* abrir(const char* modo = "classica")
    {
        auto* s = new TelaSalaPartida(jogo, QString::fromLatin1(modo), [](QWidget*, TreinoConfig) -> QCoro::Task<QVariant> { co_return QVariant(); });
        nav.empilhar(rota(s, { .animar = false }, QStringLiteral("TelaSalaPartida")));
        processar(8);
        return s;
    }
    // Sets what the next reads of "/grupo" will get. A room that is already open notices the
    // change only when it reads again, by its poll or by carregarGrupo(). Passing nullptr gives a
    // null "grupo", which stands for having no party. The queue part always says "nenhuma", so the
    // answer never draws the room into a search.
    void grupo(const Json& g, Json convites = Json::array())
    {
        srv.responder("GET", "/grupo", ServidorHttpFalso::json(200, { { "grupo", g }, { "convites", std::move(convites) }, { "fila", { { "estado", "nenhuma" } } } }));
    }
    void amigos(Json lista, const char* codigo = "TX123456")
    {
        srv.responder("GET", "/amigos", ServidorHttpFalso::json(200, { { "amigos", std::move(lista) }, { "codigo", codigo } }));
    }
    int pedidos(const char* metodo, const char* caminho) const { return int(srv.pedidosPara(metodo, QString::fromLatin1(caminho)).size()); }
    // Returns the body of the latest matching request only, so an expectation must come before the
    // next call to the same path. With no request or an unreadable body it returns a null Json,
    // and the comparison fails instead of reading past an empty list.
    Json corpo(const char* metodo, const char* caminho) const
    {
        const auto l = srv.pedidosPara(metodo, QString::fromLatin1(caminho));
        return l.isEmpty() ? Json() : json::ler(l.last().corpo).value_or(Json());
    }
    // A missing row or label gives an empty string, so a lost widget shows up as a failed text
    // comparison and not as a null access.
    QString status(TelaSalaPartida* s, const char* id) const
    {
        auto* linha = s->findChild<QWidget*>(QStringLiteral("amigo-") + QLatin1String(id));
        auto* r = linha ? linha->findChild<RotuloTarvix*>(QStringLiteral("status")) : nullptr;
        return r ? r->texto() : QString();
    }
    // Counts the invite controls that would show if the room itself is shown. findChildren also
    // returns hidden controls, so visibility decides, and each visible one adds 1 to the sum.
    int convidaveis(TelaSalaPartida* s) const
    {
        int n = 0;
        for (auto* w : s->findChildren<AlvoToque*>(QStringLiteral("convidar")))
            n += w->isVisibleTo(s);
        return n;
    }
    Textos tx { QStringLiteral("pt") };
};

// Each friend here is in a different situation, and they are sent out of order, so the sorting,
// the status text and the right to be invited can be told apart.
TEST_F(SalaAmigos, AmigosPorPresencaComStatusEConvites)
{
    // 10:30 is 90 minutes before the fixture's clock, and the label expected below is "1 h": the
    // age is cut down to whole hours, not rounded up to 2.
    const QString visto = QDateTime::fromString(QStringLiteral("2026-05-10T10:30:00Z"), Qt::ISODate).toString(Qt::ISODate);
    grupo(grupoCom("j1", { eu, bia }, Json::array({ kenji })));
    amigos({ { { "id", "j5" }, { "nome", "Rafa" }, { "presenca", "offline" }, { "visto_em", visto.toStdString() } },
        kenji,
        { { "id", "j6" }, { "nome", "Zé" }, { "em_partida", true } },
        bia,
        { { "id", "j4" }, { "nome", "Lia" }, { "presenca", "procurando" } } });
    auto* s = abrir();
    ASSERT_TRUE(ate([&] { return s->amigosCarregados() && s->emGrupo(); }));
    processar(8);
    QStringList ordem;
    for (const JogadorSocial& a : s->amigos())
        ordem << a.id;
    // The server sent j5, j3, j6, j4, j2. The expected order is online, searching, in a match,
    // away and then offline.
    EXPECT_EQ(ordem, QStringList({ "j2", "j4", "j6", "j3", "j5" }));
    EXPECT_EQ(s->codigoAmigo(), std::optional<QString>(QStringLiteral("TX123456")));
    // Party state wins over presence: Bia is online but reads as being in the party, and Kenji is
    // away but reads as invited.
    EXPECT_EQ(status(s, "j2"), tx.t(QStringLiteral("sala200_no_grupo")));
    EXPECT_EQ(status(s, "j3"), tx.t(QStringLiteral("sala204_convidados")));
    EXPECT_EQ(status(s, "j5"), tx.t(QStringLiteral("status_offline_x"), { { QStringLiteral("x"), QStringLiteral("1 h") } }));
    EXPECT_EQ(status(s, "j6"), tx.t(QStringLiteral("presenca_em_partida")));
    // Five friends less the member Bia and the invited Kenji leave Lia, Zé and Rafa. Being offline
    // or in a match does not take the control away.
    EXPECT_EQ(convidaveis(s), 3) << "members and invited players get no invite control";
    QStringList candidatos;
    for (const JogadorSocial& a : s->candidatosConvite())
        candidatos << a.id;
    // The candidates are the same three players and keep the order of the panel.
    EXPECT_EQ(candidatos, QStringList({ "j4", "j6", "j5" }));
    auto* titulo = s->findChild<RotuloTarvix*>(QStringLiteral("amigos-titulo"));
    ASSERT_TRUE(titulo);
    // Only Rafa is marked offline, yet the title counts 2 and not 4, so this number must not be
    // taken for "everyone who is not offline".
    EXPECT_EQ(titulo->texto(), tx.t(QStringLiteral("amigos_online_x"), { { QStringLiteral("n"), QStringLiteral("2") } }));

    // While the queue runs nobody is invited.
    AcessoTesteFila::estado(jogo.fila(), EstadoFila::procurando);
    jogo.fila().notificar();
    processar(8);
    EXPECT_EQ(convidaveis(s), 0);
    AcessoTesteFila::estado(jogo.fila(), EstadoFila::parada);
    jogo.fila().notificar();
    processar(8);
}

// Covers the two players who may not invite: a member of someone else's party and a guest without
// an account.
TEST_F(SalaAmigos, MembroNaoConvidaEConvidadoNaoTemSocial)
{
    grupo(grupoCom("j2", { bia, eu }));
    // Kenji is outside the party and not invited, so he would get a control if the player led. The
    // count of 0 below therefore comes from not leading, not from an empty list.
    amigos({ kenji });
    auto* s = abrir();
    ASSERT_TRUE(ate([&] { return s->amigosCarregados() && s->emGrupo(); }));
    processar(8);
    EXPECT_EQ(convidaveis(s), 0);
    EXPECT_FALSE(s->podeTrocarModo());
    EXPECT_EQ(s->textoNota(), tx.t(QStringLiteral("sala200_aguarda_lider")));
    // The member's room leaves the stack before the guest's opens, so the request count taken next
    // is about the guest room.
    nav.desempilhar();
    processar(8);

    teste.definirEstado(estadoJogador(true));
    const int antes = pedidos("GET", "/amigos");
    auto* g = abrir();
    // For a guest the friends count as loaded without any request, so this wait ends even though
    // the server is never asked.
    ASSERT_TRUE(ate([&] { return g->amigosCarregados(); }));
    EXPECT_EQ(pedidos("GET", "/amigos"), antes) << "a guest loads no friends";
    auto* vaga = g->findChild<AlvoToque*>(QStringLiteral("vaga-livre"));
    ASSERT_TRUE(vaga);
    // The free slot can still be tapped by a guest, but the tap is answered with a toast.
    vaga->tocar();
    processar(8);
    ASSERT_TRUE(toastAtual());
}

// Inviting without a party takes two posts: the party is created first, then the friend is invited
// into it.
TEST_F(SalaAmigos, ConvidarCriaOGrupoEAvisaPelaPresenca)
{
    grupo(nullptr);
    amigos({ kenji });
    srv.responder("POST", "/grupo/criar", ServidorHttpFalso::json(200, Json::object()));
    srv.responder("POST", "/grupo/convidar", ServidorHttpFalso::json(200, { { "presenca", "ausente" } }));
    // The room is opened in "caos" and not in the default mode, which proves that the new party
    // takes its mode from the room.
    auto* s = abrir("caos");
    ASSERT_TRUE(ate([&] { return s->amigosCarregados(); }));
    // Counted after the first load, so any growth later comes from the reload after the
    // invitation. The check asks for more and not for exactly one more, since other reads may fall
    // in between.
    const int leituras = pedidos("GET", "/grupo");
    esperar(s->convidar(QStringLiteral("j3")));
    EXPECT_EQ(json::texto(corpo("POST", "/grupo/criar"), "modo"), "caos");
    EXPECT_EQ(json::texto(corpo("POST", "/grupo/convidar"), "id"), "j3");
    EXPECT_GT(pedidos("GET", "/grupo"), leituras) << "the party is reloaded";
    EXPECT_FALSE(s->ocupado());
    EXPECT_EQ(salasAbertas().valor(), 1) << "this room counts as open";

    // In a party led by someone else the invitation is refused before anything is posted.
    grupo(grupoCom("j2", { bia, eu }));
    // The open room still holds the earlier answer, so the new party has to be read before the
    // second attempt, or the room would not know that "j2" leads.
    esperar(s->carregarGrupo());
    esperar(s->convidar(QStringLiteral("j3")));
    // The one request is the successful invitation from above; the refused attempt adds none.
    EXPECT_EQ(pedidos("POST", "/grupo/convidar"), 1);
}

TEST_F(SalaAmigos, AceitarERecusarConvite)
{
    // The same object serves as the server's answer and as the input of lerConvite(), so the id
    // "c7" must come back unchanged in both posts.
    const Json convite = { { "id", "c7" }, { "modo", "caos" }, { "lider", { { "id", "j9" }, { "nome", "Iris" } } } };
    grupo(nullptr, Json::array({ convite }));
    amigos(Json::array());
    srv.responder("POST", "/grupo/responder", ServidorHttpFalso::json(200, Json::object()));
    auto* s = abrir();
    ASSERT_TRUE(ate([&] { return s->amigosCarregados() && s->convites().size() == 1; }));
    processar(8);
    auto* aceitar = s->findChild<AlvoToque*>(QStringLiteral("aceitar-convite"));
    ASSERT_TRUE(aceitar);
    EXPECT_TRUE(aceitar->habilitado());
    // In these three queue states an invitation can still be declined but not accepted.
    for (EstadoFila e : { EstadoFila::entrando, EstadoFila::aceitar, EstadoFila::aguardandoServidor }) {
        AcessoTesteFila::estado(jogo.fila(), e);
        jogo.fila().notificar();
        processar(8);
        // The button is looked up again after every change, so the checks never rely on a pointer
        // from before the panel was refreshed.
        aceitar = s->findChild<AlvoToque*>(QStringLiteral("aceitar-convite"));
        ASSERT_TRUE(aceitar);
        EXPECT_FALSE(aceitar->habilitado()) << int(e);
        EXPECT_TRUE(s->findChild<AlvoToque*>(QStringLiteral("recusar-convite"))->habilitado());
    }
    AcessoTesteFila::estado(jogo.fila(), EstadoFila::parada);
    jogo.fila().notificar();
    processar(8);

    // Declining comes before accepting because both post to the same path and corpo() sees only
    // the last body. The two bodies differ only in "aceitar".
    esperar(s->recusar(DocumentoGrupo::lerConvite(convite)));
    EXPECT_EQ(corpo("POST", "/grupo/responder"), Json({ { "id", "c7" }, { "aceitar", false } }));
    esperar(s->aceitar(DocumentoGrupo::lerConvite(convite)));
    EXPECT_EQ(corpo("POST", "/grupo/responder"), Json({ { "id", "c7" }, { "aceitar", true } }));
    EXPECT_EQ(nav.topo()->conteudo(), s) << "the room opens no second room";
}

// The badge is the number of messages less the number already seen. The message list itself comes
// from the server, never from what was typed.
TEST_F(SalaAmigos, ChatComSeloEEnvio)
{
    Json chat = Json::array();
    for (int i = 0; i < 7; ++i)
        chat.push_back({ { "de", "j2" }, { "nome", "Bia" }, { "texto", "oi " + std::to_string(i) } });
    grupo(grupoCom("j1", { eu, bia }, Json::array(), chat));
    amigos(Json::array());
    auto* s = abrir();
    ASSERT_TRUE(ate([&] { return s->emGrupo(); }));
    processar(8);
    // All seven messages are Bia's and none has been seen yet, so the badge is 7 - 0 = 7.
    EXPECT_EQ(s->seloChat(), 7);
    auto* botao = s->findChild<BotaoIcone*>(QStringLiteral("abrir-chat"));
    ASSERT_TRUE(botao);
    EXPECT_EQ(botao->campos().selo, 7);

    // The text is trimmed before it is checked, so three spaces become empty: the call returns
    // false and nothing is posted.
    EXPECT_FALSE(esperar(s->enviarChat(QStringLiteral("   "))));
    EXPECT_EQ(pedidos("POST", "/grupo/chat"), 0);
    // The answer to a post carries the whole conversation, here the seven old messages plus the
    // new one, and the room takes it over as its list.
    Json depois = chat;
    depois.push_back({ { "de", "j1" }, { "nome", "Aurora" }, { "texto", "bora" } });
    srv.responder("POST", "/grupo/chat", ServidorHttpFalso::json(200, { { "chat", depois } }));
    EXPECT_TRUE(esperar(s->enviarChat(QStringLiteral("  bora "))));
    EXPECT_EQ(json::texto(corpo("POST", "/grupo/chat"), "texto"), "bora");
    EXPECT_EQ(s->chat().size(), 8u);
    // Sending also marks everything as read: 8 messages, 8 seen, so the badge falls from 7 to 0.
    EXPECT_EQ(s->chatVisto(), 8);
    EXPECT_EQ(s->seloChat(), 0);

    // A refused message makes the call return false and show a toast. The list stays at 8, so "de
    // novo" never appears as if it had been sent.
    srv.responder("POST", "/grupo/chat", ServidorHttpFalso::json(429, { { "codigo", "chat_rapido" } }));
    EXPECT_FALSE(esperar(s->enviarChat(QStringLiteral("de novo"))));
    EXPECT_EQ(s->chat().size(), 8u) << "nothing is added locally";
    ASSERT_TRUE(toastAtual());
}

// The typed code is trimmed and put in upper case before posting, so "  tx12ab " is sent as
// "TX12AB". Input of spaces only is turned away without a request.
TEST_F(SalaAmigos, CodigoDeAmigoEmMaiusculasSemEspacos)
{
    grupo(nullptr);
    amigos(Json::array());
    srv.responder("POST", "/amigos/adicionar", ServidorHttpFalso::json(200, Json::object()));
    auto* s = abrir();
    EXPECT_FALSE(esperar(s->adicionarAmigo(QStringLiteral("   "))));
    EXPECT_EQ(pedidos("POST", "/amigos/adicionar"), 0);
    EXPECT_TRUE(esperar(s->adicionarAmigo(QStringLiteral("  tx12ab "))));
    EXPECT_EQ(corpo("POST", "/amigos/adicionar"), Json({ { "codigo", "TX12AB" } }));
    // A code the server does not know gives false, the same result as empty input, but here the
    // request has been made.
    srv.responder("POST", "/amigos/adicionar", ServidorHttpFalso::json(404, { { "codigo", "codigo_invalido" } }));
    EXPECT_FALSE(esperar(s->adicionarAmigo(QStringLiteral("zz"))));
}

TEST_F(SalaAmigos, RodapeRotasENota)
{
    grupo(nullptr);
    amigos(Json::array());
    // The pair is set before the room opens, and the two lanes differ, so a swap of first and
    // second in the summary would be noticed.
    RotasPreferidas::atual() = { QStringLiteral("meio"), QStringLiteral("base") };
    auto* s = abrir();
    processar(8);
    EXPECT_EQ(s->textoNota(), tx.t(QStringLiteral("rota205_resumo"), { { QStringLiteral("a"), tx.t(QStringLiteral("rota_meio")) }, { QStringLiteral("b"), tx.t(QStringLiteral("rota_base")) } }));
    EXPECT_FALSE(s->findChild<BotaoIcone*>(QStringLiteral("abrir-chat"))) << "no party, no chat";
    auto* rotas = s->findChild<BotaoIcone*>(QStringLiteral("escolher-rotas"));
    ASSERT_TRUE(rotas);
    EXPECT_TRUE(rotas->habilitado());
    EXPECT_TRUE(s->podeTrocarModo());
    AcessoTesteFila::estado(jogo.fila(), EstadoFila::procurando);
    jogo.fila().notificar();
    processar(8);
    EXPECT_FALSE(s->findChild<BotaoIcone*>(QStringLiteral("escolher-rotas"))->habilitado()) << "lanes are held while searching";
    EXPECT_FALSE(s->podeTrocarModo());
    // The queue is stopped before the training room opens. Otherwise the refusal to change mode at
    // the end could come from the search and not from the training mode.
    AcessoTesteFila::estado(jogo.fila(), EstadoFila::parada);
    jogo.fila().notificar();
    nav.desempilhar();
    processar(8);

    auto* treino = abrir("treino");
    processar(8);
    EXPECT_FALSE(treino->findChild<BotaoIcone*>(QStringLiteral("escolher-rotas")));
    EXPECT_EQ(treino->textoNota(), tx.t(QStringLiteral("treino_explica")));
    EXPECT_FALSE(treino->podeTrocarModo());
}

TEST_F(SalaAmigos, EscolherRotasGuardaOPar)
{
    grupo(nullptr);
    amigos(Json::array());
    srv.responder("POST", "/rotas/preferidas", ServidorHttpFalso::json(200, Json::object()));
    auto* s = abrir();
    bool fim = false;
    // rotas() stays pending until the dialog closes, so it is started without waiting and "fim"
    // reports its end. Waiting for it here would block before the confirming tap could happen.
    auto t = marcarFim(s->rotas(), &fim);
    ASSERT_TRUE(ate([&] { return topo() && topo()->findChild<AlvoToque*>(QStringLiteral("rotas-confirmar")); }));
    topo()->findChild<AlvoToque*>(QStringLiteral("rotas-confirmar"))->tocar();
    ASSERT_TRUE(ate([&] { return fim; }));
    // Confirming without choosing posts the pair set by the fixture. "qualquer" may stand in both
    // places.
    EXPECT_EQ(corpo("POST", "/rotas/preferidas"), Json({ { "principal", "qualquer" }, { "secundaria", "qualquer" } }));
}

TEST_F(SalaAmigos, TrocarModoPeloPainel)
{
    // The player leads a party, so a change of mode must reach the server through "/grupo/modo" as
    // well as change the room.
    grupo(grupoCom("j1", { eu, bia }));
    amigos(Json::array());
    srv.responder("GET", "/modos", ServidorHttpFalso::json(200, { { "modos", { { { "id", "caos" }, { "aberto", true } }, { { "id", "classica" }, { "aberto", true } } } } }));
    srv.responder("POST", "/grupo/modo", ServidorHttpFalso::json(200, Json::object()));
    srv.responder("POST", "/conta/prefs", ServidorHttpFalso::json(200, Json::object()));
    auto* s = abrir();
    ASSERT_TRUE(ate([&] { return s->emGrupo(); }));
    bool fim = false;
    definirAnimacoesDesligadas(true); // pictured open, not at the first frame of its entrance
    auto t = marcarFim(s->trocarModo(), &fim);
    ASSERT_TRUE(ate([&] { return topo() && topo()->findChild<AlvoToque*>(QStringLiteral("trocar_caos")); }));
    processar(20);
    // The animation switch is global, so it is turned back on as soon as the open panel has
    // settled; the tests that follow would otherwise run without animations.
    definirAnimacoesDesligadas(false);
    salvarPngLobby(nav.grab().toImage(), QStringLiteral("sala_trocar_modo_pt"));
    topo()->findChild<AlvoToque*>(QStringLiteral("trocar_caos"))->tocar();
    ASSERT_TRUE(ate([&] { return fim; }));
    EXPECT_EQ(corpo("POST", "/grupo/modo"), Json({ { "modo", "caos" } }));
    EXPECT_EQ(s->modo(), QStringLiteral("caos"));
}

TEST_F(SalaAmigos, Imagem)
{
    const Json convite = { { "id", "c7" }, { "modo", "caos" }, { "lider", { { "id", "j9" }, { "nome", "Iris" } } } };
    Json chat = Json::array({ { { "de", "j2" }, { "nome", "Bia" }, { "texto", "bora?" } } });
    // A copy gets the ready mark and the league, since "bia" is shared by the other tests. The
    // friends list below keeps the plain version.
    Json membroBia = bia;
    membroBia["pronto"] = true;
    membroBia["liga"] = { { "id", "solar" }, { "divisao", 2 }, { "por_div", 5 }, { "estrelas_div", 3 } };
    grupo(grupoCom("j1", { eu, membroBia }, Json::array({ kenji }), chat), Json::array({ convite }));
    const QString visto = QDateTime::fromString(QStringLiteral("2026-05-10T09:00:00Z"), Qt::ISODate).toString(Qt::ISODate);
    amigos({ bia, { { "id", "j4" }, { "nome", "Lia" }, { "presenca", "procurando" }, { "liga", { { "id", "prisma" }, { "divisao", 1 } } } }, kenji,
        { { "id", "j5" }, { "nome", "Rafa" }, { "presenca", "offline" }, { "visto_em", visto.toStdString() } } });
    RotasPreferidas::atual() = { QStringLiteral("meio"), QStringLiteral("suporte") };
    auto* s = abrir();
    ASSERT_TRUE(ate([&] { return s->amigosCarregados() && s->emGrupo(); }));
    processar(20);
    salvarPngLobby(nav.grab().toImage(), QStringLiteral("sala_amigos_pt"));
}

// vagasSala() needs no room or server, so it is tested as a plain table. The second argument
// matters only for "ia", with 1 slot alone and 4 otherwise. Training has none with either value,
// and an unknown mode falls back to 4.
TEST(VagasSala, Tabela)
{
    struct Caso {
        const char* modo;
        bool iaSolo;
        int vagas;
    };
    const Caso casos[] = { { "treino", false, 0 }, { "treino", true, 0 }, { "ia", true, 1 }, { "ia", false, 4 }, { "classica", false, 4 }, { "gelo", false, 2 },
        { "modo_desconhecido", false, 4 } };
    for (const auto& c : casos)
        EXPECT_EQ(vagasSala(QString::fromLatin1(c.modo), c.iaSolo), c.vagas) << c.modo;
}

// From left to right come the other members in the server's order, the player's own banner, the
// invited players and the free slots. "classica" has 4 slots beside the player: Bia, Ana and Kenji
// take three, so one stays free.
TEST_F(SalaAmigos, EstandartesEmOrdem)
{
    const Json ana = { { "id", "j7" }, { "nome", "Ana" } };
    grupo(grupoCom("j1", { eu, bia, ana }, Json::array({ kenji })));
    amigos(Json::array());
    auto* s = abrir();
    ASSERT_TRUE(ate([&] { return s->emGrupo(); }));
    processar(10);
    std::vector<QWidget*> ws;
    for (const char* nome : { "membro-j2", "membro-j7", "meu-estandarte", "pendente-j3", "vaga-livre" }) {
        auto* w = s->findChild<QWidget*>(QString::fromLatin1(nome));
        ASSERT_TRUE(w) << nome;
        ws.push_back(w);
    }
    // The positions are mapped into the room first, because x values of widgets with different
    // parents cannot be compared. Each banner must lie strictly to the right of the one before it.
    for (size_t i = 1; i < ws.size(); ++i)
        EXPECT_LT(ws[i - 1]->mapTo(s, QPoint()).x(), ws[i]->mapTo(s, QPoint()).x()) << ws[i]->objectName().toStdString();
}

TEST_F(SalaAmigos, VoltarSeguradoNaBuscaERequisitoDaRanqueada)
{
    grupo(nullptr);
    amigos(Json::array());
    Json e = estadoJogador();
    // The fixture's usual state is kept apart from this failed requirement. Level 10 reaches the
    // subtitle from here; the entry names no hero count, yet the text still shows 6.
    e["requisitos"]["ranqueada"] = { { "ok", false }, { "nivel", 10 } };
    teste.definirEstado(e);
    auto* s = abrir("ranqueada");
    processar(8);
    auto* principal = s->findChild<BotaoTarvix*>(QStringLiteral("procurar_partida"));
    ASSERT_TRUE(principal);
    EXPECT_FALSE(principal->habilitado()) << "the ranked requirement fails";
    EXPECT_EQ(principal->campos().subtitulo, tx.t(QStringLiteral("modo_motivo_nivel"), { { QStringLiteral("nivel"), QStringLiteral("10") }, { QStringLiteral("herois"), QStringLiteral("6") } }));

    AcessoTesteFila::estado(jogo.fila(), EstadoFila::procurando);
    jogo.fila().notificar();
    processar(8);
    s->findChild<AlvoToque*>(QStringLiteral("voltar"))->tocar();
    processar(8);
    EXPECT_EQ(nav.topo()->conteudo(), s) << "back is held while searching";
    ASSERT_TRUE(toastAtual());
    AcessoTesteFila::estado(jogo.fila(), EstadoFila::parada);
    jogo.fila().notificar();
    processar(8);
    s->findChild<AlvoToque*>(QStringLiteral("voltar"))->tocar();
    // Once the queue has stopped, the same button leaves the room, and a depth of 1 means that
    // only the base route is left.
    ASSERT_TRUE(ate([&] { return nav.profundidade() == 1; }));
}

} // namespace sala_amigos_teste
