#include "src/estado/preparo.h"

#include "src/rede/api.h"
#include "src/servicos/loadouts.h"

#include <QPointer>

#include <stdexcept>

Preparo::Preparo(Api& api, QObject* pai)
    : ServicoApi(api, pai)
{
}

Preparo::~Preparo() = default;

QCoro::Task<Json> Preparo::carregar()
{
    return lerGuardando(QStringLiteral("/ressonancias"), [this](const Json& r) { ressonancias_ = r; });
}

QCoro::Task<> Preparo::sincronizarLoadouts()
{
    QPointer<Preparo> eu(this);
    auto obter = [eu](QString caminho) -> QCoro::Task<Json> {
        if (!eu)
            throw std::runtime_error("no api");
        auto t = eu->api_.get(std::move(caminho));
        co_return co_await std::move(t);
    };
    try {
        auto t = Loadouts::i().sincronizar(obter);
        co_await std::move(t);
    } catch (...) {
        // the loadouts kept locally stay in use
    }
}

QCoro::Task<Json> Preparo::salvar(Json corpo)
{
    auto t = api_.post(QStringLiteral("/pre"), std::move(corpo));
    Json r = co_await std::move(t);
    co_return r;
}
