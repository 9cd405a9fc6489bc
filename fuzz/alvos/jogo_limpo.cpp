// The fair-play answer of a 423 body: none unless the body carries one, and a suspension end,
// when read, is a valid UTC time.
#include "fuzz/apoio_fuzz.h"
#include "plataforma/json.h"
#include "src/estado/jogo_limpo.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho)
{
    const auto j = json::lerExterno(fuzz::texto(dados, tamanho));
    if (!j)
        return 0;
    const auto r = RespostaJogoLimpo::tentar(*j);
    if (r) {
        if (!json::em(*j, "jogoLimpo").is_object() && !json::verdade(*j, "contaReiniciada"))
            std::abort();
        (void)r->bloqueada();
        if (r->suspensoAte && (!r->suspensoAte->isValid() || r->suspensoAte->timeSpec() != Qt::UTC))
            std::abort();
        if (r->suspensoAte)
            (void)r->suspensoAte->toMSecsSinceEpoch();
    }
    (void)lerDataHora(json::em(json::em(*j, "conduta_auto"), "ate"));
    return 0;
}
