/*
 * Downloads a server list under a size and time limit and extracts one invite address from it.
 * consultar streams the reply, stops at the first broken limit and passes the complete body to
 * lerConvite, which checks the schema and leaves the address itself to conferirConvite. Each
 * refusal is an ErroComunidade whose code names the stage that failed.
 */
#include "src/estado/comunidade.h"

#include "plataforma/json.h"
#include "plataforma/relogio.h"
#include "src/rede/config.h"
#include "src/rede/resposta_rede.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <qcoro/qcoronetworkreply.h>

#include <memory>

const QString ComunidadeDrevik::hostConvite = QStringLiteral("drevik.gg");

ComunidadeDrevik::ComunidadeDrevik(QUrl s, ms p)
    : servidores(std::move(s))
    , prazo(p)
{
}

QUrl ComunidadeDrevik::politica() { return QUrl(QStringLiteral("https://ajuda.drevik.gg/pt/legal/minors/")); }

QUrl ComunidadeDrevik::enderecoPadrao() { return QUrl(Config::baseSite() + QStringLiteral("/drevik/servidores.json")); }

QUrl ComunidadeDrevik::lerConvite(const QByteArray& texto)
{
    const auto doc = json::lerExterno(texto);
    if (!doc)
        throw ErroComunidade("formato_invalido");
    const Json& versao = json::em(*doc, "schema_version");
    // The version must be the integer 1; the text "1" or the float 1.0 is refused.
    if (!doc->is_object() || !versao.is_number_integer() || versao.get<std::int64_t>() != 1)
        throw ErroComunidade("schema_drevik_invalido");
    return conferirConvite(qs(json::texto(json::em(json::em(*doc, "servers"), "tarvix"), "invite_url")));
}

QUrl ComunidadeDrevik::conferirConvite(const QString& t)
{
    // Built once and reused. The host is escaped so that its dot matches only a dot.
    static const QRegularExpression forma(QStringLiteral("^https://") + QRegularExpression::escape(hostConvite) + QStringLiteral("/i/[A-Za-z0-9_-]+$"));
    if (!forma.match(t).hasMatch())
        throw ErroComunidade("convite_drevik_invalido");
    const QUrl url(t, QUrl::StrictMode);
    // The parsed address is checked as well as the text, so both views must agree on host and
    // path. "/i/abc" splits into "i" and "abc", exactly two segments.
    const QStringList segmentos = url.path().split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (!url.isValid() || url.scheme() != QLatin1String("https") || url.host() != hostConvite || !url.userInfo().isEmpty()
        || url.port() != -1 || url.hasQuery() || url.hasFragment() || segmentos.size() != 2 || segmentos[0] != QLatin1String("i"))
        throw ErroComunidade("convite_drevik_invalido");
    return url;
}

QCoro::Task<QUrl> ComunidadeDrevik::consultar() const
{
    // One client per lookup: closing it drops any connection left open.
    auto rede = std::make_unique<QNetworkAccessManager>();
    // Without a jar the request neither sends nor stores cookies.
    rede->setCookieJar(nullptr);
    QNetworkRequest pedido(servidores);
    pedido.setRawHeader("accept", "application/json");
    // Redirects are not followed: a 302 arrives as the status and fails the check for 200 below.
    pedido.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    QNetworkReply* r = rede->get(pedido);
    bool esgotado = false;
    // The whole lookup, not only the connection, is bounded.
    Temporizador t = Relogio::atual().depois(r, prazo, [r, &esgotado] {
        esgotado = true;
        abortarResposta(r);
    });
    QByteArray corpo;
    bool cabecalhoVisto = false;
    std::optional<ErroComunidade> erro;
    // Bytes may remain after the reply has finished, so both conditions are needed to drain it.
    while (!r->isFinished() || r->bytesAvailable() > 0) {
        // The wait has no limit of its own; the timer above ends it.
        if (r->bytesAvailable() == 0)
            co_await qCoro(r).waitForReadyRead(std::chrono::milliseconds(-1));
        // Runs once, before any body byte is kept. Status 0 means no HTTP answer came, which is
        // left to the transport checks after the loop. An announced length over the limit is
        // refused without reading.
        if (!cabecalhoVisto && (r->bytesAvailable() > 0 || r->isFinished())) {
            cabecalhoVisto = true;
            const int status = r->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            const QVariant anunciado = r->header(QNetworkRequest::ContentLengthHeader);
            if (status != 0 && (status != 200 || (anunciado.isValid() && anunciado.toLongLong() > limiteBytes))) {
                erro = ErroComunidade("mapa_drevik_indisponivel");
                break;
            }
        }
        // Also covers replies that announce no length. The sum is tested before reading: exactly
        // 262144 bytes pass, one more is refused.
        if (corpo.size() + r->bytesAvailable() > limiteBytes) {
            erro = ErroComunidade("mapa_drevik_grande");
            break;
        }
        // A reply that ended without a body (refused, aborted) is closed: nothing to read.
        if (r->isOpen() && r->bytesAvailable() > 0)
            corpo += r->readAll();
    }
    t.cancelar();
    // Read before abort(), which would put a cancellation error on a reply still running.
    const auto falha = r->error();
    r->abort();
    r->deleteLater();
    if (erro)
        throw *erro;
    // Tested before the network error, because the timer's abort leaves one too and would
    // otherwise be reported as "sem_rede".
    if (esgotado)
        throw ErroComunidade("tempo_esgotado");
    if (falha != QNetworkReply::NoError)
        throw ErroComunidade("sem_rede");
    co_return lerConvite(corpo);
}
