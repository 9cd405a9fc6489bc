#pragma once
// A team's colour on the board, from the role the client state picks.
#include "src/partida/sessao/estado_cliente.h"
#include "ui/tema/cores_partida.h"
#include "ui/tema/tema.h"

#include <QColor>

inline QColor corDoTime(const EstadoCliente& cliente, int time)
{
    switch (cliente.corTime(time)) {
    case EstadoCliente::CorTime::aliado:
        return coresPartida().aliadoAcessivel;
    case EstadoCliente::CorTime::inimigo:
        return coresPartida().inimigoAcessivel;
    case EstadoCliente::CorTime::aurora:
        return paleta().ciano;
    case EstadoCliente::CorTime::umbra:
        break;
    }
    return paleta().rosa;
}
