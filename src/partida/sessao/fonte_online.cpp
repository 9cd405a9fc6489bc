/*
 * Keeps one WebSocket to the match server alive and feeds its checked text frames to the
 * listeners. tentar opens a socket, aoAbrir starts the ping and silence timers, and aoTerminar is
 * where an attempt or a connection ends: it either stops for good through parar or waits in
 * agendar before the next tentar. Signals of a socket carry the generation they were connected
 * under, and a mismatch with geracao_ marks them as stale. fechada (closed by the owner) and
 * parado_ (final refusal) both prevent further attempts.
 */
#include "src/partida/sessao/fonte_online.h"

#include "plataforma/endereco_seguro.h"

#include <QRegularExpression>
#include <QTimer>
#include <QWebSocket>

#include <qcoro/qcorosignal.h>

#include <algorithm>
#include <chrono>

FonteOnline::FonteOnline(QString endereco_, QString ingresso_, QObject* pai)
    : QObject(pai)
    , endereco(std::move(endereco_))
    , ingresso(std::move(ingresso_))
{
    // The ticket goes only to a wss address, or to ws on this machine: anything else is a
    // failed connection, and nothing is ever sent there.
    QString motivo;
    if (!enderecoSeguro::aceitarSocket(endereco, &motivo)) {
        qCWarning(logPartida) << "match server address refused:" << motivo;
        parar("endereco_recusado");
        return;
    }
    tentar();
}

FonteOnline::~FonteOnline()
{
    fechada = true;
    if (socket_) {
        // Disconnect before aborting, or the abort's signals would run handlers on an object being
        // destroyed.
        socket_->disconnect(this);
        socket_->abort();
    }
}

QByteArray FonteOnline::codificarIngresso(const QString& ingresso)
{
    static constexpr char hex[] = "0123456789ABCDEF";
    QByteArray r;
    for (const char c : ingresso.toUtf8()) {
        // Unsigned, because a negative char would give a negative index into hex below. Works byte
        // by byte on UTF-8: "é" is C3 A9 and becomes %C3%A9.
        const auto b = static_cast<unsigned char>(c);
        if ((b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9') || b == '-' || b == '.' || b == '_' || b == '~') {
            r.append(c);
        } else if (b == ' ') {
            r.append('+');
        } else {
            r.append('%');
            r.append(hex[b >> 4]);
            r.append(hex[b & 0xF]);
        }
    }
    return r;
}

QUrl FonteOnline::urlConexao(const QString& endereco, const QString& ingresso)
{
    return QUrl::fromEncoded(endereco.toUtf8() + "?ingresso=" + codificarIngresso(ingresso) + "&v=1");
}

int FonteOnline::esperaMs(int n)
{
    // Computed in 64 bits so that a large count cannot overflow before the cap: n = 2 gives 1500,
    // n = 7 gives 4000, n = 20 gives 10500 and is cut to 4000. A negative n counts as 0.
    const std::int64_t bruto = 500 * std::int64_t(std::max(n, 0)) + 500;
    return int(std::min<std::int64_t>(std::max<std::int64_t>(bruto, 500), 4000));
}

std::optional<int> FonteOnline::statusRecusa(const QString& erro)
{
    // Qt 6.4 only reports a refused upgrade in its error text: "... status code: 401 (...)".
    static const QRegularExpression re(QStringLiteral("status code:?\\s*(\\d{3})\\b"), QRegularExpression::CaseInsensitiveOption);
    const auto m = re.match(erro);
    if (!m.hasMatch())
        return std::nullopt;
    return m.captured(1).toInt();
}

void FonteOnline::tentar()
{
    if (fechada || parado_)
        return;
    ++tentativas;
    // The handlers below capture this number, so a signal from an earlier socket cannot touch the
    // state of the current one.
    const int g = ++geracao_;
    aberto_ = false;
    erroTentativa_.clear();
    auto* ws = new QWebSocket(QString(), QWebSocketProtocol::VersionLatest, this);
    // Qt takes messages of up to 2 GiB whole by default: past the cap it closes with 1009 as
    // soon as a frame header announces more, and the drop is an ordinary one.
    ws->setMaxAllowedIncomingMessageSize(quint64(protocolo::tamanhoMaximoQuadro));
    ws->setMaxAllowedIncomingFrameSize(quint64(protocolo::tamanhoMaximoQuadro));
    socket_ = ws;
    connect(ws, &QWebSocket::connected, this, [this, g] { aoAbrir(g); });
    connect(ws, &QWebSocket::disconnected, this, [this, g] { aoTerminar(g); });
    connect(ws, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), this, [this, g, ws] {
        if (g == geracao_ && erroTentativa_.isEmpty())
            erroTentativa_ = ws->errorString(); // the first error names the cause
        aoErro(g);
    });
    connect(ws, &QWebSocket::textMessageReceived, this, [this, g](const QString& t) {
        if (g == geracao_) {
            ouvido();
            aoTexto(t);
        }
    });
    connect(ws, &QWebSocket::pong, this, [this, g] {
        if (g == geracao_)
            ouvido();
    });
    // A binary frame proves the server is alive, so it resets the silence clock, but its content
    // is dropped and counted.
    connect(ws, &QWebSocket::binaryMessageReceived, this, [this, g] {
        if (g == geracao_)
            ouvido();
        if (g == geracao_ && !fechada) {
            ++descartados;
            descartar(protocolo::nome(protocolo::Descarte::binario));
        }
    });
    prazo_ = Relogio::atual().depois(ws, std::chrono::milliseconds(prazoConexaoMs), [this, g] {
        if (g == geracao_ && !aberto_)
            aoTerminar(g); // a time-out is a plain failure
    });
    ws->open(urlConexao(endereco, ingresso));
}

void FonteOnline::aoAbrir(int g)
{
    if (g != geracao_)
        return;
    prazo_.cancelar();
    if (fechada) {
        socket_->close();
        return;
    }
    aberto_ = true;
    // A successful opening resets the back-off: the next drop waits 500 ms again.
    falhas = 0;
    QPointer<QWebSocket> ws = socket_;
    ping_ = Relogio::atual().aCada(ws, std::chrono::milliseconds(intervaloPingMs), [ws] {
        if (ws)
            ws->ping();
    });
    // A server that stopped answering leaves the socket open for good: after three ping
    // intervals without a frame the connection counts as lost.
    ouvido();
    // ouvido just above gives this connection a fresh start time; with the time of an earlier one
    // the check could fire at once. Checked each second, so a loss is noticed about 30 to 31
    // seconds after the last frame.
    silencio_ = Relogio::atual().aCada(ws, std::chrono::milliseconds(1000), [this, g] {
        if (g == geracao_ && Relogio::atual().monotonoMs() - ouvidoEm_ >= silencioMaximoMs)
            aoTerminar(g);
    });
    conectado_.definir(true);
}

// The check waits one turn of the event loop. If the disconnected signal has ended the attempt by
// then, the generation has moved on and nothing happens twice.
void FonteOnline::aoErro(int g)
{
    // An error of an open socket is followed by its end; a failed attempt may end here alone.
    QTimer::singleShot(0, this, [this, g] {
        if (g == geracao_ && socket_ && socket_->state() == QAbstractSocket::UnconnectedState)
            aoTerminar(g);
    });
}

void FonteOnline::aoTerminar(int g)
{
    if (g != geracao_)
        return;
    ++geracao_; // later signals of this socket are stale
    prazo_.cancelar();
    ping_.cancelar();
    silencio_.cancelar();
    QWebSocket* ws = socket_;
    socket_ = nullptr;
    // The open flag and the close code are read before the reset and the abort, since they decide
    // below whether to retry.
    const bool estavaAberto = aberto_;
    aberto_ = false;
    const int codigo = ws ? int(ws->closeCode()) : 0;
    const QString erro = erroTentativa_;
    if (ws) {
        // Handlers go first so the abort cannot call back in here. Deletion is deferred because
        // this may be running inside one of the socket's own signals.
        ws->disconnect(this);
        ws->abort();
        ws->deleteLater();
    }
    if (fechada)
        return;
    conectado_.definir(false);
    // An open connection is judged by its close code, an attempt that never opened by its HTTP
    // status. Whatever is not listed as final falls through to agendar.
    if (estavaAberto) {
        if (codigo == 4001)
            return parar("session_replaced");
        if (codigo == 4003)
            return parar("ingresso_invalido");
    } else {
        const std::optional<int> status = statusRecusa(erro);
        if (status == 401 || status == 403)
            return parar("ingresso_invalido");
        if (status == 410)
            return parar("partida_encerrada");
        // The host only: the address carries the ticket.
        if (registro_.registrar("falha", QUrl(endereco).host()))
            qCInfo(logPartida) << "match connection attempt failed, retrying";
    }
    agendar();
}

void FonteOnline::agendar()
{
    // The old count sets the wait, so the first failure waits 500 ms and the second 1000 ms.
    const int n = falhas++;
    espera_ = Relogio::atual().depois(this, std::chrono::milliseconds(esperaMs(n)), [this] { tentar(); });
}

void FonteOnline::parar(const char* codigo)
{
    // Set before emitting, so a listener reacting to the error already finds sending disabled.
    // Nothing sets it back: this source makes no further attempts.
    parado_ = true;
    mensagens_.emitir(Json { { "t", "erro" }, { "codigo", codigo } });
}

void FonteOnline::ouvido() { ouvidoEm_ = Relogio::atual().monotonoMs(); }

void FonteOnline::descartar(const std::string& motivo) { registro_.registrar(motivo); }

void FonteOnline::aoTexto(const QString& texto)
{
    if (fechada || parado_)
        return;
    const QByteArray utf8 = texto.toUtf8();
    protocolo::Leitura l = protocolo::lerQuadro(std::string_view(utf8.constData(), std::size_t(utf8.size())));
    // A frame with a discard reason never reaches the listeners; one that was only adjusted is
    // logged and still passed on.
    if (l.descarte) {
        ++descartados;
        QString detalhe;
        for (const auto& a : l.ajustes)
            detalhe += qs(a) + QLatin1Char(' ');
        registro_.registrar(protocolo::nome(*l.descarte), detalhe.trimmed());
        return;
    }
    for (const auto& a : l.ajustes)
        registro_.registrar("adjusted frame", qs(a));
    mensagens_.emitir(std::move(*l.mensagem));
}

void FonteOnline::enviar(const Json& mensagem)
{
    // A message sent while disconnected is dropped, not queued for the next connection.
    if (fechada || parado_ || !aberto_ || !socket_ || socket_->state() != QAbstractSocket::ConnectedState)
        return;
    // With "replace", invalid UTF-8 in a string becomes the replacement character; the default
    // handler would throw.
    socket_->sendTextMessage(qs(mensagem.dump(-1, ' ', false, Json::error_handler_t::replace)));
}

QCoro::Task<> FonteOnline::fechar()
{
    if (fechada)
        co_return;
    fechada = true;
    espera_.cancelar();
    prazo_.cancelar();
    ping_.cancelar();
    silencio_.cancelar();
    conectado_.definir(false);
    QPointer<QWebSocket> ws = socket_;
    socket_ = nullptr;
    // Makes callbacks already queued for this socket stale.
    ++geracao_;
    if (!ws)
        co_return;
    ws->disconnect(this);
    if (aberto_ && ws->state() == QAbstractSocket::ConnectedState) {
        aberto_ = false;
        ws->close();
        // Gives the closing handshake up to two seconds. The socket may be destroyed during the
        // wait, hence the QPointer and the second check before deleteLater.
        if (ws && ws->state() != QAbstractSocket::UnconnectedState)
            co_await qCoro(ws.data(), &QWebSocket::disconnected, std::chrono::seconds(2));
    } else {
        ws->abort(); // an attempt in flight never opens
    }
    if (ws)
        ws->deleteLater();
}

void FonteObservacao::enviar(const Json& mensagem)
{
    // Other messages are dropped silently; pings still pass through the connection checks of the
    // base class.
    if (json::texto(mensagem, "t") == "ping")
        FonteOnline::enviar(mensagem);
}

#include "moc_fonte_online.cpp"
