// The reading of "/herois" replies: every entry keeps its amounts and mastery within their
// clamps, ids stay unique, and the owned count never exceeds the entries.
#include "fuzz/apoio_fuzz.h"
#include "plataforma/json.h"
#include "src/estado/colecao_herois.h"

#include <cstdint>
#include <cstdlib>
#include <set>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho)
{
    const std::optional<Json> j = json::lerExterno(fuzz::texto(dados, tamanho));
    if (!j)
        return 0;
    const HeroisConta c = HeroisConta::de(*j);
    std::set<QString> ids;
    for (const EntradaHeroi& e : c.entradas) {
        if (!ids.insert(e.id).second || e.lumens < 0 || e.prismas < 0)
            std::abort();
        if (e.maestria && (e.maestria->nivel < 0 || e.maestria->pontos < 0))
            std::abort();
        for (const SkinConta& s : e.skins)
            if (s.precoPrismas < 0)
                std::abort();
    }
    if (c.possuidos() > int(c.entradas.size()))
        std::abort();
    return 0;
}
