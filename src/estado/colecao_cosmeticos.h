#pragma once
// The player's cosmetics on the game API: the built-in avatars and frames with ownership, the
// skins and emotes with the emote wheel, and the requests that equip and buy them.
#include "plataforma/json.h"
#include "src/estado/documentos_cosmeticos.h"

#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <optional>

class Api;

class ColecaoCosmeticos {
public:
    explicit ColecaoCosmeticos(Api& api);

    // GET "/colecao": the built-in avatars and frames.
    QCoro::Task<DocumentoColecao> colecao();
    // POST "/perfil/visual" {tipo: id}, tipo "avatar" or "moldura".
    QCoro::Task<Json> equiparVisual(QString tipo, QString id);
    // GET "/cosmeticos": the skins, the emotes and the wheel.
    QCoro::Task<DocumentoCosmeticos> cosmeticos();
    // POST "/cosmeticos/emotes/equipar" {"roda": ids}: the account's wheel when the reply
    // carries one.
    QCoro::Task<std::optional<QStringList>> gravarRoda(QStringList ids);
    // POST "/cosmeticos/emote/comprar" {"emote": id}: the wallet after the purchase.
    QCoro::Task<Json> comprarEmote(QString id);

private:
    Api& api_;
};
