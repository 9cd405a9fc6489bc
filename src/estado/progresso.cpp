/*
 * Turns each request into one API call and keeps nothing between calls. The reads hand the
 * client's task straight back, while a collect picks its route and body by type and parses the
 * reply. A failure thrown by the client reaches whoever awaits.
 */
#include "src/estado/progresso.h"

#include "src/rede/api.h"

QCoro::Task<Json> Progresso::missoes() { return api_.get(QStringLiteral("/missoes")); }
QCoro::Task<Json> Progresso::conquistas() { return api_.get(QStringLiteral("/conquistas")); }
QCoro::Task<Json> Progresso::calendario() { return api_.get(QStringLiteral("/calendario")); }
QCoro::Task<Json> Progresso::temporada() { return api_.get(QStringLiteral("/temporada")); }

QCoro::Task<RespostaColeta> Progresso::coletar(Coleta tipo, QString id)
{
    // The calendar's route and empty body are the defaults, so an id passed with
    // Coleta::calendario is ignored; a goal replaces both.
    QString caminho = QStringLiteral("/calendario/coletar");
    Json corpo = Json::object();
    if (tipo != Coleta::calendario) {
        caminho = tipo == Coleta::missao ? QStringLiteral("/missoes/coletar") : QStringLiteral("/conquistas/coletar");
        corpo = Json { { "id", ss(id) } };
    }
    auto t = api_.post(caminho, std::move(corpo));
    co_return RespostaColeta::ler(co_await std::move(t));
}

QCoro::Task<> Progresso::resgatarCodigo(QString codigo, QString requestId)
{
    auto pedido = api_.post(QStringLiteral("/conta/resgatar-codigo"), Json { { "codigo", ss(codigo) }, { "requestId", ss(requestId) } });
    // The reply is dropped: ending without a throw is the sign of success.
    co_await std::move(pedido);
}

QString Progresso::novoRequestId() { return Api::novoRequestId(); }

QString Progresso::motivoBom(Coleta tipo)
{
    switch (tipo) {
    case Coleta::calendario:
        return QStringLiteral("recompensa");
    case Coleta::conquista:
        return QStringLiteral("conquista");
    case Coleta::missao:
        // missao shares the return after the switch, which also gives a value to the path outside
        // every case.
        break;
    }
    return QStringLiteral("missao");
}
