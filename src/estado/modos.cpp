#include "src/estado/modos.h"

#include "src/rede/api.h"

#include <QPointer>
#include <QScopeGuard>

Modos::Modos(Api& api, QObject* pai)
    : Notificador(pai)
    , api_(api)
{
}

Modos::~Modos() = default;

QCoro::Task<Json> Modos::carregar()
{
    QPointer<Modos> eu(this);
    ++lendo_;
    const auto fim = qScopeGuard([eu] {
        if (eu)
            --eu->lendo_;
    });
    auto t = api_.get(QStringLiteral("/modos"));
    Json r = co_await std::move(t);
    if (eu) {
        eu->resposta_ = r;
        eu->notificar();
    }
    co_return r;
}
