// A match detail reply (and honour candidates, a report reply) read into the scoreboard models:
// capped lists, six item slots, slots and teams in range. The same text read as the maps the
// shared widgets take (postcard result and profile, league, store benefits, reward) keeps their
// ranges.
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

    const ResultadoPostal p = ResultadoPostal::ler(*j);
    if (p.heroi.isEmpty() || p.duracao < 0 || p.duracao > 1e7 || (p.tipo != "refeita" && p.tipo != "vitoria" && p.tipo != "derrota"))
        std::abort();
    (void)PerfilPostal::ler(*j);
    (void)JogadorAvatar::ler(*j);
    const LigaJogador l = LigaJogador::ler(json::em(*j, "liga"));
    if (l.pontos < 0 || l.pontos > 999'999'999 || l.estrelas < 0 || (l.divisao && (*l.divisao < -1'000 || *l.divisao > 1'000)))
        std::abort();
    const BeneficiosLojaDoc b = BeneficiosLojaDoc::ler(*j);
    if (b.saldo > 1'000'000'000'000 || b.teto < -1'000'000'000'000)
        std::abort();
    (void)RecompensaMapa::ler(json::em(*j, "eu"));
    return 0;
}
