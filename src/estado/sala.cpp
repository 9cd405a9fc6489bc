#include "src/estado/sala.h"

#include "plataforma/consulta.h"
#include "src/rede/api.h"

Sala::Sala(Api& api, QObject* pai)
    : ServicoApi(api, pai)
{
}

Sala::~Sala() = default;

QCoro::Task<Json> Sala::carregar()
{
    return lerGuardando(QStringLiteral("/sala"), [this](const Json& r) { resposta_ = r.is_object() ? r : Json::object(); });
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
