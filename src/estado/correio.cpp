#include "src/estado/correio.h"

#include "plataforma/consulta.h"
#include "src/rede/api.h"

Correio::Correio(Api& api, QObject* pai)
    : QObject(pai)
    , api_(api)
{
}

QString Correio::caminhoResgate(const QString& id) { return QStringLiteral("/correio/") + codificarSegmento(id) + QStringLiteral("/resgatar"); }

QCoro::Task<Json> Correio::cartas()
{
    auto t = api_.get(QStringLiteral("/correio"));
    Json r = co_await std::move(t);
    co_return r;
}

QCoro::Task<Json> Correio::resgatar(QString id)
{
    auto t = api_.post(caminhoResgate(id), Json::object());
    Json r = co_await std::move(t);
    co_return r;
}

RankingOpcoes::RankingOpcoes(Api& api, QObject* pai)
    : QObject(pai)
    , api_(api)
{
}

QCoro::Task<Json> RankingOpcoes::modos()
{
    auto t = api_.get(QStringLiteral("/ranking/modos"));
    Json r = co_await std::move(t);
    co_return r;
}

QCoro::Task<Json> RankingOpcoes::servidores()
{
    auto t = api_.get(QStringLiteral("/servidores"));
    Json r = co_await std::move(t);
    co_return r;
}
