// A "/amigos" reply as the friends screen takes it: friends, requests (received and sent) and
// suggestions are each cut to their cap, objects only, before a row is made.
#include "fuzz/apoio_fuzz.h"
#include "plataforma/json.h"
#include "src/estado/amigos.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho)
{
    const auto j = json::lerExterno(fuzz::texto(dados, tamanho));
    if (!j)
        return 0;
    const Json r = Amigos::aparar(*j);
    fuzz::exigirLista(r, "amigos", Amigos::maximoAmigos);
    fuzz::exigirLista(r, "pedidos", Amigos::maximoPedidos);
    fuzz::exigirLista(r, "enviados", Amigos::maximoPedidos);
    fuzz::exigirLista(r, "sugestoes", Amigos::maximoSugestoes);
    return 0;
}
