// A "/ranking" reply read into the board model: its rows within the cap, ranks and points
// clamped, leagues maps or null; the optional boards read from any value.
#include "fuzz/apoio_fuzz.h"
#include "plataforma/json.h"
#include "src/estado/documentos_ranking.h"

#include <cstdint>
#include <cstdlib>

namespace {

bool dentro(const std::optional<qint64>& pos, qint64 pontos, const Json& liga)
{
    return (!pos || (*pos >= -LinhaQuadro::maxPosicao && *pos <= LinhaQuadro::maxPosicao)) && pontos >= -LinhaQuadro::maxPontos && pontos <= LinhaQuadro::maxPontos
        && (liga.is_null() || liga.is_object());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho)
{
    const auto j = json::lerExterno(fuzz::texto(dados, tamanho));
    if (!j)
        return 0;
    const DocumentoQuadro d = DocumentoQuadro::ler(*j);
    if (d.lista.size() > DocumentoQuadro::maxLinhas || !dentro(d.eu.pos, d.eu.pontos, d.eu.liga))
        std::abort();
    for (const LinhaQuadro& l : d.lista)
        if (!dentro(l.pos, l.pontos, l.liga))
            std::abort();
    (void)QuadrosOpcionais::ler(*j);
    return 0;
}
