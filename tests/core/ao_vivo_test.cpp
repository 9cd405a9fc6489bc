// The live-event channel over the API's raw call against the fake server; its waits run on
// the manual clock.
#include "tests/core/ambiente.h"

#include "plataforma/relogio.h"
#include "src/estado/ao_vivo.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QNetworkAccessManager>
#include <QNetworkReply>

namespace {

using namespace std::chrono_literals;
using ms = std::chrono::milliseconds;

const QString caminhoEspera = QStringLiteral("/aovivo/espera");

AoVivoHttpResult resultado(const RespostaApi& r) { return AoVivoHttpResult { r.status, r.corpo }; }

// The path and body are taken by value because the coroutine is suspended during the request and
// references to the caller's arguments could be gone by then. An HTTP status such as 404 or 401
// comes back as a result for the channel to judge.
QCoro::Task<AoVivoHttpResult> viaApi(Api* api, QString caminho, Json corpo, ms prazo)
{
    const RespostaApi r = co_await api->cru(QStringLiteral("POST"), caminho, std::move(corpo), prazo);
    co_return resultado(r);
}

// A task that is already finished, for callbacks with nothing to wait for.
QCoro::Task<> pronto() { co_return; }

// What the channel handed to its transport. The deadline never reaches the server, so it can be
// checked only here.
struct Envio {
    Json corpo;
    std::optional<QString> token;
    ms prazo;
};

class AoVivoTeste : public ::testing::Test, public AmbienteApi {
protected:
    RelogioManualEscopo tempo;
    RelogioManual& relogio = tempo.relogio;
    std::vector<Envio> envios;
    QList<qint64> entregues;
    QList<QVariant> cursorAoEntregar; // the stored cursor while a batch is being handled
    int perdas = 0;
    int terminados = 0;
    std::function<QCoro::Task<>()> duranteEntrega; // lets a test hold a delivery open

    // Declared last, so that everything its callbacks touch is built before it and destroyed after
    // it. Its timing comes from the manual clock.
    AoVivo canal {
        [this]() -> QCoro::Task<> {
            ++perdas;
            return pronto();
        },
        [this](std::vector<AoVivoEvento> eventos) -> QCoro::Task<> {
            for (const auto& e : eventos)
                entregues << e.id;
            // Read at the moment of delivery: a cursor saved only after the batch was handled
            // would show up here as the old number.
            cursorAoEntregar << prefs.valores.value(QStringLiteral("tx_aovivo_p1"));
            return duranteEntrega ? duranteEntrega() : pronto();
        },
        [this](QString caminho, Json corpo, std::optional<QString> token, ms prazo) -> QCoro::Task<AoVivoHttpResult> {
            envios.push_back({ corpo, token, prazo });
            return viaApi(&api, caminho, corpo, prazo);
        },
        [this] { return api.token(); },
    };

    AoVivoTeste()
    {
        api.definirToken(QStringLiteral("tok"));
        // By default a request stays open until the test answers it, so each test decides when the
        // loop moves on.
        retidos();
        // Counts replies the client has finished with, which lida() uses to know that one has
        // arrived even when the channel ignores it.
        QObject::connect(api.cliente(), &QNetworkAccessManager::finished, &canal, [this] { ++terminados; });
    }

    void retidos() { srv.responder("POST", caminhoEspera, ServidorHttpFalso::json(200, Json::object()).reter()); }
    // A fatal assertion in a helper ends only the helper; the calling test carries on.
    void proximo() { ASSERT_TRUE(srv.esperarRetidas(1)) << "no request waiting"; }
    // Takes the body as raw text, so odd values and exact digits reach the client untouched.
    void responder(const char* corpo, int status = 200)
    {
        proximo();
        srv.responderRetida(ServidorHttpFalso::bruta(status, corpo, "application/json"));
    }
    // The reply just sent has been read by the client.
    void lida(int antes)
    {
        // The count must be taken before the reply is sent; taken later, it could already include
        // that reply and the wait would run out.
        ASSERT_TRUE(ate([&] { return terminados > antes; }));
    }
    void esperandoRelogio()
    {
        // The loop has to be waiting before the clock is moved. An earlier advance would go
        // unnoticed, and the wait would then start from the later time.
        ASSERT_TRUE(ate([&] { return relogio.pendentes() > 0; })) << "not waiting on the clock";
    }
    // A reply that delivered events: the next request waits for the floor between requests.
    void passarPiso()
    {
        esperandoRelogio();
        relogio.avancar(AoVivo::intervaloMinimo);
    }
    int pedidos() const { return int(srv.pedidosPara("POST", caminhoEspera).size()); }
};

TEST_F(AoVivoTeste, CadaEventoUmaVezAtravesDeReconexaoECursorSalvoAntesDaEntrega)
{
    // The stored cursor 5 is what the first request must carry as "desde".
    prefs.valores.insert(QStringLiteral("tx_aovivo_p1"), 5);
    esperar(canal.iniciar(QStringLiteral("p1")));
    proximo();
    ASSERT_EQ(envios.size(), 1u);
    EXPECT_EQ(envios[0].prazo, 40'000ms);
    EXPECT_EQ(envios[0].token, QStringLiteral("tok"));
    const auto primeiro = srv.pedidosPara("POST", caminhoEspera).last();
    EXPECT_EQ(primeiro.corpo, QByteArray(R"({"desde":5,"hold":true})"));
    EXPECT_EQ(primeiro.cabecalho("authorization"), QByteArray("Bearer tok"));
    // Sending a request is not enough: the state changes only once a good reply has come.
    EXPECT_EQ(canal.estado(), AoVivoEstado::desligado);

    // Six entries, two deliveries: 6 and 7 are past the cursor 5, while id 0, the entry without an
    // id, the bare text and the second 6 are dropped.
    responder(R"({"cursor":7,"eventos":[{"id":6,"tipo":"correio"},{"id":7,"tipo":"x"},{"id":0},{"tipo":"sem_id"},"texto",{"id":6,"tipo":"repetido"}]})");
    passarPiso();
    proximo();
    EXPECT_EQ(entregues, (QList<qint64> { 6, 7 }));
    EXPECT_EQ(cursorAoEntregar, (QList<QVariant> { 7 }));
    EXPECT_EQ(prefs.valores.value(QStringLiteral("tx_aovivo_p1")).toLongLong(), 7);
    EXPECT_EQ(canal.estado(), AoVivoEstado::conectado);
    EXPECT_EQ(srv.pedidosPara("POST", caminhoEspera).last().corpo, QByteArray(R"({"desde":7,"hold":true})"));

    // Losing the focus ends the loop; the open request's reply is dropped.
    canal.aoMudarEstadoDoApp(Qt::ApplicationInactive);
    const int antes = terminados;
    responder(R"({"cursor":9,"eventos":[{"id":8}]})");
    // Without this wait the checks below could pass just because the reply had not arrived yet.
    lida(antes);
    EXPECT_EQ(entregues, (QList<qint64> { 6, 7 }));
    EXPECT_EQ(prefs.valores.value(QStringLiteral("tx_aovivo_p1")).toLongLong(), 7);
    // No timer and no open request: the loop has really ended and is not merely waiting.
    EXPECT_EQ(relogio.pendentes(), 0);
    EXPECT_EQ(srv.retidas(), 0);
    // Losing the focus keeps the last state, whereas parar() sets it to desligado.
    EXPECT_EQ(canal.estado(), AoVivoEstado::conectado);

    // Back in front: a new loop from the stored cursor; what was seen is not delivered again.
    canal.aoMudarEstadoDoApp(Qt::ApplicationActive);
    proximo();
    EXPECT_EQ(srv.pedidosPara("POST", caminhoEspera).last().corpo, QByteArray(R"({"desde":7,"hold":true})"));
    responder(R"({"cursor":8,"eventos":[{"id":7},{"id":8,"tipo":"presente"}]})");
    passarPiso();
    proximo();
    EXPECT_EQ(entregues, (QList<qint64> { 6, 7, 8 }));

    // A reply with nothing new: the next request waits for the rest of the second.
    responder(R"({"cursor":8,"eventos":"nada"})");
    esperandoRelogio();
    const int n = pedidos();
    // One millisecond short of the second the wait must still be pending. The text in place of the
    // event list counts as no events.
    relogio.avancar(999ms);
    EXPECT_EQ(relogio.pendentes(), 1);
    relogio.avancar(1ms);
    proximo();
    EXPECT_EQ(pedidos(), n + 1);
}

TEST_F(AoVivoTeste, TresFalhasLevamAoModoCurtoEOSucessoVolta)
{
    int avisos = 0;
    canal.observar(&canal, [&] { ++avisos; });
    esperar(canal.iniciar(QStringLiteral("p1")));
    proximo();
    EXPECT_EQ(srv.pedidosPara("POST", caminhoEspera).last().corpo, QByteArray(R"({"desde":null,"hold":true})"));
    // The 502 is scripted before the held request is let go; otherwise the retry would be held
    // open as well and would not fail.
    srv.responder("POST", caminhoEspera, ServidorHttpFalso::json(502, {}));
    srv.responderRetida(ServidorHttpFalso::json(500, {}));
    // The first failure waits 2 s and the second 4 s, each checked from 1 ms below. The state
    // stays desligado until the third failure, which switches to short polling.
    for (ms recuo : { 2'000ms, 4'000ms }) {
        esperandoRelogio();
        EXPECT_EQ(canal.estado(), AoVivoEstado::desligado);
        relogio.avancar(recuo - 1ms);
        ASSERT_EQ(relogio.pendentes(), 1);
        relogio.avancar(1ms);
    }
    esperandoRelogio();
    EXPECT_EQ(canal.estado(), AoVivoEstado::consultaCurta);
    // Three failures but one notice: observers hear of state changes, not of each failed request.
    EXPECT_EQ(avisos, 1);
    EXPECT_EQ(envios.back().prazo, 40'000ms);
    // Held replies are restored before the 30 s pass, so the first short request stays open for
    // inspection. It asks for no hold and has a 12 s deadline instead of 40 s.
    retidos();
    relogio.avancar(30'000ms);
    proximo();
    EXPECT_EQ(srv.pedidosPara("POST", caminhoEspera).last().corpo, QByteArray(R"({"desde":null,"hold":false})"));
    EXPECT_EQ(envios.back().prazo, 12'000ms);

    // One success is enough to leave short polling: the state changes at once and the next request
    // asks for the hold again.
    responder(R"({"cursor":1})");
    esperandoRelogio();
    EXPECT_EQ(canal.estado(), AoVivoEstado::conectado);
    EXPECT_EQ(avisos, 2);
    relogio.avancar(1'000ms);
    proximo();
    EXPECT_EQ(srv.pedidosPara("POST", caminhoEspera).last().corpo, QByteArray(R"({"desde":1,"hold":true})"));
    EXPECT_EQ(envios.back().prazo, 40'000ms);
}

TEST_F(AoVivoTeste, ParaQuandoAGeracaoMudaETrocaDeConta)
{
    prefs.valores.insert(QStringLiteral("tx_aovivo_p2"), 40);
    esperar(canal.iniciar(QStringLiteral("p1")));
    proximo();
    canal.parar();
    EXPECT_EQ(canal.estado(), AoVivoEstado::desligado);
    int antes = terminados;
    responder(R"({"cursor":3,"eventos":[{"id":1}]})");
    lida(antes);
    EXPECT_TRUE(entregues.isEmpty());
    // The late reply must leave no trace: its cursor 3 is not stored either.
    EXPECT_FALSE(prefs.valores.contains(QStringLiteral("tx_aovivo_p1")));
    EXPECT_EQ(relogio.pendentes(), 0);
    EXPECT_EQ(srv.retidas(), 0);

    esperar(canal.iniciar(QStringLiteral("p1")));
    proximo();
    const int n = pedidos();
    esperar(canal.iniciar(QStringLiteral("p1"))); // already running for p1
    EXPECT_EQ(pedidos(), n);

    // Another account: the first loop's reply is dropped and the second starts from its cursor.
    esperar(canal.iniciar(QStringLiteral("p2")));
    // Two requests are open now, the dropped loop's and the new one's. The older is answered
    // first, with an event that must not reach the new account.
    ASSERT_TRUE(srv.esperarRetidas(2));
    antes = terminados;
    srv.responderRetida(ServidorHttpFalso::json(200, lerJson(R"({"cursor":3,"eventos":[{"id":1}]})")));
    lida(antes);
    EXPECT_TRUE(entregues.isEmpty());
    EXPECT_EQ(srv.pedidosPara("POST", caminhoEspera).last().corpo, QByteArray(R"({"desde":40,"hold":true})"));
}

TEST_F(AoVivoTeste, CursorDeUmaContaNuncaVaiParaOutra)
{
    // The first account's batch is still being handled when the second account starts.
    duranteEntrega = []() -> QCoro::Task<> { co_await Relogio::atual().esperar(1'000ms); };
    esperar(canal.iniciar(QStringLiteral("p1")));
    responder(R"({"cursor":12,"eventos":[{"id":3}]})");
    // The event is noted as soon as the callback runs, while the delivery itself is still waiting
    // on the clock.
    ASSERT_TRUE(ate([&] { return !entregues.isEmpty(); }));
    // Only later deliveries are affected. The lambda captures nothing, so the coroutine already
    // running does not need the function object that is replaced here.
    duranteEntrega = {};
    esperar(canal.iniciar(QStringLiteral("p2")));
    // Lets the first account's delivery finish while the second is current. Its cursor 12 must
    // stay under p1, and p2 must still start from null.
    relogio.avancar(1'000ms);
    EXPECT_EQ(prefs.valores.value(QStringLiteral("tx_aovivo_p1")).toLongLong(), 12);
    EXPECT_FALSE(prefs.valores.contains(QStringLiteral("tx_aovivo_p2")));
    ASSERT_TRUE(srv.esperarRetidas(1));
    EXPECT_EQ(srv.pedidosPara("POST", caminhoEspera).last().corpo, QByteArray(R"({"desde":null,"hold":true})"));
}

TEST_F(AoVivoTeste, ServicoForaSemTokenESessaoPerdida)
{
    api.definirToken(std::nullopt);
    esperar(canal.iniciar(QStringLiteral("p1")));
    EXPECT_EQ(relogio.pendentes(), 1); // checks the token again in 5 s
    relogio.avancar(4'999ms);
    api.definirToken(QStringLiteral("tok"));
    // The token set 1 ms before the check has no effect yet: the channel looks again only when its
    // wait ends.
    EXPECT_TRUE(envios.empty());
    relogio.avancar(1ms);
    proximo();

    // A 404 is not retried with the short failure waits; the next request comes after a full
    // minute.
    responder("{}", 404);
    esperandoRelogio();
    relogio.avancar(59'999ms);
    ASSERT_EQ(relogio.pendentes(), 1);
    relogio.avancar(1ms);
    responder(R"({"code":"session_replaced"})", 401);
    ASSERT_TRUE(ate([&] { return perdas > 0; }));
    EXPECT_EQ(perdas, 1);
    EXPECT_EQ(canal.estado(), AoVivoEstado::desligado);
    // Runs whatever is still queued, so that a stray restart would show in the two checks below.
    QCoreApplication::processEvents();
    EXPECT_EQ(relogio.pendentes(), 0);
    EXPECT_EQ(srv.retidas(), 0);
}

TEST_F(AoVivoTeste, ServidorQueRespondeNaHoraNaoViraLacoCerrado)
{
    struct Caso {
        bool comEventos;
        int pedidos; // in one second of clock
    };
    // Without events the wait is 1 s, so requests at 0 and 1,000 ms make 2. With events only the
    // floor applies, and 4 requests mean it is above 250 ms, since 250 would fit a fifth at 1,000
    // ms.
    for (const Caso c : { Caso { true, 4 }, Caso { false, 2 } }) {
        // Ends the previous row's loop, so that its requests do not count in this one.
        canal.parar();
        srv.limparRoteiro();
        srv.esquecerPedidos();
        // Every request is answered at once, ignoring the hold; with a new event each time or none.
        qint64 id = 1'000 * (c.comEventos ? 1 : 2);
        srv.aoPedir([&, c](const auto&) {
            Json corpo = lerJson(R"({"cursor":1,"eventos":[]})");
            // Ids have to rise with each reply, because a repeated one would be dropped and the
            // reply would count as empty.
            if (c.comEventos)
                corpo["eventos"].push_back(Json { { "id", ++id } });
            return ServidorHttpFalso::json(200, corpo);
        });
        esperar(canal.iniciar(QStringLiteral("p1")));
        // The second passes in steps of 50 ms because each wait starts only after the previous
        // reply has been read; one jump of 1 s would end a single wait.
        for (int passo = 0; passo < 20; ++passo) {
            esperandoRelogio();
            relogio.avancar(50ms);
        }
        esperandoRelogio();
        EXPECT_EQ(pedidos(), c.pedidos) << c.comEventos;
    }
    EXPECT_EQ(entregues.size(), 4);
}

TEST_F(AoVivoTeste, CursorGuardadoExatoEOQueNaoCabeNaoEhCursor)
{
    esperar(canal.iniciar(QStringLiteral("p1")));
    struct Caso {
        const char* resposta;
        const char* desde; // what the next request carries
    };
    // The rows build on each other: a refused cursor leaves the previous one in force.
    // 9007199254740993 is 2^53 + 1, which a double cannot hold, so it must be read as an integer.
    // Values above 9223372036854775807, the largest qint64, are refused. The last row shows that a
    // fraction is cut and that a lower cursor does replace a higher one.
    const Caso casos[] = {
        { R"({"cursor":9007199254740993})", "9007199254740993" },
        { R"({"cursor":18446744073709551615})", "9007199254740993" },
        { R"({"cursor":1e300})", "9007199254740993" },
        { R"({"cursor":9223372036854775807})", "9223372036854775807" },
        { R"({"cursor":9223372036854775808})", "9223372036854775807" },
        { R"({"cursor":41.9})", "41" },
    };
    for (const Caso& c : casos) {
        responder(c.resposta);
        esperandoRelogio();
        relogio.avancar(1'000ms);
        proximo();
        EXPECT_EQ(srv.pedidosPara("POST", caminhoEspera).last().corpo, QByteArray(R"({"desde":)") + c.desde + R"(,"hold":true})")
            << c.resposta;
        EXPECT_EQ(prefs.valores.value(QStringLiteral("tx_aovivo_p1")).toLongLong(), QByteArray(c.desde).toLongLong()) << c.resposta;
    }
}

TEST(AoVivoEvento, LeituraETituloPorLingua)
{
    const auto ev = AoVivoEvento::fromJson(lerJson(R"({"id":12.7,"tipo":"aviso","dados":{"titulo":"Base",
        "i18n":{"ja":{"titulo":"日本"},"en":{"titulo":"English"},"pt":{"corpo":"sem titulo"}}}})"));
    EXPECT_EQ(ev.id, 12);
    EXPECT_EQ(ev.tipo, QStringLiteral("aviso"));
    // A language with its own title uses it, and one that is not listed, "es", gets English. "pt"
    // is listed but has no title, so it takes the base title and not the English one.
    EXPECT_EQ(ev.texto(QStringLiteral("ja")), QStringLiteral("日本"));
    EXPECT_EQ(ev.texto(QStringLiteral("es")), QStringLiteral("English"));
    EXPECT_EQ(ev.texto(QStringLiteral("pt")), QStringLiteral("Base"));

    // With neither an English nor a base title, the Portuguese one serves other languages too.
    const auto soPt = AoVivoEvento::fromJson(lerJson(R"({"dados":{"i18n":{"pt":{"titulo":"Olá"}}}})"));
    EXPECT_EQ(soPt.texto(QStringLiteral("en")), QStringLiteral("Olá"));
    // Wrong types become neutral values: a text id gives 0, which the channel does not deliver,
    // and a list as "dados" gives an empty object, so texto() can still be called.
    const auto vazio = AoVivoEvento::fromJson(lerJson(R"({"id":"x","dados":[1]})"));
    EXPECT_EQ(vazio.id, 0);
    EXPECT_EQ(vazio.tipo, QString());
    EXPECT_EQ(vazio.dados, Json::object());
    EXPECT_EQ(vazio.texto(QStringLiteral("pt")), QString());
}

} // namespace
