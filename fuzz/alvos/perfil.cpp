// The profile's replies: a match-history page keeps at most the 20 matches it asked for, each
// with at most six item slots and a hero, and says whether more follow; the summary keeps its lists within their caps and its
// leagues as maps or null; the achievements within theirs; a public card's numbers clamped; the conduct page's events within their cap.
#include "fuzz/apoio_fuzz.h"
#include "plataforma/json.h"
#include "src/estado/perfil_jogador.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho)
{
    const auto j = json::lerExterno(fuzz::texto(dados, tamanho));
    if (!j)
        return 0;
    const PaginaHistorico p = ServicoPerfil::lerPagina(*j);
    if (p.partidas.size() > ServicoPerfil::tamanhoPagina)
        std::abort();
    for (const PartidaHistorico& m : p.partidas)
        if (m.itens.size() > PartidaHistorico::slotsItens || m.heroi.isEmpty())
            std::abort();
    const ResumoPerfil r = ResumoPerfil::ler(*j);
    if (r.recentes.size() > ResumoPerfil::maxRecentes || r.maisJogados.size() > ResumoPerfil::maxMaisJogados)
        std::abort();
    if ((!r.liga.is_null() && !r.liga.is_object()) || (!r.maiorLiga.is_null() && !r.maiorLiga.is_object()) || r.nivel.isEmpty())
        std::abort();
    if (ConquistaPerfil::lerLista(*j).size() > ConquistaPerfil::maxConquistas)
        std::abort();
    const PaginaConduta pc = PaginaConduta::ler(*j);
    if (pc.eventos.size() > PaginaConduta::maxEventos || pc.faixa.isEmpty() || pc.notaTexto.isEmpty())
        std::abort();
    const CartaoJogador c = CartaoJogador::ler(QStringLiteral("p"), *j);
    if (c.nivel < 0 || c.partidas < 0 || c.vitorias < 0 || c.mvps < 0 || c.jogador.id != QLatin1String("p"))
        std::abort();
    return 0;
}
