#pragma once
// Walkability and paths of one arena. Two fixed grids: the 40-unit walk grid is the
// ground truth for every step; the 80-unit path grid (cells where a radius-30 circle
// fits) is the graph that `caminho` searches. Only the path cache changes after
// construction.

#include <algorithm>
#include <bit>
#include <cstdint>
#include <limits>
#include <optional>
#include <unordered_map>
#include <vector>

#include "sim/src/dados/arenas.h"
#include "sim/src/primitivas.h"

namespace sim {

// Binary min-heap of path-grid cells. Pop order among equal priorities is part of the
// path rules (it decides which of two equally short paths is taken), so the sift rules
// are fixed: a parent moves down only when strictly greater, and a child moves up only
// when strictly smaller, the left child winning a tie with the right.
class Heap {
 public:
  // The priority is finite and +0 or more, as every one of the search is.
  void push(int celula, double prioridade) {
    reservar(n_ + 1);
    inserir(prioridades_.data(), celulas_.data(), n_, celula, prioridade);
  }
  int pop() { return retirar(prioridades_.data(), celulas_.data(), n_); }  // not when empty
  bool vazio() const { return n_ == 0; }
  void limpar() { n_ = 0; }

 private:
  // The search drives the lists through the two functions below with its own count, so the
  // count and the lists' addresses stay in registers.
  friend class Mapa;

  // Room for n items.
  void reservar(std::size_t n) {
    if (prioridades_.size() < 4 * n + 8) crescer(n);
  }
  void crescer(std::size_t n);
  static void inserir(std::uint64_t* pri, std::int32_t* cel, std::size_t& n, int celula,
                      double prioridade);
  static int retirar(std::uint64_t* pri, std::int32_t* cel, std::size_t& n);

  // Priorities are kept as their bits: for doubles from +0 up to +inf those order as the
  // numbers do, and integers compare and select in fewer steps than doubles.
  static constexpr std::uint64_t kInfinito = 0x7ff0000000000000;  // +inf

  // 1-based, priorities and cells in two lists so that a sift reads packed keys: the heap is
  // [1, n_], the children of i are 2i and 2i + 1 side by side, and its grandchildren the four
  // from 4i. Every slot in (n_, 2 n_ + 1] holds +inf (a push fills the two its count adds, a
  // pop the one it empties), so a missing child reads as +inf, which nothing sinks below:
  // a sift needs no bounds check (no priority is +inf). Both lists are kept at least 4 n_ + 8
  // long, so the four grandchildren of any item can be read.
  std::vector<std::uint64_t> prioridades_;
  std::vector<std::int32_t> celulas_;
  std::size_t n_ = 0;
};

inline void Heap::inserir(std::uint64_t* const pri, std::int32_t* const cel, std::size_t& n,
                          const int celula, const double prioridade) {
  const std::uint64_t chave = std::bit_cast<std::uint64_t>(prioridade);
  // pri[0] is 0, the least key, so the root's "parent" stops the sift without a bounds check.
  std::size_t i = ++n;
  for (std::size_t pai = i / 2; pri[pai] > chave; pai = i / 2) {
    pri[i] = pri[pai];
    cel[i] = cel[pai];
    i = pai;
  }
  pri[i] = chave;
  cel[i] = celula;
  pri[2 * n] = kInfinito;
  pri[2 * n + 1] = kInfinito;
}

inline int Heap::retirar(std::uint64_t* const pri, std::int32_t* const cel, std::size_t& tamanho) {
  const int topo = cel[1];
  const std::size_t n = --tamanho;
  const std::uint64_t u = pri[n + 1];
  const std::int32_t ultimo = cel[n + 1];
  pri[n + 1] = kInfinito;
  if (n == 0) return topo;
  // The smaller child (the left one on a tie) moves up while it is strictly smaller than the
  // item sinking. Two levels a turn: the four grandchildren are read with the children, before
  // it is known which two of them matter, so the second level waits for no load. Children
  // past the end are +inf and stop the sift.
  std::size_t i = 1;
  for (;;) {
    const std::size_t esq = 2 * i;
    const std::uint64_t l = pri[esq], r = pri[esq + 1];
    const std::uint64_t* const netos = pri + 4 * i;
    const std::uint64_t n0 = netos[0], n1 = netos[1], n2 = netos[2], n3 = netos[3];
    const bool dir = r < l;
    const std::uint64_t menor = dir ? r : l;
    if (!(menor < u)) break;
    const std::size_t filho = esq + dir;
    pri[i] = menor;
    cel[i] = cel[filho];
    i = filho;
    const std::uint64_t l2 = dir ? n2 : n0, r2 = dir ? n3 : n1;
    const bool dir2 = r2 < l2;
    const std::uint64_t menor2 = dir2 ? r2 : l2;
    if (!(menor2 < u)) break;
    const std::size_t neto = 2 * filho + dir2;
    pri[i] = menor2;
    cel[i] = cel[neto];
    i = neto;
  }
  pri[i] = u;
  cel[i] = ultimo;
  return topo;
}

class Mapa {
 public:
  explicit Mapa(ArenaPtr arena);

  static constexpr double kCelulaAndar = 40;

  const ArenaPtr arena;
  const double celula = kCelulaAndar;
  const int colunas;
  const int linhas;
  const int colIa;
  const int linIa;

  // Inside the arena and on a walkable walk-grid cell. Inline: every step, line test and
  // fit test asks it several times.
  bool andavel(double x, double y) const {
    // Written so that a NaN fails too: it is outside, never cast to an index.
    if (!(x >= 0) || !(y >= 0) || !(x < largura_) || !(y < altura_)) return false;
    const int col = std::min(static_cast<int>(x / kCelulaAndar), colunas - 1);
    const int lin = std::min(static_cast<int>(y / kCelulaAndar), linhas - 1);
    return grade_[static_cast<std::size_t>(lin) * static_cast<std::size_t>(colunas) +
                  static_cast<std::size_t>(col)] != 0;
  }
  // The centre and four points at 0.6 of the radius are walkable (not the whole rim).
  bool cabe(double x, double y, double raio) const;
  // One step of a circle, sliding along walls: full step, x alone, y alone, then two
  // 45-degree slides at 0.6 of the step; the circle stays put when none fits.
  V2 mover(double x, double y, double dx, double dy, double raio) const;
  // Points every 30 units or less between the ends (ends excluded) are walkable.
  bool linhaLivre(double x1, double y1, double x2, double y2) const;
  // The farthest fitting point towards (x2, y2) in 20-unit steps; without `atravessa`
  // it stops at the first step that does not fit.
  V2 ateParede(double x1, double y1, double x2, double y2, double raio,
               bool atravessa = false) const;
  // The point itself when the circle fits, else the first fitting point on rings of
  // 40..760 units (16 angles each, from +x towards +y), else the point itself.
  V2 maisProximoAndavel(double x, double y, double raio) const;
  // Waypoints from (x1, y1) to (x2, y2); never empty, always ends with (x2, y2).
  std::vector<V2> caminho(double x1, double y1, double x2, double y2);

  // The first bush (by arena order) whose circle holds the point strictly inside, or -1.
  int arbustoEm(double x, double y) const;

  // The open path-grid cell for a point: its own, else the first open one in the
  // squares of 1, 2 and 3 cells around it.
  std::optional<int> celulaIa(double x, double y) const;
  // The A* search of `caminho` between two path-grid cells, without cache or smoothing:
  // the cells after `inicio` up to `fim`, or nothing when `fim` is not reached.
  std::optional<std::vector<int>> buscarCelulas(int inicio, int fim);

  // The two grids, row-major, 1 = walkable / open (for drawing and checks).
  const std::vector<std::uint8_t>& grade() const { return grade_; }
  const std::vector<std::uint8_t>& gradeIa() const { return gradeIa_; }
  bool abertaIa(int coluna, int linha) const;
  V2 centroIa(int indice) const;

  std::size_t tamanhoCache() const { return cache_.size(); }
  // Roughly the bytes the grids, buffers and cache hold.
  std::size_t bytes() const;
  // Pops taken by the last search (bounded by 20,000).
  int retiradasUltimaBusca() const { return retiradas_; }
  // Forgets every cached path; for measurements only, since a match never does this.
  void limparCache() { cache_.clear(); }

 private:
  bool andavelGeo(double x, double y) const;

  // Per path-grid cell, bit k set when step k of the fixed neighbour order is allowed
  // (inside the grid, onto an open cell, and for a diagonal both cells beside it open).
  std::vector<std::uint8_t> passos_;

  std::vector<std::uint8_t> grade_;
  // The arena's size, copied so that `andavel` follows no pointer to the arena.
  double largura_ = 0, altura_ = 0;
  std::vector<std::uint8_t> gradeIa_;
  // Bushes by 200-unit cell: the bushes whose bounding square meets cell c are
  // arbustosCelula_[inicioArbustos_[c] .. inicioArbustos_[c + 1]), in arena order.
  std::vector<std::uint32_t> inicioArbustos_;
  std::vector<std::uint16_t> arbustosCelula_;
  int colArbustos_ = 0, linArbustos_ = 0;
  // The grid's far edges, and whether its lists hold every bush: asked on every unit's move.
  double limiteArbustosX_ = 0, limiteArbustosY_ = 0;
  bool arbustosPorCelula_ = false;
  std::unordered_map<std::int64_t, std::vector<V2>> cache_;

  // Search buffers, reused: an entry counts only when stamped with the current search. Search
  // b stamps b (cost and predecessor set) or b + 1 (closed); stamps rise by two a search.
  struct Estado {
    double custo;
    std::int32_t anterior;
    std::uint32_t marca;
  };
  std::vector<Estado> estado_;
  // Column and row of each path-grid cell, so a search divides nothing.
  std::vector<std::int32_t> colDe_, linDe_;
  // |d| as a double for d in [-m, m], m the larger side of the path grid, centred on
  // modulo_[m]: the heuristic's distances in columns and rows without a conversion.
  std::vector<double> modulo_;
  std::uint32_t busca_ = 0;
  Heap heap_;
  int retiradas_ = 0;
};

}  // namespace sim
