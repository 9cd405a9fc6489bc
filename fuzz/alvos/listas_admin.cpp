// A staff reply as the staff panel's tabs take it: accounts (60 at most), orders, audit records,
// team, incidents, moderation lists and matches are cut to their caps, objects only.
#include "fuzz/apoio_fuzz.h"
#include "plataforma/json.h"
#include "src/estado/admin.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho)
{
    const auto j = json::lerExterno(fuzz::texto(dados, tamanho));
    if (!j)
        return 0;
    const Json r = Administracao::apararListas(*j);
    fuzz::exigirLista(r, "jogadores", 60);
    for (const char* k : { "compras", "registros", "equipe", "ocorrencias", "historico", "casos", "eventos", "carteira", "partidas", "lista" })
        fuzz::exigirLista(r, k, Administracao::maximoLinhasAdmin);
    return 0;
}
