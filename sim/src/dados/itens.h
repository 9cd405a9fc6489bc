#pragma once
// What a hero carries into or buys during a match: the shop items, the resonances with
// their talents, the battle spells, the tactical benefits and their flasks. Built once
// and never changed; references and pointers to rows stay valid for the whole process.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sim/src/primitivas.h"

namespace sim {

// Stat bonuses of an item or a resonance. A hero adds them up, except the last three,
// where the largest value counts.
struct Bonus {
  double ataque = 0;
  double poder = 0;
  double vida = 0;
  double armadura = 0;
  double resistencia = 0;
  double velAtaque = 0;
  double critico = 0;
  double reducaoRecarga = 0;
  double rouboVida = 0;
  double vampSkill = 0;
  double velocidade = 0;
  double velocidadePct = 0;
  double penArmadura = 0;
  double penResistencia = 0;
  double regen = 0;
  double poderCura = 0;
  double danoFeras = 0;
  double feridaAoGolpear = 0;
  double quebraEscudo = 0;
  double tenacidade = 0;
};

// Shop tabs, in the order shops list them.
enum class CategoriaItem { movimento, ataque, magia, defesa, suporte };
const TextoL& nomeCategoria(CategoriaItem c);

struct ItemDef {
  std::string id;
  TextoL nome;
  TextoL descricao;
  CategoriaItem categoria = CategoriaItem::movimento;
  int preco = 0;
  Bonus bonus;
  bool bota = false;
  std::vector<std::string> receita;
  bool repetivel = false;
  std::optional<TextoL> efeitoUnico;
  std::optional<TextoL> descricaoAtivo;  // set exactly when the item has an active
  double recargaAtivo = 0;
};

struct TalentoDef {
  std::string id;
  TextoL nome;
  TextoL descricao;
};

struct RessonanciaDef {
  std::string id;
  TextoL nome;
  TextoL descricao;
  Bonus bonus;
  std::vector<TalentoDef> talentos;
  int nivelLibera = 1;
};

struct CentelhaDef {
  std::string id;
  TextoL nome;
  TextoL descricao;
  double recarga = 0;
  double alcance = 0;
};

enum class BeneficioTatico { vigor, guarda, impulso };
// The text a client sends to pick the benefit: "vigor", "guarda", "impulso".
std::string_view chaveBeneficio(BeneficioTatico b);
const TextoL& rotuloBeneficio(BeneficioTatico b);

// The flasks the shop sells in matches with tactics, each carrying one benefit.
enum class Frasco { vigor, guarda };
std::string_view idFrasco(Frasco f);  // "frasco_vigor", "frasco_guarda"
BeneficioTatico beneficioFrasco(Frasco f);
const TextoL& rotuloFrasco(Frasco f);

// Tables in their fixed order: positions travel in messages.
const std::vector<ItemDef>& itens();
const std::vector<RessonanciaDef>& ressonancias();
const std::vector<CentelhaDef>& centelhas();

// No fallback: an unknown item is none.
const ItemDef* itemPorId(std::string_view id);
// Position of an item in the table, -1 when it is not there.
int indiceItem(std::string_view id);
// The first row (assalto) for an unknown id, the empty one included.
const RessonanciaDef& ressonanciaPorId(std::string_view id);
// The first row (salto) for an unknown id, the empty one included.
const CentelhaDef& centelhaPorId(std::string_view id);
// Position of a spell in the table; an unknown id counts as the first row.
int indiceCentelha(std::string_view id);

// Position of the first item with an active, -1 when none has one. Every active item
// stands from there on, and only matches with the 2.0.0 rules sell them.
int itensAntes200();

// The fourth action: "s3" under the 2.0.0 rules unless the player chose "spell"; "spell"
// otherwise.
std::string quartaAcao(std::string_view escolha, bool regras200);

}  // namespace sim
