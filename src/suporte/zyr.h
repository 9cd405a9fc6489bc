#pragma once
// The support assistant, as the rest of the client reaches it: the capture boundary around the
// interface and the one way in.
#include "src/suporte/zyr_captura.h"

#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class Jogo;
class ZyrIdiomas;

class ZyrTarvix {
public:
    // Opens the assistant (at most one opening at a time) for the signed-in account or the
    // guest; with `historico` on the player's report list. Completes after the sheet closed and
    // the pack download ended; a failure is shown as an error notice while still relevant.
    static QCoro::Task<> abrir(QWidget* contexto, Jogo& jogo, bool historico);
    // The one language-pack service of the run.
    static ZyrIdiomas& idiomas();
};

// The guest's capability: 43 Base64URL characters kept in the keychain, made once.
class ZyrCapacidade {
public:
    static constexpr const char* chave = "tarvix:zyr:capacidade:v1";
    // Concurrent callers share one load; the next call after it reads the keychain again. A
    // stored 64-hex value is taken as well; any other stored value fails with ZyrFalha
    // "capacidade_invalida" and stays stored. A failed read or write, or a keychain that gives
    // no answer in time, fails with ZyrFalha "erro" and never makes a capability.
    static QCoro::Task<QString> carregar();
    static bool formaValida(const QString& valor);
};

class ZyrRelatos {
public:
    // The side sheet: 420 wide at the right edge from a 600-wide window, else the whole width.
    static QRect lugarDaFolha(const QRect& area);
};
