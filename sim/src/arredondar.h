#pragma once
// Number conversions with fixed rules. Halves round away from zero everywhere
// (std::round); a double goes to an integer only through a clamp, because casting a
// NaN or an out-of-range double is undefined behaviour.

#include <cstdint>
#include <string>

namespace sim {

// Halves away from zero: 2.5 -> 3, -2.5 -> -3.
double arredondar(double v);

// Saturating conversions (truncating towards zero): NaN gives 0, values beyond
// the type's range give its limit.
std::int64_t paraInt64(double v);
int paraInt(double v);

// Rounded (halves away from zero), then saturated.
std::int64_t arredondarInt64(double v);
int arredondarInt(double v);

// v limited to [lo, hi]; a NaN comes back as lo.
double limitar(double v, double lo, double hi);

// Whole milliseconds left until `fim` at time `agora` (seconds): round((fim - agora) *
// 1000) while the end lies ahead, else 0.
std::int64_t restanteMs(double fim, double agora);

// Fixed-point text with `casas` decimals (0..20), rounding the double's exact decimal
// value to the nearest and a tie away from zero: 4.25 -> "4.3", 1.005 -> "1.00"
// (1.005 is stored just below). A value that rounds to zero has no minus sign, and a
// value that is not finite gives zero.
std::string comCasas(double v, int casas);
inline std::string umaDecimal(double v) { return comCasas(v, 1); }

}  // namespace sim
