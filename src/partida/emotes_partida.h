#pragma once
// Emote bubbles over the heroes, drawn by the world painter in world units.
#include <QHash>

class EstadoCliente;
class QPainter;
struct UnidadeR;

void pintarEmotes(QPainter& p, const EstadoCliente& estado, const QHash<int, const UnidadeR*>& unidades, double dp);
