#pragma once
// The guide's one-time reward: the claim to the server, and a claim left pending on this device
// when it failed, so the next guide check makes it instead of losing the gift.
#include <QtGlobal>

#include <qcoro/qcorotask.h>

class Api;

class PremioGuia {
public:
    struct Valores {
        qint64 lumens = 0;
        qint64 prismas = 0;
        qint64 soma() const { return lumens + prismas; }
    };
    explicit PremioGuia(Api& api)
        : api_(api)
    {
    }
    // POST "/guia/concluir" {}: the amounts paid (zero when this account already had them).
    // The claim stays pending until a reply arrives; a failure throws and keeps it pending.
    QCoro::Task<Valores> resgatar();
    // A claim that has not been answered yet ("tx_guia_premio").
    static bool pendente();

private:
    Api& api_;
};
