#pragma once
// Keyboard and mouse play on the desktop, as pure helpers: the key table, a click turned into
// a walking route, steering along it, the stick's dead zone, edge pan and the cursor's world
// point. The route belongs to the caller; `direcaoNaRota` shortens it in place.
#include <QPointF>
#include <QSizeF>
#include <QString>

#include <optional>
#include <utility>
#include <vector>

namespace sim {
class Mapa;
}

// Logical key (QKeyEvent::key()) -> action, in the order the settings panel lists them.
const std::vector<std::pair<int, QString>>& teclasPartida();
// The action of a key-down; keypad digits are not the digit row.
std::optional<QString> acaoDaTecla(int tecla, bool teclado = false);

using Percurso = std::vector<QPointF>;

// The walkable point nearest to the click (radius 24) and the path there, goal last.
Percurso rotaDoClique(sim::Mapa& mapa, QPointF heroi, QPointF clique);
// Unit direction towards the next waypoint, or zero; waypoints count as reached within 40
// units (the last one within 18, which empties the route).
QPointF direcaoNaRota(QPointF p, Percurso& rota);
QPointF direcaoDoDestino(QPointF p, QPointF destino);
// Dead zone 0.18, the rest of the travel stretched to 0..1.
QPointF vetorAnalogico(QPointF v);
// Pan starts 16 points from an edge and reaches full speed at it; outside the view, none.
QPointF direcaoBorda(QPointF cursor, QSizeF vista);
QPointF mundoSobCursor(QPointF cursor, QSizeF vista, QPointF camera, double zoom);
