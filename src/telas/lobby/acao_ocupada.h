#pragma once
// The busy guard of the party screens around one action.
#include "ui/kit/ocupado.h"

#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>

struct TravaOcupada {
    QPointer<QWidget> tela;
    Ocupado ocupado; // the screen's guard (shared state); its listener redraws the screen
    std::function<QCoro::Task<>()> recarregar; // re-reads the party
};

// Holds the screen's guard while `acao` runs, then (while the screen lives) re-reads the party.
// An API error is shown on the screen when `mostrarErroApi`; any other failure is passed on once
// the guard is released. True when the action completed; false at once when the guard was held.
QCoro::Task<bool> rodarOcupado(TravaOcupada trava, std::function<QCoro::Task<>()> acao, bool mostrarErroApi);
