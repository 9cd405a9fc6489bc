#pragma once
// The game modes the server governs (open or closed, their windows) as it last listed them.
#include "plataforma/json.h"
#include "plataforma/notificador.h"

#include <qcoro/qcorotask.h>

class Api;

class Modos : public Notificador {
    Q_OBJECT
public:
    explicit Modos(Api& api, QObject* pai = nullptr);
    ~Modos() override;

    // The last good reply of GET "/modos", or null before the first one.
    const Json& resposta() const { return resposta_; }
    bool lendo() const { return lendo_ > 0; }

    // GET "/modos": the reply, kept. A failure propagates and the kept one stays.
    QCoro::Task<Json> carregar();

private:
    Api& api_;
    Json resposta_;
    int lendo_ = 0;
};
