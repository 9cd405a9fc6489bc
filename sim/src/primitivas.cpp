#include "sim/src/primitivas.h"

#include <cmath>

#include "sim/src/arredondar.h"

namespace sim {

V2 V2::unit() const {
  const double l = std::sqrt(x * x + y * y);
  // A NaN length fails this test and takes the division, as it must.
  if (l < 1e-9) return {1, 0};
  return {x / l, y / l};
}

std::string V2::toString() const {
  std::string s(1, '(');
  s += comCasas(x, 0);
  s += ',';
  s += comCasas(y, 0);
  s += ')';
  return s;
}

Sorteio::Sorteio(std::int64_t seed)
    : atual(static_cast<std::uint32_t>(static_cast<std::uint64_t>(seed))) {
  // xorshift never leaves the zero state, so any seed whose low 32 bits are zero (0 among
  // them) starts from the same fixed value.
  if (atual == 0) atual = 0x9E3779B9u;
}

std::uint32_t Sorteio::proximo() {
  std::uint32_t x = atual;
  x ^= x << 13;
  x ^= x >> 17;
  x ^= x << 5;
  atual = x;
  return x;
}

double Sorteio::real() { return static_cast<double>(proximo()) / 4294967296.0; }

double Sorteio::entre(double a, double b) { return a + (b - a) * real(); }

int Sorteio::inteiro(int n) {
  if (n <= 0) return 0;
  return static_cast<int>(proximo() % static_cast<std::uint32_t>(n));
}

const std::string& TextoL::em(std::string_view lingua) const {
  if (lingua == "ja") return ja;
  if (lingua == "en") return en;
  return pt;
}

}  // namespace sim
