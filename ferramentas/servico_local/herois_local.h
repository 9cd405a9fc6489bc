#pragma once
// The heroes of each account as "/herois" lists them (a starter set, a weekly rotation, prices,
// mastery, skins) and the purchases that spend the wallet.
#include "ferramentas/servico_local/grupos_local.h"
#include "plataforma/json.h"

struct Conta;

namespace heroisLocal {

// Heroes in the free rotation.
const QStringList& rotacao();
// GET "/herois".
Json lista(const Conta& c);
// POST "/herois/comprar" {"heroi", "moeda"}, "/skins/comprar" {"skin"}, "/skins/equipar"
// {"heroi", "skin"}. A short wallet answers "saldo_insuficiente" (402).
RespostaGrupo comprarHeroi(Conta& c, const Json& corpo);
RespostaGrupo comprarSkin(Conta& c, const Json& corpo);
RespostaGrupo equiparSkin(Conta& c, const Json& corpo);

} // namespace heroisLocal
