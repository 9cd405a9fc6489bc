// The tactics arena's reading of match frames and of queue replies: whatever arrives, every
// state message read keeps its units on the board, its counts and its lists within their
// bounds, and a queue reply either reads or fails with its own error.
#include "plataforma/json.h"
#include "src/estado/arena_tatica.h"
#include "src/estado/mensagem_tatica.h"

#include <algorithm>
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
        // Every list within the largest a legal message holds, whatever the frame claimed.
        using namespace quadroTatico;
        if (m.jogadores.size() > maxJogadores || m.eu.campo.size() > maxCasas || m.unidadesCombate.size() > maxCasas
            || m.eu.pecas.size() > maxPecas || m.eu.loja.size() > maxLoja || m.eu.sinergias.size() > maxSinergias
            || m.eu.inventario.size() > maxInventario || m.efeitos.size() > maxEfeitos)
            std::abort();
        const auto banco = std::count_if(m.eu.pecas.begin(), m.eu.pecas.end(), [](const PecaTatica& p) { return p.noBanco; });
        if (std::size_t(banco) > maxBanco || m.eu.pecas.size() - std::size_t(banco) > maxPecasNaMesa)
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
