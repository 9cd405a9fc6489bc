#include "src/estado/colecao_cosmeticos.h"

#include "src/rede/api.h"

ColecaoCosmeticos::ColecaoCosmeticos(Api& api)
    : api_(api)
{
}

QCoro::Task<Json> ColecaoCosmeticos::colecao() { return api_.get(QStringLiteral("/colecao")); }

QCoro::Task<Json> ColecaoCosmeticos::equiparVisual(QString tipo, QString id)
{
    Json corpo = Json::object();
    corpo[ss(tipo)] = ss(id);
    return api_.post(QStringLiteral("/perfil/visual"), std::move(corpo));
}

QCoro::Task<Json> ColecaoCosmeticos::cosmeticos() { return api_.get(QStringLiteral("/cosmeticos")); }

QCoro::Task<Json> ColecaoCosmeticos::gravarRoda(QStringList ids)
{
    Json roda = Json::array();
    for (const QString& id : ids)
        roda.push_back(ss(id));
    return api_.post(QStringLiteral("/cosmeticos/emotes/equipar"), Json { { "roda", std::move(roda) } });
}

QCoro::Task<Json> ColecaoCosmeticos::comprarEmote(QString id) { return api_.post(QStringLiteral("/cosmeticos/emote/comprar"), Json { { "emote", ss(id) } }); }
