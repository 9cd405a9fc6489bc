// The local tactics arena, in-process on the manual clock: the queue and its one-use ticket,
// the match socket, the board cosmetics paid in prismas and the leaderboard after a match.
#include "ferramentas/servico_local/servico_local.h"
#include "tests/servico_local/apoio_servico.h"

#include "plataforma/relogio.h"

#include <QUrlQuery>
#include <QWebSocket>

#include <gtest/gtest.h>

#include <deque>

namespace {

using namespace std::chrono_literals;

// The client end of a match socket. Messages queue in arrival order until a test takes them, and
// `fechou` stays true once the connection ends. Both slots capture `this`, so the object must stay
// where it was built.
struct JogadorTatico {
    QWebSocket ws;
    std::deque<Json> recebidas;
    bool fechou = false;

    JogadorTatico()
    {
        // Text that does not parse is queued as an empty Json, so it still counts as a message
        // that arrived.
        QObject::connect(&ws, &QWebSocket::textMessageReceived, [this](const QString& t) { recebidas.push_back(json::ler(t.toUtf8()).value_or(Json())); });
        QObject::connect(&ws, &QWebSocket::disconnected, [this] { fechou = true; });
    }
    // Builds the socket address from the queue's answer and waits until the service has sent a
    // first message or the connection ends. A true result therefore normally leaves at least one
    // message queued for `proxima`.
    bool abrir(const Json& pronta)
    {
        QUrl url(QString::fromStdString(json::texto(pronta, "ws")));
        url.setQuery(QStringLiteral("at=1&ingresso=") + QString::fromStdString(json::texto(pronta, "ingresso")));
        ws.open(url);
        ate([&] { return (ws.state() == QAbstractSocket::ConnectedState && !recebidas.empty()) || fechou; });
        return ws.state() == QAbstractSocket::ConnectedState;
    }
    void enviar(const Json& m) { ws.sendTextMessage(QString::fromStdString(m.dump())); }
    // The next message that `cond` accepts (those before it are dropped).
    std::optional<Json> proxima(const std::function<bool(const Json&)>& cond)
    {
        std::optional<Json> achada;
        // The queue is drained before `fechou` is looked at, so a message that came in just before
        // the close can still match. Messages after the match stay queued for the next call; a
        // close without a match gives an empty optional.
        ate([&] {
            while (!achada && !recebidas.empty()) {
                Json m = std::move(recebidas.front());
                recebidas.pop_front();
                if (cond(m))
                    achada = std::move(m);
            }
            return achada || fechou;
        });
        return achada;
    }
};

class TaticaLocalTeste : public ::testing::Test {
protected:
    // Members are built in this order and destroyed in reverse: the manual clock is in place
    // before the service starts and outlives it.
    RelogioManualEscopo tempo;
    RelogioManual& relogio = tempo.relogio;
    ServicoLocal servico { opcoes() };
    std::unique_ptr<ClienteHttp> cli;
    QString token;

    // Static because it runs while the members are still being initialised. The 2000 ms of combat
    // split into 8 steps of 250 ms, the same stride the full-match test uses to advance the clock.
    static OpcoesServico opcoes()
    {
        OpcoesServico o;
        o.esperaMax = 0ms;
        o.tatica.regras = { .preparoMs = 1000, .combateMs = 2000, .passoCombateMs = 250, .rodadasPve = 1 };
        return o;
    }
    // The service must be listening before the client takes its address and opens a guest session.
    // EXPECT is used because gtest's fatal ASSERT macros cannot be used in a constructor.
    TaticaLocalTeste()
    {
        servico.registrarEm(nullptr);
        EXPECT_TRUE(servico.ouvir());
        cli = std::make_unique<ClienteHttp>(servico.base());
        token = cli->convidado();
    }
    // True joins the queue with a POST; false only reads the player's state with a GET. Only the
    // body is returned, so tests that care about the status call the client directly.
    Json fila(bool entrar = false)
    {
        return entrar ? cli->post(QStringLiteral("/arena-tatica/fila"), Json::object(), token).corpo : cli->get(QStringLiteral("/arena-tatica/fila"), token).corpo;
    }
    // Joins and lets exactly the 3 s of queueing pass, the limit that the first test pins down,
    // then returns the answer that carries the socket address and ticket.
    Json pronta()
    {
        EXPECT_EQ(json::texto(fila(true), "estado"), "fila");
        relogio.avancar(3s);
        return fila();
    }
};

TEST_F(TaticaLocalTeste, ModoAbertoFilaEIngressoDeUmUso)
{
    EXPECT_EQ(json::em(cli->get(QStringLiteral("/modos")).corpo, "arena_tatica"), Json(true));
    EXPECT_EQ(json::em(cli->get(QStringLiteral("/arena-tatica/disponivel")).corpo, "aberto"), Json(true));
    EXPECT_EQ(json::texto(fila(), "estado"), "fora");
    const Json f = fila(true);
    EXPECT_EQ(json::texto(f, "estado"), "fila");
    EXPECT_EQ(json::inteiroOu(f, "jogadores", -1), 1);
    // Brackets the wait: at 2999 ms the player is still queued, and one more millisecond makes the
    // match ready.
    relogio.avancar(2999ms);
    EXPECT_EQ(json::texto(fila(), "estado"), "fila");
    relogio.avancar(1ms);
    const Json p = fila();
    ASSERT_EQ(json::texto(p, "estado"), "pronta");
    EXPECT_EQ(fila(), p) << "the unused ticket is handed out again";

    // A wrong ticket is refused at the upgrade.
    JogadorTatico intruso;
    // Only the ticket differs from the good answer, so a failure to open comes down to the ticket.
    // The real one must still work afterwards: a refused attempt does not use it up.
    Json falso = p;
    falso["ingresso"] = "nao-e-este";
    EXPECT_FALSE(intruso.abrir(falso));

    JogadorTatico j;
    ASSERT_TRUE(j.abrir(p));
    const auto estado = j.proxima([](const Json& m) { return json::texto(m, "t") == "tatica"; });
    ASSERT_TRUE(estado);
    EXPECT_EQ(json::inteiroOu(*estado, "protocolo", 0), 1);
    EXPECT_EQ(json::texto(*estado, "fase"), "preparo");
    j.enviar({ { "acao", "comprar" }, { "id", 0 } });
    // Waiting for the reply first drops any state queued ahead of it, so `depois` is a state sent
    // after the purchase was answered, and the single piece in it is the one bought.
    const auto r = j.proxima([](const Json& m) { return json::texto(m, "t") == "acao"; });
    ASSERT_TRUE(r);
    EXPECT_EQ(json::em(*r, "ok"), Json(true));
    const auto depois = j.proxima([](const Json& m) { return json::texto(m, "t") == "tatica"; });
    ASSERT_TRUE(depois);
    EXPECT_EQ(json::lista(json::em(*depois, "eu"), "pecas").size(), 1u);

    // Used once: the same ticket no longer opens; the queue hands out a new one for a reconnection.
    JogadorTatico outra;
    EXPECT_FALSE(outra.abrir(p));
    // Read without joining again: the player still has a place in the running match, and only the
    // ticket is new.
    const Json nova = fila();
    EXPECT_EQ(json::texto(nova, "estado"), "pronta");
    EXPECT_NE(json::texto(nova, "ingresso"), json::texto(p, "ingresso"));
    // An unused ticket lapses after 60 s.
    relogio.avancar(60s);
    // The clock has moved exactly 60 s since `nova` was issued, so the limit itself already counts
    // as lapsed.
    JogadorTatico tarde;
    EXPECT_FALSE(tarde.abrir(nova));
}

TEST_F(TaticaLocalTeste, SairDaFilaEHostis)
{
    fila(true);
    EXPECT_EQ(cli->post(QStringLiteral("/arena-tatica/sair"), Json::object(), token).status, 200);
    // 5 s is longer than the 3 s queue, so a player who had not really left would show up here as
    // ready.
    relogio.avancar(5s);
    EXPECT_EQ(json::texto(fila(), "estado"), "fora");
    EXPECT_EQ(cli->get(QStringLiteral("/arena-tatica/fila")).status, 401) << "a session is needed";

    // A deep or oversized action closes that connection only.
    JogadorTatico j;
    ASSERT_TRUE(j.abrir(pronta()));
    // A run of 100,000 opening brackets is both very long and very deeply nested, so one message
    // covers both limits.
    j.ws.sendTextMessage(QString(100'000, QLatin1Char('[')));
    EXPECT_TRUE(ate([&] { return j.fechou; }));
    JogadorTatico denovo;
    // The match outlives the dropped connection: the queue hands out a fresh ticket and the same
    // player gets back in.
    EXPECT_TRUE(denovo.abrir(fila()));
}

TEST_F(TaticaLocalTeste, CosmeticosPagosEmPrismas)
{
    // Each call asks the service again, so the checks at the end see the state after buying and
    // equipping.
    const auto itens = [&] { return json::lista(cli->get(QStringLiteral("/arena-tatica/cosmeticos"), token).corpo, "itens"); };
    ASSERT_EQ(itens().size(), 3u);
    const auto comprar = [&](const char* id, int preco) {
        return cli->post(QStringLiteral("/arena-tatica/cosmeticos/comprar"), { { "id", id }, { "preco", preco } }, token);
    };
    EXPECT_EQ(comprar("tabuleiro_limiar", 1).status, 402) << "the service's price decides";
    EXPECT_EQ(cli->post(QStringLiteral("/arena-tatica/cosmeticos/equipar"), { { "id", "tabuleiro_limiar" }, { "equipar", true } }, token).status, 403);
    // Sets the balance directly in the service's account. The purchase then takes 300 and leaves
    // 200, although the client claimed a price of 1.
    servico.estado().contaDoToken(token)->prismas = 500;
    const RespostaHttp r = comprar("tabuleiro_limiar", 1);
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(json::inteiroOu(json::em(r.corpo, "moedas"), "prismas", -1), 200);
    // The remaining 200 would not cover 300 either, so 409 instead of 402 shows that ownership is
    // checked before the balance.
    EXPECT_EQ(comprar("tabuleiro_limiar", 300).status, 409);
    EXPECT_EQ(comprar("outro", 0).status, 404);
    EXPECT_EQ(cli->post(QStringLiteral("/arena-tatica/cosmeticos/equipar"), { { "id", "tabuleiro_limiar" }, { "equipar", true } }, token).status, 200);
    // Relies on `tabuleiro_limiar` being the first item in the list.
    const Json i0 = itens()[0];
    EXPECT_EQ(json::em(i0, "possui"), Json(true));
    EXPECT_EQ(json::em(i0, "equipado"), Json(true));
}

TEST_F(TaticaLocalTeste, PartidaAteOFimDaPontosNoRanking)
{
    EXPECT_TRUE(json::lista(cli->get(QStringLiteral("/arena-tatica/ranking"), token).corpo, "ranking").empty());
    JogadorTatico j;
    ASSERT_TRUE(j.abrir(pronta()));
    // The player never acts; time alone carries the match to its end, when the service closes the
    // socket. Events are processed after every step so that messages and the close get through.
    // The cap of 20,000 steps is 5,000 s of manual time, which stops a match that never ends from
    // hanging the test.
    for (int i = 0; i < 20'000 && !j.fechou; ++i) {
        relogio.avancar(250ms);
        QCoreApplication::processEvents();
    }
    ASSERT_TRUE(ate([&] { return j.fechou; }));
    Json ultima;
    // Nothing was taken with `proxima`, so the whole match is still queued and the last state seen
    // is the final one.
    for (const Json& m : j.recebidas)
        if (json::texto(m, "t") == "tatica")
            ultima = m;
    EXPECT_EQ(json::texto(ultima, "fase"), "fim");
    const auto lugar = json::inteiro(json::em(ultima, "eu"), "colocacao");
    ASSERT_TRUE(lugar);
    const Json ranking = json::lista(cli->get(QStringLiteral("/arena-tatica/ranking"), token).corpo, "ranking");
    ASSERT_EQ(ranking.size(), 1u);
    // Points fall by 10 per place: first gives 10 * (9 - 1) = 80, eighth gives 10.
    EXPECT_EQ(json::inteiroOu(ranking[0], "pontos", -1), 10 * (9 - *lugar));
    EXPECT_FALSE(json::texto(ranking[0], "liga").empty());
}

} // namespace
