#pragma once
// The custom room the player is in, as the server last told it, and the room's actions.
#include "src/estado/servico_api.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

class Sala : public ServicoApi {
    Q_OBJECT
public:
    explicit Sala(Api& api, QObject* pai = nullptr);
    ~Sala() override;

    // The last good reply (a map), or null before the first one of this session.
    const Json& resposta() const { return resposta_; }

    // GET "/sala": the reply, kept. A failure, a reply of an older session included, propagates
    // and the kept one stays.
    QCoro::Task<Json> carregar();
    // POST "/sala/<acao>" with the body (an empty map when none).
    QCoro::Task<Json> agir(QString acao, std::optional<Json> corpo = std::nullopt);
    // POST "/sala/assistir": the reply names the match to watch.
    QCoro::Task<Json> assistir();
    // Signed out: nothing of the last session stays.
    void esquecer();

private:
    Json resposta_;
};
