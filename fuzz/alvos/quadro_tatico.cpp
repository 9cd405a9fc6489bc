// The tactics arena's reading of match frames and of queue replies: whatever arrives, every
// state message read keeps its units on the board, its counts within their bounds, and a
// queue reply either reads or fails with its own error.
#include "plataforma/json.h"
#include "src/estado/arena_tatica.h"
#include "src/estado/mensagem_tatica.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho)
{
    const QByteArray bytes(reinterpret_cast<const char*>(dados), qsizetype(tamanho));
    const QuadroTatico q = quadroTatico::ler(bytes);
    if (q.tipo == QuadroTatico::Tipo::estado) {
        const MensagemTatica& m = q.mensagem;
        for (const auto* lista : { &m.eu.campo, &m.unidadesCombate })
            for (const UnidadeTatica& u : *lista)
                if (u.x < 0 || u.x > 6 || u.y < 0 || u.y > 7 || u.estrelas < 0 || u.estrelas > 9)
                    std::abort();
        for (const PecaTatica& p : m.eu.pecas)
            if (p.estrelas < 0 || p.estrelas > 9)
                std::abort();
    }
    if (const auto j = json::lerExterno(bytes)) {
        try {
            (void)arenaTatica::lerFila(*j);
        } catch (const ErroFilaTatica&) {
        }
    }
    return 0;
}
