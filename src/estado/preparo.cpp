#include "src/estado/preparo.h"

#include "src/rede/api.h"

#include <QPointer>

Preparo::Preparo(Api& api, QObject* pai)
    : Notificador(pai)
    , api_(api)
{
}

Preparo::~Preparo() = default;

QCoro::Task<Json> Preparo::carregar()
{
    QPointer<Preparo> eu(this);
    auto t = api_.get(QStringLiteral("/ressonancias"));
    Json r = co_await std::move(t);
    if (eu) {
        eu->ressonancias_ = r;
        eu->notificar();
    }
    co_return r;
}

QCoro::Task<Json> Preparo::salvar(Json corpo)
{
    auto t = api_.post(QStringLiteral("/pre"), std::move(corpo));
    Json r = co_await std::move(t);
    co_return r;
}
