// The terms and privacy documents of a reply or an acceptance error body: any JSON reads to
// texts or none, and an acceptance body that always says it accepts.
#include "fuzz/apoio_fuzz.h"
#include "plataforma/json.h"
#include "src/estado/documentos_entrada.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho)
{
    const auto j = json::lerExterno(fuzz::texto(dados, tamanho));
    if (!j)
        return 0;
    for (const auto& d : { DocumentosAceite::ler(*j), DocumentosAceite::de(*j) })
        if (d && d->versoesAceitas()["accepted"] != true)
            std::abort();
    if (const auto p = AceiteSocialPendente::ler(*j); p && p->token.empty())
        std::abort();
    return 0;
}
