#pragma once
// The local service's listening socket with a gate in front of the HTTP layer: every request
// head is read here first, from the bytes as they arrive, and a request that a web page could
// have sent (foreign Host, a body that is not JSON), a body over the cap, an oversized head or
// malformed framing is answered and the connection closed before the body is buffered.
// Each path has its body cap, checked against the declared length before a byte of the body is
// read, and the bodies being received at once share one budget. Connections that start no
// request for `ociosidade` are closed, and so is one whose request is not whole `prazoPedido`
// after its first byte, however it trickles in; past `maxConexoes` open connections a new one is
// refused. Times run on `Relogio::atual()`. An upgrade that passes goes to the gate's own
// WebSocket server, never through the HTTP layer.
#include <QByteArray>
#include <QTcpServer>

#include <chrono>
#include <functional>
#include <memory>

class QTcpSocket;
class QWebSocket;
class QWebSocketServer;

// What the gate reads from one request head.
struct CabecalhoHttp {
    int status = 0; // the refusal, or 0 when the request may pass
    const char* codigo = "";
    qint64 corpo = 0; // the declared body length
    bool websocket = false; // an upgrade, to `caminho` with `consulta`
    QByteArray caminho;
    QByteArray consulta;
};

// The body cap of a request path (as sent, query excluded).
using CapCorpo = std::function<qint64(const QByteArray& caminho)>;

// Checks one complete head (up to and including its blank line) for a server on this port; a
// path's own cap, when given, replaces `maxCorpo`.
CabecalhoHttp lerCabecalhoHttp(const QByteArray& cabecalho, quint16 porta, qint64 maxCorpo, const CapCorpo& capDe = {});

class GuardaHttp : public QTcpServer {
    Q_OBJECT
public:
    static constexpr qsizetype maxCabecalho = 16 * 1024;
    static constexpr int maxLinhas = 100;
    // A refused body up to this size is read and dropped so the refusal reaches the client.
    static constexpr qint64 maxDescarte = 256 * 1024 * 1024;

    struct Opcoes {
        // The largest body any path takes, and each path's own cap (none: `maxCorpo` for all).
        qsizetype maxCorpo = 1024 * 1024;
        CapCorpo capDe;
        // Declared bodies being received at once, all connections together; a request that
        // would go past it is answered 503 before its body is read.
        qint64 maxCorpoEmVoo = 48 * 1024 * 1024;
        int maxConexoes = 64;
        std::chrono::milliseconds ociosidade { 30'000 };
        std::chrono::milliseconds prazoPedido { 30'000 };
        // For a WebSocket upgrade: the HTTP status refusing it (401, 403, 410), or 0 to let it
        // through. Given the path and the query as sent.
        std::function<int(const QByteArray& caminho, const QByteArray& consulta)> upgrade;
        // Takes each connection upgraded to a WebSocket.
        std::function<void(std::unique_ptr<QWebSocket>)> websocket;
        // A connection the service is still answering (a held poll) is not idle.
        std::function<bool(QTcpSocket*)> ocupada;
    };

    explicit GuardaHttp(Opcoes opcoes, QObject* pai = nullptr);
    ~GuardaHttp() override;

    // Called once the HTTP layer is bound to this server.
    void acompanharLeituras();
    // Open connections the gate still follows.
    int abertas() const;
    // Body bytes reserved by requests still being received or answered.
    qint64 emVoo() const { return emVoo_; }
    // Bytes read from every HTTP connection so far.
    qint64 recebidos() const { return recebidos_; }

protected:
    void incomingConnection(qintptr descritor) override;

private:
    struct Conexao;
    void ler(Conexao& c);
    void recusar(Conexao& c, int status, const char* codigo);
    void descartar(Conexao& c, bool contar = true);
    // Idle between requests: `ociosidade`; inside one: what is left of `prazoPedido`.
    void armar(Conexao& c);
    void soltarReserva(Conexao& c);
    // Checks one complete head; 0 when it may pass.
    int checar(Conexao& c, const QByteArray& cabecalho, const char*& codigo);

    void entregar(Conexao& c);

    Opcoes opcoes_;
    QList<Conexao*> conexoes_;
    QWebSocketServer* ws_;
    qint64 emVoo_ = 0;
    qint64 recebidos_ = 0;
};
