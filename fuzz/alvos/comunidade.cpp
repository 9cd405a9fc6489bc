// The community server list as the site sends it: only an invite of the exact form is read.
#include "src/estado/comunidade.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho)
{
    const QByteArray bytes(reinterpret_cast<const char*>(dados), int(tamanho));
    try {
        const QUrl u = ComunidadeDrevik::lerConvite(bytes);
        // Whatever is accepted is of the one form.
        if (u.scheme() != QLatin1String("https") || u.host() != ComunidadeDrevik::hostConvite || u.hasQuery())
            __builtin_trap();
    } catch (const ErroComunidade&) {
    }
    return 0;
}
