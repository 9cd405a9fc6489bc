#pragma once
// The player's preferred lanes (main, second): kept in the preferences and on the game API.
#include "src/widgets/grupo_social.h"

#include <qcoro/qcorotask.h>

class Jogo;

class RotasPreferidas {
public:
    RotasPreferidas() = delete;
    static inline const QString chave = QStringLiteral("tx_rotas");

    // ("qualquer", "qualquer") until something is loaded.
    static ParRotas& atual();
    // The stored pair, then the server's when it answers; failures keep what stands.
    static QCoro::Task<ParRotas> carregar(Jogo& jogo);
    // A second lane equal to the main one is stored as "qualquer". The API's failure is passed
    // on; the local pair stays changed.
    static QCoro::Task<> salvar(Jogo& jogo, QString principal, QString secundaria);
};
