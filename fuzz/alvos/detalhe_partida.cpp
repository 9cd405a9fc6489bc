// A match detail reply (and honour candidates, a report reply) read into the scoreboard models:
// capped lists, six item slots, slots and teams in range.
#include "fuzz/apoio_fuzz.h"
#include "plataforma/json.h"
#include "src/estado/documentos_widgets.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho)
{
    const auto j = json::lerExterno(fuzz::texto(dados, tamanho));
    if (!j)
        return 0;
    const DetalhePartida d = DetalhePartida::ler(*j);
    if (d.jogadores.size() > DetalhePartida::maxJogadores)
        std::abort();
    for (const JogadorDetalhe& p : d.jogadores)
        if (p.itens.size() > JogadorDetalhe::maxItens || p.heroi.isEmpty() || (p.time && (*p.time < -1'000'000 || *p.time > 1'000'000)))
            std::abort();
    (void)d.meuTime();
    if (d.candidatosHonra().size() > d.jogadores.size() || CandidatoHonra::lerLista(json::em(*j, "jogadores")).size() > DetalhePartida::maxJogadores)
        std::abort();
    (void)RespostaDenuncia::ler(*j);
    return 0;
}
