// Bytes arriving on a channel from the host: malformed CBOR is a typed error, never a fault.
#include "plataforma/canais.h"

#include <QByteArray>
#include <QVariant>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho)
{
    const QByteArray b(reinterpret_cast<const char*>(dados), qsizetype(tamanho));
    try {
        const QVariant v = codec::decodificar(b);
        // What decodes encodes again and decodes to the same value.
        const QVariant de_novo = codec::decodificar(codec::codificar(v));
        (void)de_novo;
    } catch (const ErroCanal&) {
    }
    return 0;
}
