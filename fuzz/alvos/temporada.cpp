// The season document (GET "/temporada") read into the summary and the ladder.
#include "fuzz/apoio_fuzz.h"
#include "src/estado/documentos_progresso.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho)
{
    const auto doc = json::lerExterno(fuzz::texto(dados, tamanho));
    if (!doc)
        return 0;
    const auto t = progressoDoc::lerTemporada(*doc);
    (void)t.pct();
    return 0;
}
