#pragma once
// The support assistant, as far as the rest of the client reaches it: the capture boundary
// around the interface and the way to open it.
#include "src/l10n/zyr_textos.h"

#include <QWidget>

#include <qcoro/qcorotask.h>

class Jogo;

// Holds the whole interface; the assistant takes its screenshots from here.
class ZyrCaptura : public QWidget {
public:
    explicit ZyrCaptura(QWidget* filho, QWidget* pai = nullptr);
};

class ZyrTarvix {
public:
    // Opens the assistant (at most one at a time) for the signed-in account or the guest; with
    // `historico` on the player's report list. Completes when it closes; a failure is shown as
    // a short error notice.
    static QCoro::Task<> abrir(QWidget* contexto, Jogo& jogo, bool historico);
};
