#pragma once
// The tactics board's cell key.
#include <cstddef>
#include <functional>

namespace sim {

// One cell of the tactics board: column 0..6, row 0..7 (rows 4..7 are the own half).
struct HexTatico {
  int x = 0;
  int y = 0;
  bool operator==(const HexTatico&) const = default;
  // 31 * column + row: distinct cells may share it ((1, 0) and (0, 31)); equality tells them apart.
  std::size_t hash() const { return std::size_t(31 * x + y); }
};

}  // namespace sim

template <>
struct std::hash<sim::HexTatico> {
  std::size_t operator()(const sim::HexTatico& h) const noexcept { return h.hash(); }
};
