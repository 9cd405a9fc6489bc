#include "sim/src/ia_ponte.h"

#include "sim/src/dados/itens.h"
#include "sim/src/partida.h"

namespace sim::ia_ponte {

bool podeComprar(const Partida&, const Heroi&) { return false; }
const ItemDef* proximoItem(Partida&, const Heroi&) { return nullptr; }
int precoItem(const Partida&, const ItemDef& item) { return item.preco; }
int precoCompra(const Partida& p, const Heroi&, const ItemDef& item) { return precoItem(p, item); }
std::vector<int> pecasUsadas(const Partida&, const Heroi&, const ItemDef&) { return {}; }
void comprar(Partida& p, Heroi& h, const std::string& item) { p.comprar(h, item); }

}  // namespace sim::ia_ponte
