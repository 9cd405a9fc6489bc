// A "/colecao" or "/cosmeticos" reply (and a wheel or purchase reply) read into the cosmetics
// models: every list capped, prices and wheel size in range.
#include "fuzz/apoio_fuzz.h"
#include "plataforma/json.h"
#include "src/estado/documentos_cosmeticos.h"

#include <cstdint>
#include <cstdlib>

// One JSON value goes through all three readers, so each also meets replies shaped for the others
// and must still return something within its limits.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho)
{
    const auto j = json::lerExterno(fuzz::texto(dados, tamanho));
    if (!j)
        return 0;
    const DocumentoColecao c = DocumentoColecao::ler(*j);
    if (c.avatares.size() > DocumentoColecao::maxItens || c.molduras.size() > DocumentoColecao::maxItens)
        std::abort();
    const DocumentoCosmeticos d = DocumentoCosmeticos::ler(*j);
    if (d.skins.size() > DocumentoCosmeticos::maxSkins || d.emotes.size() > DocumentoCosmeticos::maxEmotes)
        std::abort();
    // The wheel and its maximum are each optional and are tested apart; a maximum that is present
    // must lie between 1 and `maxRoda`.
    if ((d.roda && std::size_t(d.roda->size()) > DocumentoCosmeticos::maxRoda) || (d.rodaMax && (*d.rodaMax < 1 || *d.rodaMax > int(DocumentoCosmeticos::maxRoda))))
        std::abort();
    for (const SkinCosmetico& s : d.skins) {
        // A skin may have no price, which passes; a price of 0 is valid too.
        if (s.cromas.size() > SkinCosmetico::maxCromas || (s.precoPrismas && (*s.precoPrismas < 0 || *s.precoPrismas > DocumentoCosmeticos::maxPreco)))
            std::abort();
        // The applied chroma must be found in the skin's own capped list, so an id that points to
        // nothing there fails.
        if (const auto id = s.cromaAplicada(); id && !s.croma(*id))
            std::abort();
        (void)d.skin(s.id);
    }
    for (const EmoteCosmetico& e : d.emotes)
        if (e.precoPrismas < 0 || e.precoPrismas > DocumentoCosmeticos::maxPreco)
            std::abort();
    if (!moedasDaCompra(*j).is_object())
        std::abort();
    return 0;
}
