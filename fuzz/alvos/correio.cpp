// A "/correio" reply as the mail screen takes it: its letters are cut to the cap, objects only,
// before a row is made; the rest of the reply passes through.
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
    const Json r = Correio::aparar(*j);
    fuzz::exigirLista(r, "cartas", Correio::maximoCartas);
    if (j->is_object() != r.is_object())
        std::abort();
    return 0;
}
