#pragma once
// The cosmetics of each account: built-in avatars and frames with ownership, the skins and
// emotes on sale, the emote wheel, and equipping and buying them from the wallet.
#include "ferramentas/servico_local/grupos_local.h"
#include "plataforma/json.h"

struct Conta;

namespace colecaoLocal {

// GET "/colecao" {"avatares", "molduras"}.
Json colecao(const Conta& c);
// POST "/perfil/visual" {"avatar": id} or {"moldura": id}: owned built-in items only.
RespostaGrupo equiparVisual(Conta& c, const Json& corpo);
// GET "/cosmeticos" {"skins", "emotes", "roda", "roda_max"}.
Json cosmeticos(const Conta& c);
// POST "/cosmeticos/emotes/equipar" {"roda"}: owned emotes, at most "roda_max".
RespostaGrupo equiparRoda(Conta& c, const Json& corpo);
// POST "/cosmeticos/emote/comprar" {"emote"}: "saldo_insuficiente" (402) when short.
RespostaGrupo comprarEmote(Conta& c, const Json& corpo);

} // namespace colecaoLocal
