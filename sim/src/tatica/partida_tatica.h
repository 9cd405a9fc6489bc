#pragma once
// A whole tactics-arena match for eight seats, deterministic from its seed: shop, gold, levels,
// stars, items and a short automatic fight per round, down to a placement for every seat.
// Human seats are driven through `aplicar`; the free seats play as bots. JSON only at the edges:
// `mensagem` is what a seat's client is sent, `aplicar` takes what it sends.
#include "sim/src/json_fwd.h"
#include "sim/src/primitivas.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace sim {

struct RegrasTatica {
  int preparoMs = 30000;
  int combateMs = 12000;  // the fight's time cap; a side that falls ends it earlier
  int passoCombateMs = 500;
  int rodadasPve = 3;
};

class PartidaTatica {
 public:
  static constexpr int kAssentos = 8;
  static constexpr int kBancoMax = 9;
  static constexpr int kLojaSlots = 5;

  enum class Fase { preparo, combate, fim };

  // Seats 0 .. humanos - 1 are people; the others are bots.
  PartidaTatica(std::int64_t semente, int humanos, RegrasTatica regras = {});

  // Moves the match on by `ms` of play time.
  void avancar(int ms);
  // What the seat's client is shown now.
  Json mensagem(int assento) const;
  // One action of the seat; the reply to send back ({"t": "acao", "ok": ...}).
  Json aplicar(int assento, const Json& acao);

  Fase fase() const { return fase_; }
  int rodada() const { return rodada_; }
  bool terminada() const;
  int colocacao(int assento) const { return jogadores_[size_t(assento)].colocacao; }
  int restanteMs() const { return fimFaseMs_ - agoraMs_; }
  // Bumped whenever a message of any seat may have changed.
  std::uint64_t versao() const { return versao_; }

 private:
  struct Peca {
    int id = 0;
    std::string heroi;
    int estrelas = 1;
    int x = -1;  // -1: on the bench
    int y = -1;
    std::vector<int> itens;
  };
  struct Jogador {
    bool bot = false;
    int vida = 100;
    int ouro = 0;
    int nivel = 1;
    int xp = 0;
    int colocacao = 0;  // 0 while in play
    bool trava = false;
    std::vector<Peca> pecas;
    std::array<std::string, kLojaSlots> loja;  // empty: a bought slot
    std::vector<int> inventario;
  };
  struct Unidade {
    int id = 0;
    int dono = -1;  // seat, or -1 for monsters
    int lado = 0;   // 0 holds rows 4..7, 1 rows 0..3
    std::string heroi;
    int estrelas = 1;
    int x = 0, y = 0;
    int hp = 0, hpMax = 0, ataque = 0, alcance = 1;
    bool curandeiro = false;
    int golpes = 0;
    bool monstro = false;
  };
  struct Luta {
    int a = -1;  // seat on side 0
    int b = -1;  // seat on side 1, or -1: monsters or another seat's copy
    std::vector<Unidade> u;
    struct Efeito {
      int para = 0;
      int valor = 0;
      bool cura = false;
      bool skill = false;
    };
    std::vector<Efeito> fx;  // the last step's
    bool acabou = false;
  };

  void iniciarPreparo();
  void iniciarCombate();
  void passoCombate();
  void encerrarCombate();
  void rolarLoja(Jogador& j);
  bool comprar(int assento, int slot);
  bool vender(int assento, int id);
  bool mover(int assento, int id, const Json* x, const Json* y);
  bool equipar(int assento, int id, int item);
  void combinar(Jogador& j);
  bool comprarXp(Jogador& j);
  void jogarBot(int assento);
  int naMesa(const Jogador& j) const;
  Peca* peca(Jogador& j, int id);
  Unidade unidadeDe(const Peca& p, int dono, int lado) const;
  const Luta* lutaDe(int assento) const;
  int vivos() const;
  Json unidadeJson(const Unidade& u) const;

  RegrasTatica regras_;
  Sorteio sorteio_;
  std::array<Jogador, kAssentos> jogadores_;
  std::vector<Luta> lutas_;
  Fase fase_ = Fase::preparo;
  int rodada_ = 0;
  int agoraMs_ = 0;
  int fimFaseMs_ = 0;
  int proximoPassoMs_ = 0;
  int proximoId_ = 1;
  std::uint64_t versao_ = 0;
};

}  // namespace sim
