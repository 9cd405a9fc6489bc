#pragma once
// A bounded least-recently-used cache for pictures the match screens generate.
#include <functional>
#include <list>
#include <map>
#include <stdexcept>
#include <utility>

template <class K, class V>
class CachePartida {
public:
    CachePartida(std::function<void(V&)> aoDescartar, int limite)
        : limite(limite)
        , aoDescartar(std::move(aoDescartar))
    {
        if (limite < 1)
            throw std::invalid_argument("limite");
    }

    const int limite;
    std::function<void(V&)> aoDescartar;

    // The cached value (now the most recently used), or a new one from `criar`.
    V& obter(const K& chave, const std::function<V()>& criar)
    {
        if (auto it = indice_.find(chave); it != indice_.end()) {
            itens_.splice(itens_.end(), itens_, it->second);
            return itens_.back().second;
        }
        V valor = criar();
        if (int(itens_.size()) >= limite) {
            auto velho = std::move(itens_.front());
            indice_.erase(velho.first);
            itens_.pop_front();
            if (aoDescartar)
                aoDescartar(velho.second);
        }
        itens_.emplace_back(chave, std::move(valor));
        indice_[chave] = std::prev(itens_.end());
        return itens_.back().second;
    }

    int tamanho() const { return int(itens_.size()); }
    bool contem(const K& chave) const { return indice_.count(chave) != 0; }

private:
    std::list<std::pair<K, V>> itens_; // least recently used first
    std::map<K, typename std::list<std::pair<K, V>>::iterator> indice_;
};
