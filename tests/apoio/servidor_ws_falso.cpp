/*
 * Takes WebSocket clients on a loopback port and keeps the open ones in a list, in order of
 * connection. Sends and closes go through that list by index, and a disconnect removes the entry,
 * so later clients move down by one. Text received from any client goes to one shared log and out
 * as a signal.
 */
#include "tests/apoio/servidor_ws_falso.h"

#include <QHostAddress>
#include <QWebSocket>
#include <QWebSocketServer>

ServidorWsFalso::ServidorWsFalso(QObject* pai)
    : QObject(pai)
    , servidor_(new QWebSocketServer(QStringLiteral("falso"), QWebSocketServer::NonSecureMode, this))
{
    servidor_->listen(QHostAddress::LocalHost, 0);
    connect(servidor_, &QWebSocketServer::newConnection, this, [this] {
        while (QWebSocket* ws = servidor_->nextPendingConnection()) {
            // Taken before the append, so with two clients open the third gets 2.
            const int i = int(clientes_.size());
            clientes_.append(ws);
            conexoes.append(ws->requestUrl());
            connect(ws, &QWebSocket::textMessageReceived, this, [this](const QString& t) {
                // Logged first, so a slot on mensagem already finds the frame in the list.
                recebidas.append(t);
                emit mensagem(t);
            });
            connect(ws, &QWebSocket::disconnected, this, [this, ws] { clientes_.removeAll(ws); ws->deleteLater(); });
            emit conectou(i);
        }
    });
}

ServidorWsFalso::~ServidorWsFalso() { servidor_->close(); }

QUrl ServidorWsFalso::url(const QString& caminho) const
{
    QUrl u;
    u.setScheme(QStringLiteral("ws"));
    u.setHost(QStringLiteral("127.0.0.1"));
    u.setPort(servidor_->serverPort());
    u.setPath(caminho);
    return u;
}

int ServidorWsFalso::clientes() const { return int(clientes_.size()); }

void ServidorWsFalso::enviar(const QString& texto, int i)
{
    for (int k = 0; k < clientes_.size(); ++k)
        if (i < 0 || k == i)
            clientes_[k]->sendTextMessage(texto);
}

void ServidorWsFalso::enviarBinario(const QByteArray& bytes, int i)
{
    for (int k = 0; k < clientes_.size(); ++k)
        if (i < 0 || k == i)
            clientes_[k]->sendBinaryMessage(bytes);
}

void ServidorWsFalso::fecharTodos(int codigo)
{
    // Walks a copy, because the disconnected slot removes entries from clientes_.
    const auto todos = clientes_;
    for (auto* ws : todos)
        ws->close(QWebSocketProtocol::CloseCode(codigo));
}

void ServidorWsFalso::fechar(int i, int codigo)
{
    // Here -1 closes nobody, whereas in enviar it means everyone.
    if (i >= 0 && i < clientes_.size())
        clientes_[i]->close(QWebSocketProtocol::CloseCode(codigo));
}

#include "moc_servidor_ws_falso.cpp"
