// Balance settings from the server: any JSON either becomes settings that write back to the same
// text, or is refused with an exception of the library's own.
#include "sim/src/balanceamento.h"
#include "fuzz/apoio_fuzz.h"

#include <cstdlib>
#include <stdexcept>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho)
{
    const auto j = fuzz::lerJson(fuzz::texto(dados, tamanho));
    if (!j)
        return 0;
    try {
        const auto b = sim::Balanceamento::deJson(*j);
        // What was accepted must survive its own round trip.
        const auto de_novo = sim::Balanceamento::deJson(b.paraJson());
        if (de_novo.paraJson() != b.paraJson())
            std::abort();
    } catch (const std::exception&) {
    }
    return 0;
}
