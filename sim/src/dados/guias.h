#pragma once
// Hero guides and biographies. A guide is not written per hero: fixed rules pick sentence
// templates from the hero's role, lane, health, range, difficulty and skills. A biography
// is the hero's story, followed by its longer lore paragraph when it has one.

#include <string>
#include <string_view>
#include <vector>

#include "sim/src/primitivas.h"

namespace sim {
enum class Papel;
}

namespace sim {

struct HeroiDef;
struct SkillDef;

struct GuiaHeroi {
  TextoL textoRota;
  std::vector<std::string> ordemSkills;  // "s1", "s2", "s3", "ult", each once
  std::vector<TextoL> fases;             // early, middle, late game
  std::vector<TextoL> fortes;            // at most three
  std::vector<TextoL> fracos;            // at most three
  std::vector<TextoL> dicas;             // about the third skill, then the ultimate
};

// The guide of a hero, built once per hero id and kept for the whole process: two calls
// for the same hero return the same object. Safe to call from any thread.
const GuiaHeroi& guiaDoHeroi(const HeroiDef& heroi);
// Builds a guide without the cache (what guiaDoHeroi stores).
GuiaHeroi montarGuia(const HeroiDef& heroi);
// The two tips: about the third skill, then about the ultimate.
std::vector<TextoL> dicasDoHeroi(const HeroiDef& heroi);
// A skill's name in a language ("ja", "en", anything else Portuguese).
const std::string& nomeSkill(const SkillDef& skill, std::string_view lingua);

// The hero's story in a language, then a blank line and its lore paragraph when it has one.
std::string biografia(const HeroiDef& heroi, std::string_view lingua);
// The lore paragraph of a hero id, or null when it has none.
const TextoL* loreDoHeroi(std::string_view id);
// One paragraph of play advice for a role.
const TextoL& conselhoDoPapel(Papel papel);

}  // namespace sim
