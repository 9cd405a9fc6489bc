#include "src/estado/progresso.h"

#include "src/rede/api.h"

QCoro::Task<Json> Progresso::missoes() { return api_.get(QStringLiteral("/missoes")); }
QCoro::Task<Json> Progresso::conquistas() { return api_.get(QStringLiteral("/conquistas")); }
QCoro::Task<Json> Progresso::calendario() { return api_.get(QStringLiteral("/calendario")); }
QCoro::Task<Json> Progresso::temporada() { return api_.get(QStringLiteral("/temporada")); }

QCoro::Task<Json> Progresso::coletar(Coleta tipo, QString id)
{
    switch (tipo) {
    case Coleta::missao:
        return api_.post(QStringLiteral("/missoes/coletar"), Json { { "id", ss(id) } });
    case Coleta::conquista:
        return api_.post(QStringLiteral("/conquistas/coletar"), Json { { "id", ss(id) } });
    case Coleta::calendario:
        break;
    }
    return api_.post(QStringLiteral("/calendario/coletar"), Json::object());
}

QCoro::Task<> Progresso::resgatarCodigo(QString codigo, QString requestId)
{
    auto pedido = api_.post(QStringLiteral("/conta/resgatar-codigo"), Json { { "codigo", ss(codigo) }, { "requestId", ss(requestId) } });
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
        break;
    }
    return QStringLiteral("missao");
}
