/*
 * Runs a GET while counting it, then hands the reply over and announces it. A scope guard lowers
 * the count on every exit, a throw included, and guardar runs before notificar() so that listeners
 * read the new value.
 */
#include "src/estado/servico_api.h"

#include "src/rede/api.h"

#include <QPointer>
#include <QScopeGuard>

ServicoApi::ServicoApi(Api& api, QObject* pai)
    : Notificador(pai)
    , api_(api)
{
}

ServicoApi::~ServicoApi() = default;

QCoro::Task<Json> ServicoApi::lerGuardando(QString caminho, std::function<void(const Json&)> guardar)
{
    // Turns null if the service is destroyed during the request; guardar may write into a member,
    // so it is then skipped.
    QPointer<ServicoApi> eu(this);
    ++lendo_;
    const auto fim = qScopeGuard([eu] {
        if (eu)
            --eu->lendo_;
    });
    // The API client refuses a reply of an older session.
    auto t = api_.get(std::move(caminho));
    Json r = co_await std::move(t);
    if (eu) {
        guardar(r);
        eu->notificar();
    }
    co_return r;
}

#include "moc_servico_api.cpp"
