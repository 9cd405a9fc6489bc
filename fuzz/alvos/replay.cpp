// A replay's text from outside: it is refused with a typed error or re-simulated for a while,
// and the messages of its first slot are written along the way. Nothing else may happen.
#include "sim/src/replay.h"
#include "fuzz/apoio_fuzz.h"
#include "sim/src/eventos_catalogo.h"
#include "sim/src/partida.h"
#include "sim/src/placar.h"
#include "sim/src/retrato.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho)
{
    try {
        sim::ReprodutorReplay rep(sim::lerReplay(fuzz::texto(dados, tamanho)), {});
        const sim::Partida& p = rep.partida();
        const int slot = p.estado().herois.front()->slot;
        // Long enough to reach the early inputs; a whole match would starve the fuzzer.
        for (int i = 0; i < 200 && !rep.terminou(); ++i) {
            rep.avancar();
            (void)sim::eventosPara(p, slot);
        }
        (void)sim::retratoPara(p, slot).dump();
        (void)sim::placar(p).dump();
        (void)sim::resultado(p).dump();
    } catch (const sim::ErroReplay&) {
    }
    return 0;
}
