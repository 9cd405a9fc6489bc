#pragma once
// Hashing of the simulation state, bit for bit: two matches with equal summaries hold
// the same values (doubles by their bit patterns, so 0.0 and -0.0 differ).

#include <bit>
#include <cstdint>
#include <string_view>

namespace sim {

// FNV-1a over the bytes of each value fed in, in order.
class Resumo {
 public:
  void bytes(const void* dados, std::size_t n) {
    const auto* p = static_cast<const unsigned char*>(dados);
    for (std::size_t i = 0; i < n; ++i) {
      h_ ^= p[i];
      h_ *= 0x100000001b3ull;
    }
  }
  // The 8 bytes little-endian, straight from the register (the same as `bytes` over them).
  void u64(std::uint64_t v) {
    for (int i = 0; i < 8; ++i) {
      h_ ^= (v >> (8 * i)) & 0xffu;
      h_ *= 0x100000001b3ull;
    }
  }
  Resumo& operator<<(double v) {
    u64(std::bit_cast<std::uint64_t>(v));
    return *this;
  }
  Resumo& operator<<(std::int64_t v) {
    u64(static_cast<std::uint64_t>(v));
    return *this;
  }
  Resumo& operator<<(std::uint64_t v) {
    u64(v);
    return *this;
  }
  Resumo& operator<<(int v) { return *this << static_cast<std::int64_t>(v); }
  Resumo& operator<<(std::uint32_t v) { return *this << static_cast<std::uint64_t>(v); }
  Resumo& operator<<(bool v) { return *this << static_cast<std::int64_t>(v ? 1 : 0); }
  Resumo& operator<<(std::string_view s) {
    u64(s.size());
    bytes(s.data(), s.size());
    return *this;
  }
  Resumo& operator<<(const char* s) { return *this << std::string_view(s); }

  std::uint64_t valor() const { return h_; }

  // Off for a hash that a replay can check: players' names reach its reader apart from it,
  // and a name changes nothing in the match.
  bool comNomes = true;

 private:
  std::uint64_t h_ = 0xcbf29ce484222325ull;
};

}  // namespace sim
