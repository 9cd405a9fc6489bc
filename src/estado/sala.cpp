#include "src/estado/sala.h"

#include "plataforma/consulta.h"
#include "src/rede/api.h"

#include <QPointer>
#include <QScopeGuard>

Sala::Sala(Api& api, QObject* pai)
    : Notificador(pai)
    , api_(api)
{
}

Sala::~Sala() = default;

QCoro::Task<Json> Sala::carregar()
{
    QPointer<Sala> eu(this);
    ++lendo_;
    const auto fim = qScopeGuard([eu] {
        if (eu)
            --eu->lendo_;
    });
    // The API client refuses a reply of an older session.
    auto t = api_.get(QStringLiteral("/sala"));
    Json r = co_await std::move(t);
    if (eu) {
        eu->resposta_ = r.is_object() ? r : Json::object();
        eu->notificar();
    }
    co_return r;
}

QCoro::Task<Json> Sala::agir(QString acao, std::optional<Json> corpo)
{
    auto t = api_.post(QStringLiteral("/sala/") + codificarSegmento(acao), corpo.value_or(Json::object()));
    Json r = co_await std::move(t);
    co_return r;
}

QCoro::Task<Json> Sala::assistir()
{
    auto t = api_.post(QStringLiteral("/sala/assistir"), Json::object());
    Json r = co_await std::move(t);
    co_return r;
}

void Sala::esquecer()
{
    resposta_ = Json();
    notificar();
}
