#include "src/partida/sessao/pilha_topo.h"

#include <algorithm>
#include <numeric>

std::vector<double> empilharTopo(std::optional<FaixaVertical> painel, const std::vector<PedidoTopo>& pedidos)
{
    std::vector<std::size_t> ordem(pedidos.size());
    std::iota(ordem.begin(), ordem.end(), std::size_t(0));
    std::stable_sort(ordem.begin(), ordem.end(), [&](std::size_t a, std::size_t b) { return pedidos[a].chegada < pedidos[b].chegada; });
    std::vector<FaixaVertical> ocupadas;
    if (painel)
        ocupadas.push_back(*painel);
    std::vector<double> y(pedidos.size(), 0);
    for (const std::size_t i : ordem) {
        const PedidoTopo& p = pedidos[i];
        double topo = p.y;
        // Each move goes strictly down, past one occupied band, so this ends.
        for (bool moveu = true; moveu;) {
            moveu = false;
            for (const FaixaVertical& o : ocupadas)
                if (topo < o.base && topo + p.altura > o.topo) {
                    topo = o.base + kFolgaTopo;
                    moveu = true;
                }
        }
        y[i] = topo;
        ocupadas.push_back({ topo, topo + p.altura });
    }
    return y;
}
