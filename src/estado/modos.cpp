#include "src/estado/modos.h"

#include "src/rede/api.h"

Modos::Modos(Api& api, QObject* pai)
    : ServicoApi(api, pai)
{
}

Modos::~Modos() = default;

QCoro::Task<Json> Modos::carregar()
{
    return lerGuardando(QStringLiteral("/modos"), [this](const Json& r) { resposta_ = r; });
}
