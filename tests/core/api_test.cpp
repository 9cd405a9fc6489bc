// The API client on the wire: headers, error mapping, session generations, callbacks, the
// queue-entry gate and the photo upload, all against the fake server.
#include "tests/core/ambiente.h"

#include "sim/src/replay.h"
#include "src/estado/partidas.h"
#include "tests/apoio/memoria_processo.h"
#include "tests/apoio/servidor_tcp_falso.h"

#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSet>
#include <QTcpSocket>
#include <QUrl>

#include <limits>

namespace {

using Cabecalhos = QList<QPair<QByteArray, QByteArray>>;

// Headers the transport adds on its own; everything else must be exactly ours.
Cabecalhos semTransporte(const ServidorHttpFalso::Pedido& p)
{
    // The names are kept in lower case because the lookup lowers each received name first; an
    // entry with a capital would not match. These headers are left out of the exact comparison
    // here, and SoOsCabecalhosDaTabelaEOsDoTransporteSemCookies checks their values instead.
    static const QSet<QByteArray> transporte { "host", "connection", "accept-encoding", "accept-language", "user-agent", "content-length" };
    Cabecalhos c;
    for (const auto& h : p.cabecalhos)
        if (!transporte.contains(h.first.toLower()))
            c.append({ h.first.toLower(), h.second });
    return c;
}

// One "name: value" per line, in the order given. Comparing two of these texts therefore checks
// names, values, order and repeats at once, and a failing test prints the lists in readable form.
QString comoTexto(const Cabecalhos& c)
{
    QStringList l;
    for (const auto& h : c)
        l << QString::fromUtf8(h.first + ": " + h.second);
    return l.join(QLatin1Char('\n'));
}

// googletest builds a new fixture for each test, so the client, the fake server and the stored
// settings start over. Tests rely on that: GeracaoSoMudaComTokenDiferente, for example, expects
// the generation counter to begin at 0.
class ApiTeste : public ::testing::Test, public AmbienteApi { };

TEST_F(ApiTeste, CabecalhosNaOrdemExataEAusentesQuandoNaoHaValor)
{
    // An empty `versao` or a `std::nullopt` means that the matching header must be absent, not
    // sent with an empty value.
    struct Caso {
        const char* metodo;
        QString versao;
        std::optional<QString> ticket;
        std::optional<QString> token;
    };
    const Caso casos[] = {
        { "GET", {}, std::nullopt, std::nullopt },
        { "POST", QStringLiteral("2.4.1"), QStringLiteral("tk-9"), QStringLiteral("abc") },
        { "PUT", {}, std::nullopt, QStringLiteral("abc") },
        { "DELETE", QStringLiteral("2.4.1"), std::nullopt, std::nullopt },
    };
    // The same reply serves each request, since these cases look only at what was sent.
    srv.aoPedir([](const auto&) { return ServidorHttpFalso::json(200, { { "ok", true } }); });
    api.definirLingua(QStringLiteral("ja"));
    for (const Caso& c : casos) {
        // Dropping the previous case's request keeps the count at 1 and makes `pedidos()[0]` the
        // request of this case.
        srv.esquecerPedidos();
        // All three values are set in every round, absent ones included, because the client is
        // shared by the cases: the ticket from the POST case has to be gone again for the PUT
        // case.
        api.definirVersaoApp(c.versao);
        api.definirTicketFila(c.ticket);
        api.definirToken(c.token);
        esperar(api.cru(QString::fromLatin1(c.metodo), QStringLiteral("/perfil?x=1")));
        ASSERT_EQ(srv.pedidos().size(), 1);
        const auto& p = srv.pedidos()[0];

        // Ten headers go out with every request, in this order; the optional ones follow as
        // version, ticket, authorization. So GET has 10, POST with all three has 13, and PUT and
        // DELETE with one each have 11.
        Cabecalhos esperado {
            { "content-type", "application/json" },
            { "accept", "application/json" },
            { "x-device-id", "txteste00001" },
            { "x-session-protocol", "1" },
            { "x-device-platform", "macos" },
            { "x-canal", "desktop" },
            { "x-lingua", "ja" },
            { "x-tarvix-j6", "1" },
            { "x-tarvix-j11", "1" },
            { "x-tarvix-j9", "1" },
        };
        if (!c.versao.isEmpty())
            esperado.append({ "x-app-versao", c.versao.toUtf8() });
        if (c.ticket)
            esperado.append({ "x-fila-ticket", c.ticket->toUtf8() });
        if (c.token)
            esperado.append({ "authorization", "Bearer " + c.token->toUtf8() });
        // Order counts here: a header that moves to another place fails the comparison even when
        // its name and value are right.
        EXPECT_EQ(comoTexto(semTransporte(p)), comoTexto(esperado)) << c.metodo;
        EXPECT_EQ(p.metodo, QByteArray(c.metodo));
        // The query is cut off the path by the server and checked apart, so "/perfil?x=1" must
        // arrive as a path under the API prefix plus "x=1", with the question mark not escaped.
        EXPECT_EQ(p.caminho, prefixoApi + QStringLiteral("/perfil"));
        EXPECT_EQ(p.consulta, QStringLiteral("x=1"));
        // GET and DELETE carry no body; PUT and POST an empty object when none is given.
        const bool comCorpo = QByteArray(c.metodo) == "POST" || QByteArray(c.metodo) == "PUT";
        EXPECT_EQ(p.corpo, comCorpo ? QByteArray("{}") : QByteArray()) << c.metodo;
    }
}

// A mapped call takes the error code from the first usable field in the order codigo, code, error,
// status, and falls back to "erro_" plus the HTTP status. A 2xx reply with "ok":false is an error
// too.
TEST_F(ApiTeste, ErrosMapeadosPelaTabela)
{
    struct Caso {
        int status;
        QByteArray corpo; // raw reply body
        const char* codigo; // nullptr: success
        // On success this is the value `get` returns; on failure it is the body carried by the
        // `ApiErro`.
        Json corpoEsperado;
    };
    // Some rows worth following: {"codigo":null,"code":"x"} skips the null and gives "x";
    // {"codigo":12} turns the number into the text "12"; an array or a plain string under status
    // 200 succeeds as an empty object; broken JSON or invalid UTF-8 under 422 and 409 gives
    // "erro_422" and "erro_409" with an empty body.
    const Caso casos[] = {
        { 200, "", nullptr, Json::object() },
        { 200, "[1,2]", nullptr, Json::object() },
        { 200, "\"texto\"", nullptr, Json::object() },
        { 201, R"({"ok":true,"n":1})", nullptr, lerJson(R"({"ok":true,"n":1})") },
        { 500, "", "erro_500", Json::object() },
        { 200, R"({"ok":false,"codigo":"sem_saldo"})", "sem_saldo", lerJson(R"({"ok":false,"codigo":"sem_saldo"})") },
        { 400, R"({"code":"b","codigo":"a","error":"c"})", "a", lerJson(R"({"code":"b","codigo":"a","error":"c"})") },
        { 400, R"({"error":"c","code":"b"})", "b", lerJson(R"({"error":"c","code":"b"})") },
        { 400, R"({"status":"d","error":"c"})", "c", lerJson(R"({"status":"d","error":"c"})") },
        { 429, R"({"status":"devagar"})", "devagar", lerJson(R"({"status":"devagar"})") },
        { 404, R"({"codigo":12})", "12", lerJson(R"({"codigo":12})") },
        { 403, R"({"codigo":null,"code":"x"})", "x", lerJson(R"({"codigo":null,"code":"x"})") },
        { 422, "{oops", "erro_422", Json::object() },
        { 409, "{\"codigo\":\"\xff\xfe\"}", "erro_409", Json::object() },
    };
    QList<int> respondidos;
    // The callback gets the path as the caller gave it, without the API prefix.
    api.aoResponder = [&](const QString& metodo, const QString& caminho, int status) {
        EXPECT_EQ(metodo, QStringLiteral("GET"));
        EXPECT_EQ(caminho, QStringLiteral("/x"));
        respondidos << status;
    };
    for (const Caso& c : casos) {
        srv.enfileirar("GET", QStringLiteral("/x"), ServidorHttpFalso::bruta(c.status, c.corpo, "application/json"));
        Json obtido;
        std::optional<ApiErro> erro;
        // The exception is caught by hand here because the loop needs the returned value as well
        // as the error: a row may expect either.
        try {
            obtido = esperar(api.get(QStringLiteral("/x")));
        } catch (const ApiErro& e) {
            erro = e;
        }
        const std::string rotulo = std::to_string(c.status) + " " + c.corpo.toStdString();
        if (!c.codigo) {
            EXPECT_FALSE(erro) << rotulo << " -> " << (erro ? erro->what() : "");
            EXPECT_EQ(obtido, c.corpoEsperado) << rotulo;
            continue;
        }
        ASSERT_TRUE(erro) << rotulo;
        EXPECT_EQ(erro->codigo, QString::fromLatin1(c.codigo)) << rotulo;
        EXPECT_EQ(erro->status, c.status) << rotulo;
        EXPECT_EQ(erro->corpo, c.corpoEsperado) << rotulo;
        // The text has the form "ApiErro(429 devagar)": status first, then code.
        EXPECT_EQ(QString::fromUtf8(erro->what()), QStringLiteral("ApiErro(%1 %2)").arg(c.status).arg(QString::fromLatin1(c.codigo)));
    }
    // One call per case, failures included: a reply with an error status still counts as an
    // outcome to report.
    EXPECT_EQ(respondidos.size(), qsizetype(std::size(casos)));

    // No reply at all.
    srv.responder("GET", QStringLiteral("/x"), ServidorHttpFalso::queda());
    // With the connection dropped there is no HTTP status, so the error has status 0 and the code
    // "sem_rede". The callback is still told, with 0.
    const auto semRede = erroDe(api.get(QStringLiteral("/x")));
    ASSERT_TRUE(semRede);
    EXPECT_EQ(semRede->codigo, QStringLiteral("sem_rede"));
    EXPECT_EQ(semRede->status, 0);
    EXPECT_EQ(respondidos.last(), 0);
    // The raw call does not throw on an error status, it hands back the 404. It does not call
    // `aoResponder` either: the callback set above is still in place and would fail on a path
    // other than "/x".
    const RespostaApi cru = esperar(api.cru(QStringLiteral("GET"), QStringLiteral("/nada")));
    EXPECT_EQ(cru.status, 404);
}

TEST_F(ApiTeste, TempoEsgotadoViraSemRede)
{
    // The reply is held back and not released in this test, so the 30 ms limit is what ends the
    // request.
    srv.responder("GET", QStringLiteral("/lenta"), ServidorHttpFalso::json(200, { { "ok", true } }).reter());
    const RespostaApi r = esperar(api.cru(QStringLiteral("GET"), QStringLiteral("/lenta"), std::nullopt, std::chrono::milliseconds(30)));
    // To the caller a time-out looks the same as a dropped connection: status 0 and an empty
    // object, with no exception from the raw call.
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.corpo, Json::object());
}

// A reply belongs to the session that asked for it. When the token changes while a request is in
// flight, the caller gets "sessao_alterada" with status 409 in place of the server's reply, so
// data of the old account is not taken for the new one's.
TEST_F(ApiTeste, TrocaDeTokenDuranteOPedidoDaSessaoAlterada)
{
    api.definirToken(QStringLiteral("velho"));
    srv.responder("GET", QStringLiteral("/estado"), ServidorHttpFalso::json(200, { { "ok", true } }).reter());
    int respondeu = 0;
    api.aoResponder = [&](auto&&...) { ++respondeu; };

    // Both calls start at once and are awaited further down, which leaves room to change the token
    // while they are in flight.
    auto mapeado = api.get(QStringLiteral("/estado"));
    auto cru = api.cru(QStringLiteral("GET"), QStringLiteral("/estado"));
    // Both requests must have reached the server before the token changes; otherwise one might
    // start under the new token and the test would prove nothing.
    ASSERT_TRUE(srv.esperarRetidas(2));
    const qint64 antes = api.geracao();
    api.definirToken(QStringLiteral("novo"));
    EXPECT_EQ(api.geracao(), antes + 1);
    // The server now answers both with a plain 200, so the 409 seen below comes from the client
    // itself.
    srv.liberar();

    // A task can be moved but not copied, hence the `std::move` when handing it over to be
    // awaited.
    const RespostaApi r = esperar(std::move(cru));
    EXPECT_EQ(r.status, 409);
    EXPECT_EQ(r.corpo, lerJson(R"({"ok":false,"codigo":"sessao_alterada"})"));
    try {
        esperar(std::move(mapeado));
        FAIL() << "no error";
    } catch (const ApiErro& e) {
        EXPECT_EQ(e.codigo, QStringLiteral("sessao_alterada"));
        EXPECT_EQ(e.status, 409);
        // The two kinds of call differ here: the raw reply carries the code in its body, while the
        // mapped error has the code in its field and an empty body.
        EXPECT_EQ(e.corpo, Json::object());
    }
    // The stale reply is not reported as an outcome.
    EXPECT_EQ(respondeu, 0);
}

// The generation counts changes of token, not calls to the setter. Traced: none to none stays 0,
// none to "a" gives 1, "a" again stays 1, "a" to none gives 2. Observers are told once per change,
// hence 2 notices.
TEST_F(ApiTeste, GeracaoSoMudaComTokenDiferente)
{
    int avisos = 0;
    api.sinalGeracao().observar(&api, [&] { ++avisos; });
    api.definirToken(std::nullopt);
    EXPECT_EQ(api.geracao(), 0);
    api.definirToken(QStringLiteral("a"));
    api.definirToken(QStringLiteral("a"));
    EXPECT_EQ(api.geracao(), 1);
    api.definirToken(std::nullopt);
    EXPECT_EQ(api.geracao(), 2);
    EXPECT_EQ(avisos, 2);
}

// Session loss needs three things together: a token was set, the status is 401 and the code is one
// of the three session codes. A wrong password is also a 401 but leaves the session alone. Status
// 423 reports a block with or without a token, even when the body is empty. The caller gets the
// `ApiErro` in each case as well.
TEST_F(ApiTeste, SessaoPerdidaEBloqueioChamamOsRetornos)
{
    struct Caso {
        bool comToken;
        int status;
        const char* corpo;
        // How many times each callback must run for this one reply.
        int perdas;
        int bloqueios;
        const char* codigo;
    };
    const Caso casos[] = {
        { true, 401, R"({"code":"session_ended"})", 1, 0, "session_ended" },
        { true, 401, R"({"code":"session_replaced"})", 1, 0, "session_replaced" },
        { true, 401, R"({"codigo":"sessao_invalida"})", 1, 0, "sessao_invalida" },
        { true, 401, R"({"codigo":"senha_errada"})", 0, 0, "senha_errada" },
        { false, 401, R"({"code":"session_ended"})", 0, 0, "session_ended" },
        { true, 423, R"({"codigo":"conduta_auto","ate":"x"})", 0, 1, "conduta_auto" },
        { false, 423, "", 0, 1, "erro_423" },
    };
    for (const Caso& c : casos) {
        api.definirToken(c.comToken ? std::optional(QStringLiteral("tok")) : std::nullopt);
        // The lists live for one round, and the callbacks capture them by reference. They are
        // therefore set again in every round; a callback kept from the round before would write to
        // a list that no longer exists.
        QList<Json> perdas, bloqueios;
        api.aoPerderSessao = [&](const Json& corpo) { perdas << corpo; };
        api.aoBloquear = [&](const Json& corpo) { bloqueios << corpo; };
        srv.enfileirar("POST", QStringLiteral("/algo"), ServidorHttpFalso::bruta(c.status, c.corpo, "application/json"));
        const auto erro = erroDe(api.post(QStringLiteral("/algo")));
        const std::string rotulo = std::to_string(c.status) + c.corpo;
        ASSERT_TRUE(erro) << rotulo;
        EXPECT_EQ(erro->codigo, QString::fromLatin1(c.codigo)) << rotulo;
        EXPECT_EQ(erro->status, c.status);
        EXPECT_EQ(perdas.size(), c.perdas) << rotulo;
        EXPECT_EQ(bloqueios.size(), c.bloqueios) << rotulo;
        // The callbacks get the parsed body, and an empty one arrives as an empty object.
        const Json corpo = QByteArray(c.corpo).isEmpty() ? Json::object() : lerJson(c.corpo);
        for (const Json& j : perdas + bloqueios)
            EXPECT_EQ(j, corpo);
    }
}

// Before a POST to one of the queue-entry paths the client asks "/modos" and goes on only if the
// server allows it. A refusal is an `ApiErro` made by the client with status 503, and the POST is
// not sent.
TEST_F(ApiTeste, PortaoDaEntradaNaFila)
{
    struct Caso {
        const char* caminho;
        const char* corpo;
        const char* modos; // nullptr: "/modos" must not be asked
        const char* codigo; // nullptr: the POST goes through
    };
    const char* ligada = R"({"fila_por_entrada":true})";
    const char* comLab = R"({"fila_por_entrada":true,"servidores":{"laboratorio_treino":true}})";
    // Training in the laboratory needs two flags from "/modos": `fila_por_entrada` and
    // `servidores.laboratorio_treino`. With either one missing or not true the code is
    // "treino_atualizando", not the general "desktop_fila_atualizando".
    const char* treinoLab = R"({"modo":"treino","treino":{"arena":"vale","laboratorio":true}})";
    // Flags count only as JSON booleans: "sim" and "true" as strings are refused like a missing
    // field. Training with "bots":false is refused when the laboratory flag is absent, while
    // "bots":true goes through. The path must match exactly, so "/fila/entrar/" with a slash at
    // the end is not gated and "/modos" is not asked.
    const Caso casos[] = {
        { "/fila/entrar", R"({"modo":"classica"})", ligada, nullptr },
        { "/fila/entrar", R"({"modo":"classica"})", R"({"fila_por_entrada":false})", "desktop_fila_atualizando" },
        { "/fila/entrar", R"({"modo":"classica"})", "{}", "desktop_fila_atualizando" },
        { "/grupo/jogar", "{}", R"({"fila_por_entrada":"sim"})", "desktop_fila_atualizando" },
        { "/arena-tatica/fila", "{}", ligada, nullptr },
        { "/fila/entrar", treinoLab, ligada, "treino_atualizando" },
        { "/fila/entrar", treinoLab, R"({"fila_por_entrada":true,"servidores":{"laboratorio_treino":"true"}})", "treino_atualizando" },
        { "/fila/entrar", treinoLab, R"({"fila_por_entrada":false,"servidores":{"laboratorio_treino":true}})", "treino_atualizando" },
        { "/fila/entrar", treinoLab, comLab, nullptr },
        { "/fila/entrar", R"({"modo":"treino","treino":{"bots":false}})", ligada, "treino_atualizando" },
        { "/fila/entrar", R"({"modo":"treino","treino":{"bots":true}})", ligada, nullptr },
        { "/fila/sair", "{}", nullptr, nullptr },
        { "/fila/entrar/", "{}", nullptr, nullptr },
    };
    srv.aoPedir([](const auto&) { return ServidorHttpFalso::json(200, { { "ok", true } }); });
    for (const Caso& c : casos) {
        srv.esquecerPedidos();
        // The queued reply is used ahead of the general one set above, which would answer "/modos"
        // without any flag.
        if (c.modos)
            srv.enfileirar("GET", QStringLiteral("/modos"), ServidorHttpFalso::bruta(200, c.modos, "application/json"));
        const auto erro = erroDe(api.post(QString::fromLatin1(c.caminho), lerJson(c.corpo)));
        const std::string rotulo = std::string(c.caminho) + " " + c.corpo + " / " + (c.modos ? c.modos : "-");
        // The flags are asked again for each gated POST; an answer kept from an earlier case would
        // make this count 0.
        EXPECT_EQ(srv.pedidosPara("GET", QStringLiteral("/modos")).size(), c.modos ? 1 : 0) << rotulo;
        const auto posts = srv.pedidosPara("POST", QString::fromLatin1(c.caminho));
        if (c.codigo) {
            ASSERT_TRUE(erro) << rotulo;
            EXPECT_EQ(erro->codigo, QString::fromLatin1(c.codigo)) << rotulo;
            EXPECT_EQ(erro->status, 503);
            // The refusal has to come before the request, so the server must not have seen the
            // POST at all.
            EXPECT_TRUE(posts.isEmpty()) << rotulo;
        } else {
            EXPECT_FALSE(erro) << rotulo;
            ASSERT_EQ(posts.size(), 1) << rotulo;
            EXPECT_EQ(posts[0].json(), lerJson(c.corpo));
        }
    }

    // A failing "/modos" is thrown as it is.
    srv.enfileirar("GET", QStringLiteral("/modos"), ServidorHttpFalso::json(502, { { "codigo", "gateway" } }));
    const auto erro = erroDe(api.post(QStringLiteral("/fila/entrar"), lerJson(R"({"modo":"classica"})")));
    ASSERT_TRUE(erro);
    EXPECT_EQ(erro->codigo, QStringLiteral("gateway"));
    // The status stays 502. Turning it into the gate's own 503 would hide that the question
    // failed, as opposed to being answered with no.
    EXPECT_EQ(erro->status, 502);
}

TEST_F(ApiTeste, TokenFicaNoChaveiroENuncaNasPreferencias)
{
    // `instancia()` gives one object shared by the whole process, so it is reset before the test
    // expects a device id to be made and stored.
    Preferencias::instancia().esquecer();
    chaveiro.itens.insert(QStringLiteral("tx_token"), QStringLiteral("guardado"));
    // A separate client is used because the test is about loading from storage, and the fixture's
    // client already has its device id set.
    Api outra;
    esperar(outra.carregar());
    EXPECT_EQ(outra.token(), QStringLiteral("guardado"));
    // Loading a stored token is a change from none to some, so it counts as generation 1.
    EXPECT_EQ(outra.geracao(), 1);
    // The device id is made once, kept in the preferences and reused.
    ASSERT_TRUE(outra.dispositivo().startsWith(QStringLiteral("tx")));
    // "tx" and ten more characters.
    EXPECT_EQ(outra.dispositivo().size(), 12);
    EXPECT_EQ(prefs.valores.value(QStringLiteral("tx_device")).toString(), outra.dispositivo());
    Api terceira;
    esperar(terceira.carregar());
    EXPECT_EQ(terceira.dispositivo(), outra.dispositivo());

    // Saving sets the token in the client and in the keychain; saving `std::nullopt` removes the
    // entry instead of storing an empty one.
    esperar(outra.salvarToken(QStringLiteral("novo")));
    EXPECT_EQ(chaveiro.itens.value(QStringLiteral("tx_token")), QStringLiteral("novo"));
    esperar(outra.salvarToken(std::nullopt));
    EXPECT_FALSE(chaveiro.itens.contains(QStringLiteral("tx_token")));
    EXPECT_FALSE(outra.token());

    // Without a keychain the session lives only in memory.
    chaveiro.disponivel = false;
    esperar(outra.salvarToken(QStringLiteral("sem-chaveiro")));
    EXPECT_EQ(outra.token(), QStringLiteral("sem-chaveiro"));
    // Falling back to the preferences would leave the token in a plain settings store, so both the
    // stored values and the recorded writes are searched for it.
    EXPECT_FALSE(prefs.valores.contains(QStringLiteral("tx_token")));
    EXPECT_FALSE(prefs.gravacoes.contains(QStringLiteral("tx_token")));
    // A new client stands for the next start of the program: nothing was kept, so it has no token.
    Api depois;
    esperar(depois.carregar());
    EXPECT_FALSE(depois.token());
}

TEST_F(ApiTeste, SessaoSoVaiParaAOrigemDaApi)
{
    api.definirToken(QStringLiteral("segredo"));
    // Either header counts as session data, since the device id identifies the user's machine as
    // the token does the account. The match is exact because the client writes its names in lower
    // case.
    const auto temSessao = [](const Cabecalhos& c) {
        for (const auto& h : c)
            if (h.first == "authorization" || h.first == "x-device-id")
                return true;
        return false;
    };
    // Photo headers: only for photos on the API's own origin.
    const auto propria = api.cabecalhosFoto(QUrl(srv.base() + QStringLiteral("/fotos/1.png")));
    EXPECT_EQ(comoTexto(propria), QStringLiteral("authorization: Bearer segredo\nx-device-id: txteste00001\nx-session-protocol: 1"));
    EXPECT_EQ(api.cabecalhosFoto(QUrl(QStringLiteral("/tarvix/api/v1/foto/9"))), propria);
    EXPECT_TRUE(api.cabecalhosFoto(QUrl(QStringLiteral("https://cdn.exemplo.net/f.png"))).isEmpty());
    // The same machine on another port is another origin; comparing host names alone would let the
    // token through here.
    EXPECT_TRUE(api.cabecalhosFoto(QUrl(QStringLiteral("http://127.0.0.1:1/f.png"))).isEmpty());

    // A path that would move the request to another host carries no session.
    Api semCaminho;
    semCaminho.definirBase(srv.base());
    semCaminho.definirToken(QStringLiteral("segredo"));
    EXPECT_FALSE(temSessao(semCaminho.cabecalhos(QUrl(srv.base() + QStringLiteral("@outro.exemplo/x")))));
    EXPECT_TRUE(temSessao(semCaminho.cabecalhos(QUrl(srv.base() + QStringLiteral("/x")))));

    // A redirect to another origin is not followed.
    ServidorHttpFalso outro;
    srv.responder("GET", QStringLiteral("/desvio"), ServidorHttpFalso::bruta(302, {}, {}).com("Location", (outro.base() + QStringLiteral("/pega")).toUtf8()));
    const RespostaApi r = esperar(api.cru(QStringLiteral("GET"), QStringLiteral("/desvio")));
    // The refused redirect comes back as status 0, not as the 302, so the caller handles it like a
    // failed connection.
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(outro.pedidos().isEmpty());
}

// An id has ten characters out of 36, digits and lower-case letters. With 20,000 characters drawn,
// each should turn up about 555 times, so a missing one points to a skewed draw. Among 36^10
// possible ids a repeat within 2000 is practically ruled out.
TEST_F(ApiTeste, IdsDePedidoDoAlfabetoSeguro)
{
    QSet<QString> ids;
    QSet<QChar> vistos;
    for (int i = 0; i < 2000; ++i) {
        const QString id = Api::novoRequestId();
        ASSERT_EQ(id.size(), 10);
        for (QChar ch : id) {
            ASSERT_TRUE((ch >= u'0' && ch <= u'9') || (ch >= u'a' && ch <= u'z')) << id.toStdString();
            vistos.insert(ch);
        }
        ids.insert(id);
    }
    EXPECT_EQ(ids.size(), 2000);
    EXPECT_EQ(vistos.size(), 36);
}

TEST_F(ApiTeste, FotoEmPedacosComProgresso)
{
    api.definirToken(QStringLiteral("t"));
    // The array starts with undefined content, so the loop has to fill every byte. As 7 is odd,
    // the pattern passes through all 256 byte values, zero and those above 127 included.
    QByteArray foto(150'000, Qt::Uninitialized);
    for (int i = 0; i < foto.size(); ++i)
        foto[i] = char((i * 7 + 3) & 0xff);
    srv.enfileirar("POST", QStringLiteral("/perfil/foto"), ServidorHttpFalso::json(200, { { "ok", true }, { "url", "/f/1.png" } }));
    int chamadas = 0;
    // The upload does not report to `aoResponder`, unlike `get` and `post`; the count is checked
    // at the end.
    api.aoResponder = [&](auto&&...) { ++chamadas; };
    QList<double> progresso;
    const Json r = esperar(api.enviarFoto(foto, [&](double f) { progresso << f; }));

    EXPECT_EQ(r, lerJson(R"({"ok":true,"url":"/f/1.png"})"));
    ASSERT_EQ(srv.pedidos().size(), 1);
    const auto& p = srv.pedidos()[0];
    // 150,000 bytes become exactly 200,000 base64 characters. With 11 characters before and 2
    // after, the body is 200,013 bytes.
    const QByteArray esperado = "{\"imagem\":\"" + foto.toBase64() + "\"}";
    EXPECT_EQ(p.corpo.size(), esperado.size());
    // Compared through a boolean so that a mismatch does not print two texts of 200 KB; the size
    // check before it gives the first hint.
    EXPECT_TRUE(p.corpo == esperado);
    EXPECT_GT(p.corpo.size(), 200'000);
    // The length is known before sending, so the body goes out with a content length and not in
    // chunks.
    EXPECT_EQ(p.cabecalho("content-length"), QByteArray::number(esperado.size()));
    EXPECT_EQ(p.cabecalho("authorization"), QByteArray("Bearer t"));
    EXPECT_EQ(p.cabecalho("x-canal"), QByteArray("desktop"));
    // The body is sent in pieces of 65,536 bytes, with progress reported after each. For 200,013
    // bytes that is 65,536, 131,072, 196,608 and the rest: about 0.328, 0.655, 0.983 and exactly
    // 1.0.
    ASSERT_EQ(progresso.size(), 4);
    for (int i = 0; i < 3; ++i)
        EXPECT_DOUBLE_EQ(progresso[i], double((i + 1) * 65'536) / double(esperado.size()));
    EXPECT_DOUBLE_EQ(progresso.last(), 1.0);
    EXPECT_EQ(chamadas, 0);
}

// The upload maps errors more strictly than the other calls. It reads the code from `codigo`
// alone, so {"code":"x"} becomes "erro_interno", as does "ok":false without a code. A 200 reply
// that is not a JSON object counts as "sem_rede" with status 0, where `get` would return an empty
// object.
TEST_F(ApiTeste, FotoRecusadaOuIlegivel)
{
    struct Caso {
        ServidorHttpFalso::Resposta resposta;
        const char* codigo;
        int status;
    };
    const Caso casos[] = {
        { ServidorHttpFalso::json(413, { { "codigo", "foto_grande" } }), "foto_grande", 413 },
        { ServidorHttpFalso::json(500, { { "code", "x" } }), "erro_interno", 500 },
        { ServidorHttpFalso::json(200, { { "ok", false } }), "erro_interno", 200 },
        { ServidorHttpFalso::json(423, { { "codigo", "bloqueada" } }), "bloqueada", 423 },
        { ServidorHttpFalso::bruta(200, "nao json"), "sem_rede", 0 },
        { ServidorHttpFalso::bruta(200, "[]", "application/json"), "sem_rede", 0 },
        { ServidorHttpFalso::queda(), "sem_rede", 0 },
    };
    int bloqueios = 0;
    // Status 423 on an upload is thrown like any other error and does not run the block callback,
    // unlike in SessaoPerdidaEBloqueioChamamOsRetornos.
    api.aoBloquear = [&](const Json&) { ++bloqueios; };
    for (const Caso& c : casos) {
        srv.enfileirar("POST", QStringLiteral("/perfil/foto"), c.resposta);
        // An empty progress function is allowed.
        const auto erro = erroDe(api.enviarFoto(QByteArray(10, 'x'), {}));
        ASSERT_TRUE(erro) << c.codigo;
        EXPECT_EQ(erro->codigo, QString::fromLatin1(c.codigo));
        EXPECT_EQ(erro->status, c.status) << c.codigo;
    }
    EXPECT_EQ(bloqueios, 0);
}

TEST_F(ApiTeste, SoOsCabecalhosDaTabelaEOsDoTransporteSemCookies)
{
    // Every reply tries to plant a cookie.
    srv.aoPedir([](const auto&) {
        return ServidorHttpFalso::json(200, { { "ok", true } }).com("Set-Cookie", "sid=conta-a; Path=/").com("Set-Cookie", "x=1");
    });
    api.definirToken(QStringLiteral("conta-a"));
    for (const char* metodo : { "GET", "POST", "PUT", "DELETE" })
        esperar(api.cru(QString::fromLatin1(metodo), QStringLiteral("/x")));
    esperar(api.enviarFoto(QByteArray(10, 'f'), {}));
    // Signing out and in as another account sends nothing of the first.
    api.definirToken(std::nullopt);
    api.definirToken(QStringLiteral("conta-b"));
    esperar(api.cru(QStringLiteral("GET"), QStringLiteral("/x")));
    esperar(api.cru(QStringLiteral("POST"), QStringLiteral("/x")));

    const QSet<QByteArray> tabela { "content-type", "accept", "x-device-id", "x-session-protocol", "x-device-platform", "x-canal",
        "x-lingua", "x-tarvix-j6", "x-tarvix-j11", "x-tarvix-j9", "x-app-versao", "x-fila-ticket", "authorization" };
    // What the transport writes on its own, with values that say nothing about the machine.
    const QMap<QByteArray, QByteArray> transporte { { "connection", "Keep-Alive" }, { "accept-encoding", "identity" },
        { "user-agent", "Mozilla/5.0" }, { "accept-language", "*" } };
    // Four raw calls, one upload and two calls as the second account.
    ASSERT_EQ(srv.pedidos().size(), 7);
    for (const auto& p : srv.pedidos()) {
        const std::string rotulo = p.metodo.toStdString();
        EXPECT_FALSE(p.temCabecalho("cookie")) << rotulo;
        EXPECT_EQ(p.cabecalho("host"), srv.base().mid(7).toUtf8()) << rotulo;
        // Every request has a body that cannot be re-sent, an empty one for GET.
        EXPECT_TRUE(p.temCabecalho("content-length")) << rotulo;
        if (p.metodo == "GET")
            EXPECT_EQ(p.cabecalho("content-length"), QByteArray("0"));
        // All headers are walked, not looked up by name, so an unexpected one fails here. Those of
        // the client's own table are skipped since their values are checked in
        // CabecalhosNaOrdemExataEAusentesQuandoNaoHaValor.
        for (const auto& [nome, valor] : p.cabecalhos) {
            const QByteArray n = nome.toLower();
            if (tabela.contains(n) || n == "host" || n == "content-length")
                continue;
            EXPECT_TRUE(transporte.contains(n)) << rotulo << " sent " << nome.toStdString();
            EXPECT_EQ(valor, transporte.value(n)) << rotulo << " " << nome.toStdString();
        }
    }
    EXPECT_EQ(srv.pedidos().last().cabecalho("authorization"), QByteArray("Bearer conta-b"));
}

// A control character in a header value could end the header and start another one, so the whole
// request is refused before anything is sent. The caller gets "cabecalho_invalido" with status 0.
TEST_F(ApiTeste, ValorDeCabecalhoComControleNaoSaiDaMaquina)
{
    struct Caso {
        const char* nome;
        // Puts one bad value into an otherwise valid client.
        std::function<void(Api&)> estragar;
    };
    // The NUL case passes a length of 4 because reading up to the terminator would drop the NUL
    // itself. U+0085 lies above ASCII and becomes two bytes in UTF-8, so a check limited to codes
    // below 32 and 127 would miss it. A tab is refused too.
    const Caso casos[] = {
        { "ticket CR LF", [](Api& a) { a.definirTicketFila(QStringLiteral("tk\r\nx-evil: 1")); } },
        { "token LF", [](Api& a) { a.definirToken(QStringLiteral("tok\nx")); } },
        { "version NUL", [](Api& a) { a.definirVersaoApp(QString::fromUtf8("2.0\0", 4)); } },
        { "language CR", [](Api& a) { a.definirLingua(QStringLiteral("pt\r")); } },
        { "device DEL", [](Api& a) { a.definirDispositivo(QStringLiteral("tx\x7f")); } },
        { "ticket tab", [](Api& a) { a.definirTicketFila(QStringLiteral("a\tb")); } },
        { "ticket C1", [](Api& a) { a.definirTicketFila(QStringLiteral("a\u0085b")); } },
    };
    srv.aoPedir([](const auto&) { return ServidorHttpFalso::json(200, { { "ok", true } }); });
    QList<int> respondidos;
    api.aoResponder = [&](const QString&, const QString&, int status) { respondidos << status; };
    for (const Caso& c : casos) {
        // All five values go back to valid ones first, so that the one changed by `estragar` is
        // the sole reason for the refusal.
        api.definirTicketFila(std::nullopt);
        api.definirToken(std::nullopt);
        api.definirVersaoApp({});
        api.definirLingua(QStringLiteral("pt"));
        api.definirDispositivo(QStringLiteral("txteste00001"));
        c.estragar(api);
        respondidos.clear();

        const RespostaApi r = esperar(api.cru(QStringLiteral("POST"), QStringLiteral("/fila/estado")));
        EXPECT_EQ(r.status, 0) << c.nome;
        // The raw call does not throw; it tells this refusal from a lost connection by the code in
        // the body, as both have status 0.
        EXPECT_EQ(json::texto(r.corpo, "codigo"), "cabecalho_invalido") << c.nome;
        // Functions and not tasks, because a call starts running as soon as it is made; this way
        // each one starts when its turn comes.
        const std::function<QCoro::Task<Json>()> chamadas[] = {
            [&] { return api.get(QStringLiteral("/x")); },
            [&] { return api.deletar(QStringLiteral("/perfil/foto")); },
            [&] { return api.enviarFoto(QByteArray(3, 'f'), {}); },
        };
        for (const auto& chamar : chamadas) {
            const auto erro = erroDe(chamar());
            ASSERT_TRUE(erro) << c.nome;
            EXPECT_EQ(erro->codigo, QStringLiteral("cabecalho_invalido")) << c.nome;
            EXPECT_EQ(erro->status, 0) << c.nome;
        }
        // The two zeros come from `get` and `deletar`. The raw call and the upload do not report
        // to `aoResponder`.
        EXPECT_EQ(respondidos, (QList<int> { 0, 0 })) << c.nome;
        EXPECT_TRUE(srv.pedidos().isEmpty()) << c.nome;
    }
    // Photo headers carry no session rather than an unsafe one.
    api.definirDispositivo(QStringLiteral("txteste00001"));
    api.definirToken(QStringLiteral("a\r\nb"));
    // The photo headers come as a plain list with no way to report an error, so a bad token
    // empties the whole list.
    EXPECT_TRUE(api.cabecalhosFoto(QUrl(QStringLiteral("/foto/1"))).isEmpty());
}

// Qt's network layer may send a request again by itself when a reused connection closes without a
// reply. The server may already have acted on the first copy, so a second one could repeat a
// purchase. Each request must arrive once and fail as a lost connection.
TEST_F(ApiTeste, QuedaDepoisDeLerNaoReenviaNenhumPedido)
{
    struct Caso {
        const char* metodo;
        // True goes through `get`, `post`, `put` or the upload, which throw; false goes through
        // `cru`, which returns status 0. "FOTO" is not an HTTP method: it selects the upload,
        // which is a POST to "/perfil/foto".
        bool mapeado;
    };
    const Caso casos[] = { { "GET", false }, { "POST", false }, { "PUT", false }, { "DELETE", false }, { "GET", true },
        { "POST", true }, { "PUT", true }, { "FOTO", true } };
    srv.responder("GET", QStringLiteral("/aquece"), ServidorHttpFalso::json(200, { { "ok", true } }));
    for (const Caso& c : casos) {
        const QString caminho = QByteArray(c.metodo) == "FOTO" ? QStringLiteral("/perfil/foto") : QStringLiteral("/compra");
        const QByteArray verbo = QByteArray(c.metodo) == "FOTO" ? "POST" : c.metodo;
        // A standing reply rather than a queued one, so that a second copy would meet the same
        // drop and still be counted.
        srv.responder(verbo, caminho, ServidorHttpFalso::queda());
        srv.esquecerPedidos();
        // A kept-alive connection, which the server drops once it has read the request.
        esperar(api.cru(QStringLiteral("GET"), QStringLiteral("/aquece")));
        std::optional<ApiErro> erro;
        // 100,000 bytes give a body of 133,349 bytes, more than two pieces of 65,536, so the drop
        // is also tried with a body sent in parts.
        if (QByteArray(c.metodo) == "FOTO")
            erro = erroDe(api.enviarFoto(QByteArray(100'000, 'f'), {}));
        else if (QByteArray(c.metodo) == "PUT" && c.mapeado)
            erro = erroDe(api.put(caminho, Json::object()));
        else if (QByteArray(c.metodo) == "GET" && c.mapeado)
            erro = erroDe(api.get(caminho));
        else if (c.mapeado)
            erro = erroDe(api.post(caminho));
        else
            EXPECT_EQ(esperar(api.cru(QString::fromLatin1(c.metodo), caminho)).status, 0) << c.metodo;
        if (c.mapeado) {
            ASSERT_TRUE(erro) << c.metodo;
            EXPECT_EQ(erro->codigo, QStringLiteral("sem_rede")) << c.metodo;
            EXPECT_EQ(erro->status, 0) << c.metodo;
        }
        // Anything sent twice would have arrived by the time the second request ends.
        esperar(api.cru(QStringLiteral("GET"), QStringLiteral("/aquece")));
        EXPECT_EQ(srv.pedidosPara(verbo, caminho).size(), 1) << c.metodo << (c.mapeado ? " mapped" : " raw");
    }
}

// Qt reports many HTTP error statuses as network errors, and 401 and 407 start its own handling of
// credentials. The client must still deliver the server's status, code and body, not "sem_rede".
TEST_F(ApiTeste, StatusQueOQtTomaPorErroDeRedeFicaComOServidor)
{
    struct Caso {
        int status;
        QByteArray cabecalho; // an extra header, "" for none
    };
    const Caso casos[] = {
        { 407, "" },
        { 407, "Proxy-Authenticate: Basic realm=\"x\"" },
        { 401, "WWW-Authenticate: Basic realm=\"x\"" },
        { 401, "WWW-Authenticate: Bearer" },
        { 400, "" },
        { 405, "" },
        { 410, "" },
        { 418, "" },
        { 501, "" },
        { 599, "" },
    };
    for (const Caso& c : casos) {
        const std::string rotulo = std::to_string(c.status) + " " + c.cabecalho.toStdString();
        // Builds the reply anew for each use, as one goes to `get` and one to the upload.
        auto resposta = [&] {
            auto r = ServidorHttpFalso::json(c.status, { { "codigo", "recusado" }, { "n", c.status } });
            if (!c.cabecalho.isEmpty()) {
                // Only the name is taken from the split. The value is cut from the full text after
                // the first colon, so further colons in it would survive: "WWW-Authenticate:
                // Bearer" gives a name of 16 characters, and the text from position 17 on is
                // trimmed to "Bearer".
                const auto partes = c.cabecalho.split(':');
                r.com(partes[0], c.cabecalho.mid(partes[0].size() + 1).trimmed());
            }
            return r;
        };
        srv.enfileirar("GET", QStringLiteral("/x"), resposta());
        const auto erro = erroDe(api.get(QStringLiteral("/x")));
        ASSERT_TRUE(erro) << rotulo;
        EXPECT_EQ(erro->codigo, QStringLiteral("recusado")) << rotulo;
        EXPECT_EQ(erro->status, c.status) << rotulo;
        // The number sent back equals the status, which shows that the body was read and belongs
        // to this reply.
        EXPECT_EQ(json::inteiroOu(erro->corpo, "n", 0), c.status) << rotulo;

        srv.enfileirar("POST", QStringLiteral("/perfil/foto"), resposta());
        const auto foto = erroDe(api.enviarFoto(QByteArray(10, 'f'), {}));
        ASSERT_TRUE(foto) << rotulo;
        EXPECT_EQ(foto->codigo, QStringLiteral("recusado")) << rotulo;
        EXPECT_EQ(foto->status, c.status) << rotulo;
    }
}

// The limit covers the whole exchange, not the gap between two bytes. Were it restarted by
// incoming data, this reply would run on far beyond 300 ms.
TEST_F(ApiTeste, RespostaGotejadaAcabaNoPrazoDaTrocaInteira)
{
    // Bytes keep coming every 10 ms, so no silence ever passes the time-out.
    ServidorTcpFalso tcp;
    tcp.aoPedir([&tcp](QTcpSocket* s, const QByteArray&) {
        // The announced length of 100,000 bytes cannot be reached within the limit at this pace,
        // so the reply stays incomplete.
        tcp.gotejar(s, "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 100000\r\n\r\n{\"ok\":true,\"a\":\"", 10);
    });
    api.definirBase(tcp.base());
    for (const char* metodo : { "GET", "POST" }) {
        // The byte counter runs on across both rounds, so each round measures its own difference.
        const qint64 antes = tcp.gotejados();
        QElapsedTimer t;
        t.start();
        const auto erro = erroDe(QByteArray(metodo) == "GET" ? api.get(QStringLiteral("/x"), std::chrono::milliseconds(300))
                                                             : api.post(QStringLiteral("/x"), Json::object(), std::chrono::milliseconds(300)));
        const qint64 passou = t.elapsed();
        ASSERT_TRUE(erro) << metodo;
        EXPECT_EQ(erro->codigo, QStringLiteral("sem_rede")) << metodo;
        EXPECT_EQ(erro->status, 0) << metodo;
        // Ten milliseconds of slack below the limit allow for coarse timers; the upper bound is
        // wide so that a busy machine does not fail the test, yet it still tells the limit from an
        // endless wait.
        EXPECT_GE(passou, 290) << metodo;
        EXPECT_LT(passou, 3'000) << metodo;
        // About 30 steps fit in 300 ms. Five are enough to show that data kept coming, and that
        // the test did not just measure a silent connection.
        EXPECT_GE(tcp.gotejados() - antes, 5) << metodo << ": the reply was not trickling";
    }
    // One request per round: running out of time does not lead to another attempt.
    EXPECT_EQ(tcp.pedidos().size(), 2);
}

namespace {

// A 300 MB chunked reply, written as fast as the client takes it, and the process's resident
// memory meanwhile.
struct JorroMedido {
    ServidorTcpFalso tcp;
    long long antesKb = memoriaResidenteKb();
    // The true peak where the system can start it over; otherwise one sampled at every write.
    bool picoExato = zerarPicoResidente();
    long long picoKb = antesKb;
    // Runs when a request arrives, before the first byte of the reply; it may be left empty.
    std::function<void()> aoComecar;

    JorroMedido()
    {
        // A chunk is its size in hexadecimal, a line end, the data and another line end. 65,528 is
        // "fff8", so 6 + 65,528 + 2 makes exactly 65,536 bytes per write.
        QByteArray pedaco = QByteArray::number(64 * 1024 - 8, 16) + "\r\n";
        pedaco += QByteArray(64 * 1024 - 8, 'x') + "\r\n";
        // The handler keeps `this`, so the object must stay where it is while the server runs.
        tcp.aoPedir([this, pedaco](QTcpSocket* s, const QByteArray&) {
            if (aoComecar)
                aoComecar();
            // Chunked encoding announces no total, so the client cannot refuse the reply by its
            // length and has to stop while reading.
            tcp.jorrar(s, "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nTransfer-Encoding: chunked\r\n\r\n", 300'000'000, pedaco,
                [this] { picoKb = std::max(picoKb, memoriaResidenteKb()); });
        });
    }
    // How far the peak rose above idle, printed under `rotulo`.
    long long subiuKb(const char* rotulo)
    {
        // The system's own peak replaces the samples, which could miss a short rise between two
        // writes.
        if (picoExato)
            picoKb = picoResidenteKb();
        std::printf("%s: RSS %lld KiB idle, peak %lld KiB (+%lld KiB), %lld bytes sent\n", rotulo, antesKb, picoKb, picoKb - antesKb,
            tcp.jorrados());
        return picoKb - antesKb;
    }
};

} // namespace

TEST_F(ApiTeste, RespostaEnormeSemTamanhoNaoOcupaMemoria)
{
    JorroMedido jorro;
    // Stays at -1 if no reply object is found, and the check for a value above 0 then fails.
    qint64 buffer = -1;
    // The reply object has to be looked at while the request is running, and the arrival of the
    // request at the server is such a moment.
    jorro.aoComecar = [&] {
        // Qt's network thread reads ahead only as far as the reply's buffer lets it.
        for (const QNetworkReply* r : api.cliente()->findChildren<QNetworkReply*>())
            buffer = r->readBufferSize();
    };
    api.definirBase(jorro.tcp.base());
    const auto erro = erroDe(api.get(QStringLiteral("/x")));
    ASSERT_TRUE(erro);
    EXPECT_EQ(erro->codigo, QStringLiteral("sem_rede"));
    // The cap is far lower, but data already in the socket buffers counts as sent, so the bound
    // leaves room for it while staying well below the full 300 MB.
    EXPECT_LT(jorro.tcp.jorrados(), 100'000'000) << "the reply was read far past the cap";
    // The measure is in KiB, so this is 40 MiB.
    EXPECT_LT(jorro.subiuKb("300 MB reply"), 40 * 1024);
    // In Qt a read buffer size of 0 means no limit, so the value has to be above 0 as well as at
    // most 1 MiB.
    EXPECT_GT(buffer, 0);
    EXPECT_LE(buffer, 1 << 20);
}

// `getBruto` returns the bytes as received, without parsing, and takes its own size limit. Errors
// are mapped as usual, but an error body is held to the usual cap however large the caller's limit
// is.
TEST_F(ApiTeste, PedidoComLimiteProprioDevolveOCorpoComoVeio)
{
    const QByteArray grande = "{\"a\":\"" + QByteArray(9 * 1024 * 1024, 'x') + "\"}";
    srv.enfileirar("GET", QStringLiteral("/x"), ServidorHttpFalso::bruta(200, grande, "application/json"));
    EXPECT_EQ(esperar(api.getBruto(QStringLiteral("/x"), 16 << 20, Api::prazoPadrao)), grande) << "above the usual cap, within its own";
    struct Caso {
        const char* nome;
        qint64 limite;
        int status;
        QByteArray corpo;
        int statusEsperado;
        const char* codigo;
    };
    // Row by row: 2 MiB against a limit of 1 MiB fails as "sem_rede" with status 0; a small 404
    // body still yields its code; a 9 MiB body under status 500 is given up although the limit is
    // 16 MiB, so its code "x" is lost and "erro_500" takes its place, with the status kept.
    const Caso casos[] = {
        { "above its own cap", 1 << 20, 200, QByteArray(2 << 20, ' '), 0, "sem_rede" },
        { "an error keeps its code", 16 << 20, 404, R"({"codigo":"sem_replay"})", 404, "sem_replay" },
        { "an error body past the usual cap is not read", 16 << 20, 500, "{\"codigo\":\"x\",\"a\":\"" + QByteArray(9 << 20, 'x') + "\"}", 500, "erro_500" },
    };
    for (const Caso& c : casos) {
        srv.enfileirar("GET", QStringLiteral("/x"), ServidorHttpFalso::bruta(c.status, c.corpo, "application/json"));
        const auto erro = erroDe(api.getBruto(QStringLiteral("/x"), c.limite, Api::prazoPadrao));
        ASSERT_TRUE(erro) << c.nome;
        EXPECT_EQ(erro->codigo, QString::fromLatin1(c.codigo)) << c.nome;
        EXPECT_EQ(erro->status, c.statusEsperado) << c.nome;
    }
}

TEST_F(ApiTeste, ReplayAlemDoLimiteDoLeitorNaoOcupaMaisQueEle)
{
    // A replay is read up to the reader's own cap, far above the usual one, and no further.
    JorroMedido jorro;
    api.definirBase(jorro.tcp.base());
    Partidas partidas(api);
    const auto erro = erroDe(partidas.replay(QStringLiteral("p1"), std::chrono::seconds(60)));
    ASSERT_TRUE(erro);
    EXPECT_EQ(erro->codigo, QStringLiteral("sem_rede"));
    // The lower bound shows that the replay really uses its larger limit; without it, a client
    // that stopped at the usual cap would pass the remaining checks.
    EXPECT_GT(jorro.tcp.jorrados(), qint64(Api::tamanhoMaximoResposta)) << "cut at the usual cap";
    // The extra 32 MiB are for data the server has written but the client has not taken.
    EXPECT_LT(jorro.tcp.jorrados(), qint64(sim::tamanhoMaximoReplay) + (32 << 20)) << "read far past the replay cap";
    // Room for two full copies of the largest replay, converted from bytes to KiB, and the same 40
    // MiB of slack as for an ordinary reply.
    EXPECT_LT(jorro.subiuKb("300 MB replay"), 2 * qint64(sim::tamanhoMaximoReplay) / 1024 + 40 * 1024);
}

// Deep nesting makes the whole body unreadable, so it counts as an empty object and a code beside
// it is lost. A number out of range costs just that number: it becomes null and the code survives.
// A body above the cap fails the request even under status 200.
TEST_F(ApiTeste, CorposHostisNaoDerrubamNemApagamOResto)
{
    // A recursive parser or destructor could run out of stack at this depth, so the nesting has to
    // be stopped before such a value is built.
    const QByteArray fundo = QByteArray(100'000, '[') + QByteArray(100'000, ']');
    QByteArray objetoFundo = R"({"codigo":"fundo","d":)";
    objetoFundo += fundo + "}";
    struct Caso {
        const char* nome;
        int status;
        QByteArray corpo;
        int statusEsperado;
        const char* codigo; // nullptr: success with `corpoEsperado`
        Json corpoEsperado;
    };
    const Caso casos[] = {
        { "200 KB nested 100,000 deep", 200, fundo, 200, nullptr, Json::object() },
        { "deep value beside a code", 500, objetoFundo, 500, "erro_500", Json::object() },
        { "1e400 beside a code", 400, R"({"n":1e400,"codigo":"sem_saldo","m":-1e400,"p":1e-400})", 400, "sem_saldo",
            lerJson(R"({"n":null,"codigo":"sem_saldo","m":null,"p":0.0})") },
        { "above 8 MiB", 200, "{\"a\":\"" + QByteArray(9 * 1024 * 1024, 'x') + "\"}", 0, "sem_rede", Json::object() },
    };
    for (const Caso& c : casos) {
        srv.enfileirar("GET", QStringLiteral("/x"), ServidorHttpFalso::bruta(c.status, c.corpo, "application/json"));
        Json obtido;
        std::optional<ApiErro> erro;
        try {
            obtido = esperar(api.get(QStringLiteral("/x")));
        } catch (const ApiErro& e) {
            erro = e;
        }
        if (!c.codigo) {
            EXPECT_FALSE(erro) << c.nome;
            EXPECT_EQ(obtido, c.corpoEsperado) << c.nome;
            continue;
        }
        ASSERT_TRUE(erro) << c.nome;
        EXPECT_EQ(erro->codigo, QString::fromLatin1(c.codigo)) << c.nome;
        EXPECT_EQ(erro->status, c.statusEsperado) << c.nome;
        EXPECT_EQ(erro->corpo, c.corpoEsperado) << c.nome;
    }
    // The photo upload's reply is capped too.
    srv.enfileirar("POST", QStringLiteral("/perfil/foto"), ServidorHttpFalso::bruta(200, casos[3].corpo, "application/json"));
    const auto foto = erroDe(api.enviarFoto(QByteArray(10, 'f'), {}));
    ASSERT_TRUE(foto);
    EXPECT_EQ(foto->codigo, QStringLiteral("sem_rede"));
}

// `json::lerExterno` reads text from outside with a limit on depth and on number range;
// `json::truncado` then takes integers out of the result within bounds given by the caller.
TEST(JsonExterno, ProfundidadeNumerosForaDoAlcanceEInteirosLimitados)
{
    const auto aninhado = [](int n) { return std::string(size_t(n), '[') + std::string(size_t(n), ']'); };
    struct Caso {
        std::string texto;
        const char* esperado; // nullptr: refused
    };
    // Brackets, escaped quotes and "1e400" inside a string are text and stay as they are. Too
    // large a number becomes null, too small a one 0.0, and this goes by value, not by exponent:
    // 0.0001e320 is 1e316 and overflows, 1.7e308 still fits. The number of 403 digits overflows
    // without an exponent. Malformed numbers such as 1e400e5 or 01e400 are refused, not turned
    // into null.
    const Caso casos[] = {
        { R"({"a":"[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[\"{{"})", R"({"a":"[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[\"{{"})" },
        { R"({"a":1e400,"b":[-1E+309,2.5e308],"c":"1e400","d":1e-999,"e":123)" + std::string(400, '4') + "}",
            R"({"a":null,"b":[null,null],"c":"1e400","d":0.0,"e":null})" },
        { R"({"a":1.7e308,"b":0.0001e320,"c":100e-400})", R"({"a":1.7e308,"b":null,"c":0.0})" },
        { "[1e400e5]", nullptr },
        { "[01e400]", nullptr },
        { "{\"a\":", nullptr },
    };
    // The limit is inclusive: 64 levels are read, 65 are refused.
    EXPECT_TRUE(json::lerExterno(aninhado(64)).has_value());
    EXPECT_FALSE(json::lerExterno(aninhado(65)).has_value());
    for (const Caso& c : casos) {
        const auto j = json::lerExterno(c.texto);
        if (!c.esperado) {
            EXPECT_FALSE(j.has_value()) << c.texto;
            continue;
        }
        ASSERT_TRUE(j.has_value()) << c.texto;
        EXPECT_EQ(*j, Json::parse(c.esperado)) << c.texto;
    }

    constexpr auto max64 = std::numeric_limits<std::int64_t>::max();
    constexpr auto min64 = std::numeric_limits<std::int64_t>::min();
    // "u" is the largest unsigned 64-bit value; read as a signed integer it would turn into -1
    // instead of stopping at the upper bound.
    const Json v = lerJson(R"({"f":3.9,"n":-3.9,"grande":5e9,"enorme":1e300,"neg":-1e300,"u":18446744073709551615,
        "i":-7,"t":"5","b":true,"z":null})");
    struct Inteiro {
        const char* chave;
        std::int64_t minimo, maximo;
        std::optional<std::int64_t> esperado;
    };
    // Fractions are cut towards zero, so 3.9 gives 3 and -3.9 gives -3, and then the result is
    // held within the bounds: 5e9 stops at 2,147,483,647 and -7 rises to 0. Strings, booleans,
    // null and missing keys give no value, so "5" is not converted.
    const Inteiro inteiros[] = {
        { "f", -100, 100, 3 },
        { "n", -100, 100, -3 },
        { "grande", 0, 2'147'483'647, 2'147'483'647 },
        { "enorme", min64, max64, max64 },
        { "neg", min64, max64, min64 },
        { "u", min64, max64, max64 },
        { "u", 0, 10, 10 },
        { "i", 0, 10, 0 },
        { "t", min64, max64, std::nullopt },
        { "b", min64, max64, std::nullopt },
        { "z", min64, max64, std::nullopt },
        { "falta", min64, max64, std::nullopt },
    };
    for (const Inteiro& c : inteiros)
        EXPECT_EQ(json::truncado(v, c.chave, c.minimo, c.maximo), c.esperado) << c.chave << " " << c.minimo << ".." << c.maximo;
    // JSON text has no way to write NaN, so it is put into the object directly. It compares false
    // with any bound, so clamping alone would not catch it; the result must be no value.
    Json nan = Json::object();
    nan["x"] = std::nan("");
    EXPECT_FALSE(json::truncado(nan, "x", min64, max64));
}

} // namespace
