// A session pulse reply's hand-off request: a map or none, its id text the id as sent, and the
// device named by a text or a whole number only.
#include "fuzz/apoio_fuzz.h"
#include "plataforma/json.h"
#include "src/estado/documentos_sessao.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho)
{
    const auto j = json::lerExterno(fuzz::texto(dados, tamanho));
    if (!j)
        return 0;
    const Json& h = json::em(*j, "handoff");
    const std::optional<PedidoTroca> p = PedidoTroca::ler(h);
    if (p.has_value() != h.is_object())
        std::abort();
    if (!p)
        return 0;
    if (p->id != json::em(h, "id") || (p->id.is_null() && !p->idTexto.isEmpty()))
        std::abort();
    // A named label wins over the device.
    if (const Json& l = json::em(h, "label"); l.is_string() && !l.get<std::string>().empty() && p->aparelho != qs(l.get<std::string>()))
        std::abort();
    return 0;
}
