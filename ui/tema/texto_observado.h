#pragma once
// A look at the text a widget paints itself: while an observer is set, every pintarTexto call
// tells it where the text went. The fit check of the screens sets one while it renders a widget;
// the app never does, so drawing pays one null test.
#include <QRectF>
#include <QString>

#include <functional>

class QPainter;
struct EstiloTexto;
struct OpcoesTexto;

// `r` is the box the text was given, in the painter's coordinates.
using ObservadorTexto = std::function<void(const QPainter& p, const QRectF& r, const QString& texto, const EstiloTexto& estilo, const OpcoesTexto& o)>;

// Sets (or, with an empty function, clears) the one observer. Not for the app.
void definirObservadorTexto(ObservadorTexto o);
