// The local service's gate: one request head as a client (or a web page) sends it.
#include "ferramentas/servico_local/guarda_http.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho)
{
    const QByteArray bytes(reinterpret_cast<const char*>(dados), qsizetype(tamanho));
    const CabecalhoHttp h = lerCabecalhoHttp(bytes, 8080, 1024 * 1024);
    // A head that passes never declares more than the cap, and an upgrade names a path.
    if (h.status == 0 && (h.corpo < 0 || h.corpo > 1024 * 1024))
        std::abort();
    if (h.status == 0 && h.websocket && !h.caminho.startsWith('/'))
        std::abort();
    return 0;
}
