#include "src/telas/loja/trilha_passe.h"

#include <algorithm>
#include <cmath>

int larguraNivel(const NivelPasse& n) { return especial(n.gratis) || especial(n.premium) ? 136 : 88; }

double deslocamentoInicial(const std::vector<NivelPasse>& niveis, qint64 nivelJogador, double visivel, double maximo)
{
    if (niveis.empty())
        return 0;
    std::size_t alvo = niveis.size() - 1;
    for (std::size_t i = 0; i < niveis.size(); ++i)
        if (niveis[i].nivel >= nivelJogador) {
            alvo = i;
            break;
        }
    double x = 0;
    for (std::size_t i = 0; i < alvo; ++i)
        x += larguraNivel(niveis[i]);
    x += larguraNivel(niveis[alvo]) / 2.0 - visivel / 2.0;
    // The first column shown is whole: the nearest column edge to the centred offset, so the
    // current level stays within half a column of the middle.
    double borda = 0, melhor = 0;
    for (const NivelPasse& n : niveis) {
        if (std::abs(borda - x) < std::abs(melhor - x))
            melhor = borda;
        if (borda > x)
            break;
        borda += larguraNivel(n);
    }
    return std::clamp(melhor, 0.0, std::max(0.0, maximo));
}

EstadoCelula estadoCelula(const std::vector<Json>& recompensas, bool liberada, bool coletada, bool trancada)
{
    EstadoCelula e;
    e.coletada = coletada;
    e.trancada = trancada;
    e.coletavel = liberada && !coletada && !recompensas.empty();
    e.especial = especial(recompensas);
    return e;
}
