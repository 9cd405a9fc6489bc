// A "/sala" reply read into the custom room model: members and invitations capped, every team
// 0 or 1, an invitation id that goes back only as a text or a whole number.
#include "fuzz/apoio_fuzz.h"
#include "plataforma/json.h"
#include "src/estado/documentos_sociais.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho)
{
    const auto j = json::lerExterno(fuzz::texto(dados, tamanho));
    if (!j)
        return 0;
    const DocumentoSala d = DocumentoSala::ler(*j);
    if (d.convites.size() > DocumentoSala::maxConvites)
        std::abort();
    for (const ConviteSala& c : d.convites)
        if (!c.id.is_null() && !c.id.is_string() && !c.id.is_number_integer())
            std::abort();
    if (d.sala) {
        if (d.sala->membros.size() > DocumentoSala::maxMembros)
            std::abort();
        for (const MembroSala& m : d.sala->membros)
            if (m.time != 0 && m.time != 1)
                std::abort();
    }
    return 0;
}
