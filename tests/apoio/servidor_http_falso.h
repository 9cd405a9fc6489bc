#pragma once
// A scripted HTTP/1.1 server on 127.0.0.1 (a free port) standing in for the game API and the
// other HTTP services in tests. It keeps every request exactly as it came off the wire (headers
// in arrival order, names as sent) and answers from a script the test writes.
//
// Use:
//   ServidorHttpFalso srv;
//   srv.responder("GET", "/modos", ServidorHttpFalso::json(200, {{"ok", true}}));   // every time
//   srv.enfileirar("POST", "/fila/entrar", ServidorHttpFalso::json(409, {...}));      // once, first
//   api.definirBase(srv.base() + "/tarvix/api/v1");   // paths match with or without such a prefix: see below
//   ... run the client ...
//   srv.pedidos()[0].cabecalho("x-device-id");
//
// Matching: a request's path (without its query) is compared with the scripted path; a scripted
// path also matches a request path that ends with it after a prefix set by `definirPrefixo`.
// One-shot replies (`enfileirar`) are used first, in order; then the standing reply
// (`responder`); then the handler (`aoPedir`); else 404 with an empty body.
//
// Time: nothing here waits for wall time. A reply made with `reter()` is held until the test
// calls `liberar()` (or answers it with `responderRetida`); `queda()` closes the connection
// without a reply (a transport failure). Qt's client resends a GET once when a reused
// connection drops before any reply, so script a drop as a standing reply, not a one-shot (the
// API client's POST, PUT and DELETE are never resent). A reply that trickles in needs the raw
// ServidorTcpFalso.
#include "plataforma/json.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QTcpServer;
class QTcpSocket;

class ServidorHttpFalso : public QObject {
    Q_OBJECT
public:
    using Cabecalhos = QList<QPair<QByteArray, QByteArray>>;

    // One request as received.
    struct Pedido {
        QByteArray metodo; // "GET", "POST", ...
        QString caminho; // the path, percent-encoding kept as sent, without the query
        QString consulta; // the query without "?", as sent ("" when none)
        Cabecalhos cabecalhos; // in arrival order, names as sent
        QByteArray corpo;
        // The first header of that name (case-insensitive); empty when absent.
        QByteArray cabecalho(const QByteArray& nome) const;
        bool temCabecalho(const QByteArray& nome) const;
        // Header names lower-cased, in arrival order.
        QList<QByteArray> nomesCabecalhos() const;
        // The body parsed as JSON (null when it is not JSON).
        Json json() const;
    };

    // One scripted reply.
    struct Resposta {
        int status = 200;
        QByteArray corpo;
        Cabecalhos cabecalhos; // extra headers; Content-Length is always written
        bool retida = false; // held until liberar()
        bool derrubar = false; // close the connection instead of answering
        qint64 cortarEm = -1; // send only this many body bytes (Content-Length still whole), then drop
        int pedacoLento = 0; // send the body this many bytes at a time ...
        int intervaloLentoMs = 0; // ... this far apart (real time: for helper programs, not for unit tests)
        Resposta& reter()
        {
            retida = true;
            return *this;
        }
        Resposta& com(const QByteArray& nome, const QByteArray& valor)
        {
            cabecalhos.append({ nome, valor });
            return *this;
        }
    };
    static Resposta json(int status, const Json& corpo);
    static Resposta bruta(int status, QByteArray corpo, QByteArray tipo = "text/plain");
    static Resposta queda();

    explicit ServidorHttpFalso(QObject* pai = nullptr);
    ~ServidorHttpFalso() override;

    // "http://127.0.0.1:<port>"
    QString base() const;
    quint16 porta() const;
    // Scripted paths also match request paths that carry this prefix ("/tarvix/api/v1").
    void definirPrefixo(const QString& prefixo) { prefixo_ = prefixo; }

    void responder(const QByteArray& metodo, const QString& caminho, Resposta r);
    void enfileirar(const QByteArray& metodo, const QString& caminho, Resposta r);
    // Last resort for requests no scripted reply matches: return none for a 404.
    void aoPedir(std::function<std::optional<Resposta>(const Pedido&)> f) { manipulador_ = std::move(f); }
    // Forgets every scripted reply (requests already recorded stay).
    void limparRoteiro();

    const QList<Pedido>& pedidos() const { return pedidos_; }
    QList<Pedido> pedidosPara(const QByteArray& metodo, const QString& caminho) const;
    void esquecerPedidos() { pedidos_.clear(); }

    // Replies waiting for liberar(), oldest first.
    int retidas() const;
    // Sends every held reply (or only the oldest one).
    void liberar();
    void liberarUma();
    // Answers the oldest held request with `r` instead of its scripted reply: the test picks
    // the reply when it releases it.
    void responderRetida(Resposta r);
    // Closes every open connection at once (held replies are dropped).
    void derrubarConexoes();

    // Runs the event loop until `n` requests have arrived in total (true) or a safety limit of
    // real time passes (false). It waits for I/O, never for a timer of the code under test.
    bool esperarPedidos(int n, int limiteMs = 5000);
    // The same until `n` replies are held.
    bool esperarRetidas(int n, int limiteMs = 5000);

signals:
    void pedidoRecebido(int indice);

private:
    struct Conexao;
    struct Roteiro {
        QByteArray metodo;
        QString caminho;
        Resposta resposta;
    };
    void aoConectar();
    void lerDe(QTcpSocket* s);
    void atender(QTcpSocket* s, const Pedido& p);
    void enviar(QTcpSocket* s, const Resposta& r);
    bool casa(const Roteiro& r, const Pedido& p) const;

    QTcpServer* servidor_;
    QString prefixo_;
    QList<Roteiro> fila_;
    QList<Roteiro> fixos_;
    std::function<std::optional<Resposta>(const Pedido&)> manipulador_;
    QList<Pedido> pedidos_;
    QList<std::shared_ptr<Conexao>> conexoes_;
    struct Retida;
    QList<std::shared_ptr<Retida>> retidas_;
};
