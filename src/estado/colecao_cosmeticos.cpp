/*
 * Turns each cosmetics request into one API call and hands back only what the caller can use. Both
 * reads pass their reply to the `ler` of a document type, the wheel write returns the wheel found
 * in the reply, and the purchase is reduced to the wallet by moedasDaCompra. Nothing is kept
 * between calls, so callers hold the results themselves.
 */
#include "src/estado/colecao_cosmeticos.h"

#include "src/rede/api.h"

ColecaoCosmeticos::ColecaoCosmeticos(Api& api)
    : api_(api)
{
}

QCoro::Task<DocumentoColecao> ColecaoCosmeticos::colecao()
{
    auto t = api_.get(QStringLiteral("/colecao"));
    const Json resposta = co_await std::move(t);
    co_return DocumentoColecao::ler(resposta);
}

QCoro::Task<Json> ColecaoCosmeticos::equiparVisual(QString tipo, QString id)
{
    Json corpo = Json::object();
    // The kind is the key itself: tipo "avatar" with id "x" sends {"avatar": "x"}.
    corpo[ss(tipo)] = ss(id);
    return api_.post(QStringLiteral("/perfil/visual"), std::move(corpo));
}

QCoro::Task<DocumentoCosmeticos> ColecaoCosmeticos::cosmeticos()
{
    auto t = api_.get(QStringLiteral("/cosmeticos"));
    const Json resposta = co_await std::move(t);
    co_return DocumentoCosmeticos::ler(resposta);
}

QCoro::Task<std::optional<QStringList>> ColecaoCosmeticos::gravarRoda(QStringList ids)
{
    // Keeps the order of ids; an empty list is sent as an empty array.
    Json roda = Json::array();
    for (const QString& id : ids)
        roda.push_back(ss(id));
    auto t = api_.post(QStringLiteral("/cosmeticos/emotes/equipar"), Json { { "roda", std::move(roda) } });
    const Json resposta = co_await std::move(t);
    co_return DocumentoCosmeticos::lerRoda(resposta);
}

QCoro::Task<Json> ColecaoCosmeticos::comprarEmote(QString id)
{
    auto t = api_.post(QStringLiteral("/cosmeticos/emote/comprar"), Json { { "emote", ss(id) } });
    const Json resposta = co_await std::move(t);
    co_return moedasDaCompra(resposta);
}
