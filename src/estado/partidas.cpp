/*
 * Sends the requests about matches and turns the replies into typed documents. Most calls go
 * through pedir, which picks the HTTP method and counts the request as running; replay does its
 * own counting because it fetches raw bytes and parses them on a worker thread. The shared counter
 * drives lendo(), and observers hear only when it leaves or returns to zero. Failures reach the
 * caller as exceptions.
 */
#include "src/estado/partidas.h"

#include "plataforma/consulta.h"
#include "sim/src/replay.h"
#include "src/rede/api.h"

#include <QPointer>
#include <QScopeGuard>
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>

#include <exception>
#include <memory>
#include <string_view>

namespace {

QString caminhoPartida(const QString& id, const char* recurso)
{
    return QStringLiteral("/partidas/") + codificarSegmento(id) + QLatin1Char('/') + QLatin1String(recurso);
}

} // namespace

Partidas::Partidas(Api& api, QObject* pai)
    : Notificador(pai)
    , api_(api)
{
}

Partidas::~Partidas() = default;

QScopeGuard<std::function<void()>> Partidas::contarLeitura()
{
    QPointer<Partidas> eu(this);
    // With two overlapping requests the count goes 0, 1, 2, 1, 0 and notifies twice: at the first
    // start and at the last end.
    if (++lendo_ == 1)
        notificar();
    // The guard sits in a coroutine that may outlive this object, so it goes through the QPointer
    // instead of this.
    return qScopeGuard(std::function<void()>([eu] {
        if (eu && --eu->lendo_ == 0)
            eu->notificar();
    }));
}

QCoro::Task<Json> Partidas::pedir(QString caminho, std::optional<Json> corpo, ms prazo)
{
    // Held until the coroutine ends, so an exception lowers the count too.
    const auto fim = contarLeitura();
    // Named, not temporaries of the await: g++ 12 destroys those twice.
    auto t = corpo ? api_.post(caminho, std::move(corpo), prazo) : api_.get(caminho, prazo);
    Json r = co_await std::move(t);
    co_return r;
}

QCoro::Task<DetalhePartida> Partidas::detalhe(QString id)
{
    auto t = pedir(caminhoPartida(id, "detalhe"), std::nullopt, Api::prazoPadrao);
    const Json resposta = co_await std::move(t);
    co_return DetalhePartida::ler(resposta);
}

QCoro::Task<RespostaResultado> Partidas::resultado(QString id, ms prazo)
{
    auto t = pedir(caminhoPartida(id, "resultado"), std::nullopt, prazo);
    const Json r = co_await std::move(t);
    co_return RespostaResultado::ler(r);
}

QCoro::Task<ReplayBaixado> Partidas::replay(QString id, ms prazo)
{
    // Covers the parsing as well as the download, so lendo() stays true until the replay is ready.
    const auto fim = contarLeitura();
    auto t = api_.getBruto(caminhoPartida(id, "replay"), qint64(sim::tamanhoMaximoReplay), prazo);
    const QByteArray texto = co_await std::move(t);
    // Tens of megabytes take a while to read: not on the thread that paints. The result travels
    // by pointer, as the awaited future hands out copies.
    struct Lido {
        std::shared_ptr<sim::ReplayLido> replay;
        std::exception_ptr erro;
    };
    // The lambda holds its own copy of the byte array, which keeps the string_view inside valid
    // while the worker runs.
    QFuture<Lido> leitura = QtConcurrent::run([texto] {
        Lido l;
        try {
            l.replay = std::make_shared<sim::ReplayLido>(sim::lerReplay(std::string_view(texto.constData(), size_t(texto.size())), "replay"));
        } catch (...) {
            // Carried by hand because QtConcurrent would replace an exception not derived from
            // QException with its own, losing the type that callers get from the rethrow below.
            l.erro = std::current_exception();
        }
        return l;
    });
    const Lido l = co_await leitura;
    if (l.erro)
        std::rethrow_exception(l.erro);
    const Json& documento = l.replay->documento;
    // A refusal can come as a readable document with "ok" false. It is thrown as an API error; a
    // document without "ok" passes.
    if (const auto ok = documento.find("ok"); ok != documento.end() && *ok == false)
        throw *erroDaResposta(RespostaApi { 200, documento });
    co_return ReplayBaixado::de(std::move(*l.replay));
}

QCoro::Task<> Partidas::honrar(QString id, int slot, QString tipo)
{
    Json corpo = Json::object();
    corpo["slot"] = slot;
    corpo["tipo"] = ss(tipo);
    auto t = pedir(caminhoPartida(id, "honrar"), std::move(corpo), Api::prazoPadrao);
    // The reply's content is not used; only a failure, as an exception, tells the caller anything.
    co_await std::move(t);
}

QCoro::Task<RespostaDenuncia> Partidas::denunciar(QString motivo, std::optional<QString> jogador, std::optional<QString> partida, std::optional<int> slot)
{
    Json corpo = Json::object();
    // Fields without a value are left out of the body, not sent as null.
    if (jogador)
        corpo["id"] = ss(*jogador);
    if (partida)
        corpo["partida"] = ss(*partida);
    if (slot)
        corpo["slot"] = *slot;
    corpo["motivo"] = ss(motivo);
    auto t = pedir(QStringLiteral("/denunciar"), std::move(corpo), Api::prazoPadrao);
    const Json resposta = co_await std::move(t);
    co_return RespostaDenuncia::ler(resposta);
}

#include "moc_partidas.cpp"
