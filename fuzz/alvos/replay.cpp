// A replay from outside: its text, or a document parsed with no depth limit (as one built by other
// code may be), is refused with a typed error or re-simulated for a while, with a seek through the
// kept copies of its match, and the messages of its first slot are written along the way. Nothing
// else may happen. The text, whose inputs are packed while it is parsed, and the same text's
// document must agree: both refused, or the same inputs; so must the text read inside a reply.
#include "sim/src/replay.h"
#include "fuzz/apoio_fuzz.h"
#include "sim/src/eventos_catalogo.h"
#include "sim/src/partida.h"
#include "sim/src/placar.h"
#include "sim/src/retrato.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

void tocar(sim::ReprodutorReplay& rep, int ticks)
{
    const sim::Partida& p = rep.partida();
    const int slot = p.estado().herois.front()->slot;
    for (int i = 0; i < ticks && !rep.terminou(); ++i) {
        rep.avancar();
        (void)sim::eventosPara(p, slot);
    }
    (void)sim::retratoPara(p, slot).dump();
    (void)sim::placar(p).dump();
    (void)sim::resultado(p).dump();
}

// The inputs as "tick slot message" lines, or nothing when the replay was refused.
std::optional<std::vector<std::string>> entradasDe(const sim::ReprodutorReplay& rep)
{
    std::vector<std::string> linhas;
    const sim::EntradasReplay& e = rep.entradas();
    for (std::size_t i = 0; i < e.size(); ++i)
        linhas.push_back(std::to_string(e.tick(i)) + " " + std::to_string(e.slot(i)) + " " + e.mensagem(i).dump());
    return linhas;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho)
{
    const std::string_view texto = fuzz::texto(dados, tamanho);
    std::optional<std::vector<std::string>> doTexto;
    try {
        // Long enough to reach the early inputs; a whole match would starve the fuzzer.
        sim::ReprodutorReplay rep(sim::lerReplay(texto), {});
        doTexto = entradasDe(rep);
        tocar(rep, 200);
        // Back to a copy at or before a tick the input picks, and on from there.
        std::unique_ptr<sim::ReprodutorReplay> outro = rep.aPartirDe(tamanho > 0 ? dados[0] : 0);
        tocar(*outro, 50);
    } catch (const sim::ErroReplay&) {
    }
    // The same text inside a server's reply reads to the same record and inputs, and any text
    // read that way is refused with the typed error or read, nothing else.
    try {
        const sim::ReplayLido noEnvelope = sim::lerReplay("{\"replay\":" + std::string(texto) + "}", "replay");
        if (doTexto) {
            sim::ReprodutorReplay rep(sim::ReplayLido { noEnvelope.documento.at("replay"), noEnvelope.entradas }, {});
            if (entradasDe(rep) != doTexto)
                __builtin_trap();
        }
        (void)sim::lerReplay(texto, "replay");
    } catch (const sim::ErroReplay&) {
        if (doTexto)
            __builtin_trap();
    }
    // The library's parser keeps its own stack, so a deep document can exist; the player must
    // refuse it before copying or walking it.
    const sim::Json j = sim::Json::parse(texto, nullptr, false);
    if (!j.is_discarded()) {
        std::optional<std::vector<std::string>> doDocumento;
        try {
            sim::ReprodutorReplay rep(j, {});
            doDocumento = entradasDe(rep);
            tocar(rep, 50);
        } catch (const sim::ErroReplay&) {
        }
        // The text's own checks (size, depth) refuse more than the document's.
        if (doTexto && doTexto != doDocumento)
            __builtin_trap();
    }
    return 0;
}
