#pragma once
// The pre-match build: the resonances on offer with the build the server holds, and saving a
// change to it. The account's own copy of the build is the caller's to update.
#include "src/estado/servico_api.h"

#include <qcoro/qcorotask.h>

class Preparo : public ServicoApi {
    Q_OBJECT
public:
    explicit Preparo(Api& api, QObject* pai = nullptr);
    ~Preparo() override;

    // The last good reply of GET "/ressonancias", or null before the first one.
    const Json& ressonancias() const { return ressonancias_; }

    // GET "/ressonancias": the catalogue and the build ("pre"), kept.
    QCoro::Task<Json> carregar();
    // POST "/pre" with the changed fields: the reply, whose "pre" is the build saved.
    QCoro::Task<Json> salvar(Json corpo);

private:
    Json ressonancias_;
};
