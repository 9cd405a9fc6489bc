// The achievements document (GET "/conquistas") read into goal rows.
#include "fuzz/apoio_fuzz.h"
#include "src/estado/documentos_progresso.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho)
{
    const auto doc = json::lerExterno(fuzz::texto(dados, tamanho));
    if (!doc)
        return 0;
    for (const auto& meta : progressoDoc::lerConquistas(*doc))
        (void)(meta.coletavel() + meta.jogavel() + meta.fracao());
    return 0;
}
