#pragma once
// The five battlefields: geometry, lanes, structures, camps, bushes and the per-arena
// match rules. Definitions never change once built; a match, the client state and
// the drawing may share one for as long as they like.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "sim/src/primitivas.h"

namespace sim {

// A walkable band along a polyline: a point is on it within largura / 2 of a segment.
struct Caminho {
  std::vector<V2> pontos;
  double largura = 0;
  std::string tipo;  // "rota", "rio", "trilha" or "ponte"; all are walkable alike

  bool operator==(const Caminho&) const = default;
};

// A walkable disc.
struct Clareira {
  double x = 0;
  double y = 0;
  double raio = 0;
  std::string tipo;  // "base", "fosso" or "clareira"

  bool operator==(const Clareira&) const = default;
};

struct Arbusto {
  double x = 0;
  double y = 0;
  double raio = 0;

  bool operator==(const Arbusto&) const = default;
};

struct TorreDef {
  int time = 0;
  std::string rota;
  int nivel = 0;  // 0 is the outermost tower of its lane
  double x = 0;
  double y = 0;

  bool operator==(const TorreDef&) const = default;
};

struct AcampamentoDef {
  std::string id;
  std::string tipo;
  double x = 0;
  double y = 0;
  double nasceEm = 0;
  double renasceApos = 0;

  bool operator==(const AcampamentoDef&) const = default;
};

// Lane waypoints by lane name, in insertion order ("top", "meio", "bot").
using Rotas = std::vector<std::pair<std::string, std::vector<V2>>>;

struct ArenaDef {
  std::string id;
  TextoL nome;
  TextoL descricao;
  double largura = 0;
  double altura = 0;
  std::vector<Caminho> caminhos;
  std::vector<Clareira> clareiras;
  std::vector<std::array<double, 4>> retangulos;  // x, y, width, height
  Rotas rotas;
  std::vector<TorreDef> torres;
  std::array<V2, 2> nucleos;  // team 0, team 1
  std::array<V2, 2> bases;    // spawn point and centre of shop range and base healing
  std::vector<AcampamentoDef> acampamentos;
  std::vector<Arbusto> arbustos;
  double ouroInicial = 0;
  double ouroPorSegundo = 0;
  double xpPorSegundo = 0;
  double primeiraOnda = 0;
  double intervaloOndas = 0;
  double tempoLimite = 0;
  double tempoRendicao = 0;
  double vidaEstruturas = 1;
  int nivelInicial = 1;
  bool curaNaBase = true;
  bool retornoPermitido = true;
  bool variada = false;
  std::int64_t variante = 0;
  bool baseAmpla = false;
  double raioBase = 520;
  bool nucleoCentral = false;

  // Waypoints of a lane, or null when the arena has no lane of that name.
  const std::vector<V2>* rota(std::string_view nome) const;
  // Names the geometry for drawing caches: equal keys, equal geometry.
  std::string chaveDesenho() const;

  bool operator==(const ArenaDef&) const = default;
};

using ArenaPtr = std::shared_ptr<const ArenaDef>;

// Each built on first use and shared from then on.
ArenaPtr arenaVale();
ArenaPtr arenaRuina();
ArenaPtr arenaGelo();
ArenaPtr arenaPonte();
ArenaPtr arenaPonteCaos();

// "ruina", "gelo", "ponte", "ponte_caos" give their arena; anything else gives vale.
ArenaPtr arenaPorId(std::string_view id);

}  // namespace sim
