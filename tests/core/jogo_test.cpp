// The central state against the scripted fake API server, its timers on the manual clock.
#include "tests/core/ambiente.h"

#include "plataforma/relogio.h"
#include "src/estado/ao_vivo.h"
#include "src/estado/estado.h"
#include "src/estado/fila.h"
#include "src/l10n/i18n_central.h"
#include "src/l10n/textos.h"
#include "tests/apoio/jogo_teste.h"
#include "tests/apoio/laco.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>

namespace {

using namespace std::chrono_literals;
using R = ServidorHttpFalso;

// Builds the /estado reply the tests start from, small enough to edit field by field. The hero
// lists overlap on purpose of the data: "lyra" is both owned and in the rotation, "thorn" is in
// the rotation alone.
Json estadoDe(const char* id = "p1", bool convidado = false)
{
    // Starting from an explicit object keeps the value a JSON object whatever is added to it; the
    // tests that need more fields assign them to the returned copy.
    Json e = Json::object();
    e["perfil"] = { { "id", id }, { "nome", "Ana" }, { "convidado", convidado }, { "nivel", 7 } };
    e["moedas"] = { { "prismas", 120 }, { "lumens", 3400 } };
    e["herois"] = { "kael", "lyra" };
    e["rotacao"] = { "lyra", "thorn" };
    return e;
}

// Gives each test a fresh Jogo talking to a fake HTTP server, with the manual clock in place of
// real time. The constructor does not call iniciar(), so a test that wants the start-up path, or
// the callbacks it installs, has to run it.
class JogoTeste : public ::testing::Test, public AmbienteApi {
protected:
    // Declared before jogo, so the manual clock is in place when Jogo is built and outlasts it on
    // teardown.
    RelogioManualEscopo tempo;
    RelogioManual& relogio = tempo.relogio;
    // Context object for the observer and the signal connection; Qt drops the connection when it
    // is destroyed.
    QObject ancora;
    std::unique_ptr<Jogo> jogo;
    // Counts observer calls since construction. Sign-in and start-up raise it too, so tests save
    // the value first and compare the difference.
    int avisos = 0;
    QStringList lidos; // paths of the replies the client has read, in order

    JogoTeste()
    {
        // The language service asks the same fake server, which knows no language list.
        OpcoesI18n o;
        o.base = QUrl(srv.base() + QStringLiteral("/i18n/v1"));
        // Sharing the API's network client means the language requests also pass through the
        // finished signal below and land in lidos.
        o.cliente = api.cliente();
        jogo = std::make_unique<Jogo>(nullptr, api, o);
        jogo->observar(&ancora, [this] { ++avisos; });
        // The API prefix is cut from the path so that lidos holds the same short paths the tests
        // pass to responder and quantos.
        QObject::connect(api.cliente(), &QNetworkAccessManager::finished, &ancora,
            [this](QNetworkReply* r) { lidos << r->url().path().remove(prefixoApi); });
        // Held open like a real long poll: the channel stays waiting on this one request until a
        // test answers it with responderRetida or lets it go with liberar.
        srv.responder("POST", "/aovivo/espera", R::json(200, Json::object()).reter());
        // responder sets the standing reply of a path; enfileirar, used in the tests, puts one
        // reply ahead of it for a single request. A queued failure therefore gives way to this
        // snapshot afterwards.
        srv.responder("GET", "/estado", R::json(200, estadoDe()));
        srv.responder("GET", "/grupo", R::json(200, { { "convites", Json::array() } }));
        srv.responder("POST", "/session/pulse", R::json(200, Json::object()));
        srv.responder("POST", "/session/logout", R::json(200, { { "ok", true } }));
        srv.responder("GET", "/balanceamento-partida", R::json(200, Json::object()));
        srv.responder("GET", "/evento-atual", R::json(200, Json::object()));
    }
    // Destroys Jogo while the rest of the fixture is intact. By member order lidos would go first,
    // although a reply finishing during teardown still appends to it.
    ~JogoTeste() override { jogo.reset(); }

    // Counts requests that reached the server, which happens before the client has read the reply.
    // Use respondidos when the effect of the reply matters.
    int quantos(const char* metodo, const char* caminho) const { return int(srv.pedidosPara(metodo, caminho).size()); }
    // Moves the clock and lets the replies it caused be read.
    void passar(std::chrono::milliseconds d)
    {
        // Advancing the clock fires the timers that fall due; the event loop must then run for
        // their requests and continuations to progress.
        relogio.avancar(d);
        processar();
    }
    // Waits until `n` replies of the path were read by the client.
    void respondidos(const char*, const char* caminho, int n)
    {
        // The count n is cumulative since the fixture was built, not since the last call. A failed
        // ASSERT inside a helper leaves just the helper, so the test itself goes on.
        ASSERT_TRUE(ate([&] { return lidos.count(QString::fromLatin1(caminho)) >= n; })) << caminho;
        processar();
    }
    // Signs in through the guest route whatever kind of player is wanted: whether the player
    // counts as a guest comes from the snapshot's "convidado" field, not from the route used. The
    // token is "tok-1" each time.
    void entrarComo(const Json& estado)
    {
        // carregando() is true until iniciar() has run, so a test that calls this helper in a loop
        // starts the client once.
        if (jogo->carregando())
            esperar(jogo->iniciar()); // installs the API client's callbacks
        // Set after iniciar() and before the sign-in, since entrarConvidado() reads the snapshot
        // as part of opening the session.
        srv.responder("GET", "/estado", R::json(200, estado));
        srv.enfileirar("POST", "/auth/convidado", R::json(200, { { "token", "tok-1" } }));
        esperar(jogo->entrarConvidado());
        processar();
    }
};

// ---- Sign-in and session

TEST_F(JogoTeste, EntradaDeConvidadoGuardaOTokenLeOEstadoELigaOsCanais)
{
    // Replaces the fixture's full player with a guest, which is what later rules out the /grupo
    // request.
    srv.responder("GET", "/estado", R::json(200, estadoDe("g7", true)));
    srv.enfileirar("POST", "/auth/convidado", R::json(200, { { "token", "tok-1" } }));
    const RespostaEntrada r = esperar(jogo->entrarConvidado());
    EXPECT_EQ(r.token, QStringLiteral("tok-1"));
    EXPECT_EQ(api.token(), QStringLiteral("tok-1"));
    EXPECT_EQ(chaveiro.itens.value(QStringLiteral("tx_token")), QStringLiteral("tok-1"));
    EXPECT_TRUE(jogo->logado());
    EXPECT_TRUE(jogo->perfil().convidado);
    // The header on the latest snapshot request proves the token was installed before the state
    // was read.
    EXPECT_EQ(srv.pedidosPara("GET", "/estado").last().cabecalho("authorization"), QByteArray("Bearer tok-1"));
    EXPECT_EQ(srv.pedidosPara("POST", "/auth/convidado").first().json(), Json::object());
    // The live-event channel polls for this player; the pulse runs; a guest reads no invitations.
    ASSERT_TRUE(ate([&] { return quantos("POST", "/aovivo/espera") == 1; }));
    // Two seconds is the pulse period, so one step yields exactly one pulse.
    passar(2s);
    ASSERT_TRUE(ate([&] { return quantos("POST", "/session/pulse") == 1; }));
    // Checked last, after the other channels have been seen running, so a wrongly sent invitation
    // request had time to arrive.
    EXPECT_EQ(quantos("GET", "/grupo"), 0);
}

// A reply whose token is not a text, or is past its cap, opens no session.
TEST_F(JogoTeste, EntradaSemTokenUtilizavelNaoAbreSessao)
{
    // The two bad tokens are the number 42 and a text of maxToken + 1 letters, one past the
    // longest accepted length.
    for (const Json& token : { Json(42), Json(std::string(RespostaEntrada::maxToken + 1, 'a')) }) {
        srv.enfileirar("POST", "/auth/convidado", R::json(200, { { "token", token } }));
        EXPECT_THROW(esperar(jogo->entrarConvidado()), ApiErro);
        EXPECT_FALSE(jogo->logado());
        // The token must be absent rather than empty, since requests decide on its presence.
        EXPECT_FALSE(api.token().has_value());
    }
}

// A keychain that never answers (a locked keyring behind a prompt) or one that refuses: the
// sign-in ends by the 3-s limit with the token in memory only, neither stored nor in preferences.
TEST_F(JogoTeste, EntradaNaoEsperaPeloChaveiro)
{
    struct Caso {
        const char* nome;
        // The keychain takes the request and gives no answer, so the time limit alone can end the
        // wait.
        bool calado;
        // The keychain answers with a refusal, so the sign-in finishes without the clock moving.
        bool recusa;
    };
    for (const Caso c : { Caso { "calado", true, false }, Caso { "recusa", false, true } }) {
        SCOPED_TRACE(c.nome);
        // Each round starts signed out, otherwise the second would find "tok-1" already in the API
        // client and the wait below would pass at once.
        esperar(jogo->sair());
        chaveiro.itens.clear();
        chaveiro.calado = c.calado;
        chaveiro.recusa = c.recusa;
        srv.enfileirar("POST", "/auth/convidado", R::json(200, { { "token", "tok-1" } }));
        std::optional<RespostaEntrada> r;
        // The coroutine takes its pointers as parameters, which are copied into its frame.
        // Captures would live in the temporary lambda, gone at the end of this statement while the
        // coroutine is still suspended.
        auto entrada = [](Jogo* j, std::optional<RespostaEntrada>* r) -> QCoro::Task<> { *r = co_await j->entrarConvidado(); }(jogo.get(), &r);
        // The token is usable in memory before the keychain has answered; waiting for it also
        // ensures the store attempt is what remains.
        ASSERT_TRUE(ate([&] { return api.token() == QStringLiteral("tok-1"); }));
        processar();
        if (c.calado) {
            // Probes the limit from both sides: at 2999 ms the sign-in is still waiting, and one
            // more millisecond reaches 3000 ms and ends it.
            passar(2999ms);
            EXPECT_FALSE(r.has_value()) << "still within the limit";
            passar(1ms);
        }
        ASSERT_TRUE(ate([&] { return r.has_value(); }));
        EXPECT_TRUE(jogo->logado());
        EXPECT_EQ(api.token(), QStringLiteral("tok-1"));
        EXPECT_TRUE(chaveiro.itens.isEmpty());
        // Preferences are plain storage, so the whole set is searched for the token text, not just
        // the key the keychain would use.
        for (const QVariant& v : prefs.valores)
            EXPECT_FALSE(v.toString().contains(QStringLiteral("tok-1")));
        // Restores a normal keychain so that the next round's sign-out is not stuck or refused.
        chaveiro.calado = chaveiro.recusa = false;
    }
}

// Runs each way of signing in against its own path and compares the exact JSON body, then checks
// that the returned token opened a session. The second half covers replies that must leave the
// current session in place.
TEST_F(JogoTeste, CadaEntradaEnviaSeuCorpoEAbreASessao)
{
    esperar(jogo->iniciar());
    struct Caso {
        const char* caminho;
        // Wrapped in a function because calling the method starts the request; the reply has to be
        // queued first.
        std::function<QCoro::Task<RespostaEntrada>()> chamar;
        Json corpo;
    };
    // Optional parts are left out of the body rather than sent as null: the first "/auth/cadastro"
    // row has no "documentos_aceitos", the second passes { "termos": 3 } and gets it, and the
    // social row omits the third argument.
    const Caso casos[] = {
        { "/auth/login", [&] { return jogo->entrar(QStringLiteral("a@b.c"), QStringLiteral("s1")); }, { { "email", "a@b.c" }, { "senha", "s1" } } },
        { "/auth/cadastro", [&] { return jogo->cadastrar(QStringLiteral("a@b.c"), QStringLiteral("s1"), QStringLiteral("Ana")); },
            { { "email", "a@b.c" }, { "senha", "s1" }, { "nome", "Ana" }, { "aceite", true } } },
        { "/auth/cadastro", [&] { return jogo->cadastrar(QStringLiteral("a@b.c"), QStringLiteral("s1"), QStringLiteral("Ana"), Json { { "termos", 3 } }); },
            { { "email", "a@b.c" }, { "senha", "s1" }, { "nome", "Ana" }, { "aceite", true }, { "documentos_aceitos", { { "termos", 3 } } } } },
        { "/auth/social/confirmar", [&] { return jogo->confirmarSocial(QStringLiteral("v1"), QStringLiteral("123"), std::nullopt); },
            { { "vale", "v1" }, { "codigo", "123" } } },
        { "/auth/redefinir", [&] { return jogo->redefinirSenha(QStringLiteral("a@b.c"), QStringLiteral("9"), QStringLiteral("s2")); },
            { { "email", "a@b.c" }, { "codigo", "9" }, { "senha", "s2" } } },
    };
    int n = 0;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caminho);
        // Tokens run from "tok-e1" to "tok-e5", so a round cannot pass on the token left by the
        // one before.
        const QString token = QStringLiteral("tok-e%1").arg(++n);
        srv.enfileirar("POST", c.caminho, R::json(200, { { "token", ss(token) }, { "confirmar_email", true } }));
        esperar(c.chamar());
        const auto pedidos = srv.pedidosPara("POST", c.caminho);
        EXPECT_EQ(pedidos.last().json(), c.corpo);
        EXPECT_EQ(api.token(), token);
        EXPECT_TRUE(jogo->logado());
        // Each reply carries "confirmar_email", but the flag is checked for the sign-up path
        // alone.
        if (QLatin1String(c.caminho) == QLatin1String("/auth/cadastro")) {
            EXPECT_TRUE(jogo->confirmarEmail());
        }
        // Signing out stops the channels, and liberar() lets go of the long poll still held on the
        // server, so held requests do not pile up over the rounds.
        esperar(jogo->sair());
        srv.liberar();
    }
    // A credential attached to the signed-in account opens no other session.
    entrarComo(estadoDe());
    // The reply has "vinculada" and no token. The client keeps "tok-1" and rereads the snapshot
    // once, since the account behind it has changed.
    srv.enfileirar("POST", "/auth/cadastro", R::json(200, { { "vinculada", true } }));
    const int estados = quantos("GET", "/estado");
    esperar(jogo->cadastrar(QStringLiteral("a@b.c"), QStringLiteral("s1"), QStringLiteral("Ana")));
    EXPECT_EQ(api.token(), QStringLiteral("tok-1"));
    EXPECT_EQ(quantos("GET", "/estado"), estados + 1);
    // The social route ends the same way when handed a linked reply directly: one more snapshot,
    // hence two above the baseline.
    esperar(jogo->concluirEntradaSocial(RespostaEntrada { .vinculada = true }));
    EXPECT_EQ(quantos("GET", "/estado"), estados + 2);
    // Any request meeting a lost session signs out with the reply's code.
    srv.enfileirar("GET", "/estado", R::json(401, { { "codigo", "sessao_invalida" } }));
    // The caller gets the error and the session is also closed. The two are not tied together in
    // time, so the token is waited for afterwards.
    EXPECT_THROW(esperar(jogo->atualizar()), ApiErro);
    ASSERT_TRUE(ate([&] { return !api.token(); }));
    processar();
    EXPECT_EQ(jogo->sessaoPerdida(), QStringLiteral("sessao_invalida"));
}

// A language change has to reach three places: the local state, the API client's header and the
// player's preferences on the server.
TEST_F(JogoTeste, TrocarLinguaAvisaOServidorEAtualiza)
{
    entrarComo(estadoDe());
    srv.responder("POST", "/conta/prefs", R::json(200, { { "ok", true } }));
    // Signing in has already read the snapshot, so the later check is against this baseline.
    const int estados = quantos("GET", "/estado");
    esperar(jogo->trocarLingua(QStringLiteral("ja")));
    EXPECT_EQ(jogo->lingua(), QStringLiteral("ja"));
    EXPECT_EQ(api.lingua(), QStringLiteral("ja"));
    // The awaited call may return before its requests reach the server, so both counts are waited
    // for instead of checked directly.
    ASSERT_TRUE(ate([&] { return quantos("POST", "/conta/prefs") == 1 && quantos("GET", "/estado") == estados + 1; }));
    EXPECT_EQ(srv.pedidosPara("POST", "/conta/prefs")[0].json(), Json({ { "idioma", "ja" } }));
    // The refreshed snapshot must already carry the new language, which means the header changes
    // before the request is sent.
    EXPECT_EQ(srv.pedidosPara("GET", "/estado").last().cabecalho("x-lingua"), QByteArray("ja"));
}

TEST_F(JogoTeste, ContaExcluidaSaiSemPedirNada)
{
    entrarComo(estadoDe());
    // Waits for the requests that sign-in sets off on its own. Counting earlier would let one of
    // them arrive late and look like traffic after the deletion.
    ASSERT_TRUE(ate([&] { return quantos("GET", "/grupo") == 1 && quantos("POST", "/aovivo/espera") == 1; }));
    const int antes = int(srv.pedidos().size());
    esperar(jogo->contaExcluida());
    EXPECT_FALSE(jogo->logado());
    EXPECT_FALSE(api.token());
    // No lost-session code is kept: the player left by choice, unlike the 401 cases where a code
    // explains the sign-out.
    EXPECT_EQ(jogo->sessaoPerdida(), std::nullopt);
    // Ten seconds covers five pulse periods; an equal total shows that neither a logout request
    // nor any timer sent something.
    passar(10s);
    EXPECT_EQ(int(srv.pedidos().size()), antes);
}

TEST_F(JogoTeste, PulsoACadaDoisSegundosSoEmPrimeiroPlano)
{
    entrarComo(estadoDe());
    // Reads each reply before moving the clock again, so the count grows by one per step and no
    // pulse is still under way when the app goes inactive.
    for (int n = 1; n <= 3; ++n) {
        passar(2s);
        respondidos("POST", "/session/pulse", n);
    }
    // Six seconds inactive would have brought three more pulses, yet the count has to stay at 3.
    AcessoTesteJogo::mudarEstadoDoApp(*jogo, Qt::ApplicationInactive);
    passar(6s);
    processar();
    EXPECT_EQ(quantos("POST", "/session/pulse"), 3);
    const int estados = quantos("GET", "/estado");
    AcessoTesteJogo::mudarEstadoDoApp(*jogo, Qt::ApplicationActive);
    // Coming back refreshes the snapshot and the invitations, then the pulse goes on.
    ASSERT_TRUE(ate([&] { return quantos("GET", "/estado") == estados + 1; }));
    passar(2s);
    // Three pulses from before the pause plus this one make 4; the missed ones are not sent in a
    // burst on return.
    respondidos("POST", "/session/pulse", 4);
}

// A token change raises the API's generation number, and a reply to a request made under the
// former generation must be discarded. A snapshot is held on the server while a pulse rotates the
// token, then released.
TEST_F(JogoTeste, RotacaoDoTokenDescartaEstadoRetidoDaGeracaoAnterior)
{
    entrarComo(estadoDe());
    const qint64 g = api.geracao();
    Json velho = estadoDe();
    // The name marks the stale snapshot: if it were applied, the profile would read "Velho" at the
    // end.
    velho["perfil"]["nome"] = "Velho";
    srv.enfileirar("GET", "/estado", R::json(200, velho).reter());
    std::optional<ApiErro> erro;
    // Started without waiting, because the refresh must still be suspended when the token changes.
    // State goes in by parameter for the reason given at the keychain test.
    auto pendente = [](Jogo* j, std::optional<ApiErro>* e) -> QCoro::Task<> {
        try {
            co_await j->atualizar();
        } catch (const ApiErro& x) {
            *e = x;
        }
    }(jogo.get(), &erro);
    ASSERT_TRUE(srv.esperarRetidas(2)); // the long poll and the snapshot
    srv.enfileirar("POST", "/session/pulse", R::json(200, { { "token", "tok-2" } }));
    passar(2s);
    respondidos("POST", "/session/pulse", 1);
    ASSERT_TRUE(ate([&] { return api.token() == QStringLiteral("tok-2"); }));
    EXPECT_GT(api.geracao(), g);
    // The rotated token also replaces the stored one, otherwise the next start would sign in with
    // an old token.
    EXPECT_EQ(chaveiro.itens.value(QStringLiteral("tx_token")), QStringLiteral("tok-2"));
    // Now the held snapshot arrives, well formed and with status 200, so the generation is the
    // sole reason to reject it.
    srv.liberar();
    ASSERT_TRUE(ate([&] { return erro.has_value(); }));
    EXPECT_EQ(erro->codigo, QStringLiteral("sessao_alterada"));
    EXPECT_EQ(jogo->perfil().nome, QStringLiteral("Ana"));
}

TEST_F(JogoTeste, SairNaFilaNaoDeixaNenhumCanalPedirDepois)
{
    entrarComo(estadoDe());
    srv.responder("GET", "/modos", R::json(200, { { "fila_por_entrada", true } }));
    srv.responder("POST", "/fila/entrar", R::json(200, { { "ok", true } }));
    srv.responder("POST", "/fila/sair", R::json(200, { { "ok", true } }));
    // Keeps the queue poll open, so signing out happens with that request still unanswered.
    srv.responder("GET", "/fila/estado", R::json(200, { { "estado", "procurando" } }).reter());
    esperar(jogo->fila().entrar(QStringLiteral("classica")));
    ASSERT_TRUE(ate([&] { return quantos("GET", "/fila/estado") == 1; }));
    passar(2s);
    respondidos("POST", "/session/pulse", 1);
    // Brings every channel into use before leaving: queue poll, pulse, invitations and long poll.
    // One not yet started would prove nothing about being stopped.
    ASSERT_TRUE(ate([&] { return quantos("GET", "/grupo") == 1 && quantos("POST", "/aovivo/espera") == 1; }));

    esperar(jogo->sair());
    // Marks the end of the sign-out's own requests; anything recorded from this index on was sent
    // too late.
    const int fim = int(srv.pedidos().size());
    // Signing out leaves the queue as well, once, before the session is closed.
    EXPECT_EQ(quantos("POST", "/fila/sair"), 1);
    EXPECT_EQ(quantos("POST", "/session/logout"), 1);
    EXPECT_FALSE(jogo->logado());
    EXPECT_FALSE(api.token());
    EXPECT_TRUE(jogo->estado().is_null());
    // Held polls come back, time passes: nothing more is asked.
    srv.liberar();
    // Five steps of 5 s make 25 s, many periods of the pulse, with the event loop run after each
    // step so chained timers also get their turn.
    for (int i = 0; i < 5; ++i)
        passar(5s);
    // The condition cannot become true, so the wait runs to its full limit and gives a stray
    // request real time to reach the server.
    ate([] { return false; }, 100);
    // Collecting the paths, not just a count, lets the failure message name the channel that kept
    // asking.
    QStringList depois;
    for (int i = fim; i < srv.pedidos().size(); ++i)
        depois << srv.pedidos()[i].caminho;
    EXPECT_TRUE(depois.isEmpty()) << depois.join(QLatin1Char(' ')).toStdString();
}

// Separates a server that cannot answer from one that rejects the token: a dropped connection or a
// 500 keeps the token and the offline state, while a 401 ends the session and deletes the stored
// token.
TEST_F(JogoTeste, TokenGuardadoSemServidorFicaOfflineE401NaRetentativaSai)
{
    chaveiro.itens.insert(QStringLiteral("tx_token"), QStringLiteral("tok-velho"));
    // A dropped connection, so there is no HTTP status to judge the token by.
    srv.responder("GET", "/estado", R::queda());
    esperar(jogo->iniciar());
    EXPECT_FALSE(jogo->carregando());
    EXPECT_TRUE(jogo->offline());
    EXPECT_EQ(api.token(), QStringLiteral("tok-velho"));

    srv.responder("GET", "/estado", R::json(500, { { "codigo", "erro_interno" } }));
    // tentarDeNovo() reports failure as false instead of throwing, for both the 500 and the 401.
    EXPECT_FALSE(esperar(jogo->tentarDeNovo()));
    EXPECT_TRUE(jogo->offline());

    // This body names its code under "code", where others use "codigo"; the session ends all the
    // same.
    srv.responder("GET", "/estado", R::json(401, { { "code", "session_ended" } }));
    EXPECT_FALSE(esperar(jogo->tentarDeNovo()));
    processar();
    EXPECT_FALSE(jogo->offline());
    EXPECT_FALSE(api.token());
    EXPECT_FALSE(jogo->logado());
    // Removing it from the keychain matters as much as clearing memory, or the next start would
    // try the rejected token again.
    EXPECT_FALSE(chaveiro.itens.contains(QStringLiteral("tx_token")));
}

TEST_F(JogoTeste, TokenQueNaoCabeNumCabecalhoNaoTrancaOCliente)
{
    // Stored by an older run: dropped at start, so the client talks to the server signed out.
    chaveiro.itens.insert(QStringLiteral("tx_token"), QStringLiteral("tok\r\nx-outro: 1"));
    esperar(jogo->iniciar());
    EXPECT_FALSE(api.token());
    EXPECT_FALSE(chaveiro.itens.contains(QStringLiteral("tx_token")));
    EXPECT_FALSE(jogo->offline());
    // A completed request is the proof that the client still works: a line break left in the
    // authorization header would have spoiled each request, not just the sign-in.
    EXPECT_TRUE(ate([&] { return quantos("GET", "/balanceamento-partida") == 1; }));
    respondidos("GET", "/balanceamento-partida", 1);

    // Handed out at sign-in: refused with an error, nothing kept.
    for (const char* ruim : { "a\r\nb", "tok\n", "t\x7f", "\t" }) {
        // The values cover a line break in the middle, one at the end, the DEL character and a
        // lone tab: control characters that do not belong in a token.
        srv.enfileirar("POST", "/auth/convidado", R::json(200, { { "token", ruim } }));
        std::optional<ApiErro> erro;
        try {
            esperar(jogo->entrarConvidado());
        } catch (const ApiErro& e) {
            erro = e;
        }
        // Fatal on purpose, since the next line dereferences the error.
        ASSERT_TRUE(erro) << ruim;
        EXPECT_EQ(erro->codigo, QStringLiteral("sessao_invalida"));
        EXPECT_FALSE(api.token()) << ruim;
        EXPECT_FALSE(chaveiro.itens.contains(QStringLiteral("tx_token"))) << ruim;
        EXPECT_FALSE(jogo->logado()) << ruim;
    }
}

TEST_F(JogoTeste, IniciarSemTokenLePreferenciasEBalanceamento)
{
    // The preferences go in before iniciar(), which reads them. The volume of 7.5 lies outside the
    // range and must come out as 1.0.
    prefs.valores.insert(QStringLiteral("tx_som"), false);
    prefs.valores.insert(QStringLiteral("tx_volume"), 7.5);
    prefs.valores.insert(QStringLiteral("tx_modo"), QStringLiteral("ranqueada"));
    // Stored as JSON text; its revision 4 is available before the server has said anything.
    prefs.valores.insert(QStringLiteral("tx_balanceamento_treino"), QStringLiteral(R"({"revisao": 4})"));
    esperar(jogo->iniciar());
    EXPECT_FALSE(jogo->carregando());
    EXPECT_FALSE(jogo->offline());
    EXPECT_EQ(jogo->modo(), QStringLiteral("ranqueada"));
    EXPECT_FALSE(jogo->som());
    EXPECT_EQ(jogo->volume(), 1.0);
    EXPECT_EQ(jogo->balanceamento().revisao, std::optional<std::uint64_t>(4));
    ASSERT_TRUE(ate([&] { return quantos("GET", "/balanceamento-partida") == 1; }));
    // With no token there is nobody to read a snapshot for, while the match balance is requested
    // even when signed out.
    EXPECT_EQ(quantos("GET", "/estado"), 0);
    // The 180-s refresh, in the foreground only.
    respondidos("GET", "/balanceamento-partida", 1);
    // Moves one full period after the first reply has been read, so the second request can be
    // attributed to the timer.
    passar(180s);
    respondidos("GET", "/balanceamento-partida", 2);
    AcessoTesteJogo::mudarEstadoDoApp(*jogo, Qt::ApplicationHidden);
    // Two full periods while hidden leave the count at 2.
    passar(360s);
    EXPECT_EQ(quantos("GET", "/balanceamento-partida"), 2);
}

// ---- Account blocks

struct Caso423 {
    const char* nome;
    // Raw reply text, sent as it stands so that the test controls the exact body.
    const char* corpo;
    // Whether the body must raise the conduct block, which is kept apart from the fair-play one.
    bool conduta;
    const char* acao; // fair-play block's action, or null for none
};

TEST_F(JogoTeste, CadaCorpo423DaSeuBloqueioOuNenhum)
{
    // Three rows need care. "reiniciada" and "contaReiniciada" report a reset and raise no block.
    // In "conduta pode jogar" the conduct part allows play, so it is passed over and the "banida"
    // beside it decides.
    const Caso423 casos[] = {
        { "conduta", R"({"conduta_auto": {"pode_jogar": false, "casos": 2}})", true, nullptr },
        { "suspensa", R"({"jogoLimpo": {"acao": "suspensa", "suspensoAte": "2026-02-01T12:00:00Z"}})", false, "suspensa" },
        { "banida", R"({"jogoLimpo": {"acao": "banida"}})", false, "banida" },
        { "reiniciada", R"({"jogoLimpo": {"acao": "reiniciada"}})", false, nullptr },
        { "contaReiniciada", R"({"contaReiniciada": true})", false, nullptr },
        { "conduta pode jogar", R"({"conduta_auto": {"pode_jogar": true}, "jogoLimpo": {"acao": "banida"}})", false, "banida" },
        { "outro", R"({"codigo": "bloqueado"})", false, nullptr },
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // Signs in again each round because the last one ended signed out; the queued 423 then
        // meets the explicit refresh and not the sign-in's snapshot.
        entrarComo(estadoDe());
        const int pulsos = quantos("POST", "/session/pulse");
        srv.enfileirar("GET", "/estado", R::bruta(423, c.corpo, "application/json"));
        // Turns the exception into an optional so the status can be checked after the call, and a
        // missing error fails the test.
        const auto e = [&]() -> std::optional<ApiErro> {
            try {
                esperar(jogo->atualizar());
            } catch (const ApiErro& x) {
                return x;
            }
            return std::nullopt;
        }();
        ASSERT_TRUE(e);
        EXPECT_EQ(e->status, 423);
        EXPECT_EQ(!jogo->bloqueioConduta().is_null(), c.conduta);
        if (c.conduta) {
            // The stored block is the entire body, not the inner "conduta_auto" object.
            EXPECT_EQ(jogo->bloqueioConduta(), Json::parse(c.corpo));
        }
        // Fatal if wrong, as the lines below dereference the block.
        ASSERT_EQ(jogo->bloqueioJogoLimpo().has_value(), c.acao != nullptr);
        if (c.acao) {
            EXPECT_EQ(jogo->bloqueioJogoLimpo()->acao, QString::fromLatin1(c.acao));
        }
        if (c.acao && QLatin1String(c.acao) == QLatin1String("suspensa")) {
            // The trailing Z in the text means UTC, so the expected time is built in UTC and does
            // not depend on the machine's zone.
            EXPECT_EQ(jogo->bloqueioJogoLimpo()->suspensoAte, QDateTime(QDate(2026, 2, 1), QTime(12, 0), Qt::UTC));
        }
        // A block stops the pulse; no block leaves it running. The token stays either way.
        passar(2s);
        // Mirrors the rule under test: either kind of block counts, and a null action means no
        // fair-play block.
        const bool bloqueado = c.conduta || c.acao;
        if (bloqueado)
            EXPECT_EQ(quantos("POST", "/session/pulse"), pulsos); // the timer is gone: nothing can be on its way
        else
            EXPECT_TRUE(ate([&] { return quantos("POST", "/session/pulse") > pulsos; }));
        EXPECT_TRUE(api.token());
        esperar(jogo->sair());
        srv.liberar(); // the stopped long poll gives its connection back
        // Blocks belong to the signed-in account and must not carry over to the next one.
        EXPECT_TRUE(jogo->bloqueioConduta().is_null());
        EXPECT_FALSE(jogo->bloqueioJogoLimpo());
    }
}

TEST_F(JogoTeste, ReverCondutaSoLevantaQuandoPodeJogar)
{
    entrarComo(estadoDe());
    srv.enfileirar("GET", "/estado", R::bruta(423, R"({"conduta_auto": {"pode_jogar": false}})", "application/json"));
    // The 423 both raises the error and sets the block that the rest of the test works on.
    EXPECT_THROW(esperar(jogo->atualizar()), ApiErro);
    ASSERT_FALSE(jogo->bloqueioConduta().is_null());
    srv.enfileirar("GET", "/conduta/minha", R::json(200, { { "pode_jogar", false } }));
    // The server still says no, so the block stays although the request itself succeeded.
    esperar(jogo->reverConduta());
    EXPECT_FALSE(jogo->bloqueioConduta().is_null());
    srv.enfileirar("GET", "/conduta/minha", R::json(200, { { "pode_jogar", true } }));
    const int antes = avisos;
    esperar(jogo->reverConduta());
    EXPECT_TRUE(jogo->bloqueioConduta().is_null());
    // Lifting the block is a single change and gives a single notice.
    EXPECT_EQ(avisos, antes + 1);
}

TEST_F(JogoTeste, TextoDoBloqueioDeFila)
{
    struct Caso {
        const char* codigo;
        qint64 segundos; // from now; 0 = no "ate"
        std::optional<QString> texto;
    };
    Textos t(QStringLiteral("pt"));
    // Builds the expected text from the same text table, so the test checks the duration and not
    // the wording.
    const auto fila = [&t](const char* x) { return t.t(QStringLiteral("bloqueio_fila_x"), { { QStringLiteral("x"), QString::fromLatin1(x) } }); };
    // The remaining time is rounded up: 59 s gives "1 min", 61 s gives "2 min", 3600 s gives "1 h"
    // and 3601 s gives "2 h". A queue block that has expired or has no end gives no text; the
    // three other known codes need no end time.
    const Caso casos[] = {
        { "fila_bloqueada", 59, fila("1 min") },
        { "fila_bloqueada", 61, fila("2 min") },
        { "fila_bloqueada", 3600, fila("1 h") },
        { "fila_bloqueada", 3601, fila("2 h") },
        { "fila_bloqueada", -5, std::nullopt },
        { "fila_bloqueada", 0, std::nullopt },
        { "ranqueada_suspensa", 0, t.t(QStringLiteral("bloqueio_ranqueada")) },
        { "banido_partidas", 0, t.t(QStringLiteral("bloqueio_ban")) },
        { "conduta_baixa", 0, t.t(QStringLiteral("bloqueio_nota")) },
        { "desconhecido", 0, std::nullopt },
    };
    for (const auto& c : casos) {
        Json b = { { "codigo", c.codigo } };
        if (c.segundos != 0)
            b["ate"] = ss(relogio.agora().addSecs(c.segundos).toString(Qt::ISODate));
        // The end time comes from the manual clock, which stands still here, so the remaining
        // seconds are exactly those in the table. The snapshot is set directly, with no server
        // involved.
        Json e = estadoDe();
        e["conduta"] = { { "bloqueio", b } };
        AcessoTesteJogo::definirEstado(*jogo, e);
        EXPECT_EQ(jogo->textoBloqueio(t), c.texto) << c.codigo << " " << c.segundos;
    }
    // Without a "conduta" part there is no block to describe.
    AcessoTesteJogo::definirEstado(*jogo, estadoDe());
    EXPECT_EQ(jogo->textoBloqueio(t), std::nullopt);
}

// ---- Hand-off

TEST_F(JogoTeste, PedidoDeTrocaSegueOPulsoEAResposta)
{
    entrarComo(estadoDe());
    const Json troca = { { "id", "h1" }, { "label", "Notebook" } };
    // As a standing reply it brings the same hand-off with each pulse, which is how a server
    // repeats a request until it is answered.
    srv.responder("POST", "/session/pulse", R::json(200, { { "handoff", troca } }));
    const int antes = avisos;
    for (int n = 1; n <= 2; ++n) {
        passar(2s);
        respondidos("POST", "/session/pulse", n);
    }
    // Fatal if absent, because the next two checks dereference it.
    ASSERT_TRUE(jogo->trocaPendente());
    EXPECT_EQ(jogo->trocaPendente()->idTexto, QStringLiteral("h1"));
    EXPECT_EQ(jogo->trocaPendente()->aparelho, QStringLiteral("Notebook"));
    EXPECT_EQ(avisos, antes + 1); // the same id twice is not news
    // A pulse without "handoff" means the request was withdrawn; that clears it and is the second
    // notice.
    srv.responder("POST", "/session/pulse", R::json(200, Json::object()));
    passar(2s);
    respondidos("POST", "/session/pulse", 3);
    EXPECT_FALSE(jogo->trocaPendente());
    EXPECT_EQ(avisos, antes + 2);

    srv.responder("POST", "/session/pulse", R::json(200, { { "handoff", troca } }));
    passar(2s);
    respondidos("POST", "/session/pulse", 4);
    srv.responder("POST", "/session/answer", R::json(200, Json::object()));
    // Accepting maps to the decision "release", and the pending request is cleared without waiting
    // for another pulse.
    esperar(jogo->responderTroca(true));
    EXPECT_FALSE(jogo->trocaPendente());
    const auto r = srv.pedidosPara("POST", "/session/answer");
    ASSERT_EQ(r.size(), 1);
    EXPECT_EQ(r[0].json(), Json({ { "handoffId", "h1" }, { "decision", "release" } }));
    esperar(jogo->responderTroca(false)); // nothing pending: nothing sent
    EXPECT_EQ(srv.pedidosPara("POST", "/session/answer").size(), 1);
}

// An empty 401 body gives no code, so the pulse supplies "session_replaced" itself and the player
// still gets a reason.
TEST_F(JogoTeste, PulsoCom401SemCodigoPerdeASessao)
{
    entrarComo(estadoDe());
    srv.responder("POST", "/session/pulse", R::json(401, Json::object()));
    passar(2s);
    // The pulse runs on its own timer with no task to await, so the sign-out is observed through
    // the token.
    ASSERT_TRUE(ate([&] { return !api.token(); }));
    processar();
    EXPECT_EQ(jogo->sessaoPerdida(), QStringLiteral("session_replaced"));
    EXPECT_TRUE(jogo->estado().is_null());
}

struct CasoTroca {
    const char* nome;
    R::Resposta resposta;
    // The result expected from esperarTroca(), and equally whether a session is open afterwards.
    bool aberta;
    // How many polls must have been sent when the wait ends.
    int pedidos;
};

TEST_F(JogoTeste, EsperarTroca)
{
    // The granted case opens a session and reads this snapshot; the others leave it untouched.
    srv.responder("GET", "/estado", R::json(200, estadoDe("p9")));
    // A grant, a refusal, an expiry or a 404 settles the matter on the first poll. "pending" asks
    // again, up to 12 polls, and then gives up with false.
    const CasoTroca casos[] = {
        { "concedida", R::json(200, { { "status", "granted" }, { "token", "tok-9" } }), true, 1 },
        { "404", R::json(404, { { "codigo", "nao_encontrado" } }), false, 1 },
        { "recusada", R::json(200, { { "status", "refused" } }), false, 1 },
        { "expirada", R::json(200, { { "status", "expired" } }), false, 1 },
        { "pendente", R::json(200, { { "status", "pending" } }), false, 12 },
    };
    const Json troca = { { "id", "h2" }, { "secret", "s3" } };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        esperar(jogo->sair());
        // Clears the log after the sign-out, so the poll count starts at zero in each round.
        srv.esquecerPedidos();
        srv.responder("POST", "/session/handoff/poll", c.resposta);
        const auto inicio = relogio.monotonoMs();
        std::optional<bool> fim;
        // Runs in the background because the clock has to be moved by hand while it waits between
        // polls.
        auto t = [](Jogo* j, Json tr, std::optional<bool>* f) -> QCoro::Task<> { *f = co_await j->esperarTroca(tr); }(jogo.get(), troca, &fim);
        // Each turn waits for poll n, then for the timer of the next one, and then moves 2 s.
        // Moving the clock before the timer exists would lose the step and leave the wait stuck.
        for (int n = 1; !fim && n <= 12; ++n) {
            ASSERT_TRUE(ate([&] { return fim || quantos("POST", "/session/handoff/poll") >= n; }));
            // Waiting for the next poll: only then does the clock move.
            if (ate([&] { return fim || relogio.pendentes() > 0; }) && !fim)
                relogio.avancar(2s);
        }
        ASSERT_TRUE(ate([&] { return fim.has_value(); }));
        EXPECT_EQ(*fim, c.aberta);
        EXPECT_EQ(quantos("POST", "/session/handoff/poll"), c.pedidos);
        EXPECT_EQ(srv.pedidosPara("POST", "/session/handoff/poll").first().json(), troca);
        // Twelve polls have eleven gaps of 2 s between them, so at least 22,000 ms pass. The bound
        // is a minimum because the loop may move the clock once more after the last poll.
        if (c.pedidos == 12) {
            EXPECT_GE(relogio.monotonoMs() - inicio, 22'000);
        }
        EXPECT_EQ(jogo->logado(), c.aberta);
        if (c.aberta) {
            EXPECT_EQ(api.token(), QStringLiteral("tok-9"));
        }
    }
}

// ---- Balance and events

TEST_F(JogoTeste, BalanceamentoSoAvancaDeRevisao)
{
    struct Passo {
        Json balanceamento;
        // Whether the client must take this balance, which means keeping it, saving it and
        // notifying once.
        bool guardado;
    };
    // The rows share one Jogo and depend on their order: revision 2 is taken first and the rows
    // after it are measured against it. Revision 3 is taken though its "ouro" is unchanged, so a
    // higher revision is enough.
    const Passo passos[] = {
        { { { "revisao", 2 }, { "ouro", 1.5 } }, true },
        { { { "revisao", 2 }, { "ouro", 1.5 } }, false }, // same content
        { { { "revisao", 1 }, { "ouro", 2.0 } }, false }, // older
        { { { "ouro", 2.0 } }, false }, // none counts as older
        { "lixo", false }, // not a map
        { { { "revisao", "x" }, { "ouro", "y" } }, false },
        { Json::array({ 1, 2 }), false },
        { { { "revisao", 3 }, { "ouro", 1.5 } }, true },
    };
    int n = 0;
    for (const auto& p : passos) {
        SCOPED_TRACE(p.balanceamento.dump());
        srv.responder("GET", "/balanceamento-partida", R::json(200, { { "balanceamento", p.balanceamento } }));
        const int avisosAntes = avisos;
        const auto revisaoAntes = jogo->balanceamento().revisao;
        // Emptied each round, so a save found below was made by this step.
        prefs.gravacoes.clear();
        esperar(jogo->atualizarBalanceamento());
        processar();
        // The request goes out each time, signed in or not; filtering happens on the reply.
        EXPECT_EQ(quantos("GET", "/balanceamento-partida"), ++n);
        EXPECT_EQ(avisos, avisosAntes + (p.guardado ? 1 : 0));
        EXPECT_EQ(prefs.gravacoes.contains(QStringLiteral("tx_balanceamento_treino")), p.guardado);
        if (p.guardado)
            EXPECT_EQ(Json(jogo->balanceamento().revisao.value()), p.balanceamento["revisao"]);
        else
            EXPECT_EQ(jogo->balanceamento().revisao, revisaoAntes);
    }
    // The rejected rows offered 2.0, so 1.5 shows that no part of them was merged in.
    EXPECT_EQ(jogo->balanceamento().ouro, 1.5);
    EXPECT_TRUE(jogo->estado().is_null()); // signed out: never touched
}

TEST_F(JogoTeste, EventoAtualRespeitaAHoraEOsBadges)
{
    Json e = estadoDe();
    e["badges"] = { { "missoes", 2 } };
    entrarComo(e);
    // Builds an event reply in which the server time and the unread-mail count can each be left
    // out.
    const auto evento = [](const char* agora, std::optional<int> correio) {
        Json r = { { "eventos", { { { "id", "festival" } } } }, { "multiplicadores", { { "xp", 2 } } } };
        if (agora)
            r["agora"] = agora;
        if (correio)
            r["correio_nao_lidas"] = *correio;
        return r;
    };
    srv.enfileirar("GET", "/evento-atual", R::json(200, evento("2026-01-01T10:00:00Z", std::nullopt)));
    // The same refresh that reads the balance also reads /evento-atual, which is why an event test
    // calls it.
    esperar(jogo->atualizarBalanceamento());
    EXPECT_EQ(json::texto(jogo->estado()["evento"], "agora"), "2026-01-01T10:00:00Z");
    EXPECT_EQ(jogo->estado()["evento"]["valores"], Json());
    // No mail count was sent, so there is no "correio" entry, and "missoes" from the snapshot is
    // kept.
    EXPECT_EQ(jogo->proprio().badges, (QMap<QString, qint64> { { QStringLiteral("missoes"), 2 } }));

    // Late, then unreadable: the stored event stays.
    for (const char* agora : { "2026-01-01T09:59:59Z", "ontem", static_cast<const char*>(nullptr) }) {
        // The replies are one second too early, unreadable and without a time. Each carries 5
        // unread letters, so a badge still at 0 shows the reply was dropped whole.
        srv.enfileirar("GET", "/evento-atual", R::json(200, evento(agora, 5)));
        const int antes = avisos;
        esperar(jogo->atualizarBalanceamento());
        EXPECT_EQ(json::texto(jogo->estado()["evento"], "agora"), "2026-01-01T10:00:00Z");
        EXPECT_EQ(jogo->proprio().badges.value(QStringLiteral("correio")), 0);
        EXPECT_EQ(avisos, antes);
    }
    // Five minutes newer, so it is taken. A count of 0 is real information and creates the entry,
    // unlike a count left out.
    srv.enfileirar("GET", "/evento-atual", R::json(200, evento("2026-01-01T10:05:00Z", 0)));
    esperar(jogo->atualizarBalanceamento());
    EXPECT_EQ(jogo->proprio().badges, (QMap<QString, qint64> { { QStringLiteral("missoes"), 2 }, { QStringLiteral("correio"), 0 } }));
}

TEST_F(JogoTeste, EventoAoVivoDaUmaFaixaEUmaAtualizacao)
{
    entrarComo(estadoDe());
    QList<FaixaAviso> faixas;
    jogo->faixas().escutar(&ancora, [&faixas](const FaixaAviso& f) { faixas << f; });
    // The long poll must be waiting on the server before there is anything to answer.
    ASSERT_TRUE(srv.esperarRetidas(1));
    const int estados = quantos("GET", "/estado");
    srv.responderRetida(R::json(200,
        Json::parse(R"({"cursor": 1, "eventos": [{"id": 1, "tipo": "correio", "titulo": "Carta nova", "dados": {"mailId": 42.9}}]})")));
    // The banner and the snapshot refresh come from the same event but travel separately, so both
    // are waited for together.
    ASSERT_TRUE(ate([&] { return faixas.size() == 1 && quantos("GET", "/estado") == estados + 1; }));
    // Waits out the limit to catch a second banner or refresh, which the condition above would not
    // notice.
    ate([] { return false; }, 100);
    EXPECT_EQ(faixas.size(), 1);
    EXPECT_EQ(quantos("GET", "/estado"), estados + 1);
    EXPECT_EQ(faixas[0].tipo, QStringLiteral("correio"));
    // The number arrives as 42.9 and loses its fraction.
    EXPECT_EQ(faixas[0].mailId, 42); // the lobby opens letters by number

    // A reset in the same batch wins: no banner, one reset counted. The next poll keeps the
    // live channel's floor interval.
    relogio.avancar(std::chrono::milliseconds(300));
    ASSERT_TRUE(srv.esperarRetidas(1));
    srv.responderRetida(R::json(200,
        Json::parse(R"({"cursor": 3, "eventos": [{"id": 2, "tipo": "correio", "titulo": "x"}, {"id": 3, "tipo": "jogo_limpo"}]})")));
    ASSERT_TRUE(ate([&] { return jogo->contasReiniciadas().valor() == 1; }));
    ate([] { return false; }, 100);
    // The count still stands at the one banner from the first batch, so the letter with id 2 was
    // swallowed by the reset with id 3.
    EXPECT_EQ(faixas.size(), 1);
}

// ---- Notifications and the snapshot's edges

TEST_F(JogoTeste, OperacoesNotificamSoQuandoMudam)
{
    entrarComo(estadoDe());
    struct Op {
        const char* nome;
        std::function<void()> fazer;
        // The exact number of notices the step must cause: too few leaves the interface stale, too
        // many redraws it for nothing.
        int avisos;
    };
    // The steps run in order on one session, and each repeat relies on the step before it. Volume
    // 1.4 is cut to 1.0 and notifies, so asking for 1.0 next changes nothing; NaN is ignored.
    const Op ops[] = {
        { "estado igual", [&] { esperar(jogo->atualizar()); }, 0 },
        { "aplicar novo", [&] { jogo->aplicar({ { "heroi", "lyra" } }); }, 1 },
        { "aplicar igual", [&] { jogo->aplicar({ { "heroi", "lyra" } }); }, 0 },
        { "aplicar nada", [&] { jogo->aplicar(Json()); }, 0 },
        { "moedas novas", [&] { jogo->aplicarMoedas({ { "prismas", 90 } }); }, 1 },
        { "moedas iguais", [&] { jogo->aplicarMoedas({ { "prismas", 90 } }); }, 0 },
        { "moedas nao mapa", [&] { jogo->aplicarMoedas(Json::array()); }, 0 },
        { "volume", [&] { esperar(jogo->trocarPrefs({ .volume = 1.4 })); }, 1 },
        { "volume igual", [&] { esperar(jogo->trocarPrefs({ .volume = 1.0 })); }, 0 },
        { "volume NaN", [&] { esperar(jogo->trocarPrefs({ .volume = std::nan("") })); }, 0 },
        { "modo igual", [&] { esperar(jogo->escolherModo(QStringLiteral("classica"))); }, 0 },
        { "modo novo", [&] { esperar(jogo->escolherModo(QStringLiteral("ranqueada"), 3)); }, 1 },
        { "tutorial", [&] { esperar(jogo->marcarTutorial()); }, 1 },
        { "tutorial de novo", [&] { esperar(jogo->marcarTutorial()); }, 0 },
        { "fim da intro sem intro", [&] { jogo->fimDaIntro(); }, 0 },
        { "intro", [&] { jogo->definirIntroPendente(true); }, 1 },
        { "fim da intro", [&] { jogo->fimDaIntro(); }, 1 },
        { "estado do servidor", [&] { esperar(jogo->atualizar()); }, 1 }, // local changes replaced
        { "entrou em partida", [&] { jogo->entrouEmPartida(); }, 0 }, // its own observable
        { "sair", [&] { esperar(jogo->sair()); }, 1 },
        { "perder sessao sem sessao", [&] { esperar(jogo->perderSessao(QStringLiteral("x"))); }, 0 },
    };
    for (const auto& op : ops) {
        const int antes = avisos;
        op.fazer();
        // Runs the event loop before counting, so notices that are delivered later are attributed
        // to the step that caused them.
        processar();
        EXPECT_EQ(avisos - antes, op.avisos) << op.nome;
    }
    EXPECT_EQ(jogo->volume(), 1.0);
    // The 3 was passed along with the mode and has outlived the sign-out, since it is a preference
    // and not session data.
    EXPECT_EQ(jogo->dificuldade(), 3);
    // Losing a session that is not open leaves no code behind, so the "x" from the last step is
    // not kept.
    EXPECT_EQ(jogo->sessaoPerdida(), std::nullopt);
}

TEST_F(JogoTeste, GettersSemEstadoEComValoresEstranhos)
{
    // Before any snapshot the getters must give usable defaults, not failures: level 1, hero
    // "aegis", rename price 100 and empty balances.
    EXPECT_EQ(jogo->perfil().mapa, Json::object());
    EXPECT_EQ(jogo->proprio().carteira.lumens, 0);
    EXPECT_EQ(jogo->perfil().nivel, 1);
    EXPECT_EQ(jogo->proprio().carteira.prismas, 0);
    EXPECT_EQ(jogo->proprio().heroiAtual, QStringLiteral("aegis"));
    EXPECT_EQ(jogo->proprio().precoTrocaNome, 100);
    EXPECT_FALSE(jogo->logado());
    EXPECT_FALSE(jogo->convidadoLimite());
    EXPECT_FALSE(jogo->proprio().justificativaPendente);

    // Each field has a wrong type or an extreme value, to check that reading converts or limits it
    // instead of throwing.
    Json e = Json::parse(R"({
        "perfil": {"id": 5, "nivel": 1e300, "papel_admin": ""},
        "moedas": {"prismas": 12.9, "lumens": "muitos"},
        "herois": ["kael", 7], "rotacao": ["kael", "thorn"],
        "pre": {"heroi": "lyra"},
        "badges": {"a": true, "b": 3.7, "c": false, "d": "x"},
        "convidado_limite": {"partidas": 3, "nivel_max": 1e9},
        "jogo_limpo": {"justificativa_pendente": 2.2},
        "nome": {"precisa_escolher": true, "troca": {"preco": 250}},
        "social_bloqueado_menor": true})");
    AcessoTesteJogo::definirEstado(*jogo, e);
    // Converting 1e300 to a 64-bit integer would be undefined behaviour, so the value is capped at
    // 9.0e18, just under that type's limit.
    EXPECT_EQ(jogo->perfil().nivel, qint64(9.0e18));
    // An empty role text counts as no role.
    EXPECT_FALSE(jogo->perfil().admin());
    EXPECT_EQ(jogo->proprio().carteira.prismas, 12);
    EXPECT_EQ(jogo->proprio().carteira.lumens, 0);
    EXPECT_EQ(jogo->proprio().herois, QStringList({ "kael", "7" }));
    // Owned heroes come first and the rotation follows without repeats: "kael" is in both lists
    // and appears once. The number 7 has become the text "7".
    EXPECT_EQ(jogo->proprio().disponiveis, QStringList({ "kael", "7", "thorn" }));
    EXPECT_EQ(jogo->proprio().heroiAtual, QStringLiteral("lyra"));
    // Badge values become whole numbers: true is 1, 3.7 is 3, and false or a text reads as 0.
    EXPECT_EQ(jogo->proprio().badges.value(QStringLiteral("a")), 1);
    EXPECT_EQ(jogo->proprio().badges.value(QStringLiteral("b")), 3);
    EXPECT_EQ(jogo->proprio().badges.value(QStringLiteral("c")), 0);
    EXPECT_EQ(jogo->proprio().badges.value(QStringLiteral("d")), 0);
    ASSERT_TRUE(jogo->convidadoLimite());
    // The guest level limit has its own cap: 1e9 comes out as one million.
    EXPECT_EQ(jogo->convidadoLimite()->nivelMax, 1'000'000);
    EXPECT_EQ(jogo->proprio().justificativaPendente, 2);
    EXPECT_TRUE(jogo->proprio().precisaEscolherNome);
    EXPECT_EQ(jogo->proprio().precoTrocaNome, 250);
    EXPECT_TRUE(jogo->proprio().socialBloqueado);
    EXPECT_FALSE(jogo->logado()); // no token
}

TEST_F(JogoTeste, PreferenciasVaoAoServidorSoQuandoPedido)
{
    entrarComo(estadoDe());
    srv.responder("POST", "/conta/prefs", R::json(200, { { "ok", true } }));
    esperar(jogo->trocarPrefs({ .volume = 1.4 }));
    // The value is saved after limiting, so 1.4 is stored as 1.0.
    EXPECT_EQ(prefs.valores.value(QStringLiteral("tx_volume")).toDouble(), 1.0);
    esperar(jogo->trocarPrefs({ .som = false }));
    // The volume change came first and would have been the first request here; finding the "som"
    // body at index 0 shows that volume stays on this machine.
    ASSERT_TRUE(ate([&] { return quantos("POST", "/conta/prefs") == 1; }));
    EXPECT_EQ(srv.pedidosPara("POST", "/conta/prefs")[0].json(), Json({ { "som", false } }));
    EXPECT_FALSE(jogo->som());

    esperar(jogo->escolherModo(QStringLiteral("ranqueada")));
    // The difficulty is saved with the mode even though none was passed, and the value written is
    // the default 2.
    EXPECT_TRUE(prefs.gravacoes.contains(QStringLiteral("tx_dificuldade")));
    EXPECT_EQ(prefs.valores.value(QStringLiteral("tx_dificuldade")).toLongLong(), 2);
}

TEST_F(JogoTeste, ConvitesLidosSoParaJogadorComSocial)
{
    entrarComo(estadoDe("g1", true));
    esperar(jogo->lerConvitesGrupo());
    // The explicit read returns without asking the server, so the guest rule sits in the method
    // itself and not in its callers.
    EXPECT_EQ(quantos("GET", "/grupo"), 0);
    esperar(jogo->sair());

    // Two of the four entries are not objects; they are skipped without discarding the valid ones
    // around them.
    srv.responder("GET", "/grupo", R::json(200, Json::parse(R"({"convites": [{"id": "c1"}, 3, "x", {"id": "c2"}]})")));
    entrarComo(estadoDe("p2"));
    // Nobody asked for this read: signing in as a full player starts it, so the result is waited
    // for.
    ASSERT_TRUE(ate([&] { return jogo->convitesGrupo().valor().size() == 2; }));
    EXPECT_EQ(jogo->convitesGrupo().valor()[1].id, QStringLiteral("c2"));
    srv.responder("GET", "/grupo", R::json(500, Json::object()));
    esperar(jogo->lerConvitesGrupo());
    EXPECT_EQ(jogo->convitesGrupo().valor().size(), 2u); // a failure keeps them
    esperar(jogo->sair());
    // Invitations belong to the player who left, so signing out empties the list.
    EXPECT_TRUE(jogo->convitesGrupo().valor().empty());
}

TEST_F(JogoTeste, AbrirSessaoDeContaExigeTokenETrocaDeJogador)
{
    // Without a token there is nothing to open, and the call fails before any session exists.
    EXPECT_THROW(esperar(jogo->abrirSessaoDeConta(Json::object())), ApiErro);
    entrarComo(estadoDe("p1"));
    // The same player: no sign-out first.
    esperar(jogo->abrirSessaoDeConta({ { "token", "tok-3" }, { "jogador", { { "id", "p1" } } } }));
    // The id matches the signed-in player, so the token is swapped in place and the server is not
    // told to end the session.
    EXPECT_EQ(quantos("POST", "/session/logout"), 0);
    EXPECT_EQ(api.token(), QStringLiteral("tok-3"));
    // Another player: the old session is closed, with its own token.
    srv.responder("GET", "/estado", R::json(200, estadoDe("p2")));
    esperar(jogo->abrirSessaoDeConta({ { "token", "tok-4" }, { "jogador", { { "id", "p2" } } } }));
    const auto saidas = srv.pedidosPara("POST", "/session/logout");
    ASSERT_EQ(saidas.size(), 1);
    // The logout must carry "tok-3", the session being closed. Sent after the switch it would end
    // the new session instead.
    EXPECT_EQ(saidas[0].cabecalho("authorization"), QByteArray("Bearer tok-3"));
    EXPECT_EQ(jogo->perfil().id, QStringLiteral("p2"));
    // A sign-in reply without a token opens nothing.
    srv.enfileirar("POST", "/auth/login", R::json(200, { { "ok", true } }));
    // erroDe() hands back the error of the awaited call, so its code can be compared.
    const auto e = erroDe(jogo->entrar(QStringLiteral("a@b.c"), QStringLiteral("x")));
    ASSERT_TRUE(e);
    EXPECT_EQ(e->codigo, QStringLiteral("sessao_invalida"));
    // The failed sign-in leaves the open session and its token as they were.
    EXPECT_EQ(api.token(), QStringLiteral("tok-4"));
}

} // namespace
