/*
 * Turns the embedded item document into typed, read-only tables and answers lookups on them by id
 * or position. The first call that needs a table builds a single static Tabelas: it fetches the
 * parsed document, has it verified in full, then reads items, resonances and spells row by row,
 * filling a vector and an id index for each. The table functions go through that object, so bad
 * data surfaces as an exception from whichever lookup comes first. Names and labels of
 * enumerations live apart from the tables, in static arrays indexed by the enumerator's value.
 */
#include "sim/src/dados/itens.h"

#include <map>
#include <unordered_map>
#include <string>

#include "sim/src/dados/leitura_dados.h"
#include "sim/src/dados/verificacao.h"

namespace sim {

namespace {

// enumeracao casts the position found here straight to CategoriaItem, so the order must follow the
// enum: "magia" stands at 2 and becomes CategoriaItem::magia.
constexpr std::array<std::string_view, 5> nomesCategoria{"movimento", "ataque", "magia", "defesa",
                                                         "suporte"};

using namespace dados;

Bonus lerBonus(const Json& o) {
  // Stands in for an absent or null bonus, so the reads below find nothing and give 0 without a
  // branch for each field.
  static const Json vazio = Json::object();
  const Json* b = campo(o, "bonus");
  if (b && !b->is_object()) throw erroDados("bonus", "not an object");
  const Json& v = b ? *b : vazio;
  Bonus r;
  r.ataque = numero(v, "ataque");
  r.poder = numero(v, "poder");
  r.vida = numero(v, "vida");
  r.armadura = numero(v, "armadura");
  r.resistencia = numero(v, "resistencia");
  r.velAtaque = numero(v, "velAtaque");
  r.critico = numero(v, "critico");
  r.reducaoRecarga = numero(v, "reducaoRecarga");
  r.rouboVida = numero(v, "rouboVida");
  r.vampSkill = numero(v, "vampSkill");
  r.velocidade = numero(v, "velocidade");
  r.velocidadePct = numero(v, "velocidadePct");
  r.penArmadura = numero(v, "penArmadura");
  r.penResistencia = numero(v, "penResistencia");
  r.regen = numero(v, "regen");
  r.poderCura = numero(v, "poderCura");
  r.danoFeras = numero(v, "danoFeras");
  r.feridaAoGolpear = numero(v, "feridaAoGolpear");
  r.quebraEscudo = numero(v, "quebraEscudo");
  r.tenacidade = numero(v, "tenacidade");
  return r;
}

// Keeps absent or null apart from a text that is present; itensAntes200 relies on that difference
// to tell which items have an active.
std::optional<TextoL> textoOpcional(const Json& o, const char* k) {
  if (!campo(o, k)) return std::nullopt;
  return textoL(o, k);
}

ItemDef lerItem(const Json& o) {
  ItemDef i;
  i.id = texto(o, "id");
  i.nome = textoL(o, "nome");
  i.descricao = textoL(o, "descricao");
  i.categoria = enumeracao<CategoriaItem>(o, "categoria", nomesCategoria);
  i.preco = inteiro(o, "preco");
  i.bonus = lerBonus(o);
  i.bota = verdade(o, "bota");
  for (const Json& c : lista(o, "receita")) {
    if (!c.is_string()) throw erroDados("receita", "not a text");
    i.receita.push_back(c.get<std::string>());
  }
  i.repetivel = verdade(o, "repetivel");
  i.efeitoUnico = textoOpcional(o, "efeitoUnico");
  i.descricaoAtivo = textoOpcional(o, "descricaoAtivo");
  i.recargaAtivo = numero(o, "recargaAtivo");
  return i;
}

RessonanciaDef lerRessonancia(const Json& o) {
  RessonanciaDef r;
  r.id = texto(o, "id");
  r.nome = textoL(o, "nome");
  r.descricao = textoL(o, "descricao");
  r.bonus = lerBonus(o);
  for (const Json& t : lista(o, "talentos")) {
    if (!t.is_object()) throw erroDados("talentos", "not an object");
    r.talentos.push_back(TalentoDef{texto(t, "id"), textoL(t, "nome"), textoL(t, "descricao")});
  }
  r.nivelLibera = inteiro(o, "nivelLibera", 1);
  return r;
}

CentelhaDef lerCentelha(const Json& o) {
  return CentelhaDef{texto(o, "id"), textoL(o, "nome"), textoL(o, "descricao"),
                     numero(o, "recarga"), numero(o, "alcance")};
}

// Looked up many times a tick and never walked: hashed, with lookups by string_view.
struct HashTexto {
  using is_transparent = void;
  // The standard gives a std::string and a string_view with the same characters the same hash, so
  // a stored key is found without building a string for the lookup.
  std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};
using Indice = std::unordered_map<std::string, int, HashTexto, std::equal_to<>>;

template <typename T, typename Ler>
void lerTabela(const Json& raiz, const char* chave, Ler ler, std::vector<T>& linhas,
               Indice& indice) {
  for (const Json& o : lista(raiz, chave)) {
    if (!o.is_object()) throw erroDados(chave, "a row is not an object");
    // The row goes in first, so its position is the size minus one: the third row read is stored
    // as 2. emplace refuses an id already present, which is how a repeat is noticed.
    linhas.push_back(ler(o));
    if (!indice.emplace(linhas.back().id, static_cast<int>(linhas.size()) - 1).second)
      throw erroDados(chave, "repeated id " + linhas.back().id);
  }
}

struct Tabelas {
  std::vector<ItemDef> itens;
  std::vector<RessonanciaDef> ressonancias;
  std::vector<CentelhaDef> centelhas;
  Indice itemPorId;
  Indice ressPorId;
  Indice centelhaPorId;

  Tabelas() {
    const Json& raiz = documentoItens();
    // Runs before any row is read, so one exception lists the problems together instead of
    // stopping at the first. The check must keep to the raw document: calling itens() or
    // itemPorId() from it would re-enter tabelas() while its static is still being built.
    exigirSemProblemas("itens", verificarItens(raiz));
    lerTabela(raiz, "itens", lerItem, itens, itemPorId);
    lerTabela(raiz, "ressonancias", lerRessonancia, ressonancias, ressPorId);
    lerTabela(raiz, "centelhas", lerCentelha, centelhas, centelhaPorId);
    // ressonanciaPorId and centelhaPorId fall back to row 0, which therefore has to exist.
    if (ressonancias.empty() || centelhas.empty())
      throw erroDados("itens", "resonances and spells need at least one row");
  }
};

const Tabelas& tabelas() {
  // Built once even when threads race for it; if the constructor throws, the next call tries
  // again.
  static const Tabelas t;
  return t;
}

int buscar(const Indice& m, std::string_view id) {
  auto it = m.find(id);
  return it == m.end() ? -1 : it->second;
}

}  // namespace

const TextoL& nomeCategoria(CategoriaItem c) {
  // One entry per enumerator in enum order, since the value is the index.
  static const std::array<TextoL, 5> nomes{
      TextoL{"Movimento", "Movement", "移動"}, TextoL{"Ataque", "Attack", "攻撃"},
      TextoL{"Magia", "Magic", "魔法"}, TextoL{"Defesa", "Defense", "防御"},
      TextoL{"Suporte", "Support", "サポート"}};
  return nomes[static_cast<std::size_t>(c)];
}

std::string_view chaveBeneficio(BeneficioTatico b) {
  switch (b) {
    case BeneficioTatico::vigor:
      return "vigor";
    case BeneficioTatico::guarda:
      return "guarda";
    // Leaves the switch for the final return, which also covers a value outside the enum.
    case BeneficioTatico::impulso:
      break;
  }
  return "impulso";
}

const TextoL& rotuloBeneficio(BeneficioTatico b) {
  static const std::array<TextoL, 3> rotulos{TextoL{"Vigor", "Vigor", "活力"},
                                             TextoL{"Guarda", "Guard", "守り"},
                                             TextoL{"Impulso", "Impulse", "推進"}};
  return rotulos[static_cast<std::size_t>(b)];
}

std::string_view idFrasco(Frasco f) {
  return f == Frasco::vigor ? "frasco_vigor" : "frasco_guarda";
}

BeneficioTatico beneficioFrasco(Frasco f) {
  return f == Frasco::vigor ? BeneficioTatico::vigor : BeneficioTatico::guarda;
}

const TextoL& rotuloFrasco(Frasco f) {
  static const std::array<TextoL, 2> rotulos{
      TextoL{"Frasco de vigor", "Vigor flask", "活力の薬瓶"},
      TextoL{"Frasco de guarda", "Guard flask", "守りの薬瓶"}};
  return rotulos[static_cast<std::size_t>(f)];
}

const std::vector<ItemDef>& itens() { return tabelas().itens; }
const std::vector<RessonanciaDef>& ressonancias() { return tabelas().ressonancias; }
const std::vector<CentelhaDef>& centelhas() { return tabelas().centelhas; }

const ItemDef* itemPorId(std::string_view id) {
  const int i = buscar(tabelas().itemPorId, id);
  return i < 0 ? nullptr : &tabelas().itens[static_cast<std::size_t>(i)];
}

int indiceItem(std::string_view id) { return buscar(tabelas().itemPorId, id); }

const RessonanciaDef& ressonanciaPorId(std::string_view id) {
  const int i = buscar(tabelas().ressPorId, id);
  return tabelas().ressonancias[static_cast<std::size_t>(i < 0 ? 0 : i)];
}

const CentelhaDef& centelhaPorId(std::string_view id) {
  return tabelas().centelhas[static_cast<std::size_t>(indiceCentelha(id))];
}

int indiceCentelha(std::string_view id) {
  const int i = buscar(tabelas().centelhaPorId, id);
  return i < 0 ? 0 : i;
}

int itensAntes200() {
  const auto& t = itens();
  for (std::size_t i = 0; i < t.size(); ++i)
    if (t[i].descricaoAtivo) return static_cast<int>(i);
  return -1;
}

std::string quartaAcao(std::string_view escolha, bool regras200) {
  // With the 2.0.0 rules on, an unknown choice gives "s3"; with them off, even a choice of "s3"
  // gives "spell".
  return regras200 && escolha != "spell" ? "s3" : "spell";
}

}  // namespace sim
