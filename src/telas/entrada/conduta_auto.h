#pragma once
// The player's own conduct cases decided by the automatic conduct system, with an appeal for each
// case that allows one. The blocking form replaces the lobby while the account may not play.
#include "plataforma/json.h"

#include <QWidget>

#include <qcoro/qcorotask.h>

class Jogo;

class TelaCondutaAuto : public QWidget {
    Q_OBJECT
public:
    TelaCondutaAuto(Jogo& jogo, bool bloqueante, QWidget* pai = nullptr);

    // The reason in `lingua`, else in "pt", else empty.
    static QString motivo(const Json& caso, const QString& lingua);
    // "ate" as year-month-day hours:minutes:seconds.milliseconds in local time; empty when not a date.
    static QString dataAte(const Json& caso);

private:
    Jogo& jogo_;
};

// The appeal of one case: its own panel sends it; a text under 10 shows an error line, a refused
// send keeps the text. True when the appeal went through.
QCoro::Task<bool> abrirRecursoConduta(QWidget* contexto, Jogo& jogo, Json caso);
