#include "sim/src/arredondar.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace sim {

namespace {

template <typename I>
I saturar(double v) {
  if (std::isnan(v)) return 0;
  // The limits as doubles: max() of a 64-bit type rounds up to 2^63 when converted, so
  // compare with >= against that power of two rather than with >.
  constexpr double teto = static_cast<double>(std::numeric_limits<I>::max()) + 1.0;
  constexpr double piso = static_cast<double>(std::numeric_limits<I>::min());
  if (v >= teto) return std::numeric_limits<I>::max();
  if (v <= piso) return std::numeric_limits<I>::min();
  return static_cast<I>(v);
}

}  // namespace

double arredondar(double v) { return std::round(v); }

std::int64_t paraInt64(double v) { return saturar<std::int64_t>(v); }
int paraInt(double v) { return saturar<int>(v); }
std::int64_t arredondarInt64(double v) { return saturar<std::int64_t>(std::round(v)); }
int arredondarInt(double v) { return saturar<int>(std::round(v)); }

double limitar(double v, double lo, double hi) {
  if (std::isnan(v)) return lo;
  return std::min(std::max(v, lo), hi);
}

std::int64_t restanteMs(double fim, double agora) {
  if (!(fim > agora)) return 0;
  return arredondarInt64((fim - agora) * 1000.0);
}

std::string comCasas(double v, int casas) {
  casas = std::clamp(casas, 0, 20);
  if (!std::isfinite(v)) v = 0;
  const bool negativo = std::signbit(v);
  // Every finite double has an exact decimal expansion of at most 1074 digits after
  // the point; with all of them the digit after the last kept one decides alone.
  char buf[1500];
  const auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::fixed, 1074);
  std::string d(buf, r.ptr);
  const std::size_t ponto = d.find('.');
  const bool sobe = d[ponto + 1 + casas] >= '5';
  // The kept digits without the point, rounded up in place when needed.
  std::string num(d, 0, ponto);
  num.append(d, ponto + 1, casas);
  if (sobe) {
    int i = static_cast<int>(num.size()) - 1;
    while (i >= 0 && num[i] == '9') num[i--] = '0';
    if (i < 0)
      num.insert(num.begin(), '1');
    else
      ++num[i];
  }
  const bool zero = num.find_first_not_of('0') == std::string::npos;
  std::string res;
  if (negativo && !zero) res += '-';
  res.append(num, 0, num.size() - casas);
  if (casas > 0) {
    res += '.';
    res.append(num, num.size() - casas, casas);
  }
  return res;
}

}  // namespace sim
