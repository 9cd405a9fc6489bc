/*
 * Builds the list of tactics heroes from a compact table of ids and costs, and finds them by id
 * through an index of pointers into that list. Both are built on first use and stay unchanged, so
 * the pointers handed out remain valid. Synergy names come from separate tables, where the number
 * in the key is the row.
 */
#include "sim/src/tatica/catalogo.h"

#include "sim/src/dados/herois.h"

#include <map>
#include <stdexcept>

namespace sim {

namespace {

struct LinhaCatalogo {
  const char* id;
  int custo;
};

// The order matters: monster rounds take their heroes from the top, and shop draws pick by
// position, so moving a row changes what a seed produces.
constexpr LinhaCatalogo kLinhasCatalogo[] = {
    {"aegis", 1},   {"mirel", 1},   {"torvak", 1},  {"vex", 1},     {"kiro", 1},     {"nyra", 1},    {"oryn", 2},
    {"bront", 2},   {"ishka", 2},   {"sylwen", 2},  {"velrion", 2}, {"drazhen", 3},  {"vaelka", 3},  {"omirra", 3},
    {"thalvek", 3}, {"eiruna", 3},  {"kaurvek", 4}, {"nualis", 4},  {"ulmara", 4},   {"razehn", 4},  {"sivren", 4},
    {"talyss", 5},  {"korvash", 5}, {"sahiri", 5},  {"arvossa", 5}, {"orvanel", 5},
};

struct NomeTri {
  const char* pt;
  const char* en;
  const char* ja;
};

constexpr NomeTri kOrigens[] = {
    {"Aurora", "Dawn", "暁光"}, {"Umbra", "Umbral", "影界"}, {"Maré", "Tide", "潮流"},
    {"Forja", "Forge", "鍛冶"}, {"Bosque", "Grove", "樹海"},
};

// PartidaTatica::mensagem writes the numeric value of Papel into the key, so rows must follow that
// enum's order.
constexpr NomeTri kPapeis[] = {
    {"Guardião", "Guardian", "ガーディアン"},   {"Vanguarda", "Vanguard", "ヴァンガード"},
    {"Duelista", "Duelist", "デュエリスト"},    {"Arcanista", "Arcanist", "アルカニスト"},
    {"Atirador", "Marksman", "シューター"},     {"Tecelão", "Weaver", "ウィーヴァー"},
};

// std::less<> lets find take a string_view without building a string.
const std::map<std::string, const HeroiTatico*, std::less<>>& porId() {
  static const auto m = [] {
    std::map<std::string, const HeroiTatico*, std::less<>> r;
    for (const HeroiTatico& h : heroisTaticos()) r.emplace(h.heroi->id, &h);
    return r;
  }();
  return m;
}

}  // namespace

const std::vector<HeroiTatico>& heroisTaticos() {
  static const std::vector<HeroiTatico> lista = [] {
    std::vector<HeroiTatico> r;
    for (const LinhaCatalogo& l : kLinhasCatalogo) r.push_back({&heroiPorId(l.id), l.custo});
    return r;
  }();
  return lista;
}

const HeroiTatico* buscarHeroiTatico(std::string_view id) {
  const auto& m = porId();
  const auto it = m.find(id);
  return it == m.end() ? nullptr : it->second;
}

const HeroiTatico& heroiTatico(std::string_view id) {
  if (const HeroiTatico* h = buscarHeroiTatico(id)) return *h;
  throw std::invalid_argument("id: not a tactics hero: " + std::string(id));
}

// At most three digits are accepted, so the index cannot overflow. "o1" in "en" gives "Tide"...
// while "o5" is past the five origins and comes back as it is.
std::string nomeSinergiaTatica(std::string_view chave, std::string_view lingua) {
  if (chave.size() < 2 || chave.size() > 4) return std::string(chave);
  int indice = 0;
  for (const char c : chave.substr(1)) {
    if (c < '0' || c > '9') return std::string(chave);
    indice = indice * 10 + (c - '0');
  }
  const bool origem = chave.front() == 'o';
  const int n = origem ? int(std::size(kOrigens)) : int(std::size(kPapeis));
  if (indice >= n) return std::string(chave);
  const NomeTri& t = origem ? kOrigens[indice] : kPapeis[indice];
  // Any language other than "ja" and "en" gets the Portuguese name.
  return lingua == "ja" ? t.ja : lingua == "en" ? t.en : t.pt;
}

}  // namespace sim
