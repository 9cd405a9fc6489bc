#pragma once
// The hero table: names, base statistics and their growth, the passive and the four
// skills of every hero. Built once from the data compiled into the library and never
// changed; references and pointers to rows stay valid for the whole process.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "sim/src/primitivas.h"

namespace sim {

enum class Papel { guardiao, vanguarda, duelista, arcanista, atirador, tecela };
enum class TipoSkill { projetil, area, investida, cone, proprio, emVolta, alvo, zona };
enum class Efeito { nenhum, lento, atordoa, prende, empurra, queima };
enum class TipoDano { fisico, magico, verdadeiro };
enum class Mira { linha, circulo, cone, alvo, nenhuma };
enum class TipoPassiva {
  escudoVidaBaixa,
  escudoAposSkill,
  golpeForteAposSkill,
  regenAura,
  terceiroAcerto,
  queimaSkill,
  velocidadeAoAcertar,
  aceleraGolpes,
  armaduraPorInimigo,
  enesimoGolpe,
  memoriaCura,
  ressonanciaContato,
};

struct PassivaDef {
  std::string id;
  TextoL nome;
  TextoL descricao;
  TipoPassiva tipo = TipoPassiva::escudoVidaBaixa;
  double valorA = 0;
  double valorB = 0;
  double valorC = 0;
};

struct SkillDef {
  std::string id;
  TextoL nome;
  TextoL descricao;
  TipoSkill tipo = TipoSkill::projetil;
  double recarga = 0;
  double recargaPorRank = 0;
  double alcance = 0;
  double largura = 0;
  double raio = 0;
  double velocidade = 0;
  double atraso = 0;
  double duracao = 0;
  double dano = 0;
  double danoPorRank = 0;
  double escalaAtaque = 0;
  double escalaPoder = 0;
  double escalaVida = 0;
  TipoDano tipoDano = TipoDano::fisico;
  Efeito efeito = Efeito::nenhum;
  double efeitoValor = 0;
  double efeitoDuracao = 0;
  bool perfura = false;
  double explosao = 0;
  double escudo = 0;
  double escudoPorRank = 0;
  double escudoVida = 0;
  double escudoPoder = 0;
  double cura = 0;
  double curaPorRank = 0;
  double curaPoder = 0;
  double curaVida = 0;
  double buffVelocidade = 0;
  double buffVelAtaque = 0;
  double buffAtaque = 0;
  double buffDefesa = 0;
  double duracaoBuff = 0;
  double auraDano = 0;
  double auraRaio = 0;
  bool aliados = false;
  double golpeForte = 0;
  int cargas = 0;
  double executa = 0;
  bool paraNoHeroi = false;
  double zonaDano = 0;
  double zonaEscalaPoder = 0;
  double zonaCura = 0;

  // Cooldown at a rank: recarga + recargaPorRank x (rank - 1), kept within [1, 999].
  double recargaNo(int rank) const;
  Mira mira() const;
  // The damage of one hit of this skill at rank r from the caster's current statistics.
  // Only hits take the 1.15 factor; zones, auras, shields and heals do not.
  double danoGolpe(int rank, double ataque, double poder, double vidaMax) const;
};

struct HeroiDef {
  std::string id;
  int indice = 0;
  TextoL nome;
  TextoL titulo;
  TextoL historia;
  Papel papel = Papel::guardiao;
  int dificuldade = 1;
  std::uint32_t cor = 0;
  double vidaBase = 0;
  double vidaPorNivel = 0;
  double ataqueBase = 0;
  double ataquePorNivel = 0;
  double armaduraBase = 0;
  double armaduraPorNivel = 0;
  double resistenciaBase = 0;
  double resistenciaPorNivel = 0;
  double velAtaqueBase = 0;
  double velAtaquePorNivel = 0;
  double alcance = 0;
  double velocidade = 0;
  double regenVida = 0;
  double raio = 0;
  double velProjetil = 0;
  PassivaDef passiva;
  SkillDef s1;
  SkillDef s2;
  SkillDef ult;
  SkillDef s3;
  std::vector<std::string> build;
  std::string centelha;
  std::string ressonancia;
  std::string rota;
};

// Skill codes inside art codes: 1 s1, 2 s2, 3 ult, 4 s3.
enum class CodigoSkill { s1 = 1, s2 = 2, ult = 3, s3 = 4 };

// The whole table in its fixed order; a row's position is its `indice`.
const std::vector<HeroiDef>& herois();
// The row with that id; the first row for any other id (the empty one included).
const HeroiDef& heroiPorId(std::string_view id);
bool heroiExiste(std::string_view id);
// indice x 10 + the skill code: the art code effects carry.
int codigoArte(const HeroiDef& heroi, CodigoSkill skill);

}  // namespace sim
