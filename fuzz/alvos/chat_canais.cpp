// The social chat's channel list, message page and send replies as the service reads them:
// channels capped with clamped counts, objects only, and nothing throws.
#include "fuzz/apoio_fuzz.h"
#include "plataforma/json.h"
#include "src/estado/chat_social/chat_social.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho)
{
    const auto j = json::lerExterno(fuzz::texto(dados, tamanho));
    if (!j)
        return 0;
    const auto canais = chatSocial::lerCanais(*j);
    if (canais.size() > chatSocial::maxCanais)
        std::abort();
    for (const CanalChatSocial& c : canais)
        if (c.naoLidas < 0 || c.naoLidas > chatSocial::maxNaoLidas)
            std::abort();
    for (const Json& f : chatSocial::lerFalas(*j))
        if (!f.is_object())
            std::abort();
    if (const auto f = chatSocial::lerFalaEnviada(*j); f && !f->is_object())
        std::abort();
    return 0;
}
