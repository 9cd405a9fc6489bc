/*
 * Runs a small HTTP/1.1 server on a loopback port, driven by the test's own event loop, so it
 * advances only while that loop turns. Bytes gather in a buffer per connection until a request is
 * whole; it is then logged, announced with pedidoRecebido and matched against the queued replies,
 * the fixed ones and the handler, in that order. The reply is written, held for a later release,
 * or turned into a dropped connection. Connections and held replies guard their socket with a
 * QPointer, because a client may leave at any moment.
 */
#include "tests/apoio/servidor_http_falso.h"

#include <QTimer>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QHostAddress>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

struct ServidorHttpFalso::Conexao {
    QPointer<QTcpSocket> socket;
    // Bytes received but not yet used: part of a request, or several in a row.
    QByteArray buffer;
};

struct ServidorHttpFalso::Retida {
    QPointer<QTcpSocket> socket;
    Resposta resposta;
};

namespace {

QByteArray razao(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 201:
        return "Created";
    case 204:
        return "No Content";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 409:
        return "Conflict";
    case 423:
        return "Locked";
    case 429:
        return "Too Many Requests";
    case 500:
        return "Internal Server Error";
    case 503:
        return "Service Unavailable";
    default:
        return "Status";
    }
}

// Decodes a chunked body; none while it is still incomplete. `consumido` gets the bytes used.
std::optional<QByteArray> lerPedacos(const QByteArray& dados, qsizetype inicio, qsizetype& consumido)
{
    // Worked example: "4", CRLF, "Wiki", CRLF, "0", CRLF, CRLF. The first size line ends at 1, the
    // data starts at 3 and the next size line at 9; the zero size moves `pos` to 12, where the
    // closing CRLF is found, so `consumido` is 14.
    QByteArray corpo;
    qsizetype pos = inicio;
    for (;;) {
        const qsizetype fim = dados.indexOf("\r\n", pos);
        if (fim < 0)
            return std::nullopt;
        bool ok = false;
        // The size is hexadecimal and anything after a ';' is dropped: "1A;x" means 26 bytes.
        const qsizetype tam = dados.mid(pos, fim - pos).split(';').value(0).trimmed().toLongLong(&ok, 16);
        if (!ok)
            return std::nullopt;
        pos = fim + 2;
        if (tam == 0) {
            const qsizetype final = dados.indexOf("\r\n", pos);
            if (final < 0)
                return std::nullopt;
            consumido = final + 2;
            return corpo;
        }
        // The 2 is the CRLF that follows the data; without it the next size line would start in
        // the wrong place.
        if (dados.size() < pos + tam + 2)
            return std::nullopt;
        corpo += dados.mid(pos, tam);
        pos += tam + 2;
    }
}

} // namespace

QByteArray ServidorHttpFalso::Pedido::cabecalho(const QByteArray& nome) const
{
    // The first of repeated headers wins. A missing one and an empty one both give empty bytes;
    // temCabecalho tells them apart.
    for (const auto& [n, v] : cabecalhos)
        if (n.compare(nome, Qt::CaseInsensitive) == 0)
            return v;
    return {};
}

bool ServidorHttpFalso::Pedido::temCabecalho(const QByteArray& nome) const
{
    for (const auto& c : cabecalhos)
        if (c.first.compare(nome, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QList<QByteArray> ServidorHttpFalso::Pedido::nomesCabecalhos() const
{
    QList<QByteArray> nomes;
    for (const auto& c : cabecalhos)
        nomes.append(c.first.toLower());
    return nomes;
}

// A body that does not parse gives a null Json instead of an error.
Json ServidorHttpFalso::Pedido::json() const { return json::ler(corpo).value_or(Json()); }

ServidorHttpFalso::Resposta ServidorHttpFalso::json(int status, const Json& corpo)
{
    return bruta(status, QByteArray::fromStdString(corpo.dump()), "application/json");
}

ServidorHttpFalso::Resposta ServidorHttpFalso::bruta(int status, QByteArray corpo, QByteArray tipo)
{
    Resposta r;
    r.status = status;
    r.corpo = std::move(corpo);
    if (!tipo.isEmpty())
        r.cabecalhos.append({ "Content-Type", tipo });
    return r;
}

ServidorHttpFalso::Resposta ServidorHttpFalso::queda()
{
    Resposta r;
    r.derrubar = true;
    return r;
}

ServidorHttpFalso::ServidorHttpFalso(QObject* pai)
    : QObject(pai)
    , servidor_(new QTcpServer(this))
{
    connect(servidor_, &QTcpServer::newConnection, this, &ServidorHttpFalso::aoConectar);
    // Port 0 lets the system pick a free port, so suites running side by side do not collide;
    // porta() tells which one it was.
    if (!servidor_->listen(QHostAddress::LocalHost, 0))
        qFatal("fake HTTP server: cannot listen: %s", qPrintable(servidor_->errorString()));
}

ServidorHttpFalso::~ServidorHttpFalso() { derrubarConexoes(); }

QString ServidorHttpFalso::base() const { return QStringLiteral("http://127.0.0.1:%1").arg(porta()); }

quint16 ServidorHttpFalso::porta() const { return servidor_->serverPort(); }

void ServidorHttpFalso::responder(const QByteArray& metodo, const QString& caminho, Resposta r)
{
    // One fixed reply per method and path: a later call replaces the earlier one, while enfileirar
    // adds up.
    fixos_.removeIf([&](const Roteiro& x) { return x.metodo == metodo && x.caminho == caminho; });
    fixos_.append({ metodo, caminho, std::move(r) });
}

void ServidorHttpFalso::enfileirar(const QByteArray& metodo, const QString& caminho, Resposta r)
{
    fila_.append({ metodo, caminho, std::move(r) });
}

void ServidorHttpFalso::limparRoteiro()
{
    // Only the script goes; the log of requests and the replies already held stay.
    fila_.clear();
    fixos_.clear();
    manipulador_ = {};
}

QList<ServidorHttpFalso::Pedido> ServidorHttpFalso::pedidosPara(const QByteArray& metodo, const QString& caminho) const
{
    QList<Pedido> r;
    for (const Pedido& p : pedidos_)
        if (casa({ metodo, caminho, {} }, p))
            r.append(p);
    return r;
}

int ServidorHttpFalso::retidas() const
{
    int n = 0;
    // Entries whose client has left remain in the list until a release passes over them, so they
    // are not counted.
    for (const auto& r : retidas_)
        n += r->socket ? 1 : 0;
    return n;
}

void ServidorHttpFalso::liberar()
{
    // Ends because liberarUma takes at least one entry out on each turn.
    while (!retidas_.isEmpty())
        liberarUma();
}

void ServidorHttpFalso::liberarUma()
{
    while (!retidas_.isEmpty()) {
        auto r = retidas_.takeFirst();
        if (!r->socket)
            continue;
        r->resposta.retida = false;
        enviar(r->socket, r->resposta);
        return;
    }
}

void ServidorHttpFalso::responderRetida(Resposta r)
{
    // Answers the oldest request still connected with `r` in place of its scripted reply; does
    // nothing when none is left.
    while (!retidas_.isEmpty()) {
        auto h = retidas_.takeFirst();
        if (!h->socket)
            continue;
        r.retida = false;
        enviar(h->socket, r);
        return;
    }
}

void ServidorHttpFalso::derrubarConexoes()
{
    retidas_.clear();
    // Works on a copy because abort() emits disconnected at once, and that slot removes entries
    // from `conexoes_`.
    const auto todas = conexoes_;
    conexoes_.clear();
    for (const auto& c : todas)
        if (c->socket) {
            c->socket->abort();
            c->socket->deleteLater();
        }
}

bool ServidorHttpFalso::esperarPedidos(int n, int limiteMs)
{
    QDeadlineTimer prazo(limiteMs);
    // The server lives on this same thread, so the events must run here; a plain sleep would let
    // no request in. The whole log counts, including requests from before the call.
    while (pedidos_.size() < n && !prazo.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
    return pedidos_.size() >= n;
}

bool ServidorHttpFalso::esperarRetidas(int n, int limiteMs)
{
    QDeadlineTimer prazo(limiteMs);
    // Counts live clients only, so one that gives up during the wait lowers the number again.
    while (retidas() < n && !prazo.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
    return retidas() >= n;
}

void ServidorHttpFalso::aoConectar()
{
    while (QTcpSocket* s = servidor_->nextPendingConnection()) {
        auto c = std::make_shared<Conexao>();
        c->socket = s;
        conexoes_.append(c);
        connect(s, &QTcpSocket::readyRead, this, [this, s] { lerDe(s); });
        connect(s, &QTcpSocket::disconnected, this, [this, s] {
            conexoes_.removeIf([s](const auto& c) { return c->socket == s || !c->socket; });
            s->deleteLater();
        });
    }
}

void ServidorHttpFalso::lerDe(QTcpSocket* s)
{
    // This shared copy keeps the connection alive while a slot or a reply below removes it from
    // the list.
    std::shared_ptr<Conexao> c;
    for (const auto& x : conexoes_)
        if (x->socket == s)
            c = x;
    if (!c)
        return;
    c->buffer += s->readAll();
    // One read may bring half a request or several. Each early return for missing bytes leaves the
    // buffer as it is, and the next readyRead parses that request again from its start.
    for (;;) {
        const qsizetype fimCab = c->buffer.indexOf("\r\n\r\n");
        if (fimCab < 0)
            return;
        const QList<QByteArray> linhas = c->buffer.left(fimCab).split('\n');
        Pedido p;
        const QList<QByteArray> inicial = linhas.value(0).trimmed().split(' ');
        p.metodo = inicial.value(0);
        const QByteArray alvo = inicial.value(1);
        // "/a?b=1" gives the path "/a" and the query "b=1"; neither is percent-decoded.
        const qsizetype interrog = alvo.indexOf('?');
        p.caminho = QString::fromLatin1(interrog < 0 ? alvo : alvo.left(interrog));
        p.consulta = interrog < 0 ? QString() : QString::fromLatin1(alvo.mid(interrog + 1));
        for (qsizetype i = 1; i < linhas.size(); ++i) {
            const QByteArray linha = linhas[i].endsWith('\r') ? linhas[i].chopped(1) : linhas[i];
            const qsizetype dois = linha.indexOf(':');
            if (dois > 0)
                p.cabecalhos.append({ linha.left(dois), linha.mid(dois + 1).trimmed() });
        }
        qsizetype fim = fimCab + 4;
        if (p.cabecalho("transfer-encoding").toLower() == "chunked") {
            qsizetype consumido = 0;
            auto corpo = lerPedacos(c->buffer, fim, consumido);
            if (!corpo)
                return;
            p.corpo = *corpo;
            fim = consumido;
        } else {
            // Without the header this is 0, so the request has no body.
            const qsizetype tam = p.cabecalho("content-length").toLongLong();
            if (c->buffer.size() < fim + tam)
                return;
            p.corpo = c->buffer.mid(fim, tam);
            fim += tam;
        }
        // Taken out of the buffer and logged before the signal, so that the index it carries is
        // valid and a slot that runs the event loop does not meet the same request twice.
        c->buffer.remove(0, fim);
        pedidos_.append(p);
        emit pedidoRecebido(pedidos_.size() - 1);
        if (!c->socket)
            return;
        atender(s, p);
        // A dropped or cut reply closes the connection; requests still in the buffer then go
        // unanswered.
        if (!c->socket || c->socket->state() != QAbstractSocket::ConnectedState)
            return;
    }
}

bool ServidorHttpFalso::casa(const Roteiro& r, const Pedido& p) const
{
    if (r.metodo != p.metodo)
        return false;
    if (p.caminho == r.caminho)
        return true;
    // With the prefix "/api", a reply scripted for "/x" serves both "/x" and "/api/x". The query
    // plays no part in the match.
    return !prefixo_.isEmpty() && p.caminho == prefixo_ + r.caminho;
}

void ServidorHttpFalso::atender(QTcpSocket* s, const Pedido& p)
{
    std::optional<Resposta> r;
    // Takes the first match anywhere in the queue, so a reply waiting for another path does not
    // block this one.
    for (qsizetype i = 0; i < fila_.size(); ++i)
        if (casa(fila_[i], p)) {
            r = fila_.takeAt(i).resposta;
            break;
        }
    if (!r)
        for (const Roteiro& x : fixos_)
            if (casa(x, p)) {
                r = x.resposta;
                break;
            }
    if (!r && manipulador_)
        r = manipulador_(p);
    // Anything unscripted gets an empty 404 rather than leaving the client waiting.
    if (!r)
        r = bruta(404, {}, {});
    if (r->retida) {
        auto h = std::make_shared<Retida>();
        h->socket = s;
        h->resposta = *r;
        retidas_.append(h);
        return;
    }
    enviar(s, *r);
}

void ServidorHttpFalso::enviar(QTcpSocket* s, const Resposta& r)
{
    if (!s)
        return;
    // Comes before any write, so the client sees the connection close without even a status.
    if (r.derrubar) {
        s->abort();
        return;
    }
    QByteArray saida = "HTTP/1.1 " + QByteArray::number(r.status) + ' ' + razao(r.status) + "\r\n";
    for (const auto& [n, v] : r.cabecalhos)
        saida += n + ": " + v + "\r\n";
    // Gives the full size even for a cut reply: with a body of 100 bytes and `cortarEm` 10, the
    // client is promised 100, gets 10 and then sees the connection end.
    saida += "Content-Length: " + QByteArray::number(r.corpo.size()) + "\r\n";
    saida += "Connection: keep-alive\r\n\r\n";
    if (r.cortarEm >= 0) {
        s->write(saida + r.corpo.left(r.cortarEm));
        s->flush();
        // Unlike abort(), this lets the bytes already written go out first.
        s->disconnectFromHost();
        return;
    }
    if (r.pedacoLento > 0) {
        s->write(saida);
        // Sends the status and headers ahead; the first piece of the body follows one interval
        // later.
        s->flush();
        QPointer<QTcpSocket> sock(s);
        auto resto = std::make_shared<QByteArray>(r.corpo);
        // A child of the socket, so it stops for good when the socket is destroyed.
        auto* t = new QTimer(s);
        t->setInterval(r.intervaloLentoMs);
        QObject::connect(t, &QTimer::timeout, s, [sock, resto, t, n = r.pedacoLento] {
            if (!sock || resto->isEmpty()) {
                t->stop();
                return;
            }
            // A body of 10 bytes in pieces of 4 goes out as 4, 4 and 2; the fourth tick finds
            // nothing left and stops the timer.
            sock->write(resto->left(n));
            resto->remove(0, n);
        });
        t->start();
        return;
    }
    saida += r.corpo;
    s->write(saida);
    s->flush();
}

#include "moc_servidor_http_falso.cpp"
