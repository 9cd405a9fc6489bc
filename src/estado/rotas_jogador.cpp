/*
 * Reads a player's lanes and posts lane choices, one API call per method, with no reply kept.
 * documento() is built on ler(), so both share the choice of route. The two posts drop the reply
 * and show failure only through what the client throws.
 */
#include "src/estado/rotas_jogador.h"

#include "plataforma/consulta.h"
#include "src/rede/api.h"

RotasJogador::RotasJogador(Api& api, QObject* pai)
    : QObject(pai)
    , api_(api)
{
}

RotasJogador::~RotasJogador() = default;

QCoro::Task<Json> RotasJogador::ler(std::optional<QString> jogador)
{
    // Only std::nullopt asks for the plain route; an optional holding an empty text still takes
    // the query form.
    const QString caminho = jogador ? QStringLiteral("/rotas?") + codificarConsulta({ { QStringLiteral("id"), *jogador } }) : QStringLiteral("/rotas");
    auto t = api_.get(caminho);
    Json r = co_await std::move(t);
    co_return r;
}

QCoro::Task<DocumentoRotas> RotasJogador::documento(std::optional<QString> jogador)
{
    auto t = ler(std::move(jogador));
    co_return DocumentoRotas::ler(co_await std::move(t));
}

QCoro::Task<> RotasJogador::exibir(QStringList rotas)
{
    // Starting from an empty array makes an empty list post {"rotas": []} instead of leaving the
    // field out.
    Json corpo { { "rotas", Json::array() } };
    for (const QString& id : rotas)
        corpo["rotas"].push_back(ss(id));
    auto t = api_.post(QStringLiteral("/rotas/exibidas"), std::move(corpo));
    co_await std::move(t);
}

QCoro::Task<> RotasJogador::preferir(QString principal, QString secundaria)
{
    Json corpo = Json::object();
    corpo["principal"] = ss(principal);
    corpo["secundaria"] = ss(secundaria);
    auto t = api_.post(QStringLiteral("/rotas/preferidas"), std::move(corpo));
    co_await std::move(t);
}

#include "moc_rotas_jogador.cpp"
