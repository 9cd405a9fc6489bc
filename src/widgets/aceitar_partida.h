#pragma once
// The accept prompt of a found match, over the whole window: at most one at a time; it closes
// itself once the queue leaves the accept state.
class Fila;
class QWidget;

void mostrarAceitarPartida(QWidget* contexto, Fila& fila);
// Whether a prompt is on screen now.
bool aceitarPartidaAberto();
