#pragma once
// Opening an online match screen for a ready match (the match client sets the hook); completes
// with the match's end, or nothing, when the screen closes.
#include "src/partida/sessao/partida_pronta.h"

#include <QVariant>

#include <qcoro/qcorotask.h>

#include <functional>

class QWidget;

using AbrirPartidaOnline = std::function<QCoro::Task<QVariant>(QWidget* contexto, PartidaPronta pronta, bool permitirTreinoLocal)>;
