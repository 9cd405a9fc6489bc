#pragma once
// The story's progress on the server: which chapters the player may read, what unlocks them,
// and the one-time completion of a chapter.
#include "src/estado/documentos_loja.h"
#include "src/estado/documentos_proprio.h"

#include <QString>

#include <qcoro/qcorotask.h>

class Api;

class Cronicas {
public:
    explicit Cronicas(Api& api)
        : api_(api)
    {
    }
    // GET "/historia".
    QCoro::Task<ProgressoCronicas> estado();
    // POST "/historia/<id>/concluir" {}: the wallet after it and the rewards.
    QCoro::Task<RespostaRecompensa> concluir(QString capitulo);

private:
    Api& api_;
};
