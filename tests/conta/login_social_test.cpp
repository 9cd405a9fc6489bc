// Outside sign-in through the auth broker on the manual clock: the outcomes of the poll, a lost
// poll, the 180-s limit, pages that must not open, and what never leaves or gets logged.
#include "src/conta_jogo/login_social.h"

#include "plataforma/canais.h"
#include "plataforma/nomes_canais.h"
#include "plataforma/relogio.h"
#include "src/rede/api.h"
#include "tests/apoio/esperar.h"
#include "tests/apoio/servidor_http_falso.h"

#include <QLoggingCategory>

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;
using R = ServidorHttpFalso;

// Filled by a plain function pointer that can't capture anything, so the list lives in a function
// static that both the handler and the tests can reach.
QStringList& logCapturado()
{
    static QStringList l;
    return l;
}
QtMessageHandler handlerAnterior = nullptr;
void capturarLog(QtMsgType t, const QMessageLogContext& c, const QString& m)
{
    logCapturado() << m;
    if (handlerAnterior)
        handlerAnterior(t, c, m);
}

// Each test gets its own clock, server and list of opened pages, while the environment variable,
// the page-opening channel and the Qt message handler are process-wide, so the destructor undoes
// them.
class LoginSocialTeste : public ::testing::Test {
protected:
    RelogioManualEscopo relogio;
    ServidorHttpFalso srv;
    QStringList abertas;

    LoginSocialTeste()
    {
        qputenv("TARVIX_BROKER_BASE", srv.base().toUtf8());
        // Stands in for the browser: it records the address and answers true. It captures this, so
        // it must be removed before the fixture goes away.
        CanalMetodo(canais::abrirUrl).definirManipulador([this](QString, QVariant a) -> QCoro::Task<QVariant> {
            abertas << a.toMap().value(QStringLiteral("url")).toString();
            co_return true;
        });
        logCapturado().clear();
        handlerAnterior = qInstallMessageHandler(capturarLog);
        // Turns on debug output for the tarvix categories too, so the search for secrets sees the
        // most talkative lines.
        QLoggingCategory::setFilterRules(QStringLiteral("tarvix.*=true"));
    }
    ~LoginSocialTeste() override
    {
        qInstallMessageHandler(handlerAnterior);
        CanalMetodo(canais::abrirUrl).definirManipulador({});
        qunsetenv("TARVIX_BROKER_BASE");
    }
    // State, poll key and the default address all carry the marker SEGREDO, which lets one text
    // search find a leak of any of them.
    void iniciar(const QString& url = QStringLiteral("https://login.exemplo.com/g?state=ST-SEGREDO"))
    {
        srv.responder("POST", QStringLiteral("/v1/qv/social/iniciar"), R::json(200, { { "state", "ST-SEGREDO" }, { "poll_key", "PK-SEGREDO" }, { "url", ss(url) } }));
    }
    // Runs the sign-in while the clock moves in small steps whenever nothing is in flight.
    std::optional<Json> rodar(std::exception_ptr* erro)
    {
        // The outer optional says whether the sign-in has finished, the inner one whether it gave
        // a credential. Finished without a credential is therefore a set outer value holding an
        // empty inner one.
        std::optional<std::optional<Json>> r;
        // The closure is a temporary that dies while the coroutine may still be suspended, so the
        // pointers go in as parameters, which the coroutine frame keeps, and not as captures.
        auto t = [](std::optional<std::optional<Json>>* r, std::exception_ptr* erro) -> QCoro::Task<> {
            try {
                *r = co_await LoginSocial::obter(QStringLiteral("google"), QStringLiteral("link"));
            } catch (...) {
                *erro = std::current_exception();
                *r = std::optional<Json>();
            }
        }(&r, erro);
        inicioMs = relogio.relogio.monotonoMs();
        // A new request or a result leaves the clock alone for that turn; only a quiet wait moves
        // it by 1.5 s. A full 180 s thus takes 120 quiet turns, and the 5000 cap stops a sign-in
        // that never ends.
        for (int i = 0; !r && i < 5000; ++i) {
            const auto antes = srv.pedidos().size();
            if (!ate([&] { return r || srv.pedidos().size() > antes; }, 15))
                relogio.relogio.avancar(1500ms);
        }
        // An exception also comes back as an empty result, so callers need erro to tell a failure
        // from a plain end without a credential.
        return r ? *r : std::nullopt;
    }
    std::int64_t inicioMs = 0;
};

TEST_F(LoginSocialTeste, DesfechosDaEspera)
{
    struct Caso {
        const char* nome;
        QList<R::Resposta> polls; // in order; the last one repeats
        bool credencial;
        std::optional<int> status; // ApiErro "social_falhou" with this status
    };
    const auto st = [](const char* s) { return R::json(200, { { "status", s } }); };
    for (const Caso& c : {
             Caso { "done", { st("pending"), st("done") }, true, std::nullopt },
             Caso { "consumed", { st("consumed") }, true, std::nullopt },
             Caso { "expired", { st("expired") }, false, std::nullopt },
             Caso { "error", { st("error") }, false, 400 },
             Caso { "503 while polling", { st("pending"), R::json(503, { { "x", 1 } }) }, false, 503 },
             Caso { "a lost poll and a page that is not JSON go on", { R::queda(), R::bruta(200, "<html>"), st("done") }, true, std::nullopt },
         }) {
        SCOPED_TRACE(c.nome);
        // The cases share one fixture, so script, requests and opened pages start afresh each
        // time. The captured log is kept on purpose for the check after the loop.
        srv.limparRoteiro();
        srv.esquecerPedidos();
        abertas.clear();
        iniciar();
        // Queues all but the last reply, which then becomes the standing one. For "done", pending
        // is queued and done stands; with a single reply the loop does nothing.
        for (int i = 0; i + 1 < c.polls.size(); ++i)
            srv.enfileirar("POST", QStringLiteral("/v1/qv/social/estado"), c.polls[i]);
        srv.responder("POST", QStringLiteral("/v1/qv/social/estado"), c.polls.last());
        std::exception_ptr erro;
        const auto r = rodar(&erro);
        EXPECT_EQ(r.has_value(), c.credencial);
        if (r) {
            EXPECT_EQ(*r, (Json { { "provider", "google" }, { "state", "ST-SEGREDO" }, { "poll_key", "PK-SEGREDO" } }));
        }
        if (c.status) {
            // Must be an ASSERT, since rethrowing a null exception_ptr is undefined behaviour.
            ASSERT_TRUE(erro);
            try {
                std::rethrow_exception(erro);
            } catch (const ApiErro& e) {
                EXPECT_EQ(e.codigo, QStringLiteral("social_falhou"));
                EXPECT_EQ(e.status, *c.status);
            }
        } else {
            EXPECT_FALSE(erro);
        }
        EXPECT_EQ(abertas, QStringList { QStringLiteral("https://login.exemplo.com/g?state=ST-SEGREDO") });
        const auto inicio = srv.pedidosPara("POST", QStringLiteral("/v1/qv/social/iniciar"));
        ASSERT_EQ(inicio.size(), 1);
        EXPECT_EQ(inicio[0].json(), (Json { { "app", "tarvix" }, { "provider", "google" }, { "purpose", "link" } }));
        for (const auto& p : srv.pedidos()) {
            EXPECT_FALSE(p.temCabecalho("authorization"));
            EXPECT_FALSE(p.temCabecalho("cookie"));
            EXPECT_EQ(p.cabecalho("content-type"), QByteArray("application/json"));
        }
    }
    // Covers the log of all six cases at once.
    for (const QString& linha : logCapturado()) {
        EXPECT_FALSE(linha.contains(QLatin1String("SEGREDO"))) << linha.toStdString();
    }
}

TEST_F(LoginSocialTeste, AbandonadaTerminaEm180Segundos)
{
    iniciar();
    srv.responder("POST", QStringLiteral("/v1/qv/social/estado"), R::json(200, { { "status", "pending" } }));
    std::exception_ptr erro;
    EXPECT_FALSE(rodar(&erro));
    EXPECT_FALSE(erro);
    // Every 1.5 s until the 180 s are up (a slow reply only makes fewer).
    EXPECT_GE(relogio.relogio.monotonoMs() - inicioMs, 180'000);
    // 180 / 1.5 gives 120 polls, plus one for the edge of the interval; the lower bound of 60
    // allows half that rate.
    EXPECT_LE(srv.pedidosPara("POST", QStringLiteral("/v1/qv/social/estado")).size(), 121);
    EXPECT_GE(srv.pedidosPara("POST", QStringLiteral("/v1/qv/social/estado")).size(), 60);
}

TEST_F(LoginSocialTeste, PaginasQueNaoAbrem)
{
    for (const QString& url : { QStringLiteral("javascript:alert(1)"), QStringLiteral("http://exemplo.com/login"), QStringLiteral("https://u:p@exemplo.com/x"),
             QStringLiteral("file:///etc/passwd"), QStringLiteral("") }) {
        SCOPED_TRACE(url.toStdString());
        srv.limparRoteiro();
        srv.esquecerPedidos();
        iniciar(url);
        std::exception_ptr erro;
        EXPECT_FALSE(rodar(&erro));
        ASSERT_TRUE(erro);
        try {
            std::rethrow_exception(erro);
        } catch (const ApiErro& e) {
            EXPECT_EQ(e.codigo, QStringLiteral("social_falhou"));
            // The start call itself got a 200, so status 0 marks a refusal that came from the
            // address and not from an HTTP error.
            EXPECT_EQ(e.status, 0);
        }
        EXPECT_TRUE(srv.pedidosPara("POST", QStringLiteral("/v1/qv/social/estado")).isEmpty());
    }
    // Never cleared in the loop, so this holds for every address above.
    EXPECT_TRUE(abertas.isEmpty());
    // Plain http is accepted for the loopback address, though the same scheme was refused for
    // exemplo.com.
    EXPECT_TRUE(LoginSocial::paginaAceitavel(QUrl(QStringLiteral("http://127.0.0.1:9/pagina"))));
}

TEST(LoginSocialApple, SemCanalNativoENonce)
{
    std::exception_ptr erro;
    try {
        esperar(LoginSocial::obter(QStringLiteral("apple")));
    } catch (const ApiErro& e) {
        EXPECT_EQ(e.codigo, QStringLiteral("apple_falhou"));
        erro = std::current_exception();
    }
    // Also fails if the call returns normally, because erro is set only in the catch.
    EXPECT_TRUE(erro);
    const QString cru = LoginSocial::nonceCru();
    EXPECT_EQ(cru.size(), 16);
    EXPECT_FALSE(cru.contains(QLatin1Char('=')));
    // A fixed input pins the result to 64 lowercase hex digits, so a change of algorithm, letter
    // case or encoding shows up here.
    EXPECT_EQ(LoginSocial::hashNonce(QStringLiteral("abc")), QStringLiteral("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"));
}

} // namespace
