#pragma once
// Opening a local training match for a setup (the match client sets the hook); completes with
// the match's end, or nothing, when it closes.
#include "src/partida/sessao/treino_config.h"

#include <QVariant>

#include <qcoro/qcorotask.h>

#include <functional>

class QWidget;

using AbrirTreinoLocal = std::function<QCoro::Task<QVariant>(QWidget* contexto, TreinoConfig config)>;

// The opener the screens use when they were given none.
inline AbrirTreinoLocal& ganchoTreinoLocal()
{
    static AbrirTreinoLocal g;
    return g;
}
