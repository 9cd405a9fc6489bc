#pragma once
// A raw TCP server on 127.0.0.1 for faults the scripted HTTP server cannot make: a reply that
// trickles in byte by byte, or anything else written straight to the socket. It reads each
// request whole (head and Content-Length body), records it and hands the socket to the test.
//
//   ServidorTcpFalso srv;
//   srv.aoPedir([](QTcpSocket* s, const QByteArray&) { ServidorTcpFalso::gotejar(s, cabecalho, 10); });
#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>

class QTcpServer;
class QTcpSocket;

class ServidorTcpFalso : public QObject {
public:
    explicit ServidorTcpFalso(QObject* pai = nullptr);
    ~ServidorTcpFalso() override;

    // "http://127.0.0.1:<port>"
    QString base() const;

    // Called once per whole request with its bytes as received; by default the connection closes.
    void aoPedir(std::function<void(QTcpSocket*, const QByteArray& pedido)> f) { manipulador_ = std::move(f); }
    const QList<QByteArray>& pedidos() const { return pedidos_; }
    // Bytes written by gotejar() so far, over every connection.
    qint64 gotejados() const { return gotejados_; }

    // Writes `cabecalho` at once, then one byte of `preenchimento` every `intervaloMs` real
    // milliseconds until the peer goes away.
    void gotejar(QTcpSocket* s, const QByteArray& cabecalho, int intervaloMs, char preenchimento = ' ');
    // Writes `cabecalho`, then `pedaco` over and over until `total` bytes of it went out or the
    // peer went away, never holding more than about 1 MiB unsent: a huge reply at the pace
    // the peer reads it. `aoEscrever` runs after each write (to sample memory, say).
    void jorrar(QTcpSocket* s, const QByteArray& cabecalho, qint64 total, const QByteArray& pedaco,
        std::function<void()> aoEscrever = {});
    // Bytes written by jorrar() so far.
    qint64 jorrados() const { return jorrados_; }

    // The reply that accepts the WebSocket upgrade asked by `pedido`; the socket is then the
    // test's to write raw frames on.
    static QByteArray aceitarWebSocket(const QByteArray& pedido);

private:
    void lerDe(QTcpSocket* s);

    QTcpServer* servidor_;
    std::function<void(QTcpSocket*, const QByteArray&)> manipulador_;
    QList<QByteArray> pedidos_;
    qint64 gotejados_ = 0;
    qint64 jorrados_ = 0;
};
