// A frame from the match server: dropped with a reason or delivered normalised, never a fault.
#include "src/partida/protocolo_partida.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho)
{
    const std::string_view texto(reinterpret_cast<const char*>(dados), tamanho);
    const protocolo::Leitura l = protocolo::lerQuadro(texto);
    if (l.mensagem.has_value() == l.descarte.has_value())
        std::abort();
    if (l.mensagem) {
        // What is delivered reads again the same way: the normalisation is stable.
        const protocolo::Leitura de_novo = protocolo::lerQuadro(l.mensagem->dump());
        if (!de_novo.mensagem || *de_novo.mensagem != *l.mensagem)
            std::abort();
        (void)protocolo::Remake::de(*l.mensagem);
        (void)protocolo::Fim::de(*l.mensagem);
        (void)protocolo::progresso(*l.mensagem);
    }
    return 0;
}
