#pragma once
// Text faces made ready before a screen draws them. The first use of a style's size and weight
// loads a font face and rasterises each glyph it draws, a few milliseconds a style, which a
// screen's first frame would otherwise pay for every style it shows.
#include "ui/tema/tema.h"

#include <QList>

class QObject;

// The sizes and weights the menu screens draw most.
const QList<EstiloTexto>& estilosFrequentes();
// Loads each style's face and draws its common glyphs (Latin letters with the Portuguese
// accents, digits, punctuation) once, one style per turn of the event loop while `dono` lives, so
// input is never held longer than one style. Faces and glyph caches belong to the thread that
// draws the widgets: this runs there, not on a worker.
void aquecerTexto(QObject* dono, QList<EstiloTexto> estilos);
