#include "src/estado/loadouts_conta.h"

#include "src/rede/api.h"
#include "src/servicos/loadouts.h"

#include <QPointer>

#include <stdexcept>

QCoro::Task<> sincronizarLoadoutsDaConta(Api& api)
{
    QPointer<Api> rede(&api);
    auto obter = [rede](QString caminho) -> QCoro::Task<Json> {
        if (!rede)
            throw std::runtime_error("no api");
        auto t = rede->get(std::move(caminho));
        co_return co_await std::move(t);
    };
    try {
        auto t = Loadouts::i().sincronizar(obter);
        co_await std::move(t);
    } catch (...) {
        // the loadouts kept locally stay in use
    }
}
