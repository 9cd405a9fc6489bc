// The report service's replies as the client reads them: a report list entry, a receipt and an
// intake reply, from one JSON body each.
#include "src/suporte/zyr_api.h"

#include "fuzz/apoio_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho)
{
    const std::optional<Json> j = json::lerExterno(fuzz::texto(dados, tamanho));
    if (!j || !j->is_object())
        return 0;
    try {
        (void)ZyrRelato::fromJson(*j);
    } catch (const ErroFormatoZyr&) {
    }
    try {
        (void)ZyrRecibo::fromJson(*j);
    } catch (const ErroFormatoZyr&) {
    }
    if (const Json* l = json::campo(*j, "relatos"); l && l->is_array())
        for (const Json& e : *l)
            if (e.is_object())
                try {
                    (void)ZyrRelato::fromJson(e);
                } catch (const ErroFormatoZyr&) {
                }
    return 0;
}
