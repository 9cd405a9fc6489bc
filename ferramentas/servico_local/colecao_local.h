#pragma once
// The cosmetics of each account: built-in avatars and frames with ownership, the skins and
// emotes on sale, the emote wheel, and equipping and buying them from the wallet.
#include "ferramentas/servico_local/grupos_local.h"
#include "plataforma/json.h"

#include <QByteArray>
#include <QString>

#include <optional>

struct Conta;

namespace colecaoLocal {

// GET "/colecao" {"avatares", "molduras"}, with how each is earned in `lingua` ("pt", "en", "ja").
Json colecao(const Conta& c, const QString& lingua);
// POST "/perfil/visual" {"avatar": id} or {"moldura": id}: owned built-in items only.
RespostaGrupo equiparVisual(Conta& c, const Json& corpo);
// GET "/cosmeticos" {"skins", "emotes", "roda", "roda_max"}.
Json cosmeticos(const Conta& c);
// POST "/cosmeticos/emotes/equipar" {"roda"}: owned emotes, at most "roda_max".
RespostaGrupo equiparRoda(Conta& c, const Json& corpo);
// POST "/cosmeticos/emote/comprar" {"emote"}: "saldo_insuficiente" (402) when short.
RespostaGrupo comprarEmote(Conta& c, const Json& corpo);

// Links an account to the profile collection with the starter items, or unlinks it.
void vincularAcervo(Conta& c, bool vinculado);
// The maker's profile collection. GET "/acervo/estado" of an account (linked or not).
Json estadoAcervo(const Conta& c);
// PUT "/acervo/equipados" {"selecoes": {slot key: id}}: one owned item of that slot.
RespostaGrupo equiparAcervo(Conta& c, const Json& corpo);
// The equipped items of a player id as "/acervo/perfis" gives them; none for a player without a
// collection. `conta` is the local account of that id, when there is one.
std::optional<Json> perfilAcervo(const QString& id, const Conta* conta);

// The cosmetics catalogue the collection's ids resolve against, served under "/colecao/" on
// the service's origin (the client reads it through TARVIX_COLECAO_BASE): the documents and the
// pictures of one edition. None for any other path.
struct ArquivoCatalogo {
    QByteArray tipo;
    QByteArray corpo;
};
std::optional<ArquivoCatalogo> arquivoCatalogo(const QString& caminho);

} // namespace colecaoLocal
