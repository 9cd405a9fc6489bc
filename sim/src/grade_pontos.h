#pragma once
// Points by square cells, for "who may stand near here" within one tick's unit walk. A
// query meets every point in the cells its square touches, in rising index, so a scan over
// what it returns meets the units in the same order as a scan over the whole list.

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "sim/src/primitivas.h"

namespace sim {

// The band, of n, that coordinate v falls in on a grid of cells 1 / inverso wide. Clamped to
// the grid before the conversion, so no coordinate overflows an int; the conversion truncates,
// which is the floor from 1 up. `v` is never NaN.
inline int faixaDaGrade(double v, double inverso, int n) {
  const double f = v * inverso;
  return f < 1 ? 0 : f >= n - 1 ? n - 1 : static_cast<int>(f);
}

class GradePontos {
 public:
  // False (and the grid off) when a point or the side is not a finite number, or the grid
  // would be too large.
  bool montar(const std::vector<V2>& pontos, double lado, double largura, double altura) {
    valida_ = false;
    if (!(lado > 0) || !std::isfinite(lado) || !std::isfinite(largura) || !std::isfinite(altura))
      return false;
    inverso_ = 1 / lado;
    col_ = static_cast<int>(std::clamp(std::ceil(largura / lado), 1.0, 4096.0));
    lin_ = static_cast<int>(std::clamp(std::ceil(altura / lado), 1.0, 4096.0));
    if (col_ * lin_ > 65536) return false;
    // One list per cell, linked through the points: building it costs the points, not the
    // cells. The cells the last points used are emptied first.
    const auto n = static_cast<std::size_t>(col_) * static_cast<std::size_t>(lin_);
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
      celulaDe_[k] = static_cast<std::uint32_t>(faixa(p.y, lin_) * col_ + faixa(p.x, col_));
    }
    pontos_ = pontos;
    proximo_.resize(pontos.size());
    // From the back, so that each list runs in rising index.
    for (std::size_t k = pontos.size(); k-- > 0;) {
      proximo_[k] = cabeca_[celulaDe_[k]];
      cabeca_[celulaDe_[k]] = static_cast<std::int32_t>(k);
    }
    marcas_.assign((pontos.size() + 63) / 64, 0);
    valida_ = true;
    return true;
  }

  // Off until the next `montar`.
  void desligar() { valida_ = false; }

  // Calls `f(k)`, k rising, for every point k within m of (x, y) on both axes. False, calling nothing, when the grid is off or a bound is not finite.
  template <typename F>
  bool perto(double x, double y, double m, F&& f) {
    if (!valida_ || !std::isfinite(x - m) || !std::isfinite(x + m) || !std::isfinite(y - m) ||
        !std::isfinite(y + m))
      return false;
    // The cell of a coordinate never falls as the coordinate rises, so a point within the
    // square has its cell within the cells of the square's corners.
    const int c0 = faixa(x - m, col_), c1 = faixa(x + m, col_);
    const int l0 = faixa(y - m, lin_), l1 = faixa(y + m, lin_);
    for (int l = l0; l <= l1; ++l)
      for (int c = c0; c <= c1; ++c)
        for (std::int32_t k = cabeca_[static_cast<std::size_t>(l) * static_cast<std::size_t>(col_) +
                                      static_cast<std::size_t>(c)];
             k >= 0; k = proximo_[static_cast<std::size_t>(k)])
          if (std::abs(pontos_[static_cast<std::size_t>(k)].x - x) <= m &&
              std::abs(pontos_[static_cast<std::size_t>(k)].y - y) <= m)
            marcas_[static_cast<std::size_t>(k) / 64] |= std::uint64_t{1} << (k % 64);
    for (std::size_t w = 0; w < marcas_.size(); ++w) {
      std::uint64_t bits = marcas_[w];
      marcas_[w] = 0;
      for (; bits != 0; bits &= bits - 1) f(w * 64 + static_cast<std::size_t>(std::countr_zero(bits)));
    }
    return true;
  }

 private:
  int faixa(double v, int n) const { return faixaDaGrade(v, inverso_, n); }

  double inverso_ = 1;
  int col_ = 1, lin_ = 1;
  bool valida_ = false;
  std::vector<std::int32_t> cabeca_, proximo_;  // first point of each cell, next in its cell
  std::vector<std::uint32_t> celulaDe_;
  std::vector<V2> pontos_;
  std::vector<std::uint64_t> marcas_;
};

}  // namespace sim
