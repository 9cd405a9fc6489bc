#include "src/estado/correio.h"

#include "plataforma/consulta.h"
#include "plataforma/json_listas.h"
#include "src/rede/api.h"

Correio::Correio(Api& api, QObject* pai)
    : QObject(pai)
    , api_(api)
{
}

QString Correio::caminhoResgate(const QString& id) { return QStringLiteral("/correio/") + codificarSegmento(id) + QStringLiteral("/resgatar"); }
QString Correio::caminhoLer(const QString& id) { return QStringLiteral("/correio/") + codificarSegmento(id) + QStringLiteral("/ler"); }

Json Correio::aparar(Json r)
{
    json::aparar(r, "cartas", maximoCartas);
    return r;
}

QCoro::Task<Json> Correio::cartas()
{
    auto t = api_.get(QStringLiteral("/correio"));
    Json r = co_await std::move(t);
    co_return aparar(std::move(r));
}

QCoro::Task<Json> Correio::ler(QString id)
{
    auto t = api_.post(caminhoLer(id), Json::object());
    Json r = co_await std::move(t);
    co_return r;
}

QCoro::Task<Json> Correio::resgatar(QString id)
{
    auto t = api_.post(caminhoResgate(id), Json::object());
    Json r = co_await std::move(t);
    co_return r;
}

QCoro::Task<Json> Correio::resgatarTudo()
{
    auto t = api_.post(QStringLiteral("/correio/resgatar-tudo"), Json::object());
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

QString RankingOpcoes::consulta(const QString& tipo, const QString& escopo, const QString& periodo, const QString& heroi)
{
    ParesConsulta p { { QStringLiteral("tipo"), tipo }, { QStringLiteral("escopo"), escopo }, { QStringLiteral("periodo"), periodo } };
    if (tipo == QLatin1String("heroi"))
        p.emplace_back(QStringLiteral("heroi"), heroi);
    return QStringLiteral("/ranking?") + codificarConsulta(p);
}

Json RankingOpcoes::aparar(Json r)
{
    json::aparar(r, "lista", maximoLinhas);
    return r;
}

QCoro::Task<Json> RankingOpcoes::quadro(QString consulta)
{
    auto t = api_.get(std::move(consulta));
    Json r = co_await std::move(t);
    co_return aparar(std::move(r));
}
