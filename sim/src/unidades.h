#pragma once
// Every body on the battlefield is a unit; heroes, structures, troops and beasts add
// what is particular to them. The records a match keeps beside its units (burns,
// buffs, projectiles, zones, camps, wards, the tick's effects) live here too.
//
// Units belong to their match (`Partida`), which keeps every unit it ever created until
// the match itself is destroyed, even after the unit has left every list. So a pointer
// to a unit held anywhere inside the match (a target, a projectile's owner, a burn's
// source) never dangles; test `vivo` to know whether it is still in play.

#include <array>
#include <cstdint>
#include <limits>
#include <memory>
#include <new>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "sim/src/dados/arenas.h"
#include "sim/src/dados/herois.h"
#include "sim/src/dados/itens.h"
#include "sim/src/ia.h"
#include "sim/src/ordenado.h"
#include "sim/src/primitivas.h"
#include "sim/src/tipo_unidade.h"

namespace sim {

class Resumo;
class Heroi;
class Unidade;

// Destroys a unit in place: its storage belongs to the match's `ReservaUnidades`.
struct DestruirUnidade {
  void operator()(Unidade* u) const;
};
using UnidadeReservada = std::unique_ptr<Unidade, DestruirUnidade>;

// Where a match keeps its units. None is freed before the match, so each takes the next free
// cache lines of a large block: a unit starts on a line, which its first fields fill, and units
// made one after another lie side by side.
class ReservaUnidades {
 public:
  ReservaUnidades() = default;
  ReservaUnidades(const ReservaUnidades&) = delete;
  ReservaUnidades& operator=(const ReservaUnidades&) = delete;

  template <typename U, typename... Args>
  U* construir(Args&&... args) {
    static_assert(alignof(U) <= kLinha);
    return new (alocar(sizeof(U))) U(std::forward<Args>(args)...);
  }
  template <typename U>
  U* copiar(const U& u) {
    static_assert(alignof(U) <= kLinha);
    return new (alocar(sizeof(U))) U(u);
  }

 private:
  static constexpr std::size_t kLinha = 64, kBloco = 64 * 1024;
  void* alocar(std::size_t n);

  struct Liberar {
    void operator()(std::byte* p) const { ::operator delete(p, std::align_val_t{kLinha}); }
  };
  std::vector<std::unique_ptr<std::byte, Liberar>> blocos_;
  std::byte* proximo_ = nullptr;
  std::size_t livre_ = 0;
};

// A burn: damage per second until `ate`, never merged with other burns.
struct Queimadura {
  Heroi* fonte = nullptr;
  double dps = 0;
  double ate = 0;
  TipoDano tipo = TipoDano::magico;
};

// A timed bonus on a hero; removed once `ate` <= the match time.
struct Buff {
  std::string id;
  double ate = 0;
  double ataque = 0;
  double armadura = 0;
  double velAtaque = 0;
  double velocidade = 0;
  double recarga = 0;
  double auraDano = 0;
  double auraRaio = 0;
  double regen = 0;
};

// One visual effect of the current tick. `time` is the team it belongs to, or -1 when
// every viewer may see it.
struct Fx {
  std::string tipo;
  double x = 0;
  double y = 0;
  int time = -1;
  std::vector<double> args;
};

class Unidade {
 public:
  Unidade(int id, int tipo, int time, double x, double y, double raio)
      : id(id), tipo(tipo), time(time), x(x), y(y), raio(raio) {}
  virtual ~Unidade() = default;
  Unidade& operator=(const Unidade&) = delete;

  // A copy of the same kind, for a copy of the whole match: its pointers still lead into
  // the original match until the copy's owner points them at its own units.
  virtual UnidadeReservada clonar(ReservaUnidades& r) const { return UnidadeReservada(r.copiar(*this)); }
  // Roughly the bytes the unit holds, for memory budgets.
  virtual std::size_t bytes() const;

  bool estrutura() const { return tipo_unidade::estrutura(tipo); }
  bool ehTropa() const { return tipo_unidade::tropa(tipo); }
  bool ehFera() const { return tipo_unidade::fera(tipo); }
  bool ehHeroi() const { return tipo == tipo_unidade::heroi; }

  // Feeds every field into the state hash; kinds add their own fields after these.
  virtual void resumir(Resumo& r) const;

  // Turns the unit towards (dx, dy); below 0.001 in |dx| + |dy| it keeps its facing.
  void olhar(double dx, double dy);

  // Laid out by cache line (a unit starts on one, see `ReservaUnidades`): crowded lanes hold
  // more units than the first level of cache holds lines of them. The first line holds what
  // the searches and whole-list scans ask of every candidate, the next sight's own fields
  // and the burns, the next what a unit reads of itself as it acts.
  int id;
  int tipo;
  int time;
  bool vivo = true;
  std::array<bool, 2> visivel{false, false};
  double x;
  double y;
  double raio;
  // The last unit of each team seen to see it: a hint to ask first, not part of the state.
  std::array<const Unidade*, 2> vistoPor{nullptr, nullptr};
  // Its place in the unit list while sight is worked out: not part of the state.
  std::uint32_t indiceVisao = 0;
  int arbusto = -1;
  // Where `arbusto` was last worked out; not part of the state.
  double arbustoX = std::numeric_limits<double>::quiet_NaN();
  double arbustoY = std::numeric_limits<double>::quiet_NaN();
  double agressaoAte = 0;
  std::vector<Queimadura> queimaduras;
  int lado = 1;
  int direcao = 0;
  Unidade* alvo = nullptr;
  double atordoadoAte = 0;
  double empurradoAte = 0;
  double alcance = 100;
  double velocidade = 0;
  double proximoGolpe = 0;
  double ultimoMovimento = -9;
  double vida = 1;
  double vidaMax = 1;
  double mortoEm = -99;
  double ataque = 0;
  double poder = 0;
  double armadura = 0;
  double resistencia = 0;
  double velAtaque = 1;
  double regen = 0;
  double critico = 0;
  double reducaoRecarga = 0;
  double rouboVida = 0;
  double vampSkill = 0;
  double penArmadura = 0;
  double penResistencia = 0;
  double poderCura = 0;
  double danoFeras = 0;
  double escudo = 0;
  double escudoAte = 0;
  double atingidoEm = -99;
  double golpeDx = 0;
  double golpeDy = 0;
  double feridaAte = 0;
  double ferida = 0;
  double presoAte = 0;
  double lentoAte = 0;
  double lentidao = 0;
  double empurraoVx = 0;
  double empurraoVy = 0;
  double invulneravelAte = 0;
  double golpeEm = -9;
  double combateAte = 0;
  double velProjetil = 0;
  // Hero slot -> time that hero last damaged this unit, in first-hit order.
  MapaOrdenado<int, double> golpesDeHerois;

 protected:
  friend class ReservaUnidades;
  Unidade(const Unidade&) = default;
};

inline void DestruirUnidade::operator()(Unidade* u) const { u->~Unidade(); }

// From the centre of `de` to the edge of `ate`.
inline double distanciaBorda(const Unidade& de, const Unidade& ate) {
  return distancia(de.x, de.y, ate.x, ate.y) - ate.raio;
}

// The id of a unit that may be absent, for hashes and logs.
inline int idDe(const Unidade* u) { return u ? u->id : -1; }

// How far a unit sees.
inline double raioVisao(const Unidade& u, bool regras200) {
  if (u.ehHeroi()) return regras200 ? 820 : 950;
  if (u.estrutura()) return regras200 ? 950 : 1050;
  return regras200 ? 600 : 700;
}

class Heroi : public Unidade {
 public:
  Heroi(int id, const HeroiDef& def, int slot, int time, int nivelMax, double x, double y);

  void resumir(Resumo& r) const override;
  UnidadeReservada clonar(ReservaUnidades& r) const override { return UnidadeReservada(r.copiar(*this)); }
  std::size_t bytes() const override;

  bool temBuff(std::string_view id) const;
  bool possui(std::string_view item) const;
  // Experience needed for the next level; 0 at the level cap.
  double xpProximo() const { return nivel < nivelMax ? 80 + 58.0 * nivel : 0; }

  const HeroiDef* def;
  int slot;
  int nivelMax;
  std::string nome;
  std::string rota;
  double anciaAte = 0;
  bool bot = false;
  int dificuldade = 2;
  int skin = 0;
  bool autoPiloto = false;  // "auto": the bot plays this hero for its player
  bool recargaInstantanea = false;
  int nivel = 1;
  double xp = 0;
  double ouro = 0;
  double ouroTotal = 0;
  std::vector<std::string> itens;
  // The bonuses of `itensSomados`, summed in list order: stats are redone every tick and
  // the items change only in the shop.
  std::vector<std::string> itensSomados;
  Bonus bonusItens;
  MapaOrdenado<std::string, int> ranks{{"s1", 0}, {"s2", 0}, {"s3", 0}, {"ult", 0}};
  MapaOrdenado<std::string, double> recargas{{"s1", 0.0},  {"s2", 0.0},    {"s3", 0.0},
                                             {"ult", 0.0}, {"spell", 0.0}, {"ativo", 0.0}};
  int pontosEvolucao = 0;
  bool autoEvoluir = false;
  int cargasVigia = 2;
  double proximaCargaVigia = 0;
  std::string centelha = "salto";
  std::optional<std::string> quarta;
  std::optional<Frasco> frasco;
  double frascoPronto = 0;
  double beneficioAte = 0;
  const RessonanciaDef* ressonancia;
  std::string talento;
  double movX = 0;
  double movY = 0;
  int ultimaEntrada = 0;
  double atacarAte = 0;
  std::optional<int> alvoId;
  double avancoAte = 0;
  double avancoVx = 0;
  double avancoVy = 0;
  double avancoX = 0;
  double avancoY = 0;
  const SkillDef* avancoSkill = nullptr;
  int avancoRank = 0;
  std::set<int> avancoAtingidos;
  double retornoAte = 0;
  double renasceEm = 0;
  std::vector<Buff> buffs;
  double feridaAoGolpear = 0;
  double quebraEscudo = 0;
  double tenacidade = 0;
  double memoria = 0;
  double memoriaAte = 0;
  int contaGolpes = 0;
  int contaAcertos = 0;
  double escudoPassivaPronto = 0;
  int ultimoAlvo = -1;
  int acumulos = 0;
  double acumulosAte = 0;
  double golpeForte = 0;
  int cargasEstatica = 0;
  double danoEstatica = 0;
  int contaLamina = 0;
  double egidePronta = 0;
  bool botasAtivas = false;
  // Target id -> time "brasa_viva" may hit it again.
  MapaOrdenado<int, double> brasaPronta;
  int abates = 0;
  int mortes = 0;
  int assistencias = 0;
  int abatesTropas = 0;
  int sequencia = 0;
  int multiAbate = 0;
  double ultimoAbateEm = -99;
  double danoHerois = 0;
  double danoTorres = 0;
  double danoRecebido = 0;
  double cura = 0;
  bool abandonou = false;
  double ultimoLancamentoEm = -9;
  std::string ultimaSkill;
  std::optional<Mente> mente;
};

// Towers (kind 4), cores (5) and inhibitors (11).
class Torre : public Unidade {
 public:
  Torre(int id, int tipo, int time, double x, double y, double raio, std::string rota, int nivel)
      : Unidade(id, tipo, time, x, y, raio), rota(std::move(rota)), nivel(nivel) {}

  void resumir(Resumo& r) const override;
  UnidadeReservada clonar(ReservaUnidades& r) const override { return UnidadeReservada(r.copiar(*this)); }

  std::string rota;  // "base" for cores
  int nivel;         // 0 outermost; an inhibitor is its lane's innermost tier + 1; cores 9
  double renasceEm = 0;
  int acumulos = 0;
  int ultimoAlvo = -1;
  // Whether troops may take it, as last asked in a unit walk, and when: kept out of the state.
  mutable std::uint64_t atacavelEm = 0;
  mutable bool atacavel = false;
};

// Troops walking a lane (kinds 1, 2, 3 and 12).
class Tropa : public Unidade {
 public:
  // The lane's waypoints as x0, y0, x1, y1, ...; shared by the troops of one lane, team
  // and wave.
  using Pontos = std::shared_ptr<const std::vector<double>>;

  Tropa(int id, int tipo, int time, std::string rota, Pontos pontos, double x, double y,
        double raio)
      : Unidade(id, tipo, time, x, y, raio), pontos(std::move(pontos)), rota(std::move(rota)) {}

  void resumir(Resumo& r) const override;
  UnidadeReservada clonar(ReservaUnidades& r) const override { return UnidadeReservada(r.copiar(*this)); }

  // Read every tick by the troop itself, so next to the fields before them.
  Pontos pontos;
  int proximoPonto = 0;
  std::string rota;
  double ouroRecompensa = 0;
  double xpRecompensa = 0;
};

// Jungle beasts, bosses and the relic (kinds 6 to 10), always of team 2.
class Fera : public Unidade {
 public:
  Fera(int id, int tipo, std::string acampamento, int variante, double x, double y, double raio)
      : Unidade(id, tipo, 2, x, y, raio),
        acampamento(std::move(acampamento)),
        variante(variante),
        casaX(x),
        casaY(y) {}

  void resumir(Resumo& r) const override;
  UnidadeReservada clonar(ReservaUnidades& r) const override { return UnidadeReservada(r.copiar(*this)); }

  std::string acampamento;
  int variante;
  double casaX;
  double casaY;
  bool voltando = false;
  double ouroRecompensa = 0;
  double xpRecompensa = 0;
};

// A flying projectile: homing (a basic attack or a structure shot, with `alvo`) or a
// skill shot (with `skill` and a direction).
struct Projetil {
  int id = 0;
  Unidade* dono = nullptr;
  double x = 0;
  double y = 0;
  double dx = 0;
  double dy = 0;
  double velocidade = 0;
  double alcance = 0;
  double largura = 0;
  const SkillDef* skill = nullptr;
  int rank = 0;
  Unidade* alvo = nullptr;
  double dano = 0;
  bool critico = false;
  std::set<int> atingidos;
  bool ativo = true;
};

// A delayed blast or a lasting ground zone of a skill.
struct Zona {
  Heroi* dono = nullptr;
  double x = 0;
  double y = 0;
  double raio = 0;
  const SkillDef* skill = nullptr;
  int rank = 0;
  double disparo = 0;
  double fim = 0;
  double proximoPulso = 0;
  bool disparada = false;
};

// One jungle camp of the arena and the beasts of its current spawn.
struct Acampamento {
  AcampamentoDef def;
  double proximoNascimento = 0;
  std::vector<Fera*> feras;

  bool vivo() const;
};

// A live ward.
struct Vigia {
  int time = 0;
  int slot = 0;
  double x = 0;
  double y = 0;
  double fim = 0;
};

}  // namespace sim
