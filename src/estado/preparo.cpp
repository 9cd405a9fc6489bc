#include "src/estado/preparo.h"

#include "src/rede/api.h"

Preparo::Preparo(Api& api, QObject* pai)
    : ServicoApi(api, pai)
{
}

Preparo::~Preparo() = default;

QCoro::Task<Json> Preparo::carregar()
{
    return lerGuardando(QStringLiteral("/ressonancias"), [this](const Json& r) { ressonancias_ = r; });
}

QCoro::Task<Json> Preparo::salvar(Json corpo)
{
    auto t = api_.post(QStringLiteral("/pre"), std::move(corpo));
    Json r = co_await std::move(t);
    co_return r;
}

#include "moc_preparo.cpp"
