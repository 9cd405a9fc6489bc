#pragma once
// Where the tactics board's cells stand, and which unit stands on each: plain functions so the
// layout and the reading of a message are tested without a widget.
#include "sim/src/tatica/modelos.h"
#include "src/estado/mensagem_tatica.h"

#include <QPointF>
#include <QPolygonF>
#include <QRectF>
#include <QSizeF>

#include <unordered_map>

struct GeometriaTabuleiro {
    double s = 0; // the cell side
    QPointF origem; // top-left corner of the 7.5 s by 6.95 s box, centred in the area
    // Cell (x, y): odd rows half a cell to the right, rows 0.85 s apart.
    QRectF casa(int x, int y) const;
    // The cell under a point, when one is.
    std::optional<sim::HexTatico> casaEm(QPointF p) const;
};

GeometriaTabuleiro geometriaTabuleiro(QSizeF area);

// The hexagon with a point at the top inside a w by h cell.
QPolygonF hexagonoCasa(QSizeF tamanho);

// Units drawn by cell: the fight's in "combate" (mirrored when "lado" is 1), the own board
// otherwise; units with "hp" 0 are left out and the later of two on one cell stays.
std::unordered_map<sim::HexTatico, UnidadeTatica> unidadesPorCasa(const MensagemTatica& m);

// Whether the player may act: "preparo", no placement and an open socket.
bool podeAgirTatica(const MensagemTatica& m, bool socketAberto);

// "restante_ms" as the whole seconds shown (0..60).
int segundosRestantesTatica(std::int64_t restanteMs);
