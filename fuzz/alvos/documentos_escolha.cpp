// The match room as hero select and the spectator read it, and the pre-match build: every list
// capped, texts short, numbers inside their ranges.
#include "fuzz/apoio_fuzz.h"
#include "plataforma/json.h"
#include "src/estado/documentos_escolha.h"

#include <cstdint>
#include <cstdlib>

namespace {

// Holds a parsed match room to its limits and aborts on the first one broken. The entry point
// reads one JSON value in several ways and sends both the plain room and the room inside the
// spectator's reading through here, so both obey the same bounds.
void conferirSala(const DocumentoSalaPartida& d)
{
    if (d.roster.size() > DocumentoSalaPartida::maxRoster || d.bans.size() > DocumentoSalaPartida::maxLista
        || d.ressonancias.size() > DocumentoSalaPartida::maxLista || d.permitidos.size() > DocumentoSalaPartida::maxPermitidos
        || d.trocaDe.size() > std::size_t(DocumentoSalaPartida::maxLista))
        std::abort();
    if (d.draft && d.draft->vez.size() > DraftEscolha::maxSlots)
        std::abort();
    // An absent count passes; when present, 0 and 1000 pass while -1 and 1001 abort.
    if (d.trocasRestantes && (*d.trocasRestantes < 0 || *d.trocasRestantes > 1000))
        std::abort();
    if (d.ateMs < -1'000'000'000 || d.ateMs > 1'000'000'000)
        std::abort();
    for (const EntradaRoster& e : d.roster)
        if (e.heroi.size() > EntradaRoster::maxTexto || (e.nome && e.nome->size() > EntradaRoster::maxTexto))
            std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho)
{
    const auto j = json::lerExterno(fuzz::texto(dados, tamanho));
    if (!j)
        return 0;
    conferirSala(DocumentoSalaPartida::ler(*j));
    const OlaObservador o = OlaObservador::ler(*j);
    conferirSala(o.sala);
    // This roster sits outside o.sala, so conferirSala has not seen it. The array test is needed
    // because a small object would pass the size limit alone.
    if (!o.roster.is_array() || o.roster.size() > DocumentoSalaPartida::maxRoster)
        std::abort();
    const DocumentoPreparo p = DocumentoPreparo::ler(*j);
    if (p.centelhas.size() > DocumentoPreparo::maxEntradas || p.ressonancias.size() > DocumentoPreparo::maxEntradas)
        std::abort();
    if (p.pre && !p.pre->mapa.is_object())
        std::abort();
    // Read directly, the result must hold a map even when the input's root is a list or a number;
    // p.pre above may be absent instead.
    if (!PrePartida::ler(*j).mapa.is_object())
        std::abort();
    return 0;
}
