#include "src/rede/troca_http.h"
#include "src/rede/resposta_rede.h"

#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>
#include <QUrl>

#include <qcoro/qcoronetworkreply.h>

#include <algorithm>
#include <memory>

namespace trocaHttp {

namespace {
constexpr qint64 tamanhoBufferLeitura = 256 * 1024;
} // namespace

bool valorSeguro(const QByteArray& v)
{
    for (qsizetype i = 0; i < v.size(); ++i) {
        const auto b = uchar(v[i]);
        if (b < 0x20 || b == 0x7f)
            return false;
        if (b == 0xc2 && i + 1 < v.size() && uchar(v[i + 1]) >= 0x80 && uchar(v[i + 1]) <= 0x9f)
            return false;
    }
    return true;
}

bool cabecalhosSeguros(const CabecalhosHttp& c)
{
    return std::all_of(c.begin(), c.end(), [](const auto& h) { return valorSeguro(h.second); });
}

// Errors that Qt derives from the reply's own HTTP status: a reply came, so its status stands
// (407 is no proxy's business here).
namespace {

bool erroDeStatus(QNetworkReply::NetworkError e)
{
    switch (e) {
    case QNetworkReply::NoError:
    case QNetworkReply::ProxyAuthenticationRequiredError:
    case QNetworkReply::ContentAccessDenied:
    case QNetworkReply::ContentOperationNotPermittedError:
    case QNetworkReply::ContentNotFoundError:
    case QNetworkReply::AuthenticationRequiredError:
    case QNetworkReply::ContentConflictError:
    case QNetworkReply::ContentGoneError:
    case QNetworkReply::UnknownContentError:
    case QNetworkReply::ProtocolInvalidOperationError:
    case QNetworkReply::InternalServerError:
    case QNetworkReply::OperationNotImplementedError:
    case QNetworkReply::ServiceUnavailableError:
    case QNetworkReply::UnknownServerError:
        return true;
    default:
        return false;
    }
}

} // namespace

QCoro::Task<Troca> concluir(QNetworkReply* resposta, std::chrono::milliseconds prazo, qint64 tamanhoMaximo)
{
    struct Leitura {
        QByteArray corpo;
        bool cortada = false;
    };
    auto l = std::make_shared<Leitura>();
    QPointer<QNetworkReply> r(resposta);
    const auto cortar = [r, l] {
        l->cortada = true;
        l->corpo.clear();
        abortarResposta(r);
    };
    const auto ler = [r, l, cortar, tamanhoMaximo] {
        if (!r || l->cortada || !r->isOpen())
            return;
        l->corpo += r->readAll();
        if (l->corpo.size() > tamanhoMaximo)
            cortar();
    };
    // Qt's network thread otherwise reads ahead without limit while this thread is busy: a
    // small read buffer holds it back, and the count of bytes received ends an oversized reply
    // before its bytes pile up anywhere. The size only reaches the network thread once Qt has
    // started the request, which it does from this thread's queue when the body is a stream
    // (every request here): so it is set again from the same queue, after that start and
    // before the first byte of the reply is read, and once more when the head arrives, should
    // a start ever come later still.
    resposta->setReadBufferSize(tamanhoBufferLeitura);
    QMetaObject::invokeMethod(
        resposta, [r] {
            if (r)
                r->setReadBufferSize(tamanhoBufferLeitura);
        },
        Qt::QueuedConnection);
    QObject::connect(resposta, &QNetworkReply::downloadProgress, resposta, [cortar, tamanhoMaximo](qint64 recebidos, qint64) {
        if (recebidos > tamanhoMaximo)
            cortar();
    });
    QObject::connect(resposta, &QNetworkReply::readyRead, resposta, ler);
    QObject::connect(resposta, &QNetworkReply::metaDataChanged, resposta, [r, cortar, tamanhoMaximo] {
        if (r)
            r->setReadBufferSize(tamanhoBufferLeitura);
        const QVariant n = r ? r->header(QNetworkRequest::ContentLengthHeader) : QVariant();
        if (n.isValid() && n.toLongLong() > tamanhoMaximo)
            cortar();
    });
    auto* limite = new QTimer(resposta);
    limite->setSingleShot(true);
    limite->setTimerType(Qt::PreciseTimer);
    QObject::connect(limite, &QTimer::timeout, resposta, cortar);
    limite->start(prazo);

    if (!resposta->isFinished())
        co_await resposta;

    Troca t;
    if (r) {
        limite->stop();
        ler();
        const QVariant s = r->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (!l->cortada && erroDeStatus(r->error()) && s.isValid()) {
            t.status = s.toInt();
            t.corpo = std::move(l->corpo);
            t.cabecalhos = r->rawHeaderPairs();
        }
        r->deleteLater();
    }
    co_return t;
}

QNetworkRequest montarPedido(const QUrl& url, const CabecalhosHttp& cabecalhos)
{
    QNetworkRequest req(url);
    for (const auto& [nome, valor] : cabecalhos)
        req.setRawHeader(nome, valor);
    // Qt fills these two when absent: Accept-Language from the OS locale (the API reads the
    // language from "x-lingua", so this one names none), and Accept-Encoding with every codec it
    // has. Replies come as sent, so the size cap counts what arrives and no decompressor reads
    // hostile bytes.
    req.setRawHeader("accept-language", "*");
    req.setRawHeader("accept-encoding", "identity");
    // A redirect must never carry the session to another origin.
    req.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
    // HTTP/1.1 only: its re-send rules are the ones the single-send body above rules out.
    req.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    req.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    req.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    return req;
}

QNetworkReply* enviarUmaVez(QNetworkAccessManager& nam, QNetworkRequest req, const QByteArray& verbo, const QByteArray& dados)
{
    req.setHeader(QNetworkRequest::ContentLengthHeader, dados.size());
    req.setAttribute(QNetworkRequest::DoNotBufferUploadDataAttribute, true);
    auto* corpo = new CorpoEmPedacos(nullptr);
    corpo->acrescentar(dados);
    corpo->encerrar();
    QNetworkReply* r = nam.sendCustomRequest(req, verbo, corpo);
    corpo->setParent(r);
    return r;
}

} // namespace trocaHttp
