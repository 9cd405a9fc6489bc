/*
 * Forwards each shop question or purchase from the bots to the match's own methods, adding no
 * rule. Only two results change shape: the wanted item's id becomes its definition, and a
 * purchase's success flag is dropped.
 */
#include "sim/src/ia_ponte.h"

#include "sim/src/dados/itens.h"
#include "sim/src/partida.h"

namespace sim::ia_ponte {

bool podeComprar(const Partida& p, const Heroi& h) { return p.podeComprar(h); }
const ItemDef* proximoItem(Partida& p, const Heroi& h) {
  const auto id = p.proximoItem(h);
  return id ? itemPorId(*id) : nullptr;
}
int precoItem(const Partida& p, const ItemDef& item) { return p.precoItem(item); }
int precoCompra(const Partida& p, const Heroi& h, const ItemDef& item) {
  return p.precoCompra(h.itens, item);
}
std::vector<int> pecasUsadas(const Partida& p, const Heroi& h, const ItemDef& item) {
  return p.pecasUsadas(h.itens, item);
}
void comprar(Partida& p, Heroi& h, const std::string& item) { p.comprar(h, item); }

}  // namespace sim::ia_ponte
