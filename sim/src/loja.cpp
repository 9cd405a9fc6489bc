// The match shop: where and when a hero may buy, prices, recipes, sales and the next
// item a self-driven hero wants.

#include <algorithm>
#include <cmath>

#include "sim/src/arredondar.h"
#include "sim/src/dados/herois.h"
#include "sim/src/partida.h"

namespace sim {

namespace {

// Purchases count slots after the components are consumed, so a hero holding six items can still
// buy something built from one of them.
constexpr std::size_t kMaxItens = 6;

bool temBotas(const Heroi& h) {
  for (const std::string& id : h.itens)
    if (const ItemDef* d = itemPorId(id); d && d->bota) return true;
  return false;
}

std::array<const SkillDef*, 4> skills(const HeroiDef& d) { return {&d.s1, &d.s2, &d.s3, &d.ult}; }

// A healing aura passive counts as much as a skill that heals directly or through its zone; one
// such source is enough.
bool cura(const HeroiDef& d) {
  if (d.passiva.tipo == TipoPassiva::regenAura) return true;
  for (const SkillDef* s : skills(d))
    if (s->cura > 0 || s->zonaCura > 0) return true;
  return false;
}

// Looks at the passive first, then at flat, health-based and power-based shields of the four
// skills.
bool escuda(const HeroiDef& d) {
  if (d.passiva.tipo == TipoPassiva::escudoVidaBaixa ||
      d.passiva.tipo == TipoPassiva::escudoAposSkill)
    return true;
  for (const SkillDef* s : skills(d))
    if (s->escudo > 0 || s->escudoVida > 0 || s->escudoPoder > 0) return true;
  return false;
}

// Only stuns and roots count, the two effects the tenacity suggestion names; a skill's other
// effects are ignored.
bool controla(const HeroiDef& d) {
  for (const SkillDef* s : skills(d))
    if (s->efeito == Efeito::atordoa || s->efeito == Efeito::prende) return true;
  return false;
}

}  // namespace

// An empty result is how comprar tells that an id must be looked up among the items instead.
std::optional<Frasco> frascoPorId(std::string_view id) {
  for (Frasco f : {Frasco::vigor, Frasco::guarda})
    if (idFrasco(f) == id) return f;
  return std::nullopt;
}

std::vector<ItemSugestao> itensSituacionais(const HeroiDef& heroi,
                                            std::span<const HeroiDef* const> inimigos) {
  static const TextoL contraCura{"Contra curas na equipe adversária.",
                                 "Counters healing in the opposing team.",
                                 "敵チームの回復に対抗。"};
  static const TextoL contraEscudo{"Contra escudos na equipe adversária.",
                                   "Counters shields in the opposing team.",
                                   "敵チームのシールドに対抗。"};
  static const TextoL papel{"Fortalece curas e escudos do seu papel.",
                            "Strengthens healing and shields for your role.",
                            "ロールの回復とシールドを強化。"};
  static const TextoL tenacidade{"Reduz a duração de atordoamentos e prisões.",
                                 "Shortens stuns and roots.", "スタンと拘束の時間を短縮。"};
  const bool magico = heroi.papel == Papel::arcanista || heroi.papel == Papel::tecela;
  bool curam = false, escudam = false, controlam = false;
  for (const HeroiDef* d : inimigos) {
    // Null entries are allowed and simply contribute nothing.
    if (!d) continue;
    curam = curam || cura(*d);
    escudam = escudam || escuda(*d);
    controlam = controlam || controla(*d);
  }
  std::vector<ItemSugestao> r;
  // Push order is priority: proximoItem takes the first suggestion it can use, so anti-healing
  // comes before anti-shield, and the role or tenacity item comes last.
  if (curam) r.push_back({magico ? "incenso_quietude" : "agulha_vazio", contraCura});
  if (escudam) r.push_back({magico ? "lente_horizonte" : "cinzel_aurora", contraEscudo});
  // The two branches exclude each other: a tecela or guardiao gets the support item even when the
  // enemies stun or root.
  if (heroi.papel == Papel::tecela || heroi.papel == Papel::guardiao)
    r.push_back({"broche_cadencia", papel});
  else if (controlam)
    r.push_back({"malha_reticencia", tenacidade});
  return r;
}

bool Partida::podeComprar(const Heroi& h) const {
  const V2 base = arena->bases[static_cast<std::size_t>(h.time & 1)];
  const double d2 = dist2(h.x, h.y, base.x, base.y);
  const double r = arena->raioBase;
  // In this mode a living hero may buy only before tempo reaches 35 and inside the plain base
  // radius; a dead one may buy at any time.
  if (modo == "ponte_caos") return !h.vivo || (tempo < 35 && d2 < r * r);
  if (!regras_191) return true;
  // Squares are compared, so no root is needed: with raioBase 500 a living hero can shop closer
  // than 800 to its base.
  return !h.vivo || d2 < (1.6 * r) * (1.6 * r);
}

bool Partida::itemDisponivel(const ItemDef& item) const {
  const int i = indiceItem(item.id);
  if (i < 0) return false;
  // Catalogue position decides which rule sets sell an item. Index 22 needs evolucao, index 30
  // needs arvore_itens as well, and without regras_200 indices from antes200 on are withheld
  // unless that limit is negative.
  const int antes200 = itensAntes200();
  return (evolucao || i < 20) && (arvore_itens || i < 26) &&
         (regras_200 || antes200 < 0 || i < antes200);
}

int Partida::precoItem(const ItemDef& item) const {
  const double f =
      evolucao ? balanceamento.custo_itens * balanceamento.ajustes->custoArma(item.id) : 1.0;
  return arredondarInt(item.preco * f);
}

// Each recipe entry claims the first matching slot not yet claimed, so a repeated component needs
// separate copies: recipe {a, a} against items {a, b, a} gives slots 0 and 2. Missing components
// are skipped, which makes partial recipes valid.
std::vector<int> Partida::pecasUsadas(const std::vector<std::string>& possuidos,
                                      const ItemDef& item) const {
  std::vector<int> usados;
  if (!arvore_itens) return usados;
  for (const std::string& c : item.receita) {
    for (std::size_t i = 0; i < possuidos.size(); ++i) {
      const int k = static_cast<int>(i);
      if (possuidos[i] == c && std::find(usados.begin(), usados.end(), k) == usados.end()) {
        usados.push_back(k);
        break;
      }
    }
  }
  return usados;
}

// Takes the current price of each owned component off the full price: 3000 with components of 1000
// and 800 costs 1200. It never drops below zero, even if the components cost more than the result.
int Partida::precoCompra(const std::vector<std::string>& possuidos, const ItemDef& item) const {
  int p = precoItem(item);
  for (int i : pecasUsadas(possuidos, item))
    if (const ItemDef* d = itemPorId(possuidos[static_cast<std::size_t>(i)])) p -= precoItem(*d);
  return std::max(p, 0);
}

// Every check comes before the first change, so a false result leaves the hero's gold, items and
// flask as they were.
bool Partida::comprar(Heroi& h, const std::string& id) {
  if (const std::optional<Frasco> f = frascoPorId(id)) {
    const int preco = balanceamento.ajustes->precoFrasco();
    // A flask has its own field, takes no inventory slot, and cannot be bought while another is
    // held.
    if (!taticas || h.frasco || !podeComprar(h) || h.ouro < preco) return false;
    h.ouro -= preco;
    h.frasco = *f;
    return true;
  }
  const ItemDef* item = itemPorId(id);
  if (!item || !itemDisponivel(*item) || !podeComprar(h)) return false;
  std::vector<int> usados = pecasUsadas(h.itens, *item);
  // The subtraction cannot wrap, because the claimed slots are distinct positions in h.itens. Six
  // items with two consumed leave four and pass; six with none consumed are refused.
  if (h.itens.size() - usados.size() >= kMaxItens) return false;
  if (item->bota && temBotas(h)) return false;
  if (!item->bota && !item->repetivel && h.possui(item->id)) return false;
  // Priced while the components are still in the inventory; after the erasures below the discount
  // would be lost.
  const int preco = precoCompra(h.itens, *item);
  if (h.ouro < preco) return false;
  h.ouro -= preco;
  // Highest slot first, so the lower slots still name the same items.
  std::sort(usados.begin(), usados.end(), std::greater<>());
  for (int i : usados) h.itens.erase(h.itens.begin() + i);
  h.itens.push_back(item->id);
  stats_(h);
  eventos.push_back(Json::array({"compra", h.slot, item->id}));
  return true;
}

bool Partida::vender(Heroi& h, int slot) {
  // The negative test must come first, since the cast would turn a negative slot into a huge
  // index.
  if (slot < 0 || static_cast<std::size_t>(slot) >= h.itens.size() || !podeComprar(h)) return false;
  // A copy, not a reference: the erase below destroys or overwrites the string in that slot.
  const std::string id = h.itens[static_cast<std::size_t>(slot)];
  h.itens.erase(h.itens.begin() + slot);
  // 60 % of the whole price, whatever the components saved.
  if (const ItemDef* d = itemPorId(id)) h.ouro += std::floor(precoItem(*d) * 0.6);
  stats_(h);
  return true;
}

// Tries three sources in order: situational advice, an item with an active for the role, then the
// hero's build list. Gold is not checked, so the answer may be something the hero cannot afford
// yet.
std::optional<std::string> Partida::proximoItem(const Heroi& h) const {
  if (h.itens.size() >= kMaxItens) return std::nullopt;
  const HeroiDef& def = *h.def;
  const auto algum = [&](auto pred) {
    for (const std::string& id : h.itens)
      if (pred(id)) return true;
    return false;
  };
  // From three items on, advice is sought until the hero owns something with index 20 to 25. If no
  // suggestion is usable, control falls through to the next rule.
  if (evolucao && h.itens.size() >= 3 && !algum([](const std::string& id) {
        const int i = indiceItem(id);
        return i >= 20 && i <= 25;
      })) {
    std::vector<const HeroiDef*> inimigos;
    for (const Heroi* o : herois)
      if (o->time != h.time) inimigos.push_back(o->def);
    // Only advice the hero can still act on: an owned or unsold suggestion would be
    // named again at every think and its bot would never buy anything more.
    for (const ItemSugestao& s : itensSituacionais(def, inimigos))
      if (const ItemDef* d = itemPorId(s.item); d && itemDisponivel(*d) && !h.possui(s.item))
        return s.item;
  }
  // Applies until one owned item has an active; from then on the build list decides again.
  if (regras_200 && arvore_itens && h.itens.size() >= 3 && !algum([](const std::string& id) {
        const ItemDef* d = itemPorId(id);
        return d && d->descricaoAtivo;
      })) {
    switch (def.papel) {
      case Papel::guardiao:
      case Papel::tecela:
        return "egide_coral";
      case Papel::vanguarda:
        return "pulso_libertador";
      case Papel::duelista:
        return "garra_rubra";
      case Papel::arcanista:
        return def.dificuldade < 3 ? "orbe_gelido" : "ampulheta_veu";
      case Papel::atirador:
        return "lamina_veloz";
    }
    return std::nullopt;
  }
  const bool botas = temBotas(h);
  // The build list is in order of preference. Unknown, unsold and owned entries are passed over,
  // as are boots once the hero has a pair; an exhausted list gives no item.
  for (const std::string& id : def.build) {
    const ItemDef* d = itemPorId(id);
    if (d && itemDisponivel(*d) && !h.possui(id) && !(d->bota && botas)) return id;
  }
  return std::nullopt;
}

}  // namespace sim
