// The local service's road to a match, in-process on the manual clock: queue, accept prompt and
// its refusals, then a scripted player on the match socket from hero select to the result, the
// rewards and the replay; hostile frames; and the HTTP gate in front of every request.
#include "ferramentas/servico_local/servico_local.h"
#include "tests/servico_local/apoio_servico.h"

#include "plataforma/relogio.h"
#include "sim/src/partida.h"
#include "sim/src/replay.h"

#include <QTcpSocket>
#include <QUrlQuery>
#include <QWebSocket>

#include <gmock/gmock.h>

#include <cstdio>
#include <deque>

namespace {

using namespace std::chrono_literals;

// A match socket that keeps every message it receives.
struct Jogador {
    QWebSocket ws;
    // Oldest first. esperarTipo() takes messages out of here, while recebida() just looks.
    std::deque<Json> recebidas;
    bool fechou = false;
    // Means something once fechou is true; until then it holds the normal code as a default.
    QWebSocketProtocol::CloseCode codigo = QWebSocketProtocol::CloseCodeNormal;

    Jogador()
    {
        // Text that does not parse is kept as a null value. The handlers capture this, so a
        // Jogador has to stay where it was built.
        QObject::connect(&ws, &QWebSocket::textMessageReceived, [this](const QString& t) { recebidas.push_back(json::ler(t.toUtf8()).value_or(Json())); });
        QObject::connect(&ws, &QWebSocket::disconnected, [this] {
            fechou = true;
            codigo = ws.closeCode();
        });
    }
    // Connects with the address and ticket of a ready match and reports whether the socket is
    // open. The query is set whole, replacing one the address might already have.
    bool abrir(const Json& pronta)
    {
        QUrl url(QString::fromStdString(json::texto(pronta, "ws")));
        QUrlQuery q;
        q.addQueryItem(QStringLiteral("ingresso"), QString::fromStdString(json::texto(pronta, "ingresso")));
        q.addQueryItem(QStringLiteral("v"), QStringLiteral("1"));
        url.setQuery(q);
        ws.open(url);
        // A refusal ends the wait as well, without running to the time limit, so the state is
        // checked once more to tell the two outcomes apart.
        const bool ok = ate([&] { return ws.state() == QAbstractSocket::ConnectedState || fechou; }) && ws.state() == QAbstractSocket::ConnectedState;
        return ok;
    }
    // Returns before the service has read the frame. A test that needs it read before moving the
    // clock sends a ping afterwards and waits for the pong, since frames on one socket keep their
    // order.
    void enviar(const Json& m) { ws.sendTextMessage(QString::fromStdString(m.dump())); }
    // A message of that kind among those already received, without waiting.
    std::optional<Json> recebida(const std::string& t) const
    {
        // Returns a copy of the oldest match and leaves the queue as it was, so it can be called
        // repeatedly inside a wait condition.
        for (const Json& m : recebidas) {
            if (json::texto(m, "t") == t)
                return m;
        }
        return std::nullopt;
    }
    // The first message of that kind received from now on (earlier ones are dropped).
    std::optional<Json> esperarTipo(const std::string& t, const std::function<bool(const Json&)>& cond = {})
    {
        std::optional<Json> achada;
        ate([&] {
            // Messages already queued are looked at too. Those ahead of the match are thrown away
            // and those behind it stay, so waits must follow the order in which the service sends:
            // waiting for "pong" drops a "chat" that came before it.
            while (!achada && !recebidas.empty()) {
                Json m = std::move(recebidas.front());
                recebidas.pop_front();
                if (json::texto(m, "t") == t && (!cond || cond(m))) {
                    achada = std::move(m);
                }
            }
            // A closed socket ends the wait too, after the queue has been drained; the result is
            // then empty unless the message had arrived.
            return achada || fechou;
        });
        return achada;
    }
};

// Fixture for the tests below. Service deadlines move when a test calls relogio.avancar(), so they
// can be checked to the millisecond, while sockets still need the real event loop, which ate() and
// processEvents() give time to. Both have to be served: a step of the clock alone does not deliver
// a frame to the test.
class PartidaServicoTeste : public ::testing::Test {
protected:
    // Declared first, so it is built before the service and destroyed after it; relogio refers
    // into it and has to follow it.
    RelogioManualEscopo tempo;
    RelogioManual& relogio = tempo.relogio;
    ServicoLocal servico { opcoes() };
    std::unique_ptr<ClienteHttp> cli;

    // Static because it runs while the members are still being initialised, before the fixture is
    // complete.
    static OpcoesServico opcoes()
    {
        OpcoesServico o;
        o.esperaMax = 0ms;
        o.rotasTeste = true;
        o.partidas.duracaoS = 6;
        // Lets a surrender vote count within the first moments of play, as the scripted match
        // relies on.
        o.partidas.rendicaoS = 0;
        return o;
    }
    PartidaServicoTeste()
    {
        servico.registrarEm(nullptr);
        EXPECT_TRUE(servico.ouvir());
        cli = std::make_unique<ClienteHttp>(servico.base());
    }
    // The whole reply, for tests that compare more than the state.
    Json fila(const QString& token) { return cli->get(QStringLiteral("/fila/estado"), token).corpo; }
    // Through the queue to a ready match; its "partida" object.
    Json pronta(const QString& token, const char* modo = "ia")
    {
        EXPECT_EQ(cli->post(QStringLiteral("/fila/entrar"), { { "modo", modo } }, token).status, 200);
        // Two seconds is exactly when the search turns into the accept prompt. In total this
        // helper moves the shared clock by 3 s, which also passes for matches and connections
        // opened earlier in the same test.
        relogio.avancar(2s);
        EXPECT_EQ(json::texto(fila(token), "estado"), "aceitar");
        EXPECT_EQ(cli->post(QStringLiteral("/fila/aceitar"), { { "aceitar", true } }, token).status, 200);
        // Read before the clock moves again: accepting does not make the match ready at once, the
        // next second does.
        EXPECT_EQ(json::texto(fila(token), "estado"), "aguardando_servidor");
        relogio.avancar(1s);
        const Json f = fila(token);
        EXPECT_EQ(json::texto(f, "estado"), "pronta");
        return json::em(f, "partida");
    }
    // Moves the clock one match tick at a time until `cond` or the limit.
    bool jogarAte(const std::function<bool()>& cond, int ticks)
    {
        // The condition is tested before each step, so no tick is spent once it holds. It runs
        // many times and must stand repetition.
        for (int i = 0; i < ticks && !cond(); ++i) {
            relogio.avancar(66ms);
            QCoreApplication::processEvents();
        }
        // One last wait with the clock standing still, for frames sent on the final tick that are
        // still on their way.
        return ate(cond, 2000);
    }
};

TEST_F(PartidaServicoTeste, FilaAceitaRecusaEPerdePrazoComOsCodigosCertos)
{
    const QString a = cli->convidado();
    EXPECT_EQ(cli->post(QStringLiteral("/fila/entrar"), { { "modo", "ia" } }, a).status, 200);
    EXPECT_EQ(json::texto(fila(a), "estado"), "procurando");
    // Probes both sides of the limit: at 1999 ms the search goes on, and 1 ms later the prompt is
    // there.
    relogio.avancar(1999ms);
    EXPECT_EQ(json::texto(fila(a), "estado"), "procurando");
    relogio.avancar(1ms);
    const Json prompt = json::em(fila(a), "aceitar");
    // The full ten seconds, because the clock has not moved since the prompt appeared.
    EXPECT_EQ(json::inteiroOu(prompt, "restante_ms", -1), 10'000);
    EXPECT_EQ(json::inteiroOu(prompt, "total_s", -1), 10);
    EXPECT_EQ(json::inteiroOu(prompt, "humanos", -1), 1);
    EXPECT_EQ(json::em(prompt, "eu_aceitei"), Json(false));

    // Declining stops the search and holds back a new one for a while.
    EXPECT_EQ(cli->post(QStringLiteral("/fila/aceitar"), { { "aceitar", false } }, a).status, 200);
    // Compares the whole reply, so a leftover "aceitar" or "partida" would fail it.
    EXPECT_EQ(fila(a), Json({ { "ok", true }, { "estado", "nenhuma" }, { "motivo", "recusou" } }));
    EXPECT_EQ(json::texto(cli->post(QStringLiteral("/fila/entrar"), { { "modo", "ia" } }, a).corpo, "codigo"), "fila_espera_recusa");
    // The prompt went away with the refusal, so a late yes finds nothing to accept.
    EXPECT_EQ(json::texto(cli->post(QStringLiteral("/fila/aceitar"), { { "aceitar", true } }, a).corpo, "codigo"), "aceite_expirou");

    // Letting the prompt run out is its own refusal.
    const QString b = cli->convidado();
    EXPECT_EQ(cli->post(QStringLiteral("/fila/entrar"), { { "modo", "classica" } }, b).status, 200);
    // The first step brings up the prompt and the second uses up its ten seconds.
    relogio.avancar(2s);
    relogio.avancar(10s);
    EXPECT_EQ(json::texto(fila(b), "motivo"), "nao_aceitou");

    // Accepted: set up, then ready with the address and the ticket; entering again gets the match.
    const Json p = pronta(cli->convidado());
    const QString c = cli->convidado();
    const Json pc = pronta(c);
    EXPECT_THAT(json::texto(pc, "ws"), ::testing::StartsWith("ws://127.0.0.1:"));
    EXPECT_THAT(json::texto(pc, "ingresso"), ::testing::MatchesRegex("[0-9a-f]{48}"));
    EXPECT_NE(json::texto(pc, "id"), json::texto(p, "id"));
    // Asks for another mode on purpose: the running match wins over the request, and the reply
    // carries the same object as before, ticket included.
    const RespostaHttp de_novo = cli->post(QStringLiteral("/fila/entrar"), { { "modo", "classica" } }, c);
    EXPECT_EQ(de_novo.status, 409);
    EXPECT_EQ(json::texto(de_novo.corpo, "codigo"), "em_partida");
    EXPECT_EQ(json::em(de_novo.corpo, "partida"), pc);
}

TEST_F(PartidaServicoTeste, JogadorRoteirizadoVaiDaEscolhaAoResultadoComRecompensaEReplay)
{
    const QString token = cli->convidado();
    // Taken before the match so that the reward can be checked as a difference.
    const Json antes = cli->get(QStringLiteral("/estado"), token).corpo;
    const Json p = pronta(token);
    const QString id = QString::fromStdString(json::texto(p, "id"));

    Jogador j;
    ASSERT_TRUE(j.abrir(p));
    const auto ola = j.esperarTipo("ola");
    ASSERT_TRUE(ola);
    EXPECT_EQ(json::texto(*ola, "fase"), "escolha");
    EXPECT_EQ(json::texto(*ola, "escolha"), "livre");
    // Seat 0 is the player's, which is why the checks below read roster[0]; the other nine seats
    // are bots.
    EXPECT_EQ(json::inteiroOu(*ola, "slot", -1), 0);
    ASSERT_EQ(json::lista(*ola, "roster").size(), 10u);

    // Pick and lock; the bots pick one after another, then the loadout, then loading.
    j.enviar({ { "t", "travar" }, { "heroi", "kiro" } });
    // Room updates may also arrive without the pick, so the wait asks for one that shows it.
    ASSERT_TRUE(j.esperarTipo("sala", [](const Json& m) { return json::texto(json::lista(m, "roster")[0], "heroi") == "kiro"; }));
    // Nine bots at 800 ms each, 7.2 s in all.
    for (int i = 0; i < 9; ++i)
        relogio.avancar(800ms);
    // Choosing the loadout is announced by a new "fase" message that still says "escolha"; the
    // phase name alone does not tell the two steps apart.
    const auto loadout = j.esperarTipo("fase");
    ASSERT_TRUE(loadout);
    EXPECT_EQ(json::texto(*loadout, "fase"), "escolha");
    j.enviar({ { "t", "spell" }, { "id", "salto" } });
    j.enviar({ { "t", "pronto_loadout" } });
    ASSERT_TRUE(j.esperarTipo("fase", [](const Json& m) { return json::texto(m, "fase") == "carregando"; }));
    j.enviar({ { "t", "carga" }, { "p", 40 } });
    const auto carga = j.esperarTipo("carga");
    ASSERT_TRUE(carga);
    // Keys are seat numbers as strings. The bots stand at 100 from the start, so the match waits
    // on seat 0 alone.
    EXPECT_EQ(json::em(*carga, "progresso"), Json({ { "0", 40 }, { "1", 100 }, { "2", 100 }, { "3", 100 }, { "4", 100 }, { "5", 100 }, { "6", 100 }, { "7", 100 }, { "8", 100 }, { "9", 100 } }));
    // With 40 raised to 100 all ten seats are loaded and play begins.
    j.enviar({ { "t", "carga" }, { "p", 100 } });
    ASSERT_TRUE(j.esperarTipo("fase", [](const Json& m) { return json::texto(m, "fase") == "jogo"; }));

    // Snapshots every tick, the move input acknowledged, ping answered, chat echoed.
    relogio.avancar(66ms);
    // Takes the first snapshot out of the queue, so that the later wait for "s" gets one made
    // after the inputs.
    ASSERT_TRUE(j.esperarTipo("s"));
    j.enviar({ { "t", "in" }, { "q", 7 }, { "mx", 1 }, { "my", 0 } });
    j.enviar({ { "t", "comprar" }, { "item", "bota" }, { "q", 7 } });
    j.enviar({ { "t", "ping" }, { "c", 3 } });
    j.enviar({ { "t", "chat" }, { "canal", "todos" }, { "txt", "  oi  " } });
    // Waited for before the chat because the ping was sent first; the other way round, the pong
    // would be dropped. Both replies also show that the earlier move was read before the next
    // tick.
    EXPECT_EQ(json::inteiroOu(*j.esperarTipo("pong"), "c", -1), 3);
    const auto chat = j.esperarTipo("chat");
    ASSERT_TRUE(chat);
    EXPECT_EQ(json::texto(*chat, "txt"), "oi");
    EXPECT_EQ(json::inteiroOu(*chat, "slot", -1), 0);
    relogio.avancar(66ms);
    const auto s = j.esperarTipo("s");
    ASSERT_TRUE(s);
    // "a" gives back the "q" of the last input taken, here the move numbered 7.
    EXPECT_EQ(json::inteiroOu(*s, "a", -1), 7);
    EXPECT_EQ(json::texto(fila(token), "estado"), "pronta") << "the queue leads back to the running match";

    // A flood within one tick: only the first inputs reach the match (and its replay).
    for (int q = 8; q < 40; ++q)
        j.enviar({ { "t", "in" }, { "q", q }, { "mx", 0 }, { "my", 1 } });
    // The pong proves that the whole flood has been read; without it the tick could run with part
    // of the inputs still in transit.
    j.enviar({ { "t", "ping" }, { "c", 4 } });
    ASSERT_TRUE(j.esperarTipo("pong"));
    relogio.avancar(66ms);
    // Accepted inputs start at 8, so after maxEntradasPorTick of them the last number is 7 plus
    // that limit. The later ones are not carried into this snapshot.
    EXPECT_EQ(json::inteiroOu(*j.esperarTipo("s"), "a", -1), 7 + PartidasLocal::maxEntradasPorTick);

    // A surrender vote ends it (the only human of the team decides).
    j.enviar({ { "t", "render" }, { "voto", true }, { "q", 7 } });
    std::optional<Json> fim;
    // Assigns fim on each check, which works because recebida() leaves the queue alone. A closed
    // socket also stops the loop, and the next line then tells whether the end arrived. The limit
    // of 200 ticks is 13.2 s of match time.
    ASSERT_TRUE(jogarAte([&] { return (fim = j.recebida("fim")).has_value() || j.fechou; }, 200));
    ASSERT_TRUE(fim);
    EXPECT_EQ(json::texto(*fim, "fim"), "rendicao");
    // The player sits in team 0, so giving up hands the win to team 1.
    EXPECT_EQ(json::inteiroOu(*fim, "vencedor", -1), 1);
    EXPECT_EQ(servico.partidas().fase(id), "fim");
    EXPECT_EQ(json::texto(fila(token), "estado"), "nenhuma");

    // The result is computed first, then ready with the rewards that the account now holds.
    const QString base = QStringLiteral("/partidas/") + id;
    // The first request reports the result as pending. The second one, with no move of the clock
    // in between, already has it, so the order of these two lines matters.
    EXPECT_EQ(json::texto(cli->get(base + "/resultado", token).corpo, "estado"), "pendente");
    const Json r = json::em(cli->get(base + "/resultado", token).corpo, "resultado");
    EXPECT_EQ(json::em(r, "vitoria"), Json(false));
    EXPECT_EQ(json::em(r, "eu_slot"), Json(0));
    EXPECT_EQ(json::lista(r, "times").size(), 2u);
    EXPECT_EQ(json::em(r, "recompensas"), Json::parse(R"([{"tipo":"lumens","qtd":60},{"tipo":"xp_conta","qtd":100}])"));
    const Json depois = cli->get(QStringLiteral("/estado"), token).corpo;
    // The 60 lumens listed in the result must also be in the wallet, compared with the balance
    // before the match.
    EXPECT_EQ(json::inteiroOu(depois["moedas"], "lumens", 0), json::inteiroOu(antes["moedas"], "lumens", 0) + 60);
    EXPECT_EQ(json::inteiroOu(cli->get(base + "/detalhe", token).corpo["partida"], "eu_slot", -1), 0);
    EXPECT_EQ(cli->get(base + "/resultado", cli->convidado()).status, 404) << "another player's match";

    // The replay re-simulates to the recorded end, with the recorded inputs.
    const Json replay = json::em(cli->get(base + "/replay", token).corpo, "replay");
    // Built from the downloaded JSON alone, without help from the running service.
    sim::ReprodutorReplay rep(replay, {});
    int passos = 0;
    // The step limit keeps a replay that does not reach its end from hanging the test; the next
    // check then fails.
    while (!rep.terminou() && passos++ < 20'000)
        rep.avancar();
    EXPECT_TRUE(rep.terminou());
    EXPECT_EQ(rep.partida().estado().tick, json::inteiroOu(replay, "total_ticks", -1));
    EXPECT_GE(rep.entradas().size(), 3u);
    // The 32 flooded inputs alone would go past this bound, so it shows that the ones over the
    // limit were not recorded either.
    EXPECT_LT(rep.entradas().size(), 20u);
    // The test's arena is shortened, which the replay cannot rebuild: no hashes to check it by.
    EXPECT_FALSE(replay.contains("hashes"));
    EXPECT_FALSE(rep.divergencia());

    // The ended match refuses a new connection as gone.
    Jogador tarde;
    EXPECT_FALSE(tarde.abrir(p));
}

TEST_F(PartidaServicoTeste, QuadrosHostisFechamSoAquelaConexaoEIngressoRuimERecusado)
{
    const Json p = pronta(cli->convidado());
    // A second match with its own player, who serves as the witness that trouble in the first one
    // stays there.
    const Json q = pronta(cli->convidado());
    Jogador ruim, bom;
    ASSERT_TRUE(ruim.abrir(p));
    ASSERT_TRUE(bom.abrir(q));
    ASSERT_TRUE(bom.esperarTipo("ola"));

    // In order: one character over the size limit, valid JSON nested 300 deep, JSON that breaks
    // off, and valid JSON that is an array where an object is expected.
    const QString casos[] = {
        QString(PartidasLocal::maxMensagem + 1, QLatin1Char(' ')),
        QString(300, QLatin1Char('[')) + QString(300, QLatin1Char(']')),
        QStringLiteral("{\"t\":"),
        QStringLiteral("[1,2]"),
    };
    for (const QString& caso : casos) {
        // Cut short because the first case is as long as the message limit.
        SCOPED_TRACE(caso.left(12).toStdString());
        Jogador j;
        // The ticket of p opens a socket for each case in turn, so neither a connection nor a
        // forced close uses it up.
        ASSERT_TRUE(j.abrir(p));
        // Goes past enviar(), which can only produce well-formed JSON.
        j.ws.sendTextMessage(caso);
        // Must come before the code is read: codigo starts out as the normal code, which the next
        // line rules out.
        ASSERT_TRUE(ate([&] { return j.fechou; }));
        EXPECT_NE(j.codigo, QWebSocketProtocol::CloseCodeNormal);
        bom.enviar({ { "t", "ping" }, { "c", 1 } });
        ASSERT_TRUE(bom.esperarTipo("pong")) << "the other match is untouched";
    }

    // The same player connecting again replaces the older connection (4001).
    Jogador segundo;
    ASSERT_TRUE(segundo.abrir(p));
    ASSERT_TRUE(ate([&] { return ruim.fechou; }));
    EXPECT_EQ(int(ruim.codigo), 4001);

    Json falsa = p;
    // Same address and a ticket of the right length made of hex digits, so the refusal comes from
    // the value and not from its form.
    falsa["ingresso"] = std::string(48, 'f');
    Jogador intruso;
    EXPECT_FALSE(intruso.abrir(falsa));
}

// ---- the HTTP gate ----

QByteArray cru(quint16 porta, const QByteArray& pedido)
{
    // Writes the request byte for byte, which lets a case repeat a header or lie about a length
    // where an HTTP client would not.
    QTcpSocket s;
    s.connectToHost(QHostAddress::LocalHost, porta);
    // An empty answer fails the caller's check on the status line.
    if (!ate([&] { return s.state() == QAbstractSocket::ConnectedState; }))
        return {};
    s.write(pedido);
    QByteArray r;
    ate([&] {
        r += s.readAll();
        // Stops when the service closes the connection or a JSON body begins. The body may still
        // be incomplete, which is enough here because callers look at the start of the answer.
        return s.state() != QAbstractSocket::ConnectedState || r.contains("\r\n\r\n{");
    });
    return r + s.readAll();
}

TEST_F(PartidaServicoTeste, PortaoRecusaOQueUmaPaginaPoderiaMandar)
{
    const quint16 porta = servico.porta();
    const QByteArray host = "Host: 127.0.0.1:" + QByteArray::number(porta) + "\r\n";
    // If a refused request carrying this script did take effect, "/modos" would answer 500, and
    // the last check of the test would show it.
    const QByteArray roteiro = R"({"caminho":"/modos","status":500})";
    struct Caso {
        QByteArray pedido;
        const char* status;
    };
    // The host must be a loopback name with the port, in either letter case, and be given once.
    // Posts must declare JSON. Negative, repeated or chunked lengths are malformed. The 413 case
    // announces 104857600 bytes but sends one, so the answer has to come from the header without
    // waiting for the body. Both a 64 KiB header and 150 small ones are too much. The final case
    // is a socket upgrade without a ticket.
    const Caso casos[] = {
        { "GET /tarvix/api/v1/modos HTTP/1.1\r\n" + host + "\r\n", "HTTP/1.1 200" },
        { "GET /tarvix/api/v1/modos HTTP/1.1\r\nHost: LOCALHOST:" + QByteArray::number(porta) + "\r\n\r\n", "HTTP/1.1 200" },
        { "GET /tarvix/api/v1/modos HTTP/1.1\r\nHost: evil.example:" + QByteArray::number(porta) + "\r\n\r\n", "HTTP/1.1 403" },
        { "GET /tarvix/api/v1/modos HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n", "HTTP/1.1 403" },
        { "GET /tarvix/api/v1/modos HTTP/1.1\r\n" + host + host + "\r\n", "HTTP/1.1 403" },
        { "POST /tarvix/api/v1/_local/roteiro HTTP/1.1\r\n" + host + "Content-Type: text/plain\r\nContent-Length: " + QByteArray::number(roteiro.size()) + "\r\n\r\n" + roteiro, "HTTP/1.1 415" },
        { "POST /tarvix/api/v1/_local/roteiro HTTP/1.1\r\n" + host + "Content-Length: " + QByteArray::number(roteiro.size()) + "\r\n\r\n" + roteiro, "HTTP/1.1 415" },
        { "POST /tarvix/api/v1/auth/convidado HTTP/1.1\r\n" + host + "Content-Type: application/json\r\nContent-Length: -1\r\n\r\n", "HTTP/1.1 400" },
        { "POST /tarvix/api/v1/auth/convidado HTTP/1.1\r\n" + host + "Content-Type: application/json\r\nContent-Length: 2\r\nContent-Length: 3\r\n\r\n{}", "HTTP/1.1 400" },
        { "POST /tarvix/api/v1/auth/convidado HTTP/1.1\r\n" + host + "Content-Type: application/json\r\nTransfer-Encoding: chunked\r\n\r\n2\r\n{}\r\n0\r\n\r\n", "HTTP/1.1 400" },
        { "POST /tarvix/api/v1/conta/prefs HTTP/1.1\r\n" + host + "Content-Type: application/json\r\nContent-Length: 104857600\r\n\r\n{", "HTTP/1.1 413" },
        { "GET /tarvix/api/v1/modos HTTP/1.1\r\n" + host + "X-Grande: " + QByteArray(64 * 1024, 'a') + "\r\n\r\n", "HTTP/1.1 431" },
        { "GET /tarvix/api/v1/modos HTTP/1.1\r\n" + host + QByteArray("X-Muitos: 1\r\n").repeated(150) + "\r\n", "HTTP/1.1 431" },
        { "GET /tarvix/api/v1/modos HTTP/1.1\r\n" + host + "Sem dois pontos\r\n\r\n", "HTTP/1.1 400" },
        { "GET /tarvix/api/v1/partida/x HTTP/1.1\r\n" + host + "Upgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n", "HTTP/1.1 403" },
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.pedido.left(90).toStdString());
        const QByteArray r = cru(porta, c.pedido);
        // Compares the start of the status line, leaving the reason phrase free.
        EXPECT_TRUE(r.startsWith(c.status)) << r.left(60).toStdString();
    }
    // Nothing that was refused reached a route: "/modos" still answers as itself.
    EXPECT_EQ(cli->get(QStringLiteral("/modos")).status, 200);
}

TEST_F(PartidaServicoTeste, ConexaoOciosaFechaAos30sDoRelogio)
{
    QTcpSocket calado, ativo;
    for (QTcpSocket* s : { &calado, &ativo })
        s->connectToHost(QHostAddress::LocalHost, servico.porta());
    // Also waits for the service to count both: a client can see itself connected before the
    // service has taken the connection, and the idle wait has to begin before the clock moves.
    ASSERT_TRUE(ate([&] { return calado.state() == QAbstractSocket::ConnectedState && ativo.state() == QAbstractSocket::ConnectedState && servico.conexoes() == 2; }));
    relogio.avancar(20s);
    // A request answered re-arms the wait for its connection.
    ativo.write("GET /tarvix/api/v1/modos HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(servico.porta()) + "\r\n\r\n");
    // Bytes to read mean that the answer was sent, so the wait of this connection now counts from
    // 20 s.
    ASSERT_TRUE(ate([&] { return ativo.bytesAvailable() > 0; }));
    // 20 s + 9.999 s: the silent connection is 1 ms short of its 30 s.
    relogio.avancar(9999ms);
    // Gives an early close the chance to show before the state is checked.
    QCoreApplication::processEvents();
    EXPECT_EQ(calado.state(), QAbstractSocket::ConnectedState);
    relogio.avancar(1ms);
    EXPECT_TRUE(ate([&] { return calado.state() == QAbstractSocket::UnconnectedState; }));
    // Its own 30 s run from the request at 20 s, so it lasts until 50 s.
    EXPECT_EQ(ativo.state(), QAbstractSocket::ConnectedState);
    // Moves the clock from 30 s to 50 s, exactly the end of the second wait.
    relogio.avancar(20s);
    EXPECT_TRUE(ate([&] { return ativo.state() == QAbstractSocket::UnconnectedState; }));
}

} // namespace

namespace {

TEST_F(PartidaServicoTeste, OpcoesLocaisServidorCheioEBloqueio)
{
    // A full server: each try moves one place up, then the sign-in goes through.
    ASSERT_EQ(cli->post(QStringLiteral("/_local/opcoes"), { { "servidor_cheio", 2 } }).status, 200);
    // The number set above is the position given to the first try, and it falls by one with each
    // refused sign-in; the third try, below, gets in.
    for (int posicao : { 2, 1 }) {
        const RespostaHttp r = cli->post(QStringLiteral("/auth/convidado"));
        EXPECT_EQ(r.status, 503);
        EXPECT_EQ(json::texto(r.corpo, "codigo"), "servidor_cheio");
        EXPECT_EQ(json::inteiroOu(json::em(r.corpo, "fila"), "posicao", -1), posicao);
        EXPECT_TRUE(json::em(r.corpo, "fila")["ticket"].is_string());
    }
    const QString token = cli->convidado();
    ASSERT_FALSE(token.isEmpty());

    // The fair-play block answers every session route with 423 until lifted.
    ASSERT_EQ(cli->post(QStringLiteral("/_local/opcoes"), { { "bloqueio", true } }).status, 200);
    // The token was issued before the block, so an existing session is stopped as well.
    const RespostaHttp bloqueada = cli->get(QStringLiteral("/estado"), token);
    EXPECT_EQ(bloqueada.status, 423);
    EXPECT_TRUE(bloqueada.corpo["jogoLimpo"].is_object());
    // The local route still answers during the block, otherwise it could not be lifted.
    ASSERT_EQ(cli->post(QStringLiteral("/_local/opcoes"), { { "bloqueio", false } }).status, 200);
    EXPECT_EQ(cli->get(QStringLiteral("/estado"), token).status, 200);
    // A string is refused rather than read as true.
    EXPECT_EQ(cli->post(QStringLiteral("/_local/opcoes"), { { "bloqueio", "sim" } }).status, 400);
}

} // namespace

namespace {

TEST_F(PartidaServicoTeste, DraftComBanimentosEHeroisSorteados)
{
    // Draft ("ranqueada"): the player's ban turn, the bots' turn, then the player's pick.
    Jogador j;
    ASSERT_TRUE(j.abrir(pronta(cli->convidado(), "ranqueada")));
    const auto ola = j.esperarTipo("ola");
    ASSERT_TRUE(ola);
    EXPECT_EQ(json::texto(*ola, "escolha"), "draft");
    // A turn names its seats as a list, so a single seat is still an array. The turn belongs to
    // team 0, seat 0, the player.
    EXPECT_EQ(json::em(*ola, "draft"), Json({ { "acao", "ban" }, { "time", 0 }, { "slots", { 0 } }, { "total", 2 } }));
    j.enviar({ { "t", "travar" }, { "heroi", "kiro" } }); // not a pick turn: ignored
    j.enviar({ { "t", "ban" }, { "heroi", "nyra" } });
    // Waits for the turn to pass to the other team, because "sala" updates about the player's own
    // turn may come first.
    const auto rivais = j.esperarTipo("sala", [](const Json& m) { return json::texto(json::em(m, "draft"), "acao") == "ban" && json::em(m, "draft")["time"] == 1; });
    ASSERT_TRUE(rivais);
    EXPECT_EQ(json::em(*rivais, "bans"), Json({ "nyra" }));
    // Shows that the lock sent during the ban turn left no hero on the seat.
    EXPECT_FALSE(json::lista(*rivais, "roster")[0].contains("heroi"));
    // One bot turn takes 800 ms, after which the first pick falls to seat 0.
    relogio.avancar(800ms);
    ASSERT_TRUE(j.esperarTipo("sala", [](const Json& m) { return json::texto(json::em(m, "draft"), "acao") == "pick" && json::em(m, "draft")["slots"] == Json({ 0 }); }));
    // Sent right before a valid lock with no wait between them: if the banned hero were taken, the
    // seat would show "nyra" below instead of "kiro".
    j.enviar({ { "t", "travar" }, { "heroi", "nyra" } }); // banned
    j.enviar({ { "t", "travar" }, { "heroi", "kiro" } });
    const auto escolhido = j.esperarTipo("sala", [](const Json& m) { return json::em(m, "draft")["time"] == 1; });
    ASSERT_TRUE(escolhido);
    EXPECT_EQ(json::texto(json::lista(*escolhido, "roster")[0], "heroi"), "kiro");
    // Another 4.8 s, enough for the remaining turns to finish and the loadout step to begin.
    for (int i = 0; i < 6; ++i)
        relogio.avancar(800ms);
    const auto loadout = j.esperarTipo("fase");
    ASSERT_TRUE(loadout);
    EXPECT_EQ(json::texto(*loadout, "fase"), "escolha");

    // Random heroes ("caos"): everyone has one at once, and one reroll.
    Jogador k;
    ASSERT_TRUE(k.abrir(pronta(cli->convidado(), "caos")));
    const auto olaK = k.esperarTipo("ola");
    ASSERT_TRUE(olaK);
    EXPECT_EQ(json::texto(*olaK, "escolha"), "aleatoria");
    // Kept to compare with the hero after the reroll.
    const std::string primeiro = json::texto(json::lista(*olaK, "roster")[0], "heroi");
    EXPECT_FALSE(primeiro.empty());
    EXPECT_EQ(json::em(json::lista(*olaK, "roster")[0], "trocas_restantes"), Json(1));
    k.enviar({ { "t", "rerrolar" } });
    const auto outro = k.esperarTipo("sala");
    ASSERT_TRUE(outro);
    // A reroll has to give a different hero, so drawing the same one again would fail here, and
    // the single exchange is then spent, from 1 to 0.
    EXPECT_NE(json::texto(json::lista(*outro, "roster")[0], "heroi"), primeiro);
    EXPECT_EQ(json::em(json::lista(*outro, "roster")[0], "trocas_restantes"), Json(0));
}

} // namespace
