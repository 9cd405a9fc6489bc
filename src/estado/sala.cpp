/*
 * Reads the player's room into doc_ and sends the room's actions to the server. Most actions go
 * through postar(), which drops the reply, so doc_ still holds the earlier room after an action
 * until carregar() runs again. assistir() posts by itself because it needs the match in the reply.
 */
#include "src/estado/sala.h"

#include "src/rede/api.h"

Sala::Sala(Api& api, QObject* pai)
    : ServicoApi(api, pai)
{
}

Sala::~Sala() = default;

QCoro::Task<DocumentoSala> Sala::carregar()
{
    return lerDocumento(QStringLiteral("/sala"), doc_);
}

// Named locals around every co_await: g++ 12 mishandles temporaries built inside one.
QCoro::Task<> Sala::postar(QString acao, Json corpo)
{
    // acao is joined to the path as it stands; the callers in this class pass fixed words.
    auto t = api_.post(QStringLiteral("/sala/") + acao, std::move(corpo));
    co_await std::move(t);
}

QCoro::Task<> Sala::criar(QString modo) { return postar(QStringLiteral("criar"), Json { { "modo", ss(modo) } }); }

QCoro::Task<> Sala::convidar(QString id, QString tipo, int time)
{
    return postar(QStringLiteral("convidar"), Json { { "id", ss(id) }, { "tipo", ss(tipo) }, { "time", time } });
}

QCoro::Task<> Sala::mudarTime(QString id, int time, std::optional<QString> trocarCom)
{
    Json corpo { { "id", ss(id) }, { "time", time } };
    // With no swap asked, the field is left out and not sent as null.
    if (trocarCom)
        corpo["trocar_com"] = ss(*trocarCom);
    return postar(QStringLiteral("time"), std::move(corpo));
}

QCoro::Task<> Sala::responder(ConviteSala convite, bool aceitar)
{
    return postar(QStringLiteral("responder"), Json { { "id", std::move(convite.id) }, { "aceitar", aceitar } });
}

QCoro::Task<> Sala::escolherModo(QString modo) { return postar(QStringLiteral("modo"), Json { { "modo", ss(modo) } }); }

QCoro::Task<> Sala::marcarPronto(bool pronto) { return postar(QStringLiteral("pronto"), Json { { "pronto", pronto } }); }

QCoro::Task<> Sala::jogar() { return postar(QStringLiteral("jogar"), Json::object()); }

QCoro::Task<> Sala::sair() { return postar(QStringLiteral("sair"), Json::object()); }

QCoro::Task<PartidaPronta> Sala::assistir()
{
    auto t = api_.post(QStringLiteral("/sala/assistir"), Json::object());
    const Json r = co_await std::move(t);
    co_return PartidaPronta::deJson(json::em(r, "partida"));
}

void Sala::esquecer()
{
    // Cleared before the notice, so a listener that reads documento() finds none.
    doc_.reset();
    notificar();
}

#include "moc_sala.cpp"
