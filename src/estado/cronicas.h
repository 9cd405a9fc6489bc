#pragma once
// The story's progress on the server: which chapters the player may read, what unlocks them,
// and the one-time completion of a chapter.
#include "plataforma/json.h"

#include <QString>

#include <qcoro/qcorotask.h>

class Api;

class Cronicas {
public:
    explicit Cronicas(Api& api)
        : api_(api)
    {
    }
    // GET "/historia": {"capitulos": [chapter state maps]}.
    QCoro::Task<Json> estado();
    // POST "/historia/<id>/concluir" {}: {"moedas", "recompensas"}.
    QCoro::Task<Json> concluir(QString capitulo);

private:
    Api& api_;
};
