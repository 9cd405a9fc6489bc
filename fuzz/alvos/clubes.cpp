// The clubs replies as the clubs screen takes them: a club's members (30 at most), the requests
// and invitations, a search, the ranking and the staff list are cut to their caps, objects only.
#include "fuzz/apoio_fuzz.h"
#include "plataforma/json.h"
#include "src/estado/clubes.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho)
{
    const auto j = json::lerExterno(fuzz::texto(dados, tamanho));
    if (!j)
        return 0;
    const Json resumo = Clubes::apararResumo(*j);
    fuzz::exigirLista(resumo, "entradas", Clubes::maximoEntradas);
    fuzz::exigirLista(resumo, "lista", Clubes::maximoClubes);
    fuzz::exigirLista(json::em(resumo, "clube"), "membros", Clubes::maximoMembros);
    fuzz::exigirLista(Clubes::apararLista(*j, Clubes::maximoClubesAdmin), "lista", Clubes::maximoClubesAdmin);
    return 0;
}
