#pragma once
// The player's cosmetics on the game API: the built-in avatars and frames with ownership, the
// skins and emotes with the emote wheel, and the requests that equip and buy them.
#include "plataforma/json.h"

#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

class Api;

class ColecaoCosmeticos {
public:
    explicit ColecaoCosmeticos(Api& api);

    // GET "/colecao": "avatares" and "molduras".
    QCoro::Task<Json> colecao();
    // POST "/perfil/visual" {tipo: id}, tipo "avatar" or "moldura".
    QCoro::Task<Json> equiparVisual(QString tipo, QString id);
    // GET "/cosmeticos": "skins", "emotes", "roda", "roda_max".
    QCoro::Task<Json> cosmeticos();
    // POST "/cosmeticos/emotes/equipar" {"roda": ids}; the reply may carry the account's wheel.
    QCoro::Task<Json> gravarRoda(QStringList ids);
    // POST "/cosmeticos/emote/comprar" {"emote": id}; the reply carries the new wallet.
    QCoro::Task<Json> comprarEmote(QString id);

private:
    Api& api_;
};
