/*
 * Gives the emote painter an empty body, so calling it draws nothing.
 */
#include "src/partida/emotes_partida.h"

void pintarEmotes(QPainter&, const EstadoCliente&, const QHash<int, const UnidadeR*>&, double) { }
