/*
 * Moves the shown position part of the way to the predicted one each frame, capped at the whole
 * gap so a long frame cannot overshoot.
 */
#include "src/partida/sessao/predicao_cliente.h"

#include <algorithm>

void PredicaoCliente::aproximar(double dt)
{
    const double k = std::min(14 * dt, 1.0);
    mostradoX += (previstoX - mostradoX) * k;
    mostradoY += (previstoY - mostradoY) * k;
}
