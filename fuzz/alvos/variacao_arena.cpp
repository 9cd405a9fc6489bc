// The arena of a match from what the match record names: an id, three switches and a seed.
#include "sim/src/variacao_arena.h"
#include "sim/src/dados/arenas.h"

#include <cstdlib>
#include <cstring>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho)
{
    if (tamanho < 9)
        return 0;
    std::int64_t seed;
    std::memcpy(&seed, dados, sizeof seed);
    const std::uint8_t chaves = dados[8];
    const std::string_view id(reinterpret_cast<const char*>(dados + 9), tamanho - 9);
    const auto a = sim::arenaDaPartida(id, chaves & 1, chaves & 2, chaves & 4, seed);
    if (!a)
        std::abort();
    // The same record always gives the same arena.
    const auto b = sim::arenaDaPartida(id, chaves & 1, chaves & 2, chaves & 4, seed);
    if (a->id != b->id || a->largura != b->largura || a->altura != b->altura)
        std::abort();
    return 0;
}
