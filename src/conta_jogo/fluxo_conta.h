#pragma once
// The game-account flow until the account module lands: the bridge between the central state
// and the account pieces, and the flow the account card runs its actions through. The module
// replaces `fluxoContaTarvix` without touching callers.
#include "plataforma/json.h"
#include "src/conta_jogo/login_social.h"

#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

class Jogo;

// What the account pieces read of the central state, plus the account map of GET "/conta".
class PonteContaTarvix {
public:
    explicit PonteContaTarvix(Jogo& jogo)
        : jogo_(jogo)
    {
    }
    Jogo& jogo() const { return jogo_; }
    // The reply of GET "/conta" (a non-map is ignored).
    void definirConta(const Json& conta);
    const Json& conta() const { return conta_; }
    // The signed-in player: the profile's name and level, the account map's linked ways.
    ResumoConta resumoLocal() const;
    // A guest whose progress is worth saving: above level 4.
    bool progressoRelevante() const;

private:
    Jogo& jogo_;
    Json conta_ = Json::object();
};

class FluxoContaJogo {
public:
    FluxoContaJogo(Jogo& jogo, QStringList provedores);
    virtual ~FluxoContaJogo() = default;

    PonteContaTarvix& ponte() { return ponte_; }
    const QStringList& provedores() const { return provedores_; }

    // Failures reach the caller.
    virtual QCoro::Task<std::optional<ResumoConta>> convidadoGuardado();
    virtual QCoro::Task<> vincular(QString provedor);
    virtual QCoro::Task<> entrarExistente();
    virtual QCoro::Task<> sair(std::function<QCoro::Task<>()> saida);
    virtual QCoro::Task<> voltarConvidado();

protected:
    PonteContaTarvix ponte_;
    QStringList provedores_;
};

// Builds the flow over the central state.
std::shared_ptr<FluxoContaJogo> fluxoContaTarvix(Jogo& jogo);
