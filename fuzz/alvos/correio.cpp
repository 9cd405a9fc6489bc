// The mail replies read into their models: the letters and each letter's rewards within their
// caps, maps only; the claims' wallets maps or null, the claimed count never negative.
#include "fuzz/apoio_fuzz.h"
#include "plataforma/json.h"
#include "src/estado/documentos_correio.h"

#include <cstdint>
#include <cstdlib>

namespace {

void exigirRecompensas(const Json& l)
{
    if (!l.is_array() || l.size() > DocumentoCorreio::maxRecompensas)
        std::abort();
    for (const Json& e : l)
        if (!e.is_object())
            std::abort();
}

bool carteira(const Json& c) { return c.is_null() || c.is_object(); }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho)
{
    const auto j = json::lerExterno(fuzz::texto(dados, tamanho));
    if (!j)
        return 0;
    const DocumentoCorreio d = DocumentoCorreio::ler(*j);
    if (d.cartas.size() > DocumentoCorreio::maxCartas || d.naoLidas < 0)
        std::abort();
    for (const Carta& c : d.cartas) {
        exigirRecompensas(c.presente);
        (void)c.pendente();
        (void)c.noHistorico();
    }
    const ResgateCarta um = ResgateCarta::ler(*j);
    if (um.entrou)
        exigirRecompensas(*um.entrou);
    const ResgateTudo tudo = ResgateTudo::ler(*j);
    if (tudo.cartas < 0 || !tudo.entrou.is_array() || tudo.entrou.size() > DocumentoCorreio::maxRecompensasTudo || !carteira(um.antes) || !carteira(um.depois) || !carteira(tudo.antes) || !carteira(tudo.depois))
        std::abort();
    return 0;
}
