// The missions document (GET "/missoes") read into goal rows.
#include "fuzz/apoio_fuzz.h"
#include "src/estado/documentos_progresso.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho)
{
    const auto doc = json::lerExterno(fuzz::texto(dados, tamanho));
    if (!doc)
        return 0;
    const auto m = progressoDoc::lerMissoes(*doc);
    for (const auto* s : { &m.diarias, &m.semanais, &m.mensais })
        for (const auto& meta : *s)
            (void)(meta.coletavel() + meta.jogavel() + meta.fracao());
    return 0;
}
