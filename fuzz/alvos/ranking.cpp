// A "/ranking" reply as the ranking screen takes it: its rows are cut to the cap, objects only,
// before a row (and its photo fetch) is made; the own standing passes through.
#include "fuzz/apoio_fuzz.h"
#include "plataforma/json.h"
#include "src/estado/correio.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho)
{
    const auto j = json::lerExterno(fuzz::texto(dados, tamanho));
    if (!j)
        return 0;
    const Json r = RankingOpcoes::aparar(*j);
    fuzz::exigirLista(r, "lista", RankingOpcoes::maximoLinhas);
    if (json::em(r, "eu") != json::em(*j, "eu"))
        std::abort();
    return 0;
}
