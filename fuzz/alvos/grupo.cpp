// A "/grupo" reply (and a "/grupo/chat" one) read into the party model: every list capped, the
// newest chat messages kept, an invitation always with a mode.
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
    const DocumentoGrupo d = DocumentoGrupo::ler(*j);
    if (d.convites.size() > DocumentoGrupo::maxConvites || DocumentoGrupo::lerChat(*j).size() > DocumentoGrupo::maxChat)
        std::abort();
    for (const ConviteGrupo& c : d.convites)
        if (c.modo.isEmpty())
            std::abort();
    if (const GrupoAtual* g = d.grupo ? &*d.grupo : nullptr) {
        if (g->membros.size() > DocumentoGrupo::maxMembros || g->pendentes.size() > DocumentoGrupo::maxPendentes || g->chat.size() > DocumentoGrupo::maxChat)
            std::abort();
        for (const MembroGrupo& m : g->membros)
            if (std::size_t(m.rotas.size()) > DocumentoGrupo::maxRotas || (!m.liga.is_null() && !m.liga.is_object()))
                std::abort();
        (void)g->membro(g->lider);
    }
    return 0;
}
