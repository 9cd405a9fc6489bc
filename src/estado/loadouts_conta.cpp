/*
 * Gives the loadout store its two kinds of request, `obter` and `postar`, on top of the game API,
 * and runs the store's sync so that a failure ends quietly.
 */
#include "src/estado/loadouts_conta.h"

#include "src/rede/api.h"
#include "src/servicos/loadouts.h"

#include <QPointer>

#include <stdexcept>

namespace {

class RedeLoadoutsApi : public RedeLoadouts {
public:
    explicit RedeLoadoutsApi(Api& api)
        : api_(&api)
    {
    }
    QCoro::Task<Json> obter(QString caminho) override
    {
        QPointer<Api> api = api_;
        if (!api)
            throw std::runtime_error("no api");
        auto t = api->get(std::move(caminho));
        co_return co_await std::move(t);
    }
    QCoro::Task<Json> postar(QString caminho, Json corpo) override
    {
        QPointer<Api> api = api_;
        if (!api)
            throw std::runtime_error("no api");
        auto t = api->post(std::move(caminho), std::move(corpo));
        co_return co_await std::move(t);
    }

private:
    // Weak, so that when this object outlives the API a request throws instead of using a dead
    // client.
    QPointer<Api> api_;
};

} // namespace

std::unique_ptr<RedeLoadouts> redeLoadoutsDe(Api& api) { return std::make_unique<RedeLoadoutsApi>(api); }

QCoro::Task<> sincronizarLoadoutsDaConta(Loadouts& loadouts)
{
    try {
        auto t = loadouts.sincronizar();
        // The await has to be inside the try, since a failure of the task is thrown again here.
        co_await std::move(t);
    } catch (...) {
        // the loadouts kept locally stay in use
    }
}
