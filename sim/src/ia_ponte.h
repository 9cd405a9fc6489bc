#pragma once
// The shop's rules as the bots see them: each one is the shop's own rule, and the bots
// call nothing else of the shop.

#include <optional>
#include <string>
#include <vector>

namespace sim {

class Partida;
class Heroi;
struct ItemDef;

namespace ia_ponte {

bool podeComprar(const Partida& p, const Heroi& h);
// The next item the hero wants, or none.
const ItemDef* proximoItem(Partida& p, const Heroi& h);
int precoItem(const Partida& p, const ItemDef& item);
int precoCompra(const Partida& p, const Heroi& h, const ItemDef& item);
// Inventory slots the purchase of `item` would consume.
std::vector<int> pecasUsadas(const Partida& p, const Heroi& h, const ItemDef& item);
void comprar(Partida& p, Heroi& h, const std::string& item);

}  // namespace ia_ponte
}  // namespace sim
