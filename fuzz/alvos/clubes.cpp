// The clubs replies read into their models: a club's members (30 at most), the requests and
// invitations, a search, the ranking and the staff list within their caps, counts never negative.
#include "fuzz/apoio_fuzz.h"
#include "plataforma/json.h"
#include "src/estado/documentos_clubes.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho)
{
    const auto j = json::lerExterno(fuzz::texto(dados, tamanho));
    if (!j)
        return 0;
    const DocumentoClubes d = DocumentoClubes::ler(*j);
    if (d.entradas.size() > DocumentoClubes::maxEntradas || d.lista.size() > DocumentoClubes::maxClubes)
        std::abort();
    if (d.clube && (d.clube->membros.size() > DocumentoClubes::maxMembros || d.clube->tamanho < 0))
        std::abort();
    for (const ClubeVisto& c : d.lista)
        if (c.tamanho < 0)
            std::abort();
    for (const LinhaRankingClube& r : DocumentoClubes::lerRanking(*j))
        if (r.vitorias < 0)
            std::abort();
    if (DocumentoClubes::lerRanking(*j).size() > DocumentoClubes::maxClubes || DocumentoClubes::lerListaAdmin(*j).size() > DocumentoClubes::maxClubesAdmin)
        std::abort();
    (void)DireitosClubes::ler(*j);
    return 0;
}
