#include "ferramentas/servico_local/guarda_http.h"

#include "plataforma/relogio.h"

#include <QPointer>
#include <QTcpSocket>
#include <QWebSocket>
#include <QWebSocketServer>

#include <algorithm>
#include <limits>
#include <memory>
#include <optional>

namespace {

const char* frase(int status)
{
    switch (status) {
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 403:
        return "Forbidden";
    case 410:
        return "Gone";
    case 413:
        return "Payload Too Large";
    case 415:
        return "Unsupported Media Type";
    case 431:
        return "Request Header Fields Too Large";
    case 503:
        return "Service Unavailable";
    default:
        return "Error";
    }
}

bool token(const QByteArray& nome)
{
    if (nome.isEmpty())
        return false;
    for (char ch : nome) {
        const auto u = static_cast<unsigned char>(ch);
        if (u <= 32 || u >= 127 || ch == ':' || ch == '(' || ch == ')' || ch == ',' || ch == '"' || ch == '/' || ch == '[' || ch == ']')
            return false;
    }
    return true;
}

} // namespace

struct GuardaHttp::Conexao {
    QPointer<QTcpSocket> socket;
    QByteArray cabeca; // the head read so far
    qint64 restante = 0; // body bytes of the current request still to come
    qint64 vistos = 0; // bytes seen here that the HTTP layer has not read yet
    bool websocket = false;
    bool recusada = false;
    bool seguida = false;
    // When the current request's first byte came (monotonic ms); none between requests.
    std::optional<std::int64_t> inicio;
    qint64 reservado = 0; // this request's share of the bodies in flight
    Temporizador ocioso;
};

namespace {

QByteArray respostaCurta(int status, const char* codigo)
{
    const QByteArray corpo = QByteArray(R"({"ok":false,"codigo":")") + codigo + "\"}";
    return "HTTP/1.1 " + QByteArray::number(status) + ' ' + frase(status) + "\r\nContent-Type: application/json\r\nContent-Length: "
        + QByteArray::number(corpo.size()) + "\r\nConnection: close\r\n\r\n" + corpo;
}

} // namespace

GuardaHttp::GuardaHttp(Opcoes opcoes, QObject* pai)
    : QTcpServer(pai)
    , opcoes_(std::move(opcoes))
    , ws_(new QWebSocketServer(QStringLiteral("tarvix-servico-local"), QWebSocketServer::NonSecureMode, this))
{
    connect(ws_, &QWebSocketServer::newConnection, this, [this] {
        while (ws_->hasPendingConnections()) {
            std::unique_ptr<QWebSocket> w(ws_->nextPendingConnection());
            w->setParent(nullptr);
            if (opcoes_.websocket)
                opcoes_.websocket(std::move(w));
        }
    });
}

void GuardaHttp::acompanharLeituras()
{
    // Connected after the HTTP layer's own handler: note what it left unread after each of its
    // reads, so that the gate counts every byte once.
    connect(this, &QTcpServer::newConnection, this, [this] {
        for (Conexao* c : conexoes_) {
            if (c->socket && !c->seguida) {
                c->seguida = true;
                connect(c->socket, &QTcpSocket::readyRead, this, [c] {
                    if (c->socket)
                        c->vistos = c->socket->bytesAvailable();
                });
            }
        }
    });
}

GuardaHttp::~GuardaHttp()
{
    for (Conexao* c : conexoes_) {
        c->ocioso.cancelar();
        delete c;
    }
}

void GuardaHttp::soltarReserva(Conexao& c)
{
    emVoo_ -= c.reservado;
    c.reservado = 0;
}

int GuardaHttp::abertas() const
{
    int n = 0;
    for (const Conexao* c : conexoes_)
        n += c->socket && !c->websocket && c->socket->state() == QAbstractSocket::ConnectedState;
    return n;
}

void GuardaHttp::incomingConnection(qintptr descritor)
{
    auto* s = new QTcpSocket(this);
    if (!s->setSocketDescriptor(descritor)) {
        delete s;
        return;
    }
    if (abertas() >= opcoes_.maxConexoes) {
        // Told why, then closed: the HTTP layer never sees it.
        connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
        s->write(respostaCurta(503, "conexoes_demais"));
        s->disconnectFromHost();
        return;
    }
    s->setReadBufferSize(maxCabecalho + opcoes_.maxCorpo + 64 * 1024);
    auto* c = new Conexao;
    c->socket = s;
    conexoes_.append(c);
    // Connected before the HTTP layer sees the socket, so the gate reads every byte first.
    connect(s, &QTcpSocket::readyRead, this, [this, c] { ler(*c); });
    connect(s, &QTcpSocket::bytesWritten, this, [this, c] {
        if (c->websocket)
            return;
        // An answer going out: the request it answers is done with its body.
        if (c->restante == 0 && !c->recusada)
            soltarReserva(*c);
        armar(*c);
    });
    connect(s, &QObject::destroyed, this, [this, c] {
        c->ocioso.cancelar();
        soltarReserva(*c);
        conexoes_.removeOne(c);
        delete c;
    });
    armar(*c);
    addPendingConnection(s);
}

void GuardaHttp::armar(Conexao& c)
{
    c.ocioso.cancelar();
    Conexao* p = &c;
    std::chrono::milliseconds prazo = opcoes_.ociosidade;
    if (c.inicio)
        prazo = std::max(std::chrono::milliseconds(0), opcoes_.prazoPedido - std::chrono::milliseconds(Relogio::atual().monotonoMs() - *c.inicio));
    c.ocioso = Relogio::atual().depois(this, prazo, [this, p] {
        if (!conexoes_.contains(p) || !p->socket || p->websocket)
            return;
        if (p->recusada) {
            p->socket->abort();
            return;
        }
        if (opcoes_.ocupada && opcoes_.ocupada(p->socket)) {
            armar(*p);
            return;
        }
        p->socket->abort();
    });
}

void GuardaHttp::ler(Conexao& c)
{
    if (c.recusada) {
        descartar(c);
        return;
    }
    if (!c.socket || c.websocket)
        return;
    const qint64 disponivel = c.socket->bytesAvailable();
    const QByteArray novos = c.socket->peek(disponivel).mid(qsizetype(std::min(c.vistos, disponivel)));
    c.vistos = disponivel;
    if (novos.isEmpty())
        return;
    recebidos_ += novos.size();
    // A request is whole: the connection is idle again, whatever the service makes of it.
    const auto completo = [this, &c] {
        c.inicio.reset();
        armar(c);
    };
    qsizetype i = 0;
    while (i < novos.size() && !c.websocket && !c.recusada) {
        if (c.restante > 0) {
            const qint64 k = std::min<qint64>(c.restante, novos.size() - i);
            c.restante -= k;
            i += qsizetype(k);
            if (c.restante == 0)
                completo();
            continue;
        }
        // The first byte of a request starts its time; later bytes do not extend it.
        if (!c.inicio) {
            c.inicio = Relogio::atual().monotonoMs();
            armar(c);
        }
        QByteArray tudo = c.cabeca + novos.mid(i);
        // Blank lines between requests are allowed before a head.
        while (tudo.startsWith("\r\n"))
            tudo.remove(0, 2);
        const qsizetype fim = tudo.indexOf("\r\n\r\n");
        if (fim < 0) {
            c.cabeca = tudo;
            if (c.cabeca.size() > maxCabecalho)
                recusar(c, 431, "cabecalho_grande");
            return;
        }
        const QByteArray cabecalho = tudo.left(fim + 4);
        // What follows the head (body or the next request) is the tail of `novos`.
        i = novos.size() - (tudo.size() - cabecalho.size());
        c.cabeca.clear();
        if (cabecalho.size() > maxCabecalho) {
            recusar(c, 431, "cabecalho_grande");
            return;
        }
        const char* codigo = "";
        if (const int status = checar(c, cabecalho, codigo)) {
            // What of the refused body already came is dropped with it.
            c.restante = std::max<qint64>(0, c.restante - (novos.size() - i));
            recusar(c, status, codigo);
            return;
        }
        if (c.websocket) {
            entregar(c);
            return;
        }
        if (c.restante == 0)
            completo();
    }
}

CabecalhoHttp lerCabecalhoHttp(const QByteArray& cabecalho, quint16 porta, qint64 maxCorpo, const CapCorpo& capDe)
{
    CabecalhoHttp r;
    auto falha = [&r](int status, const char* codigo) {
        r.status = status;
        r.codigo = codigo;
        return r;
    };
    if (!cabecalho.endsWith("\r\n\r\n") || cabecalho.size() > GuardaHttp::maxCabecalho)
        return falha(431, "cabecalho_grande");
    QList<QByteArray> linhas = cabecalho.chopped(2).split('\n');
    linhas.removeLast(); // after the last line's end
    if (linhas.size() > GuardaHttp::maxLinhas)
        return falha(431, "cabecalho_grande");
    const QList<QByteArray> pedido = linhas.first().trimmed().split(' ');
    if (pedido.size() != 3 || !token(pedido[0]) || !pedido[1].startsWith('/') || !pedido[2].startsWith("HTTP/1."))
        return falha(400, "requisicao_invalida");
    const QByteArray metodo = pedido[0];
    QByteArray host, tamanho, tipo, upgrade;
    int hosts = 0;
    int tamanhos = 0;
    for (qsizetype n = 1; n < linhas.size(); ++n) {
        QByteArray l = linhas[n];
        if (!l.endsWith('\r'))
            return falha(400, "requisicao_invalida");
        l.chop(1);
        const qsizetype dois = l.indexOf(':');
        if (dois <= 0 || !token(l.left(dois)))
            return falha(400, "requisicao_invalida");
        const QByteArray nome = l.left(dois).toLower();
        const QByteArray valor = l.mid(dois + 1).trimmed();
        if (nome == "host") {
            host = valor;
            ++hosts;
        } else if (nome == "content-length") {
            if (tamanhos++ && valor != tamanho)
                return falha(400, "requisicao_invalida");
            tamanho = valor;
        } else if (nome == "transfer-encoding") {
            return falha(400, "requisicao_invalida"); // bodies come with their length
        } else if (nome == "content-type") {
            tipo = valor;
        } else if (nome == "upgrade") {
            upgrade = valor.toLower();
        }
    }
    // Only a request addressed to this loopback port: a page that rebinds a name to 127.0.0.1
    // still sends its own name.
    const QByteArray p = QByteArray::number(porta);
    const QByteArray h = host.toLower();
    if (hosts != 1 || (h != "127.0.0.1:" + p && h != "localhost:" + p))
        return falha(403, "host_recusado");
    if (tamanhos) {
        if (tamanho.isEmpty() || !std::all_of(tamanho.begin(), tamanho.end(), [](char ch) { return ch >= '0' && ch <= '9'; }))
            return falha(400, "requisicao_invalida");
        r.corpo = tamanho.size() > 18 ? std::numeric_limits<qint64>::max() : tamanho.toLongLong();
        if (capDe) {
            const QByteArray& alvo = pedido[1];
            const qsizetype q = alvo.indexOf('?');
            maxCorpo = std::min(maxCorpo, capDe(q < 0 ? alvo : alvo.left(q)));
        }
        if (r.corpo > maxCorpo)
            return falha(413, "corpo_grande");
    }
    // Cross-site forms can send text/plain and friends without asking first; JSON they cannot.
    if (r.corpo > 0 || metodo == "POST" || metodo == "PUT" || metodo == "PATCH") {
        const QByteArray midia = tipo.split(';').first().trimmed().toLower();
        if (midia != "application/json")
            return falha(415, "json_exigido");
    }
    if (upgrade == "websocket") {
        const QByteArray alvo = pedido[1];
        const qsizetype q = alvo.indexOf('?');
        r.websocket = true;
        r.caminho = alvo.left(q < 0 ? alvo.size() : q);
        r.consulta = q < 0 ? QByteArray() : alvo.mid(q + 1);
    }
    return r;
}

int GuardaHttp::checar(Conexao& c, const QByteArray& cabecalho, const char*& codigo)
{
    const CabecalhoHttp h = lerCabecalhoHttp(cabecalho, serverPort(), opcoes_.maxCorpo, opcoes_.capDe);
    codigo = h.codigo;
    c.restante = h.corpo;
    if (h.status)
        return h.status;
    if (h.corpo > 0) {
        // Bodies are buffered whole by the HTTP layer: many large ones at once would hold
        // hundreds of megabytes.
        soltarReserva(c);
        if (emVoo_ + h.corpo > opcoes_.maxCorpoEmVoo) {
            codigo = "servico_ocupado";
            return 503;
        }
        c.reservado = h.corpo;
        emVoo_ += h.corpo;
    }
    if (h.websocket) {
        const int status = opcoes_.upgrade ? opcoes_.upgrade(h.caminho, h.consulta) : 404;
        if (status) {
            codigo = status == 410 ? "partida_encerrada" : "ingresso_invalido";
            return status;
        }
        // The socket goes to the WebSocket layer now, which keeps its own time.
        c.websocket = true;
        c.ocioso.cancelar();
    }
    return 0;
}

void GuardaHttp::recusar(Conexao& c, int status, const char* codigo)
{
    c.recusada = true;
    QTcpSocket* s = c.socket;
    if (!s)
        return;
    // The HTTP layer never sees this request; the gate reads the rest of it.
    disconnect(s, &QTcpSocket::readyRead, nullptr, nullptr);
    connect(s, &QTcpSocket::readyRead, this, [this, p = &c] { descartar(*p); });
    if (s->isTransactionStarted())
        s->commitTransaction();
    if (c.restante > maxDescarte)
        c.restante = 0; // not worth reading: closed at once
    // What still arrives is dropped, so it needs no room for a whole body.
    s->setReadBufferSize(64 * 1024);
    s->write(respostaCurta(status, codigo));
    // Everything buffered now was counted when the head was read.
    descartar(c, false);
}

void GuardaHttp::descartar(Conexao& c, bool contar)
{
    QTcpSocket* s = c.socket;
    if (!s)
        return;
    // Dropped as it comes, never kept: closing with unread bytes would reset the connection
    // before the client reads the refusal.
    const qint64 n = s->bytesAvailable();
    s->skip(n);
    if (contar)
        c.restante -= std::min(c.restante, n);
    armar(c);
    if (c.restante == 0) {
        c.ocioso.cancelar();
        s->disconnectFromHost();
    }
}

void GuardaHttp::entregar(Conexao& c)
{
    QTcpSocket* s = c.socket;
    c.ocioso.cancelar();
    // The HTTP layer lets go of the socket, and the WebSocket server reads the head again.
    s->disconnect();
    if (s->isTransactionStarted())
        s->rollbackTransaction();
    Conexao* p = &c;
    connect(s, &QObject::destroyed, this, [this, p] {
        conexoes_.removeOne(p);
        delete p;
    });
    ws_->handleConnection(s);
}

#include "moc_guarda_http.cpp"
