/*
 * Sends the letter and ranking requests through the shared `Api` and turns each reply that is
 * needed into a typed document or a flag. A coroutine starts its request, awaits it and gives the
 * JSON to the document's `ler`; marking a letter as read awaits the reply and drops it. Failures
 * are not caught here, so they reach the awaiting caller. `api_` is a reference, so the `Api` must
 * outlive both objects and any request under way.
 */
#include "src/estado/correio.h"

#include "plataforma/consulta.h"
#include "src/rede/api.h"

Correio::Correio(Api& api, QObject* pai)
    : QObject(pai)
    , api_(api)
{
}

// The id sits between two fixed parts of the path, so it is encoded as a segment before it is
// joined to them.
QString Correio::caminhoResgate(const QString& id) { return QStringLiteral("/correio/") + codificarSegmento(id) + QStringLiteral("/resgatar"); }
QString Correio::caminhoLer(const QString& id) { return QStringLiteral("/correio/") + codificarSegmento(id) + QStringLiteral("/ler"); }

QCoro::Task<DocumentoCorreio> Correio::cartas()
{
    auto t = api_.get(QStringLiteral("/correio"));
    const Json r = co_await std::move(t);
    co_return DocumentoCorreio::ler(r);
}

QCoro::Task<> Correio::ler(QString id)
{
    auto t = api_.post(caminhoLer(id), Json::object());
    co_await std::move(t);
}

QCoro::Task<ResgateCarta> Correio::resgatar(QString id)
{
    auto t = api_.post(caminhoResgate(id), Json::object());
    const Json r = co_await std::move(t);
    co_return ResgateCarta::ler(r);
}

QCoro::Task<ResgateTudo> Correio::resgatarTudo()
{
    auto t = api_.post(QStringLiteral("/correio/resgatar-tudo"), Json::object());
    const Json r = co_await std::move(t);
    co_return ResgateTudo::ler(r);
}

RankingOpcoes::RankingOpcoes(Api& api, QObject* pai)
    : QObject(pai)
    , api_(api)
{
}

QCoro::Task<QuadrosOpcionais> RankingOpcoes::modos()
{
    auto t = api_.get(QStringLiteral("/ranking/modos"));
    const Json r = co_await std::move(t);
    co_return QuadrosOpcionais::ler(r);
}

QCoro::Task<bool> RankingOpcoes::servidores()
{
    auto t = api_.get(QStringLiteral("/servidores"));
    const Json r = co_await std::move(t);
    co_return json::verdade(r, "mostrar_seletor");
}

QString RankingOpcoes::consulta(const QString& tipo, const QString& escopo, const QString& periodo, const QString& heroi)
{
    ParesConsulta p { { QStringLiteral("tipo"), tipo }, { QStringLiteral("escopo"), escopo }, { QStringLiteral("periodo"), periodo } };
    // For any other `tipo` the `heroi` argument is ignored, so a caller may pass an old or empty
    // choice without changing the request.
    if (tipo == QLatin1String("heroi"))
        p.emplace_back(QStringLiteral("heroi"), heroi);
    return QStringLiteral("/ranking?") + codificarConsulta(p);
}

QCoro::Task<DocumentoQuadro> RankingOpcoes::quadro(QString consulta)
{
    auto t = api_.get(std::move(consulta));
    const Json r = co_await std::move(t);
    co_return DocumentoQuadro::ler(r);
}

#include "moc_correio.cpp"
