// A "/amigos" reply as the friends screens take it: friends, requests (received and sent) and
// suggestions each capped before a row is made, and a known presence for every player.
#include "fuzz/apoio_fuzz.h"
#include "plataforma/json.h"
#include "src/estado/documentos_sociais.h"

#include <cstdint>
#include <cstdlib>

namespace {

void exigir(const std::vector<JogadorSocial>& l, std::size_t maximo)
{
    if (l.size() > maximo)
        std::abort();
    static const QStringList validas { QStringLiteral("online"), QStringLiteral("procurando"), QStringLiteral("em_partida"),
        QStringLiteral("ausente"), QStringLiteral("offline") };
    for (const JogadorSocial& j : l)
        if (!validas.contains(j.presenca) || j.nivel < 0 || (!j.liga.is_null() && !j.liga.is_object()))
            std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho)
{
    const auto j = json::lerExterno(fuzz::texto(dados, tamanho));
    if (!j)
        return 0;
    const DocumentoAmigos d = DocumentoAmigos::ler(*j);
    exigir(d.amigos, DocumentoAmigos::maxAmigos);
    exigir(d.pedidos, DocumentoAmigos::maxPedidos);
    exigir(d.enviados, DocumentoAmigos::maxPedidos);
    exigir(d.sugestoes, DocumentoAmigos::maxSugestoes);
    exigir(DocumentoAmigos::lerBusca(*j), DocumentoAmigos::maxSugestoes);
    if (d.codigo && d.codigo->isEmpty())
        std::abort();
    return 0;
}
