#pragma once
// The small value types every part of the match shares: a 2-D vector, distances,
// the seeded generator that makes a match reproducible, and a three-language text.

#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

namespace sim {

// A point or a direction in arena units. Values are never changed in place by the
// simulation: every operation makes a new vector.
struct V2 {
  double x = 0;
  double y = 0;

  constexpr V2() = default;
  constexpr V2(double x_, double y_) : x(x_), y(y_) {}

  constexpr V2 operator+(const V2& o) const { return {x + o.x, y + o.y}; }
  constexpr V2 operator-(const V2& o) const { return {x - o.x, y - o.y}; }
  constexpr V2 operator*(double k) const { return {x * k, y * k}; }
  constexpr bool operator==(const V2&) const = default;

  // Direction of length 1; (1, 0) for a vector shorter than 1e-9.
  V2 unit() const;
  // "(x,y)" with each component as a whole number.
  std::string toString() const;
};

// Inline: the fight calls them for every pair of units it compares. The build uses ISO
// C++ (no FMA contraction by default) and the simulation adds -ffp-contract=off, so
// every copy computes the same bits.
inline double dist2(double x1, double y1, double x2, double y2) {
  const double dx = x1 - x2;
  const double dy = y1 - y2;
  return dx * dx + dy * dy;
}
inline double distancia(double x1, double y1, double x2, double y2) {
  return std::sqrt(dist2(x1, y1, x2, y2));
}
inline double dist2(const V2& a, const V2& b) { return dist2(a.x, a.y, b.x, b.y); }
inline double distancia(const V2& a, const V2& b) { return distancia(a.x, a.y, b.x, b.y); }

// 32-bit xorshift (13, 17, 5). Its sequence is part of the replay format: a replay
// re-simulates the match from its seed, so every step here must stay bit-exact.
class Sorteio {
 public:
  // Any integer; only its low 32 bits are kept. When those are all zero the state
  // starts from 0x9E3779B9 instead, since xorshift never leaves the zero state.
  explicit Sorteio(std::int64_t seed);

  std::uint32_t proximo();
  // [0, 1): the next value over 2^32.
  double real();
  // a + (b - a) * real(): one draw.
  double entre(double a, double b);
  // [0, n) for n > 0; 0 without drawing for n <= 0.
  int inteiro(int n);

  // The current state, always below 2^32.
  std::uint32_t atual = 0;
};

// One text in Portuguese, English and Japanese.
struct TextoL {
  std::string pt;
  std::string en;
  std::string ja;

  // "ja" and "en" pick their text; any other code gives Portuguese.
  const std::string& em(std::string_view lingua) const;
  bool operator==(const TextoL&) const = default;
};

}  // namespace sim
