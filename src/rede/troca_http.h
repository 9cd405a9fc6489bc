#pragma once
// The one way a request leaves this client and its reply comes back, shared by every client of an
// outside HTTP service: a body sent once and never re-sent, no cookies, header values without
// control characters, a whole-exchange time-out and a size cap on the reply.
#include <QByteArray>
#include <QIODevice>
#include <QList>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QPair>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <cstring>

class QNetworkAccessManager;
class QNetworkRequest;
class QUrl;

using CabecalhosHttp = QList<QPair<QByteArray, QByteArray>>;

namespace trocaHttp {

// A request body that cannot be rewound, written whole or chunk by chunk while the request is
// already under way. Qt's HTTP layer re-sends a request on its own when a kept-alive connection
// drops after the server read it, but only after rewinding its body: with this one the re-send
// fails and the call sees no reply, so a request with side effects leaves at most once.
class CorpoEmPedacos : public QIODevice {
public:
    explicit CorpoEmPedacos(QObject* pai)
        : QIODevice(pai)
    {
        open(QIODevice::ReadOnly);
    }
    void acrescentar(const QByteArray& dados)
    {
        pendente_ += dados;
        emit readyRead();
    }
    void encerrar()
    {
        fechado_ = true;
        emit readyRead();
    }
    bool isSequential() const override { return true; }
    bool reset() override { return false; }
    qint64 bytesAvailable() const override { return pendente_.size() + QIODevice::bytesAvailable(); }
    bool atEnd() const override { return fechado_ && bytesAvailable() == 0; }

protected:
    qint64 readData(char* dados, qint64 max) override
    {
        if (pendente_.isEmpty())
            return fechado_ ? -1 : 0;
        const qint64 n = qMin<qint64>(max, pendente_.size());
        memcpy(dados, pendente_.constData(), size_t(n));
        pendente_.remove(0, n);
        return n;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray pendente_;
    bool fechado_ = false;
};

// Nothing is stored from "Set-Cookie" and nothing is sent: the API's headers have no cookies,
// and a kept cookie would reach the next account.
class SemCookies : public QNetworkCookieJar {
public:
    using QNetworkCookieJar::QNetworkCookieJar;
    QList<QNetworkCookie> cookiesForUrl(const QUrl&) const override { return {}; }
    bool setCookiesFromUrl(const QList<QNetworkCookie>&, const QUrl&) override { return false; }
};

// A finished exchange: the reply's status, body and headers, or status 0 when no whole reply came.
struct Troca {
    int status = 0;
    QByteArray corpo;
    QList<QNetworkReply::RawHeaderPair> cabecalhos;
};

// A header value without control characters (C0, DEL, C1): a CR or LF from outside data would
// end the header and let that data write headers of its own.
bool valorSeguro(const QByteArray& v);
bool cabecalhosSeguros(const CabecalhosHttp& c);

// Awaits `resposta` to its end. `prazo` bounds the whole exchange from now, however the bytes
// trickle in (Qt's transfer time-out only measures silence), and a body above the size cap is
// cut off; either way the exchange counts as no reply. So do transport failures (a body cut
// short included) and refused redirects.
QCoro::Task<Troca> concluir(QNetworkReply* resposta, std::chrono::milliseconds prazo, qint64 tamanhoMaximo);

// A request with the given headers, HTTP/1.1, no cookies, identity encoding; redirects only to
// the same origin.
QNetworkRequest montarPedido(const QUrl& url, const CabecalhosHttp& cabecalhos);

// A request with a body that cannot be rewound (see CorpoEmPedacos), empty for GET and DELETE.
QNetworkReply* enviarUmaVez(QNetworkAccessManager& nam, QNetworkRequest req, const QByteArray& verbo, const QByteArray& dados);

} // namespace trocaHttp
