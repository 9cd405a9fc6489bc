#include "tests/apoio/servidor_tcp_falso.h"

#include <QHostAddress>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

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
        qint64 tamanho = 0;
        for (const QByteArray& linha : buffer.left(fimCab).split('\n')) {
            const qsizetype dois = linha.indexOf(':');
            if (dois > 0 && linha.left(dois).trimmed().toLower() == "content-length")
                tamanho = linha.mid(dois + 1).trimmed().toLongLong();
        }
        if (buffer.size() < fimCab + 4 + tamanho)
            break;
        const QByteArray pedido = buffer.left(fimCab + 4 + tamanho);
        buffer.remove(0, pedido.size());
        pedidos_.append(pedido);
        if (manipulador_)
            manipulador_(s, pedido);
        else
            s->disconnectFromHost();
        if (s->state() != QAbstractSocket::ConnectedState)
            return;
    }
    s->setProperty("buffer", buffer);
}

void ServidorTcpFalso::gotejar(QTcpSocket* s, const QByteArray& cabecalho, int intervaloMs, char preenchimento)
{
    s->write(cabecalho);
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
