/*
 * Accepts loopback connections, cuts each incoming byte stream into whole HTTP requests and hands
 * every one, with its socket, to the handler. Bytes of an unfinished request wait in a property of
 * the socket, so connections do not mix. The two slow writers return at once and go on from timer
 * and socket signals, so they need a turning event loop.
 */
#include "tests/apoio/servidor_tcp_falso.h"

#include <QCryptographicHash>
#include <QHostAddress>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <memory>

ServidorTcpFalso::ServidorTcpFalso(QObject* pai)
    : QObject(pai)
    , servidor_(new QTcpServer(this))
{
    if (!servidor_->listen(QHostAddress::LocalHost, 0))
        qFatal("fake TCP server: cannot listen: %s", qPrintable(servidor_->errorString()));
    connect(servidor_, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* s = servidor_->nextPendingConnection()) {
            s->setParent(this);
            connect(s, &QTcpSocket::readyRead, this, [this, s] { lerDe(s); });
            connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
        }
    });
}

ServidorTcpFalso::~ServidorTcpFalso()
{
    // Done while the counters and the handler still exist: the base destructor deletes the sockets
    // only after those members are gone.
    for (QTcpSocket* s : findChildren<QTcpSocket*>())
        s->abort();
}

QString ServidorTcpFalso::base() const { return QStringLiteral("http://127.0.0.1:%1").arg(servidor_->serverPort()); }

void ServidorTcpFalso::lerDe(QTcpSocket* s)
{
    QByteArray buffer = s->property("buffer").toByteArray() + s->readAll();
    for (;;) {
        const qsizetype fimCab = buffer.indexOf("\r\n\r\n");
        if (fimCab < 0)
            break;
        // Stays 0 when the header is missing or does not parse, and the request then ends at the
        // blank line.
        qint64 tamanho = 0;
        for (const QByteArray& linha : buffer.left(fimCab).split('\n')) {
            const qsizetype dois = linha.indexOf(':');
            if (dois > 0 && linha.left(dois).trimmed().toLower() == "content-length")
                tamanho = linha.mid(dois + 1).trimmed().toLongLong();
        }
        // With the blank line at 60 and a Content-Length of 5 it takes 60 + 4 + 5 = 69 bytes; at
        // 68 the loop waits for the next readyRead.
        if (buffer.size() < fimCab + 4 + tamanho)
            break;
        const QByteArray pedido = buffer.left(fimCab + 4 + tamanho);
        buffer.remove(0, pedido.size());
        pedidos_.append(pedido);
        if (manipulador_)
            manipulador_(s, pedido);
        else
            s->disconnectFromHost();
        // The handler may have closed the socket, and then the rest of the buffer is dropped.
        if (s->state() != QAbstractSocket::ConnectedState)
            return;
    }
    s->setProperty("buffer", buffer);
}

void ServidorTcpFalso::gotejar(QTcpSocket* s, const QByteArray& cabecalho, int intervaloMs, char preenchimento)
{
    s->write(cabecalho);
    // A child of the socket, so it dies with it; the state check covers the time between
    // disconnect and deletion.
    auto* t = new QTimer(s);
    QPointer<QTcpSocket> p(s);
    connect(t, &QTimer::timeout, s, [this, p, preenchimento] {
        if (!p || p->state() != QAbstractSocket::ConnectedState)
            return;
        p->write(QByteArray(1, preenchimento));
        ++gotejados_;
    });
    t->start(intervaloMs);
}

void ServidorTcpFalso::jorrar(QTcpSocket* s, const QByteArray& cabecalho, qint64 total, const QByteArray& pedaco,
    std::function<void()> aoEscrever)
{
    s->write(cabecalho);
    // Shared, because the signal keeps its own copy of the lambda and both must count down one
    // total.
    auto restante = std::make_shared<qint64>(total);
    QPointer<QTcpSocket> p(s);
    const auto encher = [this, p, restante, pedaco, aoEscrever] {
        while (p && p->state() == QAbstractSocket::ConnectedState && *restante > 0 && p->bytesToWrite() < (1 << 20)) {
            // Cuts the last piece: 10 bytes left and a 4-byte pedaco give 4, 4 and 2.
            const QByteArray b = pedaco.left(qsizetype(std::min<qint64>(*restante, pedaco.size())));
            p->write(b);
            *restante -= b.size();
            jorrados_ += b.size();
            if (aoEscrever)
                aoEscrever();
        }
    };
    connect(s, &QTcpSocket::bytesWritten, s, encher);
    encher();
}

QByteArray ServidorTcpFalso::aceitarWebSocket(const QByteArray& pedido)
{
    QByteArray chave;
    for (const QByteArray& linha : pedido.split('\n')) {
        const qsizetype dois = linha.indexOf(':');
        if (dois > 0 && linha.left(dois).trimmed().toLower() == "sec-websocket-key")
            chave = linha.mid(dois + 1).trimmed();
    }
    const QByteArray aceite
        = QCryptographicHash::hash(chave + "258EAFA5-E914-47DA-95CA-C5AB0DC85B11", QCryptographicHash::Sha1).toBase64();
    return "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Accept: "
        + aceite + "\r\n\r\n";
}
