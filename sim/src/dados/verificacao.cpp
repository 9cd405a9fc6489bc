/*
 * Embeds the game data documents as text, parses each on first use and checks heroes, items,
 * modes, phrases and lore against the rules the game relies on. Each check walks the raw JSON
 * through a Verificador, which appends a line for each problem to a list the check returns; an
 * empty list means the document passed. Loaders hand that list to exigirSemProblemas, which turns
 * it into one exception. The item check uses nothing but its document, because the item tables run
 * it while they are being built. The hero check comes after it in that chain, since it looks up
 * items, spells and resonances in the finished tables.
 */
#include "sim/src/dados/verificacao.h"

#include <algorithm>
#include <array>
#include <map>
#include <set>
#include <stdexcept>

#include "sim/src/dados/arenas.h"
#include "sim/src/dados/itens.h"
#include "sim/src/dados/leitura_dados.h"

namespace sim::dados {

namespace {

// The included file has to expand to a string literal. The directive needs a line to itself, which
// leaves the semicolon on the next one.
const char* const herois_json =
#include "sim/src/dados/herois_json.inc"
    ;
const char* const itens_json =
#include "sim/src/dados/itens_json.inc"
    ;
const char* const modos_json =
#include "sim/src/dados/modos_json.inc"
    ;
const char* const frases_json =
#include "sim/src/dados/frases_json.inc"
    ;
const char* const lore_json =
#include "sim/src/dados/lore_json.inc"
    ;
const char* const conselhos_papel_json =
#include "sim/src/dados/conselhos_papel_json.inc"
    ;

// Hero positions travel in messages: the table keeps this order.
constexpr std::array<std::string_view, 50> ordemHerois{
    "aegis",   "arvossa", "astrel", "brannoc", "bront",  "darrow", "domrik",  "dravia",  "drazhen",
    "eiruna",  "elowen",  "fenwyn", "garrum",  "harun",  "ishka",  "kaurvek", "kethra",  "kiro",
    "korvash", "maelis",  "mirel",  "nirae",   "nualis", "nyra",   "omirra",  "orvanel", "oryn",
    "ovelia",  "quillon", "ravik",  "razehn",  "sahiri", "seiran", "selka",   "sivren",  "sylwen",
    "talyss",  "thalvek", "tharos", "tobin",   "torvak", "ulmara", "vaelka",  "velrion", "vex",
    "vorrak",  "yrsa",    "ysolde", "zephine", "zhaal"};

// Pins the ids of rows 0 to 3 of the item table; later rows are free to move as long as the
// actives stay last.
constexpr std::array<std::string_view, 4> primeirosItens{"passos_eter", "grevas_runicas",
                                                         "sandalias_arcanas", "lamina_fendida"};
// Checked both ways: an item listed here must have an active, and an item with an active must be
// listed here. A new active item needs its id added.
constexpr std::array<std::string_view, 6> itensAtivos{"ampulheta_veu", "pulso_libertador",
                                                      "egide_coral",   "lamina_veloz",
                                                      "orbe_gelido",   "garra_rubra"};
// Ten names for five resonances with two talents each, so a table without problems uses each name
// exactly once.
constexpr std::array<std::string_view, 10> talentosConhecidos{
    "implacavel", "sede",    "catalise",   "fluxo",    "muralha",
    "vigor",      "vinculo", "inspiracao", "predador", "rastro"};

constexpr std::array<std::string_view, 6> nomesPapel{"guardiao",  "vanguarda", "duelista",
                                                     "arcanista", "atirador",  "tecela"};
// Each name here has its own branch in verificarSkill. A kind added without one would pass with
// its range, radius or duration unchecked.
constexpr std::array<std::string_view, 8> nomesTipoSkill{
    "projetil", "area", "investida", "cone", "proprio", "emVolta", "alvo", "zona"};
constexpr std::array<std::string_view, 6> nomesEfeito{"nenhum", "lento",   "atordoa",
                                                      "prende", "empurra", "queima"};
constexpr std::array<std::string_view, 3> nomesTipoDano{"fisico", "magico", "verdadeiro"};
constexpr std::array<std::string_view, 12> nomesTipoPassiva{
    "escudoVidaBaixa",    "escudoAposSkill", "golpeForteAposSkill", "regenAura",
    "terceiroAcerto",     "queimaSkill",     "velocidadeAoAcertar", "aceleraGolpes",
    "armaduraPorInimigo", "enesimoGolpe",    "memoriaCura",         "ressonanciaContato"};
constexpr std::array<std::string_view, 5> nomesRota{"top", "meio", "bot", "selva", "sup"};
// Same names as the list in itens.cpp, which turns them into enum values; a new category has to go
// into both. Here the order is free, since the list is searched for membership alone.
constexpr std::array<std::string_view, 5> nomesCategoria{"movimento", "ataque", "magia", "defesa",
                                                         "suporte"};
constexpr std::array<std::string_view, 3> nomesEscolha{"livre", "draft", "aleatoria"};
constexpr std::array<std::string_view, 3> nomesCategoriaFrase{"time", "elogio", "escolha"};

// The modes whose rows other programs rely on, as they must stay.
struct ModoFixo {
  const char* id;
  const char* arena;
  int porTime;
  // Texts in the order pt, en, ja, the order in which verificarModos walks the languages.
  const char* nome[3];
  const char* descricao[3];
  const char* escolha;  // null: ours to choose
};
// The index is the required position: entry 0 describes row 0 of the document, entry 5 row 5. The
// texts are compared byte by byte, so rewording a mode means changing both places.
constexpr ModoFixo modosFixos[] = {
    {"evento",
     "vale",
     5,
     {"Fendas Vivas", "Living Rifts", "生きた裂け目"},
     {"Regras especiais de combate por tempo limitado, iguais para os dois times.",
      "Limited-time combat rules, equal for both teams.",
      "期間限定の特別ルール。両チームで同じ条件。"},
     "livre"},
    {"gelo",
     "gelo",
     3,
     {"Bastião do Degelo", "Thaw Bastion", "雪解けの砦"},
     {"3v3 em duas rotas de gelo. Proteja o Núcleo.", "3v3 on two ice lanes. Protect the Core.",
      "氷の2レーンで3対3。コアを守ろう。"},
     "livre"},
    {"captura",
     "gelo",
     3,
     {"Captura", "Capture", "占領"},
     {"Conquiste três santuários. Disputar interrompe a pontuação.",
      "Claim three shrines. Contesting stops scoring.", "3つの聖域を占領。争奪中は得点停止。"},
     "livre"},
    {"classica",
     "vale",
     5,
     {"Clássica", "Classic", "クラシック"},
     {"5 contra 5 no Vale. Três rotas, selva e objetivos.",
      "5v5 in the Vale. Three lanes, jungle and objectives.",
      "谷で5対5。3レーン、ジャングル、目標。"},
     "livre"},
    {"ranqueada",
     "vale",
     5,
     {"Ranqueada", "Ranked", "ランク戦"},
     {"Draft com banimento. Ganhe estrelas e suba de liga.",
      "Draft with bans. Earn stars and climb the leagues.",
      "BAN付きドラフト。スターを集めてリーグを上がろう。"},
     "draft"},
    {"alternada",
     "vale",
     5,
     {"Escolha alternada", "Draft Pick", "ドラフトピック"},
     {"5 contra 5 com banimentos e escolha em turnos. Sem estrelas: treine o draft.",
      "5v5 with bans and turn-based picks. No stars: practice your draft.",
      "BANと交互ピックの5対5。スター変動なしでドラフトを練習。"},
     nullptr},
};
// The ids allowed after the fixed rows, in any order. Six fixed rows and these five make up the 11
// that verificarModos expects.
constexpr std::array<std::string_view, 5> outrosModos{"caos", "ponte", "ia", "treino",
                                                      "personalizada"};

// A text field, or empty when it is absent or not a text.
std::string txt(const Json& o, const char* k) {
  // Reports nothing, unlike Verificador::texto: it serves fields that the caller compares with an
  // expected value or looks up, and the caller reports the mismatch itself.
  if (!o.is_object()) return {};
  auto it = o.find(k);
  return it != o.end() && it->is_string() ? it->get<std::string>() : std::string();
}

template <std::size_t N>
bool contem(const std::array<std::string_view, N>& a, std::string_view v) {
  return std::find(a.begin(), a.end(), v) != a.end();
}

// Collects problems under a row prefix; every check reads leniently and reports instead
// of throwing, so one pass lists everything.
class Verificador {
 public:
  // Keeps a reference to the caller's list, which must outlive this object; the checks below
  // declare the list first for that reason.
  explicit Verificador(std::vector<std::string>& saida) : saida_(saida) {}

  void erro(const std::string& onde, const std::string& o_que) {
    saida_.push_back(onde + ": " + o_que);
  }

  // Null means the problem is already reported, so a caller just skips the nested checks.
  // Otherwise the pointer leads into the document and lasts as long as it does.
  const Json* obj(const Json& o, const std::string& onde, const char* k) {
    auto it = o.find(k);
    if (it == o.end() || !it->is_object()) {
      erro(onde + "." + k, "missing");
      return nullptr;
    }
    return &*it;
  }

  // An empty text counts as missing. The empty result lets the caller carry on with the row, so
  // two rows without an id also show up as a repeated id.
  std::string texto(const Json& o, const std::string& onde, const char* k) {
    auto it = o.find(k);
    if (it == o.end() || !it->is_string() || it->get_ref<const std::string&>().empty()) {
      erro(onde + "." + k, "missing text");
      return {};
    }
    return it->get<std::string>();
  }

  // An absent object gives one problem; inside a present one each missing language gives its own,
  // such as ".nome.ja".
  void textoL(const Json& o, const std::string& onde, const char* k) {
    const Json* t = obj(o, onde, k);
    if (!t) return;
    for (const char* l : {"pt", "en", "ja"}) {
      auto it = t->find(l);
      if (it == t->end() || !it->is_string() || it->get_ref<const std::string&>().empty())
        erro(onde + "." + k + "." + l, "missing text");
    }
  }

  // A number; absent counts as 0.
  double numero(const Json& o, const std::string& onde, const char* k) {
    auto it = o.find(k);
    if (it == o.end() || it->is_null()) return 0;
    if (!it->is_number()) {
      erro(onde + "." + k, "not a number");
      return 0;
    }
    return it->get<double>();
  }

  // Absent fails too, because numero gives 0 for it. A value of the wrong type yields two
  // problems: first "not a number", then this one.
  void positivo(const Json& o, const std::string& onde, const char* k) {
    if (numero(o, onde, k) <= 0) erro(onde + "." + k, "must be above 0");
  }

  // Absent and null pass, since the loader's verdade reads both as false.
  void booleano(const Json& o, const std::string& onde, const char* k) {
    auto it = o.find(k);
    if (it != o.end() && !it->is_null() && !it->is_boolean()) erro(onde + "." + k, "not a boolean");
  }

  // Stricter than the loader's enumeracao, which takes an absent name as the first value. An
  // unknown name is reported but still returned, so a caller's comparisons with known names just
  // fail to match.
  template <std::size_t N>
  std::string enumeracao(const Json& o, const std::string& onde, const char* k,
                         const std::array<std::string_view, N>& nomes) {
    auto it = o.find(k);
    const std::string v = it != o.end() && it->is_string() ? it->get<std::string>() : "";
    if (!contem(nomes, v)) erro(onde + "." + k, "unknown value '" + v + "'");
    return v;
  }

  // The shared empty list lets callers loop without a null test. It is static because the result
  // is a reference.
  const Json& lista(const Json& o, const std::string& onde, const char* k) {
    static const Json vazia = Json::array();
    auto it = o.find(k);
    if (it == o.end() || !it->is_array()) {
      erro(onde + "." + k, "missing list");
      return vazia;
    }
    return *it;
  }

 private:
  std::vector<std::string>& saida_;
};

// Builds the prefix of a row's messages, such as "itens[3] lamina_fendida". The position comes
// first, so a row without a usable id, or one that is not even an object, can still be found.
std::string linha(const char* tabela, std::size_t i, const Json& o) {
  std::string r = std::string(tabela) + "[" + std::to_string(i) + "]";
  auto it = o.find("id");
  if (it != o.end() && it->is_string()) r += " " + it->get<std::string>();
  return r;
}

// What each skill kind reads to take effect at all.
void verificarSkill(Verificador& v, const Json& s, const std::string& onde) {
  v.textoL(s, onde, "nome");
  v.textoL(s, onde, "descricao");
  const std::string tipo = v.enumeracao(s, onde, "tipo", nomesTipoSkill);
  v.enumeracao(s, onde, "tipoDano", nomesTipoDano);
  const std::string efeito = v.enumeracao(s, onde, "efeito", nomesEfeito);
  v.positivo(s, onde, "recarga");
  for (const char* k : {"perfura", "aliados", "paraNoHeroi"}) v.booleano(s, onde, k);
  // An absent curaVida reads as 0 and passes.
  if (v.numero(s, onde, "curaVida") != 0) v.erro(onde + ".curaVida", "must be 0");
  // The duration and value rules overlap without being the same. "atordoa" and "prende" need a
  // duration alone, "empurra" a value alone, "lento" and "queima" both, and "nenhum" neither.
  if (efeito != "nenhum" && efeito != "empurra" && v.numero(s, onde, "efeitoDuracao") <= 0)
    v.erro(onde + ".efeitoDuracao", "must be above 0 for a control effect");
  if ((efeito == "lento" || efeito == "empurra" || efeito == "queima") &&
      v.numero(s, onde, "efeitoValor") <= 0)
    v.erro(onde + ".efeitoValor", "must be above 0 for this effect");
  if (tipo == "projetil") {
    v.positivo(s, onde, "velocidade");
    v.positivo(s, onde, "alcance");
    v.positivo(s, onde, "largura");
  } else if (tipo == "area") {
    v.positivo(s, onde, "alcance");
    v.positivo(s, onde, "raio");
  } else if (tipo == "zona") {
    v.positivo(s, onde, "alcance");
    v.positivo(s, onde, "raio");
    v.positivo(s, onde, "duracao");
    // Either one is enough: a zone with zonaDano 0 and zonaCura 40 passes. The problem is filed
    // under zonaDano whichever was meant.
    if (v.numero(s, onde, "zonaDano") <= 0 && v.numero(s, onde, "zonaCura") <= 0)
      v.erro(onde + ".zonaDano", "a zone needs damage or healing");
  } else if (tipo == "cone") {
    v.positivo(s, onde, "alcance");
    // For a cone, largura is an angle and not a width, hence the upper limit: 360 passes, while 0
    // and 361 are reported.
    const double a = v.numero(s, onde, "largura");
    if (!(a > 0 && a <= 360)) v.erro(onde + ".largura", "cone angle must lie in (0, 360]");
  } else if (tipo == "investida") {
    v.positivo(s, onde, "alcance");
    v.positivo(s, onde, "largura");
  } else if (tipo == "alvo") {
    v.positivo(s, onde, "alcance");
  } else if (tipo == "emVolta") {
    v.positivo(s, onde, "raio");
  } else if (tipo == "proprio") {
    v.positivo(s, onde, "duracaoBuff");
  }
}

// Spells and resonances are searched this way because centelhaPorId and ressonanciaPorId answer an
// unknown id with the first row, which would hide the mistake.
bool existeId(std::string_view id, const auto& tabela) {
  return std::any_of(tabela.begin(), tabela.end(), [&](const auto& r) { return r.id == id; });
}

// Recipes act only in matches with the item tree, where every row before the actives is
// sold (the tree comes with evolution in every match the client builds). Only the actives,
// which also need the 2.0.0 rules, are sold in fewer matches.
int camadaItem(int pos, int primeiroAtivo) {
  // A layer of 0 means sold in more matches, 1 in fewer. With the first active at 41, position 40
  // gives 0 and 41 gives 1; with no active (-1) every position gives 0.
  return primeiroAtivo >= 0 && pos >= primeiroAtivo ? 1 : 0;
}

}  // namespace

const Json& documentoHerois() {
  // Parsed once and kept for the whole process, so references into it stay valid. analisar throws
  // when the text is not a JSON object, and the next call then parses again. The documents below
  // work the same way.
  static const Json j = analisar("herois", herois_json);
  return j;
}
const Json& documentoItens() {
  static const Json j = analisar("itens", itens_json);
  return j;
}
const Json& documentoModos() {
  static const Json j = analisar("modos", modos_json);
  return j;
}
const Json& documentoFrases() {
  static const Json j = analisar("frases", frases_json);
  return j;
}
const Json& documentoLore() {
  static const Json j = analisar("lore", lore_json);
  return j;
}
const Json& documentoConselhos() {
  static const Json j = analisar("conselhos_papel", conselhos_papel_json);
  return j;
}

// Reads the item, spell and resonance tables for its cross-checks, so the first row that gets
// there may trigger their loading. A fault in the item data then leaves here as an exception and
// not as an entry in the list.
std::vector<std::string> verificarHerois(const Json& doc) {
  std::vector<std::string> p;
  Verificador v(p);
  const Json& rows = v.lista(doc, "herois", "herois");
  // A wrong count is reported without stopping, so the rows present are still checked.
  if (rows.size() != ordemHerois.size())
    v.erro("herois", "expected " + std::to_string(ordemHerois.size()) + " rows, found " +
                         std::to_string(rows.size()));
  std::set<std::string> vistos;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const Json& h = rows[i];
    const std::string onde = linha("herois", i, h);
    if (!h.is_object()) {
      v.erro(onde, "not an object");
      continue;
    }
    const std::string id = v.texto(h, onde, "id");
    if (!vistos.insert(id).second) v.erro(onde + ".id", "repeated id");
    // The bound comes first, so a row beyond the expected count is not compared with an entry that
    // does not exist.
    if (i < ordemHerois.size() && id != ordemHerois[i])
      v.erro(onde + ".id",
             "out of place: this row belongs to '" + std::string(ordemHerois[i]) + "'");
    v.textoL(h, onde, "nome");
    v.textoL(h, onde, "titulo");
    v.textoL(h, onde, "historia");
    v.enumeracao(h, onde, "papel", nomesPapel);
    v.enumeracao(h, onde, "rota", nomesRota);
    auto dif = h.find("dificuldade");
    // The type is tested before the value is read: get<int>() on a text would throw and cut the
    // pass short.
    if (dif == h.end() || !dif->is_number_integer() || dif->get<int>() < 1 || dif->get<int>() > 3)
      v.erro(onde + ".dificuldade", "must be 1, 2 or 3");
    const std::string cor = txt(h, "cor");
    // Ten characters are "0x" plus eight hex digits, as in 0xFF3A7BD5. The digit search starts at
    // index 2 because the "x" of the prefix is no hex digit.
    if (cor.size() != 10 || cor.rfind("0x", 0) != 0 ||
        cor.find_first_not_of("0123456789abcdefABCDEF", 2) != std::string::npos)
      v.erro(onde + ".cor", "not an ARGB value 0xAARRGGBB");
    for (const char* k : {"vidaBase", "ataqueBase", "armaduraBase", "resistenciaBase",
                          "velAtaqueBase", "alcance", "velocidade", "raio"})
      v.positivo(h, onde, k);
    // Growth per level and projectile speed may be absent or 0, unlike the base values above.
    for (const char* k : {"vidaPorNivel", "ataquePorNivel", "armaduraPorNivel",
                          "resistenciaPorNivel", "velAtaquePorNivel", "velProjetil"})
      if (v.numero(h, onde, k) < 0) v.erro(onde + "." + k, "must not be negative");
    if (v.numero(h, onde, "regenVida") != 7) v.erro(onde + ".regenVida", "must be 7");
    // Range decides who counts as ranged: at 400 a projectile speed above 0 is required, at 399 it
    // may be 0.
    if (v.numero(h, onde, "alcance") >= 400 && v.numero(h, onde, "velProjetil") <= 0)
      v.erro(onde + ".velProjetil", "a ranged hero needs a projectile speed");

    if (const Json* pa = v.obj(h, onde, "passiva")) {
      const std::string po = onde + ".passiva";
      // Ids of nested parts derive from the hero's: "aegis" must have the passive "aegis_p" and
      // the skills "aegis_s1", "aegis_s2", "aegis_ult" and "aegis_s3".
      if (txt(*pa, "id") != id + "_p") v.erro(po + ".id", "must be '" + id + "_p'");
      v.textoL(*pa, po, "nome");
      v.textoL(*pa, po, "descricao");
      v.enumeracao(*pa, po, "tipo", nomesTipoPassiva);
      v.positivo(*pa, po, "valorA");
    }
    for (const char* k : {"s1", "s2", "ult", "s3"}) {
      const Json* s = v.obj(h, onde, k);
      if (!s) continue;
      const std::string so = onde + "." + k;
      const std::string esperado = id + "_" + k;
      if (txt(*s, "id") != esperado) v.erro(so + ".id", "must be '" + esperado + "'");
      verificarSkill(v, *s, so);
    }
    const Json& build = v.lista(h, onde, "build");
    if (build.size() < 6) v.erro(onde + ".build", "needs at least six items");
    for (std::size_t b = 0; b < build.size(); ++b) {
      const std::string item = build[b].is_string() ? build[b].get<std::string>() : "";
      // itemPorId has no fallback row, so null reliably means an unknown item. Entries are looked
      // up one by one, and repeats are not reported.
      if (!itemPorId(item))
        v.erro(onde + ".build[" + std::to_string(b) + "]", "unknown item '" + item + "'");
    }
    const std::string centelha = txt(h, "centelha");
    if (!existeId(centelha, centelhas()))
      v.erro(onde + ".centelha", "unknown spell '" + centelha + "'");
    const std::string res = txt(h, "ressonancia");
    if (!existeId(res, ressonancias()))
      v.erro(onde + ".ressonancia", "unknown resonance '" + res + "'");
  }
  return p;
}

// Goes over the items twice. The first pass records each id's position and where the actives
// begin; the second checks recipes, which may name an item further down the table and so need
// those positions complete. Resonances and spells follow, independent of the items.
std::vector<std::string> verificarItens(const Json& doc) {
  std::vector<std::string> p;
  Verificador v(p);
  const Json& rows = v.lista(doc, "itens", "itens");
  if (rows.size() != 47) v.erro("itens", "expected 47 rows, found " + std::to_string(rows.size()));

  std::map<std::string, std::size_t> pos;
  int primeiroAtivo = -1;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const Json& it = rows[i];
    const std::string onde = linha("itens", i, it);
    if (!it.is_object()) {
      v.erro(onde, "not an object");
      continue;
    }
    const std::string id = v.texto(it, onde, "id");
    // On a repeated id emplace keeps the first position, and recipes naming that id are judged by
    // it.
    if (!pos.emplace(id, i).second) v.erro(onde + ".id", "repeated id");
    if (i < primeirosItens.size() && id != primeirosItens[i])
      v.erro(onde + ".id",
             "out of place: this row belongs to '" + std::string(primeirosItens[i]) + "'");
    v.textoL(it, onde, "nome");
    v.textoL(it, onde, "descricao");
    v.enumeracao(it, onde, "categoria", nomesCategoria);
    auto preco = it.find("preco");
    // Read as long long so a large number is compared before the loader takes it as an int. 100000
    // is the highest price that passes.
    if (preco == it.end() || !preco->is_number_integer() || preco->get<long long>() <= 0 ||
        preco->get<long long>() > 100000)
      v.erro(onde + ".preco", "must be a whole price above 0");
    for (const char* k : {"bota", "repetivel"}) v.booleano(it, onde, k);
    if (it.contains("efeitoUnico")) v.textoL(it, onde, "efeitoUnico");
    // Null counts as no active, the same reading textoOpcional gives, so this check and
    // itensAntes200 agree on which items have one.
    const bool ativo = it.contains("descricaoAtivo") && !it["descricaoAtivo"].is_null();
    if (ativo) {
      v.textoL(it, onde, "descricaoAtivo");
      v.positivo(it, onde, "recargaAtivo");
      if (primeiroAtivo < 0) primeiroAtivo = static_cast<int>(i);
      if (!contem(itensAtivos, id)) v.erro(onde + ".descricaoAtivo", "this item has no active");
    } else {
      // Once an active has appeared, a row without one is out of place. This makes the actives an
      // unbroken tail, so a single position is enough to separate them from the rest.
      if (primeiroAtivo >= 0) v.erro(onde, "out of place: actives stand last");
      if (contem(itensAtivos, id)) v.erro(onde + ".descricaoAtivo", "missing active");
    }
  }

  // Recipes: known components, not the item itself, no cycle, and never a component that
  // is sold in fewer matches than the item.
  std::map<std::string, std::vector<std::string>> receitas;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const Json& it = rows[i];
    if (!it.is_object()) continue;
    const std::string id = txt(it, "id");
    const std::string onde = linha("itens", i, it);
    // A missing recipe is legal, so lista, which would report it, is asked only when the key
    // exists. The conditional yields a temporary Json, and the reference keeps it alive through
    // the loop.
    const Json& rec = it.contains("receita") ? v.lista(it, onde, "receita") : Json::array();
    for (std::size_t c = 0; c < rec.size(); ++c) {
      const std::string comp = rec[c].is_string() ? rec[c].get<std::string>() : "";
      const std::string oc = onde + ".receita[" + std::to_string(c) + "]";
      auto alvo = pos.find(comp);
      if (alvo == pos.end()) {
        v.erro(oc, "unknown component '" + comp + "'");
        continue;
      }
      // Left out of receitas as well, so the walk below does not report the same mistake again as
      // a cycle.
      if (comp == id) {
        v.erro(oc, "the item is its own component");
        continue;
      }
      receitas[id].push_back(comp);
      // With the first active at 41, an item at 10 that needs the one at 43 is reported, since 1 >
      // 0. An active built from ordinary items passes, and so does one built from another active.
      if (camadaItem(static_cast<int>(alvo->second), primeiroAtivo) >
          camadaItem(static_cast<int>(i), primeiroAtivo))
        v.erro(oc, "component '" + comp + "' is sold less often than the item");
    }
  }
  // A cycle through two or more items: walk from each item and look for it again.
  for (const auto& [id, comps] : receitas) {
    // Remembers expanded items so the walk ends even when it meets a cycle that does not include
    // the start. If one needs two, two needs three and three needs two, the walk from one stops
    // quietly, while those from two and three each report.
    std::set<std::string> visto;
    std::vector<std::string> pilha(comps.begin(), comps.end());
    bool ciclo = false;
    while (!pilha.empty() && !ciclo) {
      const std::string c = pilha.back();
      pilha.pop_back();
      // The start is not put into visto beforehand, so meeting it here means some chain of
      // components leads back to it.
      if (c == id) ciclo = true;
      if (!visto.insert(c).second) continue;
      // find and not [], which would add an empty entry for a component without a recipe to the
      // map the outer loop is walking.
      auto r = receitas.find(c);
      if (r != receitas.end()) pilha.insert(pilha.end(), r->second.begin(), r->second.end());
    }
    // Each id in receitas was entered in pos by the first pass, so [] finds a position here and
    // adds none.
    if (ciclo) v.erro(linha("itens", pos[id], rows[pos[id]]) + ".receita", "recipe cycle");
  }

  const Json& res = v.lista(doc, "ressonancias", "ressonancias");
  if (res.size() != 5)
    v.erro("ressonancias", "expected 5 rows, found " + std::to_string(res.size()));
  // Counts talents across the resonances, not within one, because a talent may belong to one
  // resonance alone.
  std::map<std::string, int> usos;
  std::set<std::string> idsRes;
  for (std::size_t i = 0; i < res.size(); ++i) {
    const Json& r = res[i];
    const std::string onde = linha("ressonancias", i, r);
    if (!r.is_object()) {
      v.erro(onde, "not an object");
      continue;
    }
    if (!idsRes.insert(v.texto(r, onde, "id")).second) v.erro(onde + ".id", "repeated id");
    v.textoL(r, onde, "nome");
    v.textoL(r, onde, "descricao");
    auto nivel = r.find("nivelLibera");
    if (nivel == r.end() || !nivel->is_number_integer() || nivel->get<int>() < 1)
      v.erro(onde + ".nivelLibera", "must be a level of 1 or more");
    const Json& tal = v.lista(r, onde, "talentos");
    if (tal.size() != 2) v.erro(onde + ".talentos", "needs exactly two talents");
    for (std::size_t t = 0; t < tal.size(); ++t) {
      const std::string ot = onde + ".talentos[" + std::to_string(t) + "]";
      if (!tal[t].is_object()) {
        v.erro(ot, "not an object");
        continue;
      }
      const std::string tid = v.texto(tal[t], ot, "id");
      if (!contem(talentosConhecidos, tid)) v.erro(ot + ".id", "unknown talent '" + tid + "'");
      // Testing for exactly 2 reports an overused talent once: a third use raises the count to 3
      // and adds no further message.
      if (++usos[tid] == 2) v.erro(ot + ".id", "talent '" + tid + "' used twice");
      v.textoL(tal[t], ot, "nome");
      v.textoL(tal[t], ot, "descricao");
    }
  }
  // The other half of the rule: the loop above catches unknown and repeated talents, this one
  // those that no resonance offers.
  for (std::string_view t : talentosConhecidos)
    if (!usos.count(std::string(t)))
      v.erro("ressonancias", "talent '" + std::string(t) + "' unused");

  const Json& cen = v.lista(doc, "centelhas", "centelhas");
  if (cen.size() != 6) v.erro("centelhas", "expected 6 rows, found " + std::to_string(cen.size()));
  std::set<std::string> idsCen;
  for (std::size_t i = 0; i < cen.size(); ++i) {
    const Json& c = cen[i];
    const std::string onde = linha("centelhas", i, c);
    if (!c.is_object()) {
      v.erro(onde, "not an object");
      continue;
    }
    if (!idsCen.insert(v.texto(c, onde, "id")).second) v.erro(onde + ".id", "repeated id");
    v.textoL(c, onde, "nome");
    v.textoL(c, onde, "descricao");
    v.positivo(c, onde, "recarga");
    // A spell may have no range, so absent or 0 passes, whereas its cooldown must be above 0.
    if (v.numero(c, onde, "alcance") < 0) v.erro(onde + ".alcance", "must not be negative");
  }
  return p;
}

std::vector<std::string> verificarModos(const Json& doc) {
  std::vector<std::string> p;
  Verificador v(p);
  const Json& rows = v.lista(doc, "modos", "modos");
  if (rows.size() != 11) v.erro("modos", "expected 11 rows, found " + std::to_string(rows.size()));
  std::set<std::string> vistos;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const Json& m = rows[i];
    const std::string onde = linha("modos", i, m);
    if (!m.is_object()) {
      v.erro(onde, "not an object");
      continue;
    }
    const std::string id = v.texto(m, onde, "id");
    if (!vistos.insert(id).second) v.erro(onde + ".id", "repeated id");
    const std::string arena = v.texto(m, onde, "arena");
    // The returned row must carry the id that was asked for; otherwise the arena is unknown. An
    // empty name is skipped because texto has already reported it.
    if (!arena.empty() && arenaPorId(arena)->id != arena)
      v.erro(onde + ".arena", "unknown arena '" + arena + "'");
    auto pt = m.find("porTime");
    // Absent or not a whole number becomes 0, which the range test below then reports.
    const int porTime = pt != m.end() && pt->is_number_integer() ? pt->get<int>() : 0;
    if (porTime < 1 || porTime > 5) v.erro(onde + ".porTime", "must be 1 to 5");
    if ((id == "ponte" || id == "gelo" || id == "captura") && porTime != 3)
      v.erro(onde + ".porTime", "this mode is played 3 per team");
    v.textoL(m, onde, "nome");
    v.textoL(m, onde, "descricao");
    const std::string escolha = v.enumeracao(m, onde, "escolha", nomesEscolha);
    auto rec = m.find("recompensa");
    // Must be present here, although booleano would let an absent one pass and the loader would
    // read it as false.
    if (rec == m.end() || !rec->is_boolean()) v.erro(onde + ".recompensa", "not a boolean");

    if (i < std::size(modosFixos)) {
      const ModoFixo& f = modosFixos[i];
      if (id != f.id) {
        v.erro(onde + ".id", std::string("out of place: this row belongs to '") + f.id + "'");
        // Comparing a misplaced row with the wrong entry would only add a misleading second
        // problem.
        continue;
      }
      const Json* nome = m.contains("nome") && m["nome"].is_object() ? &m["nome"] : nullptr;
      const Json* desc =
          m.contains("descricao") && m["descricao"].is_object() ? &m["descricao"] : nullptr;
      // A null escolha in the fixed entry frees both the pick format and the reward. "alternada"
      // may thus use any known format and either reward value, while the other five must grant the
      // reward.
      bool igual = arena == f.arena && porTime == f.porTime && nome && desc &&
                   (!f.escolha || escolha == f.escolha) &&
                   (!f.escolha || (rec != m.end() && *rec == true));
      const char* linguas[] = {"pt", "en", "ja"};
      // igual guards the loop: it is true only when nome and desc are both set, so the
      // dereferences hold, and the first difference ends the comparison.
      for (int l = 0; igual && l < 3; ++l)
        igual = txt(*nome, linguas[l]) == f.nome[l] && txt(*desc, linguas[l]) == f.descricao[l];
      if (!igual) v.erro(onde, "a fixed row was changed");
    } else if (!contem(outrosModos, id)) {
      // A fixed mode placed after the sixth row also lands here, because outrosModos does not list
      // it.
      v.erro(onde + ".id", "unknown mode '" + id + "'");
    }
  }
  return p;
}

std::vector<std::string> verificarFrases(const Json& doc) {
  std::vector<std::string> p;
  Verificador v(p);
  const Json& rows = v.lista(doc, "frases", "frases");
  // The count is fixed but the order is not; unlike heroes, no row is tied to a position.
  if (rows.size() != 23) v.erro("frases", "expected 23 rows, found " + std::to_string(rows.size()));
  std::set<std::string> vistos;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const Json& f = rows[i];
    const std::string onde = linha("frases", i, f);
    if (!f.is_object()) {
      v.erro(onde, "not an object");
      continue;
    }
    if (!vistos.insert(v.texto(f, onde, "id")).second) v.erro(onde + ".id", "repeated id");
    v.textoL(f, onde, "texto");
    v.enumeracao(f, onde, "categoria", nomesCategoriaFrase);
  }
  return p;
}

std::vector<std::string> verificarLore(const Json& doc) {
  std::vector<std::string> p;
  Verificador v(p);
  const Json& rows = v.lista(doc, "lore", "lore");
  std::set<std::string> vistos;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const Json& l = rows[i];
    const std::string onde = linha("lore", i, l);
    if (!l.is_object()) {
      v.erro(onde, "not an object");
      continue;
    }
    const std::string id = v.texto(l, onde, "id");
    if (!vistos.insert(id).second) v.erro(onde + ".id", "repeated id");
    // A lore row borrows the id of its hero. No row count is checked, so a hero may go without
    // lore and the order is free.
    if (!contem(ordemHerois, id)) v.erro(onde + ".id", "unknown hero '" + id + "'");
    v.textoL(l, onde, "texto");
  }
  return p;
}

// The step between checking and loading: an empty list returns at once, anything else throws one
// error with a count and a line per problem, such as "game data itens has 2 problem(s):" followed
// by both. Callers must run it before reading rows.
void exigirSemProblemas(std::string_view tabela, const std::vector<std::string>& problemas) {
  if (problemas.empty()) return;
  std::string msg = "game data " + std::string(tabela) + " has " +
                    std::to_string(problemas.size()) + " problem(s):";
  for (const std::string& s : problemas) msg += "\n  " + s;
  throw std::runtime_error(msg);
}

}  // namespace sim::dados
