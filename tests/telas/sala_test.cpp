// The custom room: the three views, one action at a time, the swap partner, the reload that
// meets a running one, the queue follow and the match flow through a fake opener.
#include "src/estado/fila.h"
#include "src/estado/sala.h"
#include "src/navegacao/navegacao.h"
#include "src/telas/partida/observador/tela_observador.h"
#include "src/telas/partida/replay/tela_replay.h"
#include "src/telas/preparo/tela_preparo.h"
#include "src/telas/sala/registro_salas.h"
#include "src/telas/sala/tela_sala.h"
#include "tests/apoio/fila_teste.h"
#include "tests/telas/apoio_salas.h"
#include "ui/kit/botao.h"
#include "ui/kit/estados.h"
#include "ui/kit/formularios.h"
#include "ui/kit/toque.h"

#include <QApplication>

namespace {

// Builds one member in the server's wire shape. The defaults give a player who is not ready;
// `time` is 0 or 1, and spectators carry it too, as the side they watch.
Json membro(const char* id, const char* nome, int time, const char* tipo = "jogador", bool pronto = false)
{
    return { { "id", id }, { "nome", nome }, { "tipo", tipo }, { "time", time }, { "pronto", pronto } };
}

// A member as the room's reader gives it.
MembroSala lido(const Json& m) { return DocumentoSala::ler({ { "sala", { { "membros", Json::array({ m }) } } } }).sala->membros.at(0); }

// Builds the `sala` part of the reply from a list of members. The default leader is "j1", the id
// the screen takes as its own player, so tests pass "x" when they need to see the room as a plain
// member.
Json salaCom(Json membros, const char* lider = "j1", const char* modo = "classica", const char* estado = "aberta")
{
    return { { "membros", std::move(membros) }, { "lider", lider }, { "modo", modo }, { "estado", estado } };
}

// Fixture that opens a TelaSala against the fake server and swaps the real match opener for one
// that only records. Tests set the replies first, because the screen loads as soon as it is
// opened, then drive it through taps or its coroutines and check the requests that `srv` received.
class SalaTeste : public SalasBase {
protected:
    // Matches handed to the opener, in order. The entry is added before `comoAbrir` runs, so an
    // opener that throws is still counted.
    std::vector<PartidaPronta> abertas;
    // What the opener does after recording the match. While it is empty the opener ends at once
    // with an invalid QVariant. Set it before the match becomes ready.
    std::function<QCoro::Task<QVariant>(PartidaPronta)> comoAbrir;

    SalaTeste()
    {
        // This reply is held, so a queue that starts polling gets no answer until a test or the
        // destructor releases it.
        srv.responder("GET", "/fila/estado", ServidorHttpFalso::json(200, { { "estado", "procurando" } }).reter());
        srv.responder("POST", "/fila/sair", ServidorHttpFalso::json(200, Json::object()));
        // The result screen stands in as a closable page.
        registroTelas::registrar(QStringLiteral("TelaResultado"), [](const PedidoTela&) -> QWidget* {
            // The object name goes on an inner widget because tests look for it with
            // `topo()->findChild`, which searches descendants and never the widget it is called
            // on.
            auto* w = new QWidget;
            auto* dentro = new QWidget(w);
            dentro->setObjectName(QStringLiteral("TelaResultado"));
            return w;
        });
    }
    ~SalaTeste() override
    {
        registroTelas::remover(QStringLiteral("TelaResultado"));
        // Releases the replies still held, then runs the event loop so that coroutines waiting on
        // them can go on while the fixture's members and bases still exist.
        srv.liberar();
        processar();
    }

    // Sets the next GET /sala reply; the room, the invites and the queue state travel in this one
    // body. A `nullptr` room becomes JSON null, which means the player is outside any room.
    // Calling it again replaces the reply for later loads.
    void responderSala(const Json& sala, Json fila = { { "estado", "nenhuma" } }, Json convites = Json::array())
    {
        srv.responder("GET", "/sala", ServidorHttpFalso::json(200, { { "sala", sala }, { "convites", convites }, { "fila", fila } }));
    }
    TelaSala* abrirSala()
    {
        // The match is taken by value, so the coroutine frame has its own copy and it stays valid
        // while `comoAbrir` is suspended.
        auto* s = new TelaSala(jogo, [this](QWidget*, PartidaPronta p, bool) -> QCoro::Task<QVariant> {
            abertas.push_back(p);
            if (comoAbrir)
                co_return co_await comoAbrir(p);
            co_return QVariant();
        });
        abrir(s, "TelaSala");
        return s;
    }
    // Searches the whole subtree and gives null when nothing has that name. The default type is
    // the touch target, so a result can be tapped directly.
    template <class T = AlvoToque>
    T* achar(QWidget* em, const char* nome) const { return em->findChild<T*>(QString::fromLatin1(nome)); }
    // Puts the queue straight into the ready state, with no search or accept step before it. State
    // and match are both written before `notificar`, so an observer never meets `pronta` without
    // the match that belongs to it.
    void prontaNaFila(const char* id)
    {
        Fila& f = jogo.fila();
        AcessoTesteFila::estado(f, EstadoFila::pronta);
        AcessoTesteFila::pronta(f, PartidaPronta { QString::fromLatin1(id), QStringLiteral("ws://x"), QStringLiteral("t"), QStringLiteral("classica"), QStringLiteral("vale") });
        f.notificar();
        processar();
    }
};

} // namespace

TEST_F(SalaTeste, ForaDeSalaCriaERespondeConvites)
{
    responderSala(nullptr);
    srv.responder("POST", "/sala/criar", ServidorHttpFalso::json(200, Json::object()));
    srv.responder("POST", "/sala/responder", ServidorHttpFalso::json(200, Json::object()));
    auto* s = abrirSala();
    ASSERT_TRUE(ate([&] { return s->dados().has_value(); }));
    processar();
    EXPECT_TRUE(achar<QWidget>(s, "sala-sem-convites"));
    ASSERT_TRUE(achar(s, "sala-criar")->tocar());
    // The first GET is the load on opening; the second shows that a finished action reloads the
    // room.
    ASSERT_TRUE(ate([&] { return pedidos("POST", "/sala/criar") == 1 && pedidos("GET", "/sala") >= 2; }));
    EXPECT_EQ(srv.pedidosPara("POST", "/sala/criar")[0].json(), (Json { { "modo", "classica" } }));

    responderSala(nullptr, { { "estado", "nenhuma" } }, Json::array({ { { "id", 77 }, { "tipo", "espectador" }, { "lider", { { "nome", "Bia" } } } }, "lixo" }));
    // The create action's own reload may still run; the room settles on the newest reply.
    esperar(s->carregar());
    ASSERT_TRUE(ate([&] { return s->convites().size() == 1; })) << "entries that are not maps are skipped";
    processar();
    auto* recusar = achar(s, "convite-recusar");
    ASSERT_TRUE(recusar);
    ASSERT_TRUE(recusar->tocar());
    ASSERT_TRUE(ate([&] { return pedidos("POST", "/sala/responder") == 1; }));
    // The invite id goes back as the number 77, just as it came, and is not turned into text.
    EXPECT_EQ(srv.pedidosPara("POST", "/sala/responder")[0].json(), (Json { { "id", 77 }, { "aceitar", false } }));
}

// A failure is shown in two ways: with no data yet, the error view takes the screen; once a room
// has loaded, the error is set but the room is kept.
TEST_F(SalaTeste, FalhaAntesDeDadosMostraOCodigoEDepoisMantemASala)
{
    srv.responder("GET", "/sala", ServidorHttpFalso::json(409, { { "codigo", "sala_ausente" } }));
    auto* s = abrirSala();
    ASSERT_TRUE(ate([&] { return s->erro().has_value(); }));
    processar();
    auto* e = s->findChild<EstadoErro*>();
    ASSERT_TRUE(e);
    // The text comes from the `codigo` in the reply body, not from the HTTP status.
    EXPECT_EQ(e->rotulo()->texto(), Textos::de(nullptr).erro(QStringLiteral("sala_ausente")));

    responderSala(salaCom({ membro("j1", "Aurora", 0) }));
    esperar(s->carregar());
    EXPECT_FALSE(s->erro());
    srv.responder("GET", "/sala", ServidorHttpFalso::json(500, Json::object()));
    esperar(s->carregar());
    EXPECT_TRUE(s->erro());
    EXPECT_TRUE(s->sala()) << "the last room stays on screen";
}

TEST_F(SalaTeste, JogarDuasVezesEnviaUmaEUmaCargaQueEncontraOutraRodaDepois)
{
    responderSala(salaCom({ membro("j1", "Aurora", 0) }));
    srv.responder("POST", "/sala/jogar", ServidorHttpFalso::json(200, Json::object()).reter());
    auto* s = abrirSala();
    ASSERT_TRUE(ate([&] { return s->lider(); }));
    bool fim = false;
    auto t = marcarFimSalas(s->acao([](Sala& sala) { return sala.jogar(); }), &fim);
    ASSERT_TRUE(srv.esperarRetidas(1));
    EXPECT_TRUE(s->ocupado());
    // This call ends although the first action's reply is still held: while `ocupado` is true a
    // second action returns without sending anything.
    esperar(s->acao([](Sala& sala) { return sala.jogar(); }));
    EXPECT_EQ(pedidos("POST", "/sala/jogar"), 1);

    // The reload after the action meets one already running: it runs again afterwards.
    srv.responder("GET", "/sala", ServidorHttpFalso::json(200, { { "sala", salaCom({ membro("j1", "Aurora", 0) }) } }).reter());
    // Counted before the manual load. That load makes antes + 1 and is held as the second reply,
    // behind the action's POST. The action's own reload then finds it in flight and sends nothing,
    // and once it ends one more GET makes antes + 2.
    const int antes = pedidos("GET", "/sala");
    auto c = s->carregar();
    ASSERT_TRUE(srv.esperarRetidas(2));
    srv.liberarUma(); // the action's reply
    ASSERT_TRUE(ate([&] { return fim; }));
    EXPECT_EQ(pedidos("GET", "/sala"), antes + 1) << "no second GET while one is in flight";
    // Set before the release, so that the repeated GET finds `pronto` true; the final check fails
    // if the screen stops at the first reply.
    srv.responder("GET", "/sala", ServidorHttpFalso::json(200, { { "sala", salaCom({ membro("j1", "Aurora", 0, "jogador", true) }) } }));
    srv.liberar();
    ASSERT_TRUE(ate([&] { return pedidos("GET", "/sala") == antes + 2 && !s->carregando(); }));
    EXPECT_TRUE(s->eu()->pronto) << "the room shows the newer reply";
}

TEST_F(SalaTeste, TrocaDeTimePedeParceiroSoComOTimeCheio)
{
    // "gelo": three a side.
    const Json cheia = salaCom({ membro("j1", "Aurora", 0), membro("a", "Ana", 1), membro("b", "Bia", 1), membro("c", "Caio", 1),
                                   membro("e1", "Eva", 0, "espectador") },
        "j1", "gelo");
    responderSala(cheia);
    srv.responder("POST", "/sala/time", ServidorHttpFalso::json(200, Json::object()));
    auto* s = abrirSala();
    ASSERT_TRUE(ate([&] { return s->membros().size() == 5; }));
    EXPECT_EQ(TelaSala::vagasPorTime(s->modo()), 3);

    // Cancelling the partner panel sends nothing.
    bool fim = false;
    // `mudarTime` receives the member and works out the target itself: the other team. It stays
    // suspended while the partner panel is open, so the test keeps the task and watches `fim`.
    auto t1 = marcarFimSalas(s->mudarTime(lido(membro("j1", "Aurora", 0))), &fim);
    ASSERT_TRUE(ate([&] { return topo() && topo()->findChild<QWidget*>(QStringLiteral("painel-trocar-com")); }));
    nav.desempilhar();
    ASSERT_TRUE(ate([&] { return fim; }));
    EXPECT_EQ(pedidos("POST", "/sala/time"), 0);

    fim = false;
    auto t2 = marcarFimSalas(s->mudarTime(lido(membro("j1", "Aurora", 0))), &fim);
    ASSERT_TRUE(ate([&] { return topo() && topo()->findChild<AlvoToque*>(QStringLiteral("parceiro-b")); }));
    topo()->findChild<AlvoToque*>(QStringLiteral("parceiro-b"))->tocar();
    ASSERT_TRUE(ate([&] { return fim && pedidos("POST", "/sala/time") == 1; }));
    EXPECT_EQ(srv.pedidosPara("POST", "/sala/time")[0].json(), (Json { { "id", "j1" }, { "time", 1 }, { "trocar_com", "b" } }));

    // A team with a free slot: no partner; a spectator changes at once.
    esperar(s->mudarTime(lido(membro("a", "Ana", 1))));
    esperar(s->carregar());
    ASSERT_EQ(pedidos("POST", "/sala/time"), 2);
    EXPECT_EQ(srv.pedidosPara("POST", "/sala/time")[1].json(), (Json { { "id", "a" }, { "time", 0 } }));
}

TEST_F(SalaTeste, ConviteOfereceSoAmigosForaDaSala)
{
    responderSala(salaCom({ membro("j1", "Aurora", 0), membro("a", "Ana", 1) }));
    // Ana is already a member and "x" is not a map, so only Bia can be offered. Her id comes as a
    // number and is used as text from here on, both in the name "amigo-42" and in the request.
    srv.responder("GET", "/amigos", ServidorHttpFalso::json(200, { { "amigos", Json::array({ { { "id", "a" }, { "nome", "Ana" } }, { { "id", 42 }, { "nome", "Bia" } }, "x" }) } }));
    srv.responder("POST", "/sala/convidar", ServidorHttpFalso::json(200, Json::object()));
    auto* s = abrirSala();
    ASSERT_TRUE(ate([&] { return s->lider(); }));
    bool fim = false;
    auto t = marcarFimSalas(s->convidar(QStringLiteral("espectador")), &fim);
    ASSERT_TRUE(ate([&] { return topo() && topo()->findChild<AlvoToque*>(QStringLiteral("amigo-42")); }));
    EXPECT_FALSE(topo()->findChild<AlvoToque*>(QStringLiteral("amigo-a"))) << "already a member";
    topo()->findChild<AlvoToque*>(QStringLiteral("amigo-42"))->tocar();
    ASSERT_TRUE(ate([&] { return fim; }));
    ASSERT_EQ(pedidos("POST", "/sala/convidar"), 1);
    EXPECT_EQ(srv.pedidosPara("POST", "/sala/convidar")[0].json(), (Json { { "id", "42" }, { "tipo", "espectador" }, { "time", 0 } }));
}

TEST_F(SalaTeste, EspectadoresNoPainelComTrocaDeTimeDoLider)
{
    responderSala(salaCom({ membro("j1", "Aurora", 0), membro("e1", "Eva", 0, "espectador"), membro("e2", "Kai", 1, "espectador") }));
    srv.responder("POST", "/sala/time", ServidorHttpFalso::json(200, Json::object()));
    auto* s = abrirSala();
    ASSERT_TRUE(ate([&] { return s->lider(); }));
    bool fim = false;
    auto t = marcarFimSalas(s->verObservadores(), &fim);
    ASSERT_TRUE(ate([&] { return topo() && topo()->findChild<QWidget*>(QStringLiteral("painel-observadores")); }));
    QWidget* painel = topo()->findChild<QWidget*>(QStringLiteral("painel-observadores"));
    QStringList linhas;
    for (LinhaTarvix* l : painel->findChildren<LinhaTarvix*>())
        linhas << l->titulo()->texto() + QStringLiteral(" · ") + (l->subtitulo() ? l->subtitulo()->texto() : QString());
    // The second part is the side being watched: 0 is Aurora and 1 is Umbra. Here "Aurora" is the
    // team, not the player j1 of the same name. The comparison also fixes the order of the rows.
    EXPECT_EQ(linhas, (QStringList { QStringLiteral("Eva · Aurora"), QStringLiteral("Kai · Umbra") }));
    quadros(std::chrono::milliseconds(400)); // the panel's entrance
    foto("sala_observadores_pt");
    // The leader moves a spectator to the other team's view at once.
    ASSERT_TRUE(painel->findChild<AlvoToque*>(QStringLiteral("trocar-e2")));
    painel->findChild<AlvoToque*>(QStringLiteral("trocar-e2"))->tocar();
    ASSERT_TRUE(ate([&] { return fim && pedidos("POST", "/sala/time") == 1; }));
    // Kai watches side 1, so the tap sends 0. No partner is asked for, and the tap also ends
    // `verObservadores`, which is why `fim` is awaited with the request.
    EXPECT_EQ(srv.pedidosPara("POST", "/sala/time")[0].json(), (Json { { "id", "e2" }, { "time", 0 } }));
}

TEST_F(SalaTeste, SegueAFilaDaSalaSoComoJogador)
{
    struct Caso {
        const char* tipo;
        const char* estadoFila;
        bool segue;
    };
    // Only the first case has both conditions, being a player and a queue that is searching; each
    // of the others breaks one of them.
    const Caso casos[] = { { "jogador", "procurando", true }, { "jogador", "nenhuma", false }, { "espectador", "procurando", false } };
    for (const Caso& c : casos) {
        responderSala(salaCom({ membro("j1", "Aurora", 0, c.tipo), membro("x", "X", 1) }, "x", "caos"), { { "estado", c.estadoFila } });
        auto* s = abrirSala();
        ASSERT_TRUE(ate([&] { return s->dados().has_value(); }));
        processar();
        EXPECT_EQ(jogo.fila().estado() != EstadoFila::parada, c.segue) << c.tipo << " " << c.estadoFila;
        if (c.segue) {
            EXPECT_EQ(jogo.fila().modo(), QStringLiteral("caos"));
            EXPECT_TRUE(s->findChild<QWidget*>(QStringLiteral("sala-cancelar"))) << "a running queue offers its cancel";
            EXPECT_FALSE(s->findChild<QWidget*>(QStringLiteral("sala-pronto"))) << "the room is busy";
            // The queue belongs to `jogo` and is shared by all the cases. Without leaving it, the
            // next case would start with it running and its check for `parada` would fail.
            esperar(jogo.fila().sair());
        }
        nav.desempilhar();
        processar();
    }
}

TEST_F(SalaTeste, PartidaProntaEsperaOTopoEOPrimeiroPlanoEDepoisAbreOResultado)
{
    responderSala(salaCom({ membro("j1", "Aurora", 0), membro("x", "X", 1) }, "x"));
    auto* s = abrirSala();
    ASSERT_TRUE(ate([&] { return s->eu().has_value(); }));
    // The returned map is what the result screen is opened from; its id is that of the match
    // received.
    comoAbrir = [](PartidaPronta p) -> QCoro::Task<QVariant> {
        co_return QVariantMap { { QStringLiteral("partidaId"), p.id }, { QStringLiteral("online"), true }, { QStringLiteral("venceu"), true } };
    };
    // Covers the room with another route, so that being on top and being in the foreground can be
    // given back one at a time.
    nav.empilhar(rota(new QWidget, { .animar = false }, QStringLiteral("dialogo")));
    processar();
    s->definirVisivel(false);
    prontaNaFila("p9");
    EXPECT_TRUE(abertas.empty()) << "covered and in the background";
    s->definirVisivel(true);
    processar();
    EXPECT_TRUE(abertas.empty()) << "still covered";
    nav.desempilhar();
    avancar(TelaSala::intervalo); // the next poll rebuilds the room on top
    ASSERT_TRUE(ate([&] { return abertas.size() == 1; }));
    EXPECT_EQ(abertas[0].id, QStringLiteral("p9"));
    ASSERT_TRUE(ate([&] { return topo() && topo()->findChild<QWidget*>(QStringLiteral("TelaResultado")); }));
    // The room still counts as in a match while the result page is open; this ends only when that
    // page closes.
    EXPECT_TRUE(s->emPartida());
    // Read before the page is closed, because closing it must cause exactly one GET /estado.
    const int estados = pedidos("GET", "/estado");
    nav.desempilhar();
    ASSERT_TRUE(ate([&] { return !s->emPartida() && pedidos("GET", "/estado") == estados + 1; }));
    EXPECT_EQ(jogo.fila().estado(), EstadoFila::parada);
    EXPECT_FALSE(jogo.emPartida().valor());
    EXPECT_EQ(abertas.size(), 1u);
}

// An opener that throws must leave nothing behind: the queue stops, both in-match flags are
// cleared, the room reloads and no result page is pushed.
TEST_F(SalaTeste, AbridorQueFalhaLimpaTudo)
{
    responderSala(salaCom({ membro("j1", "Aurora", 0) }));
    auto* s = abrirSala();
    ASSERT_TRUE(ate([&] { return s->eu().has_value(); }));
    comoAbrir = [](PartidaPronta) -> QCoro::Task<QVariant> {
        throw std::runtime_error("opener failed");
        // Never reached, but it makes the lambda a coroutine. The exception is then kept in the
        // task and comes out at `co_await`; without this line the lambda would be a plain function
        // that throws from the call itself.
        co_return QVariant();
    };
    // Compared with "greater than" further on, since the regular poll may add loads of its own to
    // the one after the failure.
    const int salas = pedidos("GET", "/sala");
    prontaNaFila("p3");
    ASSERT_TRUE(ate([&] { return abertas.size() == 1 && !s->emPartida() && pedidos("GET", "/sala") > salas; }));
    EXPECT_EQ(jogo.fila().estado(), EstadoFila::parada);
    EXPECT_FALSE(jogo.emPartida().valor());
    EXPECT_EQ(topo(), s) << "no result screen";
}

// Checks that the four names are in the registry once the register functions have run; no screen
// is built here.
TEST_F(SalaTeste, RegistroConstroiAsQuatroTelas)
{
    registrarTelasSalas();
    registrarTelaPreparo();
    registrarTelaEspectador();
    registrarTelaReplay();
    for (const char* n : { "TelaPreparo", "TelaSala", "TelaEspectador", "TelaReplay" })
        EXPECT_TRUE(registroTelas::registrada(QString::fromLatin1(n))) << n;
}

TEST_F(SalaTeste, Imagens)
{
    // One picture covers a ready player, one who is not ready, a long name and a spectator.
    const Json sala = salaCom({ membro("j1", "Aurora", 0, "jogador", true), membro("a", "Ana", 0), membro("b", "Bia Longname da Silva", 1, "jogador", true),
                                  membro("e1", "Eva", 1, "espectador") },
        "j1", "classica");
    responderSala(sala);
    for (const char* codigo : { "pt", "ja" }) {
        // The language is set before the screen is opened, and each pass pops its screen so the
        // next one starts from a new one.
        lingua(codigo);
        auto* s = abrirSala();
        ASSERT_TRUE(ate([&] { return s->membros().size() == 4; }));
        const QString caminho = foto(qPrintable(QStringLiteral("sala_") + QString::fromLatin1(codigo)));
        // `foto` returns the path of the saved picture; loading it again gives a null image if the
        // file is absent or cannot be read.
        EXPECT_FALSE(QImage(caminho).isNull());
        nav.desempilhar();
        processar();
    }
}
