/*
 * Places notices one by one in order of arrival, pushing each below the bands already taken, so an
 * earlier notice is never moved by a later one.
 */
#include "src/partida/sessao/pilha_topo.h"

#include <algorithm>
#include <numeric>

double livreAbaixo(double topo, double altura, const std::vector<FaixaVertical>& ocupadas)
{
    // Each move goes strictly down, past one occupied band, so this ends.
    for (bool moveu = true; moveu;) {
        moveu = false;
        for (const FaixaVertical& o : ocupadas)
            if (topo < o.base && topo + altura > o.topo) {
                topo = o.base + kFolgaTopo;
                moveu = true;
            }
    }
    return topo;
}

std::vector<double> empilharTopo(std::vector<FaixaVertical> ocupadas, const std::vector<PedidoTopo>& pedidos)
{
    std::vector<std::size_t> ordem(pedidos.size());
    std::iota(ordem.begin(), ordem.end(), std::size_t(0));
    // Sorts indices, so results return in request order; ties keep that order too.
    std::stable_sort(ordem.begin(), ordem.end(), [&](std::size_t a, std::size_t b) { return pedidos[a].chegada < pedidos[b].chegada; });
    std::vector<double> y(pedidos.size(), 0);
    for (const std::size_t i : ordem) {
        const PedidoTopo& p = pedidos[i];
        y[i] = livreAbaixo(p.y, p.altura, ocupadas);
        ocupadas.push_back({ y[i], y[i] + p.altura });
    }
    return y;
}
