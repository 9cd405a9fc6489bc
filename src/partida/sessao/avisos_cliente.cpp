/*
 * Chooses a kill's banner title and empties the notice lists, by age or all at once.
 */
#include "src/partida/sessao/avisos_cliente.h"

#include <algorithm>

QString ItemFeed::titulo(const TP& tp) const
{
    // The first match wins, so a first blood that is also a multi-kill shows only the former.
    if (ehPrimeiroSangue)
        return tp.primeiroSangue();
    if (multiAbate > 1)
        return tp.multi(multiAbate);
    if (sequencia == 5)
        return tp.imparavel();
    return {};
}

void AvisosCliente::limpar(double agora)
{
    // The comparison is strict: an item from second 10 survives at 16 and goes just after.
    std::erase_if(feed, [agora](const ItemFeed& f) { return agora - f.em > 6; });
    std::erase_if(faixas, [agora](const ItemFeed& f) { return agora - f.em > 3.2; });
    std::erase_if(anuncios, [agora](const Anuncio& a) { return agora - a.em > 3.2; });
    std::erase_if(pings, [agora](const Ping& p) { return agora - p.em > 4; });
}

void AvisosCliente::esquecer()
{
    anuncios.clear();
    feed.clear();
    faixas.clear();
    toquesNivel.clear();
    meuAbateEm = -99;
    abateQuintuploEm = -99;
    pings.clear();
}
