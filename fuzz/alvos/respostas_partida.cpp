// The replies about a finished match, each read by its model: the result (every list capped,
// teams and their entries maps only, slots small, the board's derived views safe to take), the
// tactics arena's cosmetics and leaderboard, and a replay reply taken apart for its screen.
#include "fuzz/apoio_fuzz.h"
#include "plataforma/json.h"
#include "src/estado/documentos_partida.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace {

// Text the replay parser refuses with a standard exception ends this check quietly. Text it
// accepts must give a model within its caps, with one roster entry per player, an object as its
// record document and no empty player name.
void lerReplayBaixado(std::string_view texto)
{
    sim::ReplayLido lido;
    try {
        lido = sim::lerReplay(texto, "replay");
    } catch (const std::exception&) {
        return;
    }
    const ReplayBaixado r = ReplayBaixado::de(std::move(lido));
    if (r.jogadores.size() > ReplayBaixado::maxJogadores || r.nomes.size() > ReplayBaixado::maxNomes || r.roster.size() != r.jogadores.size()
        || !r.registro.documento.is_object())
        std::abort();
    for (const JogadorReplay& j : r.jogadores)
        if (j.nome.isEmpty())
            std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho)
{
    // This runs before the JSON gate below, so the replay parser also meets input that
    // `lerExterno` turns down.
    lerReplayBaixado(fuzz::texto(dados, tamanho));
    const auto j = json::lerExterno(fuzz::texto(dados, tamanho));
    if (!j)
        return 0;
    if (DocumentosTaticos::lerCosmeticos(*j).size() > DocumentosTaticos::maxCosmeticos)
        std::abort();
    // The price is kept as raw JSON, so its type is checked here: null, a number or a string
    // passes, while an array, object or boolean aborts.
    for (const CosmeticoTaticoItem& c : DocumentosTaticos::lerCosmeticos(*j))
        if (!c.preco.is_null() && !c.preco.is_number() && !c.preco.is_string())
            std::abort();
    if (DocumentosTaticos::lerRanking(*j).size() > DocumentosTaticos::maxRanking)
        std::abort();
    const RespostaResultado d = RespostaResultado::ler(*j);
    // A result excludes the invalid flag and implies `pronto()`; a reply that breaks either
    // pairing aborts.
    if (d.resultado && (d.resultadoInvalido || !d.pronto()))
        std::abort();
    if (!d.resultado)
        return 0;
    const DocumentoResultado& r = *d.resultado;
    if (r.times.size() > DocumentoResultado::maxTimes || r.recompensas.size() > DocumentoResultado::maxRecompensas)
        std::abort();
    if (r.duracaoS < 0 || r.duracaoS > 1e7)
        std::abort();
    for (const auto& time : r.times) {
        if (time.size() > DocumentoResultado::maxPorTime)
            std::abort();
        // A slot may be absent, but one that is present must lie within a million of zero, bounds
        // included: 1'000'000 passes and 1'000'001 aborts.
        for (const EntradaResultado& e : time)
            if (e.itens.size() > EntradaResultado::maxItens || e.heroi.isEmpty() || (e.slot && (*e.slot < -1'000'000 || *e.slot > 1'000'000)))
                std::abort();
    }
    for (const RecompensaResultado& x : r.recompensas)
        if (!x.mapa.is_object() || !std::isfinite(x.qtd))
            std::abort();
    // Either league may be missing; one that is present needs an id and an object for its map.
    for (const auto* l : { &r.ligaAntes, &r.ligaDepois })
        if (*l && ((*l)->id.isEmpty() || !(*l)->mapa.is_object()))
            std::abort();
    (void)r.pontos();
    (void)r.timeVenceu(0);
    (void)r.desfecho();
    const auto humanos = r.humanos();
    if (!candidatosHonra(humanos).is_array())
        std::abort();
    // The list handed to `candidatosHonra` may hold neither bots nor the entry in the player's own
    // slot.
    for (const EntradaResultado& h : humanos)
        if (!h.humano || (h.slot == r.euSlot))
            std::abort();
    return 0;
}
