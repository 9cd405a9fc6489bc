#pragma once
// Points by square cells, for "who may stand near here" within one tick's unit walk. A query
// walks the cells that the square around its disc touches and hands out the points within the
// disc.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "sim/src/primitivas.h"

namespace sim {

// The band, of n, that coordinate v falls in on a grid of cells 1 / inverso wide. Clamped to
// the grid before the conversion, so no coordinate overflows an int; the conversion truncates,
// which is the floor from 0 up. A NaN falls in band 0. The clamps are a max and a min, with no
// branch: whether a square's corner falls off the grid is often a coin toss.
inline int faixaDaGrade(double v, double inverso, int n) {
  const double f = std::max(0.0, v * inverso);
  return static_cast<int>(std::min(f, static_cast<double>(n - 1)));
}

// What both layouts below share: the cells' size and the finite checks.
class GradeQuadrada {
 public:
  // Off until the next `montar`.
  void desligar() { valida_ = false; }

 protected:
  // Cells `ladoX` wide and `ladoY` tall. False when a side or the arena is not a finite number,
  // or the grid would be too large.
  bool medir(double ladoX, double ladoY, double largura, double altura) {
    valida_ = false;
    if (!(ladoX > 0) || !(ladoY > 0) || !std::isfinite(ladoX) || !std::isfinite(ladoY) || !std::isfinite(largura) ||
        !std::isfinite(altura))
      return false;
    inversoX_ = 1 / ladoX;
    inversoY_ = 1 / ladoY;
    col_ = static_cast<int>(std::clamp(std::ceil(largura / ladoX), 1.0, 4096.0));
    lin_ = static_cast<int>(std::clamp(std::ceil(altura / ladoY), 1.0, 4096.0));
    return col_ * lin_ <= 65536;
  }
  std::size_t celulas() const { return static_cast<std::size_t>(col_) * static_cast<std::size_t>(lin_); }
  // The cell of a finite point.
  std::uint32_t celula(const V2& p) const {
    return static_cast<std::uint32_t>(faixaY(p.y) * col_ + faixaX(p.x));
  }
  void prontos() { valida_ = true; }
  // The cells the square of half-side m around (x, y) touches, or false (the grid off, or a
  // bound not finite). The cell of a coordinate never falls as the coordinate rises, so a point
  // within the square has its cell within the cells of the square's corners.
  bool quadrado(double x, double y, double m, int& c0, int& c1, int& l0, int& l1) const {
    if (!valida_ || !std::isfinite(x - m) || !std::isfinite(x + m) || !std::isfinite(y - m) ||
        !std::isfinite(y + m))
      return false;
    c0 = faixaX(x - m), c1 = faixaX(x + m);
    l0 = faixaY(y - m), l1 = faixaY(y + m);
    return true;
  }
  int faixaX(double v) const { return faixaDaGrade(v, inversoX_, col_); }
  int faixaY(double v) const { return faixaDaGrade(v, inversoY_, lin_); }
  int col_ = 1, lin_ = 1;

 private:
  double inversoX_ = 1, inversoY_ = 1;
  bool valida_ = false;
};

// One list per cell, linked through the points: building it costs the points, not the cells,
// which suits fine cells over a wide arena. A query meets the points cell by cell, keeps what
// falls inside and hands it out in rising index.
class GradePontos : public GradeQuadrada {
 public:
  // False (and the grid off) when a point or the side is not a finite number, or the grid
  // would be too large.
  bool montar(const std::vector<V2>& pontos, double lado, double largura, double altura) {
    if (!medir(lado, lado, largura, altura)) return false;
    // The cells the last points used are emptied first.
    const std::size_t n = celulas();
    if (cabeca_.size() != n) {
      cabeca_.assign(n, -1);
    } else {
      for (const std::uint32_t c : celulaDe_) cabeca_[c] = -1;
    }
    celulaDe_.resize(pontos.size());
    for (std::size_t k = 0; k < pontos.size(); ++k) {
      const V2& p = pontos[k];
      if (!std::isfinite(p.x) || !std::isfinite(p.y)) {
        celulaDe_.resize(k);
        return false;
      }
      celulaDe_[k] = celula(p);
    }
    pontos_ = pontos;
    proximo_.resize(pontos.size());
    // From the back, so that each list runs in rising index.
    for (std::size_t k = pontos.size(); k-- > 0;) {
      proximo_[k] = cabeca_[celulaDe_[k]];
      cabeca_[celulaDe_[k]] = static_cast<std::int32_t>(k);
    }
    achados_.resize(pontos.size());
    prontos();
    return true;
  }

  // Calls `f(k)`, k rising, for every point k within m of (x, y) (squared distance at most m
  // squared): a scan over what it returns meets the units in the order of the whole list. False,
  // calling nothing, when the grid is off or a bound is not finite.
  template <typename F>
  bool perto(double x, double y, double m, F&& f) {
    return varrer(x, y, m, [m2 = m * m](std::size_t, double dx, double dy) { return dx * dx + dy * dy <= m2; }, f);
  }

  // As `perto`, for every point k within r + folga[k] of (x, y), where no r + folga[k] exceeds
  // m: each point is asked within its own reach, the cells are those of m.
  template <typename F>
  bool pertoCada(double x, double y, double m, double r, std::span<const double> folga, F&& f) {
    return varrer(
        x, y, m,
        [r, folga](std::size_t k, double dx, double dy) {
          const double a = r + folga[k];
          return dx * dx + dy * dy <= a * a;
        },
        f);
  }

 private:
  template <typename D, typename F>
  bool varrer(double x, double y, double m, D&& dentro, F&& f) {
    int c0, c1, l0, l1;
    if (!quadrado(x, y, m, c0, c1, l0, l1)) return false;
    std::size_t n = 0;
    for (int l = l0; l <= l1; ++l)
      for (int c = c0; c <= c1; ++c)
        for (std::int32_t k = cabeca_[static_cast<std::size_t>(l) * static_cast<std::size_t>(col_) +
                                      static_cast<std::size_t>(c)];
             k >= 0; k = proximo_[static_cast<std::size_t>(k)]) {
          // Every point walked is written, and counted only when inside, with no branch: in a
          // crowd whether a point falls inside is as good as a coin toss.
          const V2& p = pontos_[static_cast<std::size_t>(k)];
          achados_[n] = static_cast<std::uint32_t>(k);
          n += dentro(static_cast<std::size_t>(k), p.x - x, p.y - y);
        }
    // In rising index: by insertion, as a few fall inside, unless a heap of them does.
    // Two finds, the most common case past one, with no branch: which comes first is a coin toss.
    if (n == 2) {
      const std::uint32_t a = achados_[0], b = achados_[1];
      achados_[0] = std::min(a, b);
      achados_[1] = std::max(a, b);
    } else if (n > kPoucosParaInserir) {
      std::sort(achados_.begin(), achados_.begin() + static_cast<std::ptrdiff_t>(n));
    } else {
      for (std::size_t j = 1; j < n; ++j) {
        const std::uint32_t v = achados_[j];
        std::size_t i = j;
        for (; i > 0 && achados_[i - 1] > v; --i) achados_[i] = achados_[i - 1];
        achados_[i] = v;
      }
    }
    for (std::size_t j = 0; j < n; ++j) f(std::size_t{achados_[j]});
    return true;
  }

  static constexpr std::size_t kPoucosParaInserir = 32;
  std::vector<std::int32_t> cabeca_, proximo_;  // first point of each cell, next in its cell
  std::vector<std::uint32_t> celulaDe_;
  std::vector<V2> pontos_;
  std::vector<std::uint32_t> achados_;  // a query's points, as many as the grid's
};

// The points counted into one array, cell after cell in row order: building it costs the cells
// as well, and a query reads each row of its square as one run, which suits coarse cells that
// hold many points. A query hands out what falls inside in no set order: its callers keep the
// least of a key and the index, which no order changes.
class GradeFaixas : public GradeQuadrada {
 public:
  // As `GradePontos::montar`, with cells `ladoX` wide and `ladoY` tall: a row of the square
  // asked is read as one run, so narrow cells trim its ends closer to the square.
  bool montar(const std::vector<V2>& pontos, double lado, double largura, double altura) {
    return montar(pontos, lado, lado, largura, altura);
  }
  bool montar(const std::vector<V2>& pontos, double ladoX, double ladoY, double largura, double altura) {
    if (!medir(ladoX, ladoY, largura, altura)) return false;
    const std::size_t n = celulas();
    inicio_.assign(n + 1, 0);
    celulaDe_.resize(pontos.size());
    for (std::size_t k = 0; k < pontos.size(); ++k) {
      const V2& p = pontos[k];
      if (!std::isfinite(p.x) || !std::isfinite(p.y)) return false;
      celulaDe_[k] = celula(p);
      ++inicio_[celulaDe_[k] + 1];
    }
    for (std::size_t c = 0; c < n; ++c) inicio_[c + 1] += inicio_[c];
    cursor_.assign(inicio_.begin(), inicio_.end() - 1);
    itens_.resize(pontos.size());
    for (std::size_t k = 0; k < pontos.size(); ++k)
      itens_[cursor_[celulaDe_[k]]++] = {pontos[k].x, pontos[k].y, static_cast<std::uint32_t>(k)};
    achados_.resize(pontos.size());
    prontos();
    return true;
  }

  // Calls `f(k)` once for every point k within m of (x, y) (as `GradePontos::perto`), in no set
  // order. False, calling nothing, when the grid is off or a bound is not finite.
  template <typename F>
  bool perto(double x, double y, double m, F&& f) {
    int c0, c1, l0, l1;
    if (!quadrado(x, y, m, c0, c1, l0, l1)) return false;
    const double m2 = m * m;
    // Every point walked is written, and counted only when inside: no branch (as in
    // `GradePontos::varrer`).
    std::size_t n = 0;
    for (int l = l0; l <= l1; ++l) {
      const std::size_t linha = static_cast<std::size_t>(l) * static_cast<std::size_t>(col_);
      const Item* const fim = itens_.data() + inicio_[linha + static_cast<std::size_t>(c1) + 1];
      for (const Item* i = itens_.data() + inicio_[linha + static_cast<std::size_t>(c0)]; i != fim; ++i) {
        const double dx = i->x - x, dy = i->y - y;
        achados_[n] = i->k;
        n += dx * dx + dy * dy <= m2;
      }
    }
    for (std::size_t j = 0; j < n; ++j) f(std::size_t{achados_[j]});
    return true;
  }

 private:
  struct Item {
    double x, y;
    std::uint32_t k;
  };
  std::vector<std::uint32_t> inicio_, cursor_;  // where each cell's run starts in `itens_`
  std::vector<std::uint32_t> celulaDe_;
  std::vector<Item> itens_;
  std::vector<std::uint32_t> achados_;  // a query's points, as many as the grid's
};

}  // namespace sim
