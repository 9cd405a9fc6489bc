#pragma once
// The dialogue scene's typewriter: it steps by user-visible character (grapheme), so a
// surrogate pair or a joined emoji never shows half drawn.
#include <QList>
#include <QString>

// The UTF-16 end of each grapheme of `texto`, in order (its size is the number of steps).
QList<int> fimDosGrafemas(const QString& texto);
// The first `passos` graphemes of `texto` (clamped to 0..all).
QString textoDigitado(const QString& texto, qsizetype passos);
