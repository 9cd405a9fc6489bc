/*
 * Gets the credential along one of two paths chosen in obter. For "apple" the native channel
 * answers once and its tokens become the credential. For other ids the broker is asked to start,
 * the page it names is checked and opened, and the broker is then polled until it reports a final
 * status or the time runs out. Both broker steps share one POST routine, whose failures come in
 * two kinds: ApiErro for an answer that refuses, and the two local error types for an exchange
 * that gave no usable answer. The poll loop relies on that split to decide between stopping and
 * trying again.
 */
#include "src/conta_jogo/login_social.h"

#include "plataforma/canais.h"
#include "plataforma/endereco_seguro.h"
#include "plataforma/nomes_canais.h"
#include "plataforma/relogio.h"
#include "src/rede/ajustes_build.h"
#include "src/rede/api.h"
#include "src/rede/config.h"

#include <QCryptographicHash>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>

#include <qcoro/qcoronetworkreply.h>

#include <openssl/rand.h>

#include <chrono>

namespace {

Q_LOGGING_CATEGORY(logLoginSocial, "tarvix.login_social")

// Never the state, the poll key or a token: only what happened.
void registrarLoginSocial(const QString& linha) { qCInfo(logLoginSocial).noquote() << linha; }

using namespace std::chrono_literals;

// 65,536 bytes. The code reads up to one byte more than this, so a body of exactly the limit
// passes and a longer one can be recognised by its size.
constexpr qint64 limiteRespostaBroker = 64 * 1024;

// A reply of the broker that came but was not JSON (the start passes it on, a poll ignores it).
struct FormatoBroker : std::runtime_error {
    using std::runtime_error::runtime_error;
};
// The exchange failed in transport or took longer than 20 s.
struct TransporteBroker : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Built on first use and kept until the process ends, so no reply outlives its manager. Redirects
// are not followed; a 3xx answer comes back as it is.
QNetworkAccessManager& redeBroker()
{
    // Its own manager: no cookie jar shared with the game API, no session headers.
    static QNetworkAccessManager* m = [] {
        auto* n = new QNetworkAccessManager;
        n->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
        n->setCookieJar(nullptr);
        return n;
    }();
    return *m;
}

// One POST to the broker; the reply object, or ApiErro "social_falhou" with the status.
QCoro::Task<Json> broker(QString caminho, Json corpo)
{
    QNetworkRequest req(QUrl(LoginSocial::base() + QStringLiteral("/v1/qv/social") + caminho));
    req.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    req.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    QNetworkReply* r = redeBroker().post(req, QByteArray::fromStdString(corpo.dump()));
    r->setReadBufferSize(limiteRespostaBroker + 1);
    // The timer callback holds a guarded pointer, so firing after the reply has been deleted does
    // nothing.
    QPointer<QNetworkReply> guarda(r);
    // The whole exchange, not only its silences, is bounded.
    Temporizador prazo = Relogio::atual().depois(r, 20s, [guarda] {
        if (guarda)
            guarda->abort();
    });
    // Stops an oversized body early. The announced total is checked as well, so a large declared
    // length ends the exchange before the body has arrived; an unknown total is reported as -1 and
    // passes.
    QObject::connect(r, &QNetworkReply::downloadProgress, r, [r](qint64 recebido, qint64 total) {
        if (recebido > limiteRespostaBroker || total > limiteRespostaBroker)
            r->abort();
    });
    co_await r;
    // Once the reply has finished the deadline has no more work, so it is cancelled before the
    // reply is scheduled for deletion.
    prazo.cancelar();
    r->deleteLater();
    const int status = r->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // With no HTTP status received the attribute is invalid and toInt gives 0, which separates a
    // transport failure from an answer with an error status.
    if (status == 0)
        throw TransporteBroker("broker unreachable");
    co_return LoginSocial::respostaBroker(status, r->read(limiteRespostaBroker + 1));
}

// Reads a field as text whatever its JSON type: a string without its quotes, null as empty,
// anything else as its JSON form, so the number 42 becomes "42".
QString textoDe(const Json& j, std::string_view k)
{
    const Json& v = json::em(j, k);
    if (v.is_string())
        return qs(v.get<std::string>());
    if (v.is_null())
        return {};
    return qs(v.dump());
}

QCoro::Task<std::optional<Json>> apple()
{
    const QString cru = LoginSocial::nonceCru();
    QVariantMap args;
    // The channel receives just the hash, while the raw nonce travels in the credential. Whoever
    // checks the identity token can hash the raw value and compare the two.
    args.insert(QStringLiteral("nonce"), LoginSocial::hashNonce(cru));
    const RespostaCanal r = co_await CanalMetodo(canais::loginNativo).chamar(QStringLiteral("apple"), args);
    if (!r.ok())
        throw ApiErro(QStringLiteral("apple_falhou"), 0);
    // A successful call without a value is a cancelled sign-in and gives none; a failed call has
    // already thrown above.
    if (!r.valor.isValid() || r.valor.isNull())
        co_return std::nullopt;
    const QVariantMap m = r.valor.toMap();
    Json c = Json::object();
    c["provider"] = "apple";
    c["identity_token"] = ss(m.value(QStringLiteral("identity_token")).toString());
    c["authorization_code"] = ss(m.value(QStringLiteral("authorization_code")).toString());
    c["name"] = ss(m.value(QStringLiteral("name")).toString());
    c["nonce"] = ss(cru);
    co_return c;
}

} // namespace

Json LoginSocial::respostaBroker(int status, const QByteArray& corpo)
{
    if (corpo.size() > limiteRespostaBroker)
        throw FormatoBroker("broker reply too large");
    // Parsing comes before the status test, so an error page that is not JSON raises FormatoBroker
    // even with status 500. During polling that counts as a lost poll and does not end the
    // sign-in.
    const auto j = json::lerExterno(corpo);
    if (!j)
        throw FormatoBroker("broker reply is not JSON");
    // A JSON answer that is not an object is refused as well: the list [1] with status 200 throws
    // ApiErro carrying 200.
    if (status >= 400 || !j->is_object())
        throw ApiErro(QStringLiteral("social_falhou"), status);
    return *j;
}

QString LoginSocial::base()
{
    const QString embutida = QString::fromUtf8(ajustesBuild::baseBroker());
    if (!qEnvironmentVariableIsSet("TARVIX_BROKER_BASE"))
        return embutida;
    if (const auto url = enderecoSeguro::aceitar(qEnvironmentVariable("TARVIX_BROKER_BASE"))) {
        QString b = url->toString(QUrl::FullyEncoded);
        // The paths appended to the base begin with a slash, so trailing ones are removed here,
        // however many there are, to avoid a doubled slash.
        while (b.endsWith(QLatin1Char('/')))
            b.chop(1);
        return b;
    }
    // An override that the address rule refuses is ignored without an error, and the built-in base
    // is used.
    return embutida;
}

bool LoginSocial::paginaAceitavel(const QUrl& url)
{
    // The page address comes from the broker's reply and is handed to the browser, so it is
    // checked first. User info is refused because text before an @ can make an address look like
    // another host.
    if (!url.isValid() || url.host().isEmpty() || !url.userInfo().isEmpty())
        return false;
    const QString e = url.scheme().toLower();
    return e == QLatin1String("https") || (e == QLatin1String("http") && enderecoSeguro::loopback(url.host()));
}

QString LoginSocial::nonceCru()
{
    unsigned char b[12];
    // RAND_bytes reports success with 1. On any other result the buffer can't be relied on to be
    // random, so the sign-in fails instead of using it.
    if (RAND_bytes(b, sizeof b) != 1)
        throw ApiErro(QStringLiteral("apple_falhou"), 0);
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(b), sizeof b).toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

QString LoginSocial::hashNonce(const QString& cru) { return QString::fromLatin1(QCryptographicHash::hash(cru.toUtf8(), QCryptographicHash::Sha256).toHex()); }

QCoro::Task<std::optional<Json>> LoginSocial::obter(QString provedor, QString finalidade)
{
    if (provedor == QLatin1String("apple")) {
        auto t = apple();
        co_return co_await std::move(t);
    }
    auto inicio = broker(QStringLiteral("/iniciar"), Json { { "app", "tarvix" }, { "provider", ss(provedor) }, { "purpose", ss(finalidade) } });
    const Json r = co_await std::move(inicio);
    const QString state = textoDe(r, "state"), chave = textoDe(r, "poll_key");
    // Strict mode leaves a malformed address invalid instead of repairing it, and paginaAceitavel
    // then refuses it.
    const QUrl pagina(textoDe(r, "url"), QUrl::StrictMode);
    // The credential is complete before the player has signed in: it holds the keys of this broker
    // session and nothing from the later outcome. Polling just decides whether it is handed out.
    const Json credencial { { "provider", ss(provedor) }, { "state", ss(state) }, { "poll_key", ss(chave) } };
    if (!paginaAceitavel(pagina)) {
        registrarLoginSocial(QStringLiteral("sign-in page refused for ") + provedor);
        throw ApiErro(QStringLiteral("social_falhou"), 0);
    }
    QVariantMap args;
    args.insert(QStringLiteral("url"), pagina.toString(QUrl::FullyEncoded));
    const RespostaCanal aberta = co_await CanalMetodo(canais::abrirUrl).chamar(QStringLiteral("abrir"), args);
    // A channel that answers with an explicit false did not open the page. No value, or one that
    // is not a bool, counts as opened.
    if (!aberta.ok() || (aberta.valor.isValid() && aberta.valor.typeId() == QMetaType::Bool && !aberta.valor.toBool()))
        throw ApiErro(QStringLiteral("social_falhou"), 0);
    // The monotonic clock keeps the 180 s independent of changes to the system time. The limit is
    // tested before each poll, so a poll begun just under it may still finish after it. With
    // instant replies and 1.5 s pauses there is room for about 120 polls.
    const std::int64_t prazo = Relogio::atual().monotonoMs() + 180'000;
    while (Relogio::atual().monotonoMs() < prazo) {
        // Kept outside the try block so that a lost poll leaves it empty and control falls through
        // to the pause below; C++ does not allow co_await inside a handler.
        std::optional<Json> estado;
        try {
            auto poll = broker(QStringLiteral("/estado"), Json { { "state", ss(state) }, { "poll_key", ss(chave) } });
            estado = co_await std::move(poll);
        } catch (const ApiErro&) {
            // A refusal by the broker ends the sign-in; it must not reach the general handler
            // below, which carries on polling.
            throw;
        } catch (const std::exception& e) {
            // A lost poll: the sign-in goes on.
            registrarLoginSocial(QStringLiteral("poll lost: ") + QString::fromUtf8(e.what()));
        }
        if (estado) {
            const QString s = textoDe(*estado, "status");
            // "consumed" is accepted like "done". A status not named in these tests, or none at
            // all, means the loop goes on until the deadline.
            if (s == QLatin1String("done") || s == QLatin1String("consumed"))
                co_return credencial;
            if (s == QLatin1String("expired"))
                co_return std::nullopt;
            if (s == QLatin1String("error"))
                throw ApiErro(QStringLiteral("social_falhou"), 400);
        }
        co_await Relogio::atual().esperar(1500ms);
    }
    co_return std::nullopt;
}
