/*
 * Runs the account, sign-in and e-mail confirmation requests for the game object. Most methods
 * forward the server's reply or let its error through. Two paths do more: social may check the
 * account and session before it posts, and the account switches go through postSemPerderSessao,
 * which judges raw replies itself while a session is open. Local game state changes only in
 * confirmarEmail, after the server has accepted the code.
 */
#include "src/estado/conta.h"

#include "src/estado/estado.h"
#include "src/rede/api.h"

#include <chrono>

ServicoConta::ServicoConta(Jogo& jogo)
    : jogo_(jogo)
{
}

QCoro::Task<Json> ServicoConta::lerConta()
{
    auto pedido = jogo_.api().get(QStringLiteral("/conta"));
    Json r = co_await std::move(pedido);
    // A reply that is not an object is still returned, but does not replace the last good account
    // in conta_.
    if (r.is_object())
        conta_ = r;
    co_return r;
}

QCoro::Task<Json> ServicoConta::social(Json credencial)
{
    Api& api = jogo_.api();
    // Anything but an object is sent as an empty one, which also skips the check below.
    Json corpo = credencial.is_object() ? std::move(credencial) : Json::object();
    if (json::texto(corpo, "intencao") == "entrar") {
        // Taken before the wait, during which the player may sign out or change session. A
        // different value afterwards means the reply belongs to another session, so the credential
        // is not sent.
        const qint64 geracao = api.geracao();
        auto pedido = api.get(QStringLiteral("/conta"));
        const Json conta = co_await std::move(pedido);
        if (api.geracao() != geracao || !jogo_.logado())
            throw ApiErro(QStringLiteral("sessao_alterada"), 409);
        // Signing in goes ahead only if the account reply has "previaConta" true; otherwise it
        // stops before posting.
        if (!json::verdade(conta, "previaConta"))
            throw ApiErro(QStringLiteral("previa_indisponivel"), 503);
    }
    auto pedido = api.post(QStringLiteral("/auth/social"), std::move(corpo));
    co_return co_await std::move(pedido);
}

QCoro::Task<Json> ServicoConta::previa(QString email, QString senha)
{
    Json corpo { { "email", ss(email) }, { "senha", ss(senha) } };
    auto pedido = jogo_.api().post(QStringLiteral("/auth/previa"), std::move(corpo));
    co_return co_await std::move(pedido);
}

QCoro::Task<Json> ServicoConta::guardarConvidado()
{
    auto pedido = jogo_.api().post(QStringLiteral("/auth/convidado/guardar"), Json::object());
    co_return co_await std::move(pedido);
}

QCoro::Task<Json> ServicoConta::voltarAoConvidado(QString volta)
{
    auto pedido = postSemPerderSessao(QStringLiteral("/auth/convidado/voltar"), Json { { "volta", ss(volta) } });
    co_return co_await std::move(pedido);
}

QCoro::Task<Json> ServicoConta::trocarDeConta(QString vale)
{
    auto pedido = postSemPerderSessao(QStringLiteral("/auth/trocar"), Json { { "vale", ss(vale) } });
    co_return co_await std::move(pedido);
}

QCoro::Task<Json> ServicoConta::postSemPerderSessao(QString rota, Json corpo)
{
    Api& api = jogo_.api();
    // Without a session there is none to protect, so the ordinary post and its error handling are
    // enough.
    if (!jogo_.logado()) {
        auto pedido = api.post(rota, std::move(corpo));
        co_return co_await std::move(pedido);
    }
    // The raw call returns the status and body, so a refused "volta" or "vale" becomes an ApiErro
    // here and does not pass through post's handling. The wait is limited to 20 seconds.
    auto pedido = api.cru(QStringLiteral("POST"), rota, corpo, std::chrono::seconds(20));
    const RespostaApi r = co_await std::move(pedido);
    // Status 0 stands for no reply at all and must be caught first, since it would pass the "below
    // 400" test.
    if (r.status == 0)
        throw ApiErro(QStringLiteral("sem_rede"), 0);
    const Json* ok = json::campo(r.corpo, "ok");
    // A 200 with "ok": false is a refusal; a 200 with no "ok", or one that is not a boolean, is a
    // success.
    if (r.status < 400 && !(ok && ok->is_boolean() && !ok->get<bool>()))
        co_return r.corpo;
    // The code comes from "codigo", then "code", then the status: a bare 500 gives "erro_500". The
    // body travels with the error.
    QString codigo = json::qtexto(r.corpo, "codigo");
    if (codigo.isEmpty())
        codigo = json::qtexto(r.corpo, "code");
    if (codigo.isEmpty())
        codigo = QStringLiteral("erro_") + QString::number(r.status);
    throw ApiErro(codigo, r.status, r.corpo);
}

QCoro::Task<> ServicoConta::enviarCodigoProva(QString vale)
{
    Json corpo = Json::object();
    corpo["vale"] = ss(vale);
    auto t = jogo_.api().post(QStringLiteral("/auth/social/codigo"), std::move(corpo));
    co_await std::move(t);
}

QCoro::Task<> ServicoConta::confirmarEmail(QString codigo)
{
    Json corpo = Json::object();
    corpo["codigo"] = ss(codigo);
    auto enviado = jogo_.api().post(QStringLiteral("/auth/email/confirmar"), std::move(corpo));
    co_await std::move(enviado);
    // Marks the address as confirmed before the refresh, so the mark stands even if atualizar
    // fails.
    jogo_.emailConfirmado();
    auto atualizado = jogo_.atualizar();
    co_await std::move(atualizado);
}

QCoro::Task<> ServicoConta::reenviarCodigoEmail()
{
    auto t = jogo_.api().post(QStringLiteral("/auth/email/codigo"), Json::object());
    co_await std::move(t);
}
