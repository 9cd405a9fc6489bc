// The player's conduct list as the conduct service reads it: any JSON gives capped cases, each
// with a title key, a reason and an end date text, never a crash.
#include "fuzz/apoio_fuzz.h"
#include "src/estado/documentos_entrada.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho)
{
    const auto j = json::lerExterno(fuzz::texto(dados, tamanho));
    if (!j)
        return 0;
    const DocumentoCasosConduta d = DocumentoCasosConduta::ler(*j);
    if (d.casos.size() > DocumentoCasosConduta::maxCasos)
        std::abort();
    for (const CasoConduta& c : d.casos) {
        if (c.motivos.size() > CasoConduta::maxMotivos || (c.ate && !c.temAte))
            std::abort();
        (void)c.chavePena();
        (void)c.motivo(QStringLiteral("ja"));
        (void)c.dataAte();
    }
    return 0;
}
