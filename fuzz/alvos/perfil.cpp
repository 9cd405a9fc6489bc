// The profile's replies: a match-history page keeps at most the 20 matches it asked for, maps
// only, and says whether more follow.
#include "fuzz/apoio_fuzz.h"
#include "plataforma/json.h"
#include "src/estado/perfil_jogador.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho)
{
    const auto j = json::lerExterno(fuzz::texto(dados, tamanho));
    if (!j)
        return 0;
    const PaginaHistorico p = ServicoPerfil::lerPagina(*j);
    if (p.partidas.size() > ServicoPerfil::tamanhoPagina)
        std::abort();
    for (const Json& m : p.partidas)
        if (!m.is_object())
            std::abort();
    return 0;
}
