// The promo codes reply as the codes tab takes it: the same text read as the codes list and as
// the catalogue keeps every cap, and what a selected code sends back is a body the form can build.
#include "fuzz/apoio_fuzz.h"
#include "plataforma/json.h"
#include "src/estado/documentos_codigos.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho)
{
    const auto j = json::lerExterno(fuzz::texto(dados, tamanho));
    if (!j)
        return 0;
    const DocumentoCodigosAdmin d = DocumentoCodigosAdmin::ler(*j, *j);
    if (d.codigos.size() > DocumentoCodigosAdmin::maxCodigos || d.catalogo.size() > DocumentoCodigosAdmin::maxCatalogo)
        std::abort();
    for (const CodigoAdmin& c : d.codigos) {
        if (!c.recompensa.is_array() || c.recompensa.size() > CodigoAdmin::maxRecompensas || c.codigo.size() > 200 || c.validade.size() > 200)
            std::abort();
        for (const Json& r : c.recompensa)
            if (!r.is_object())
                std::abort();
        const qint64 usos = c.usosNumero();
        if (usos < -1'000'000'000 || usos > 1'000'000'000)
            std::abort();
        const Json corpo = corpoCodigoAdmin({ c.codigo, c.validade, c.maxTotal, c.maxConta, c.recompensa }, false, true);
        if (corpo.contains("codigo") || !corpo["recompensa"].is_array())
            std::abort();
    }
    return 0;
}
