#pragma once
// Small fight fixtures: a match with a few heroes placed by hand, heroes and skills with
// round numbers, and lookups in the tick's effects and events.

#include <memory>
#include <string>
#include <vector>

#include "sim/src/partida.h"
#include "tests/sim/partida_acesso.h"

namespace sim::luta {

inline JogadorCfg jogador(int slot, int time, bool bot = false) {
  JogadorCfg j;
  j.slot = slot;
  j.time = time;
  j.heroi = "aegis";
  j.bot = bot;
  return j;
}

struct Opcoes {
  ArenaPtr arena = arenaVale();
  std::string modo = "classica";
  bool r200 = false;
  bool r205 = false;
  bool taticas = false;
  bool treino = false;
  bool evolucao = true;
};

inline std::unique_ptr<Partida> partida(std::vector<JogadorCfg> js, const Opcoes& o = {}) {
  ConfigPartida c;
  c.arena = o.arena;
  c.modo = o.modo;
  c.regras_200 = o.r200;
  c.regras_205 = o.r205;
  c.taticas = o.taticas;
  c.treino = o.treino;
  c.evolucao = o.evolucao;
  c.jogadores = std::move(js);
  c.seed = 7;
  return std::make_unique<Partida>(std::move(c));
}

// Two heroes, slot 0 on team 0 and slot 1 on team 1, unless told otherwise.
inline std::unique_ptr<Partida> duelo(const Opcoes& o = {}) {
  return partida({jogador(0, 0), jogador(1, 1)}, o);
}

// A hero row with round numbers: health only from the resonance, attack 100, no
// defences, one swing a second, speed 300, and a passive that reacts only to skills.
inline const HeroiDef& heroiNeutro() {
  static const HeroiDef d = [] {
    HeroiDef h = heroiPorId("aegis");
    h.vidaBase = h.vidaPorNivel = 0;
    h.ataqueBase = 100;
    h.ataquePorNivel = 0;
    h.armaduraBase = h.armaduraPorNivel = h.resistenciaBase = h.resistenciaPorNivel = 0;
    h.velAtaqueBase = 1;
    h.velAtaquePorNivel = 0;
    h.alcance = 150;
    h.velocidade = 300;
    h.raio = 30;
    h.velProjetil = 0;
    h.passiva.tipo = TipoPassiva::velocidadeAoAcertar;
    h.passiva.valorA = h.passiva.valorB = h.passiva.valorC = 0;
    return h;
  }();
  return d;
}

// A resonance whose only bonus is 1000 health (changed by `ajustar`).
inline RessonanciaDef ressonancia(double vida = 1000) {
  RessonanciaDef r;
  r.id = "teste";
  r.bonus.vida = vida;
  return r;
}

// Makes a hero neutral: the row above, the given resonance, no talent, full health.
inline void neutralizar(Partida& p, Heroi& h, const RessonanciaDef& r) {
  h.def = &heroiNeutro();
  h.ressonancia = &r;
  h.talento.clear();
  h.vidaMax = 1;
  passos(p).stats_(h);
  h.vida = h.vidaMax;
}

inline const Fx* efeito(const Partida& p, const std::string& tipo) {
  for (const Fx& f : est(p).fx)
    if (f.tipo == tipo) return &f;
  return nullptr;
}

inline int contarEfeitos(const Partida& p, const std::string& tipo) {
  int n = 0;
  for (const Fx& f : est(p).fx)
    if (f.tipo == tipo) ++n;
  return n;
}

inline const Json* evento(const Partida& p, const std::string& nome) {
  for (const Json& e : est(p).eventos)
    if (e[0] == nome) return &e;
  return nullptr;
}

inline void por(Unidade& u, double x, double y) {
  u.x = x;
  u.y = y;
}

// A troop placed by hand (melee unless told otherwise), with its lane's points.
inline Tropa& tropa(Partida& p, int time, double x, double y, int tipo = tipo_unidade::tropaCorpo) {
  auto pontos = std::make_shared<const std::vector<double>>(std::vector<double>{x, y});
  Tropa* t = passos(p).criarTropa_(tipo, time, "meio", pontos, x, y);
  t->visivel = {true, true};
  return *t;
}

}  // namespace sim::luta
