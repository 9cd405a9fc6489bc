#pragma once
// A small map that keeps insertion order: walking it gives the keys in the order they
// first arrived, and updating a key keeps its place. The match uses it wherever the
// order of a map can change a result (kill credit, cooldowns, votes).

#include <algorithm>
#include <utility>
#include <vector>

namespace sim {

template <typename K, typename V>
class MapaOrdenado {
 public:
  using Par = std::pair<K, V>;

  MapaOrdenado() = default;
  MapaOrdenado(std::initializer_list<Par> pares) {
    for (const Par& p : pares) (*this)[p.first] = p.second;
  }

  template <typename Q>
  const V* achar(const Q& k) const {
    for (const Par& p : pares_)
      if (p.first == k) return &p.second;
    return nullptr;
  }
  template <typename Q>
  V* achar(const Q& k) {
    for (Par& p : pares_)
      if (p.first == k) return &p.second;
    return nullptr;
  }
  template <typename Q>
  bool contem(const Q& k) const {
    return achar(k) != nullptr;
  }
  // The value of k, or `padrao` when k is absent.
  template <typename Q>
  V ou(const Q& k, V padrao) const {
    const V* v = achar(k);
    return v ? *v : padrao;
  }
  // The value of k, appended with a default value when absent.
  template <typename Q>
  V& operator[](const Q& k) {
    if (V* v = achar(k)) return *v;
    pares_.emplace_back(K(k), V{});
    return pares_.back().second;
  }
  template <typename Q>
  bool apagar(const Q& k) {
    auto it =
        std::find_if(pares_.begin(), pares_.end(), [&](const Par& p) { return p.first == k; });
    if (it == pares_.end()) return false;
    pares_.erase(it);
    return true;
  }

  auto begin() const { return pares_.begin(); }
  auto end() const { return pares_.end(); }
  auto begin() { return pares_.begin(); }
  auto end() { return pares_.end(); }
  std::size_t size() const { return pares_.size(); }
  bool empty() const { return pares_.empty(); }
  void clear() { pares_.clear(); }

 private:
  std::vector<Par> pares_;
};

}  // namespace sim
