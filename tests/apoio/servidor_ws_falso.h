#pragma once
// A WebSocket server on 127.0.0.1 for the match server and the tactics arena: records what
// clients send and lets the test speak to them.
#include <QList>
#include <QObject>
#include <QStringList>
#include <QUrl>

class QWebSocket;
class QWebSocketServer;

class ServidorWsFalso : public QObject {
    Q_OBJECT
public:
    explicit ServidorWsFalso(QObject* pai = nullptr);
    ~ServidorWsFalso() override;

    // "ws://127.0.0.1:<port>" + path.
    QUrl url(const QString& caminho = QStringLiteral("/")) const;

    // Every text frame received, in order, from all clients.
    QStringList recebidas;
    // The request URL (with its query) of each connection, in order.
    QList<QUrl> conexoes;

    int clientes() const;
    // Sends a text frame to every connected client (or only to client `i`).
    void enviar(const QString& texto, int i = -1);
    void enviarBinario(const QByteArray& bytes, int i = -1);
    // Closes every client connection with a close code.
    void fecharTodos(int codigo = 1000);
    // Closes the connected client `i` (in order of connection among those still open).
    void fechar(int i, int codigo = 1000);

signals:
    void conectou(int indice);
    void mensagem(const QString& texto);

private:
    QWebSocketServer* servidor_;
    QList<QWebSocket*> clientes_;
};
