#pragma once
// The busy lock of the party screens around one action.
#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>

struct TravaOcupada {
    QPointer<QWidget> tela;
    std::function<void(bool)> marcar; // sets or clears the lock, and redraws
    std::function<QCoro::Task<>()> recarregar; // re-reads the party
};

// Marks the screen busy, runs `acao`, then (while the screen lives) clears the lock and re-reads
// the party. An API error is shown on the screen when `mostrarErroApi`; any other failure is
// passed on once the lock is clear. True when the action completed.
QCoro::Task<bool> rodarOcupado(TravaOcupada trava, std::function<QCoro::Task<>()> acao, bool mostrarErroApi);
