/*
 * Runs a tactical match for player 0 behind a fake WebSocket server. Each new connection is
 * checked for its query and ticket, and each message is recorded and, once jogar has created the
 * match, applied to it. State goes out after an accepted action, on admission during a match, and
 * when a timed step changes the match version. Frames go to the newest client only.
 */
#include "tests/apoio/servidor_tatico_falso.h"

#include "sim/src/json.h"
#include "sim/src/tatica/partida_tatica.h"

#include <QTcpSocket>
#include <QUrlQuery>

ServidorTaticoFalso::ServidorTaticoFalso(QString ingresso, QObject* pai)
    : QObject(pai)
    , ingresso_(std::move(ingresso))
{
    // Held: the request is read and never answered.
    tcp_.aoPedir([](QTcpSocket*, const QByteArray&) {});
    connect(&ws_, &ServidorWsFalso::conectou, this, [this](int) {
        const QUrlQuery q(ws_.conexoes.back());
        const int ultimo = ws_.clientes() - 1;
        if (q.queryItemValue(QStringLiteral("at")) != QLatin1String("1")
            || q.queryItemValue(QStringLiteral("ingresso"), QUrl::FullyDecoded) != ingresso_) {
            ++recusadas;
            ws_.fechar(ultimo, 4003);
            return;
        }
        ++admitidas;
        // Before jogar there is no state to send; jogar itself sends none either, so a client
        // already connected gets its first one at the next change.
        if (partida_)
            enviarEstado();
        emit admitida();
    });
    connect(&ws_, &ServidorWsFalso::mensagem, this, [this](const QString& t) {
        const auto a = json::ler(t.toUtf8());
        // Unreadable messages are kept as null, so acoes has one entry per message received.
        acoes.append(a ? *a : Json());
        if (!partida_ || !a)
            return;
        const Json r = partida_->aplicar(0, *a);
        // The answer to the action goes out before the state it produced.
        enviar(r);
        if (r.value("ok", false))
            enviarEstado();
    });
}

ServidorTaticoFalso::~ServidorTaticoFalso() { passo_.cancelar(); }

QUrl ServidorTaticoFalso::url() const
{
    QUrl u = ws_.url(QStringLiteral("/tatica"));
    u.setQuery(QStringLiteral("sala=7"));
    return u;
}

QUrl ServidorTaticoFalso::urlSegurando() const
{
    QUrl u(tcp_.base());
    // The plain HTTP server's address is reused under the ws scheme, so the upgrade request
    // arrives there and hangs.
    u.setScheme(QStringLiteral("ws"));
    u.setPath(QStringLiteral("/tatica"));
    return u;
}

void ServidorTaticoFalso::enviar(const Json& quadro) { enviarTexto(QString::fromStdString(quadro.dump())); }

void ServidorTaticoFalso::enviarTexto(const QString& texto)
{
    if (ws_.clientes() > 0)
        ws_.enviar(texto, ws_.clientes() - 1);
}

void ServidorTaticoFalso::enviarBinario(const QByteArray& bytes)
{
    if (ws_.clientes() > 0)
        ws_.enviarBinario(bytes, ws_.clientes() - 1);
}

void ServidorTaticoFalso::fechar(int codigo)
{
    if (ws_.clientes() > 0)
        ws_.fechar(ws_.clientes() - 1, codigo);
}

void ServidorTaticoFalso::jogar(std::int64_t semente, std::chrono::milliseconds passo, int preparoMs, int combateMs)
{
    partida_ = std::make_unique<sim::PartidaTatica>(semente, 1,
        sim::RegrasTatica { .preparoMs = preparoMs, .combateMs = combateMs, .passoCombateMs = 500, .rodadasPve = 2 });
    versao_ = partida_->versao();
    passo_ = Relogio::atual().aCada(this, passo, [this, passo] {
        partida_->avancar(int(passo.count()));
        if (partida_->versao() != versao_)
            enviarEstado();
    });
}

void ServidorTaticoFalso::enviarEstado()
{
    // Recording the version sent keeps the timer from sending the same state again after an
    // action.
    versao_ = partida_->versao();
    enviar(partida_->mensagem(0));
}

#include "moc_servidor_tatico_falso.cpp"
