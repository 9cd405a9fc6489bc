#pragma once
// The game modes the server governs (open or closed, their windows) as it last listed them.
#include "src/estado/documentos_lobby.h"
#include "src/estado/servico_api.h"

#include <qcoro/qcorotask.h>

class Modos : public ServicoApi {
    Q_OBJECT
public:
    explicit Modos(Api& api, QObject* pai = nullptr);
    ~Modos() override;

    // The last good reply of GET "/modos", or null before the first one.
    const Json& resposta() const { return resposta_; }

    // GET "/modos": the reply, kept. A failure propagates and the kept one stays.
    QCoro::Task<Json> carregar();
    // The same read into the modes model.
    QCoro::Task<DocumentoModos> lerModos();

private:
    Json resposta_;
};
