/*
 * Builds the hero table from its JSON document and answers lookups and skill formulas on it. The
 * first call to a lookup creates the table: the document is checked, each row becomes a HeroiDef
 * with its passive and four skills, and an index by id is laid over the rows. Later calls only
 * read that table, so no lock is needed. The SkillDef methods work from the skill's own fields and
 * never touch the table.
 */
#include "sim/src/dados/herois.h"

#include <algorithm>
#include <map>
#include <string>

#include "sim/src/dados/leitura_dados.h"
#include "sim/src/dados/verificacao.h"

namespace sim {

namespace {

// Each list here spells the enumerators of its enum in the order herois.h declares them. A new
// enumerator needs its name at the same position, and for Papel also in the role list of
// conselhoDoPapel.
constexpr std::array<std::string_view, 6> nomesPapel{"guardiao",  "vanguarda", "duelista",
                                                     "arcanista", "atirador",  "tecela"};
constexpr std::array<std::string_view, 8> nomesTipoSkill{
    "projetil", "area", "investida", "cone", "proprio", "emVolta", "alvo", "zona"};
constexpr std::array<std::string_view, 6> nomesEfeito{"nenhum", "lento",   "atordoa",
                                                      "prende", "empurra", "queima"};
constexpr std::array<std::string_view, 3> nomesTipoDano{"fisico", "magico", "verdadeiro"};
constexpr std::array<std::string_view, 12> nomesTipoPassiva{
    "escudoVidaBaixa",    "escudoAposSkill", "golpeForteAposSkill", "regenAura",
    "terceiroAcerto",     "queimaSkill",     "velocidadeAoAcertar", "aceleraGolpes",
    "armaduraPorInimigo", "enesimoGolpe",    "memoriaCura",         "ressonanciaContato"};

using namespace dados;

PassivaDef lerPassiva(const Json& o) {
  PassivaDef p;
  p.id = texto(o, "id");
  p.nome = textoL(o, "nome");
  p.descricao = textoL(o, "descricao");
  p.tipo = enumeracao<TipoPassiva>(o, "tipo", nomesTipoPassiva);
  p.valorA = numero(o, "valorA");
  p.valorB = numero(o, "valorB");
  p.valorC = numero(o, "valorC");
  return p;
}

// Keys in the data match the member names one to one. An absent skill arrives from lerHeroi as an
// empty object, not as null.
SkillDef lerSkill(const Json& o) {
  SkillDef s;
  s.id = texto(o, "id");
  s.nome = textoL(o, "nome");
  s.descricao = textoL(o, "descricao");
  s.tipo = enumeracao<TipoSkill>(o, "tipo", nomesTipoSkill);
  s.recarga = numero(o, "recarga");
  s.recargaPorRank = numero(o, "recargaPorRank");
  s.alcance = numero(o, "alcance");
  s.largura = numero(o, "largura");
  s.raio = numero(o, "raio");
  s.velocidade = numero(o, "velocidade");
  s.atraso = numero(o, "atraso");
  s.duracao = numero(o, "duracao");
  s.dano = numero(o, "dano");
  s.danoPorRank = numero(o, "danoPorRank");
  s.escalaAtaque = numero(o, "escalaAtaque");
  s.escalaPoder = numero(o, "escalaPoder");
  s.escalaVida = numero(o, "escalaVida");
  s.tipoDano = enumeracao<TipoDano>(o, "tipoDano", nomesTipoDano);
  s.efeito = enumeracao<Efeito>(o, "efeito", nomesEfeito);
  s.efeitoValor = numero(o, "efeitoValor");
  s.efeitoDuracao = numero(o, "efeitoDuracao");
  s.perfura = verdade(o, "perfura");
  s.explosao = numero(o, "explosao");
  s.escudo = numero(o, "escudo");
  s.escudoPorRank = numero(o, "escudoPorRank");
  s.escudoVida = numero(o, "escudoVida");
  s.escudoPoder = numero(o, "escudoPoder");
  s.cura = numero(o, "cura");
  s.curaPorRank = numero(o, "curaPorRank");
  s.curaPoder = numero(o, "curaPoder");
  s.curaVida = numero(o, "curaVida");
  s.buffVelocidade = numero(o, "buffVelocidade");
  s.buffVelAtaque = numero(o, "buffVelAtaque");
  s.buffAtaque = numero(o, "buffAtaque");
  s.buffDefesa = numero(o, "buffDefesa");
  s.duracaoBuff = numero(o, "duracaoBuff");
  s.auraDano = numero(o, "auraDano");
  s.auraRaio = numero(o, "auraRaio");
  s.aliados = verdade(o, "aliados");
  s.golpeForte = numero(o, "golpeForte");
  s.cargas = inteiro(o, "cargas");
  s.executa = numero(o, "executa");
  s.paraNoHeroi = verdade(o, "paraNoHeroi");
  s.zonaDano = numero(o, "zonaDano");
  s.zonaEscalaPoder = numero(o, "zonaEscalaPoder");
  s.zonaCura = numero(o, "zonaCura");
  return s;
}

// Reads the colour as hexadecimal digits: "FF3366CC" becomes 0xFF3366CC. An empty text gives 0,
// and anything that is not wholly a 32-bit number throws.
std::uint32_t lerCor(const Json& o) {
  const std::string t = texto(o, "cor");
  if (t.empty()) return 0;
  std::size_t fim = 0;
  unsigned long v = 0;
  try {
    v = std::stoul(t, &fim, 16);
  } catch (const std::exception&) {
    // stoul throws when there are no digits or the value is too large. Since `t` is not empty
    // here, a zero length fails the test below, and both cases end in the same data error.
    fim = 0;
  }
  // stoul stops quietly at the first character that is not a digit, so the length used must equal
  // the whole text: "FF88ZZ" stops after 4 of 6 and is refused. The upper limit matters where
  // unsigned long has 64 bits.
  if (fim != t.size() || v > 0xFFFFFFFFul) throw erroDados("cor", "not an ARGB value: " + t);
  return static_cast<std::uint32_t>(v);
}

// `indice` is the row's position and comes from the caller, not from the data.
HeroiDef lerHeroi(const Json& o, int indice) {
  HeroiDef h;
  h.id = texto(o, "id");
  h.indice = indice;
  h.nome = textoL(o, "nome");
  h.titulo = textoL(o, "titulo");
  h.historia = textoL(o, "historia");
  h.papel = enumeracao<Papel>(o, "papel", nomesPapel);
  h.dificuldade = inteiro(o, "dificuldade", 1);
  h.cor = lerCor(o);
  h.vidaBase = numero(o, "vidaBase");
  h.vidaPorNivel = numero(o, "vidaPorNivel");
  h.ataqueBase = numero(o, "ataqueBase");
  h.ataquePorNivel = numero(o, "ataquePorNivel");
  h.armaduraBase = numero(o, "armaduraBase");
  h.armaduraPorNivel = numero(o, "armaduraPorNivel");
  h.resistenciaBase = numero(o, "resistenciaBase");
  h.resistenciaPorNivel = numero(o, "resistenciaPorNivel");
  h.velAtaqueBase = numero(o, "velAtaqueBase");
  h.velAtaquePorNivel = numero(o, "velAtaquePorNivel");
  h.alcance = numero(o, "alcance");
  h.velocidade = numero(o, "velocidade");
  h.regenVida = numero(o, "regenVida");
  h.raio = numero(o, "raio");
  h.velProjetil = numero(o, "velProjetil");
  static const Json vazio = Json::object();
  auto sub = [&](const char* k) -> const Json& {
    const Json* v = campo(o, k);
    if (!v) return vazio;
    // Absent is accepted, but a value of another kind is an error that names the key.
    if (!v->is_object()) throw erroDados(k, "not an object");
    return *v;
  };
  h.passiva = lerPassiva(sub("passiva"));
  h.s1 = lerSkill(sub("s1"));
  h.s2 = lerSkill(sub("s2"));
  h.ult = lerSkill(sub("ult"));
  h.s3 = lerSkill(sub("s3"));
  for (const Json& b : lista(o, "build")) {
    if (!b.is_string()) throw erroDados("build", "not a text");
    h.build.push_back(b.get<std::string>());
  }
  h.centelha = texto(o, "centelha");
  h.ressonancia = texto(o, "ressonancia");
  h.rota = texto(o, "rota");
  return h;
}

// Rows keep the document's order, and the size before each push is the new row's position,
// starting at 0.
std::vector<HeroiDef> carregarHerois() {
  const Json& raiz = documentoHerois();
  exigirSemProblemas("herois", verificarHerois(raiz));
  std::vector<HeroiDef> t;
  for (const Json& o : lista(raiz, "herois")) {
    if (!o.is_object()) throw erroDados("herois", "a row is not an object");
    t.push_back(lerHeroi(o, static_cast<int>(t.size())));
  }
  // heroiPorId answers unknown ids with the first row, so an empty table must not get through.
  if (t.empty()) throw erroDados("herois", "no rows");
  return t;
}

// `linhas` is filled by its initializer before the constructor body runs. `porId` points into that
// vector, so rows must not be added, removed or moved afterwards, and copying a Tabela would leave
// the copy's index on the old rows.
struct Tabela {
  std::vector<HeroiDef> linhas = carregarHerois();
  std::map<std::string, const HeroiDef*, std::less<>> porId;

  Tabela() {
    for (const HeroiDef& h : linhas)
      if (!porId.emplace(h.id, &h).second) throw erroDados("herois", "repeated id " + h.id);
  }
};

// The one instance, created by the first caller while other threads wait. A load that throws
// leaves nothing behind, and the next call starts again.
const Tabela& tabela() {
  static const Tabela t;
  return t;
}

}  // namespace

// Ranks count from 1, so rank 1 gives the base value. With recarga 10 and recargaPorRank -1, rank
// 3 gives 8; a base of 3 would reach -1 at rank 5 and is raised to 1.
double SkillDef::recargaNo(int rank) const {
  return std::clamp(recarga + recargaPorRank * (rank - 1), 1.0, 999.0);
}

// Derives the aiming shape from the skill type. Dashes aim along a line like projectiles, and
// skills centred on the caster need no aim.
Mira SkillDef::mira() const {
  switch (tipo) {
    case TipoSkill::projetil:
    case TipoSkill::investida:
      return Mira::linha;
    case TipoSkill::area:
    case TipoSkill::zona:
      return Mira::circulo;
    case TipoSkill::cone:
      return Mira::cone;
    case TipoSkill::alvo:
      return Mira::alvo;
    case TipoSkill::proprio:
    case TipoSkill::emVolta:
      break;
  }
  return Mira::nenhuma;
}

// Growth by rank and the three scalings are summed before the factor applies. With dano 100,
// danoPorRank 20, escalaAtaque 0.5 and the other scalings 0, rank 3 at 80 attack gives (100 + 40 +
// 40) x 1.15 = 207.
double SkillDef::danoGolpe(int rank, double ataque, double poder, double vidaMax) const {
  return (dano + danoPorRank * (rank - 1) + escalaAtaque * ataque + escalaPoder * poder +
          escalaVida * vidaMax) *
         1.15;
}

const std::vector<HeroiDef>& herois() { return tabela().linhas; }

// The result does not tell an unknown id from the first hero's own; ask heroiExiste when that
// matters.
const HeroiDef& heroiPorId(std::string_view id) {
  const Tabela& t = tabela();
  auto it = t.porId.find(id);
  return it == t.porId.end() ? t.linhas.front() : *it->second;
}

bool heroiExiste(std::string_view id) {
  const Tabela& t = tabela();
  return t.porId.find(id) != t.porId.end();
}

// Skill codes run from 1 to 4, so they fit in the last digit and no two heroes share a code: row 7
// with its ultimate gives 73.
int codigoArte(const HeroiDef& heroi, CodigoSkill skill) {
  return heroi.indice * 10 + static_cast<int>(skill);
}

}  // namespace sim
