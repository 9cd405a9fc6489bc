#pragma once
// The game account's requests and the account map: what the account flow, the account block
// and the sign-in panels send. Screens call these verbs and never name the routes.
#include "plataforma/json.h"

#include <QString>

#include <qcoro/qcorotask.h>

class Jogo;

class ServicoConta {
public:
    explicit ServicoConta(Jogo& jogo);

    Jogo& jogo() const { return jogo_; }
    // The last GET "/conta" reply (an empty map until read).
    const Json& conta() const { return conta_; }
    // Reads the account map; failures reach the caller and keep the last one.
    QCoro::Task<Json> lerConta();

    // The account flow's requests; their replies are the session documents the flow opens.
    // Failures are `ApiErro`.
    // POST "/auth/social": the provider's credential map with its "intencao". A sign-in to
    // another account ("entrar") first checks that the server offers previews
    // ("previa_indisponivel", 503) for the same session ("sessao_alterada").
    QCoro::Task<Json> social(Json credencial);
    // POST "/auth/previa": the e-mail sign-in's preview of the other account.
    QCoro::Task<Json> previa(QString email, QString senha);
    // POST "/auth/convidado/guardar": keeps the guest's progress; the reply carries the ticket back.
    QCoro::Task<Json> guardarConvidado();
    // POST "/auth/convidado/voltar" and "/auth/trocar". While signed in they go raw, so a refusal
    // never runs the lost-session handling.
    QCoro::Task<Json> voltarAoConvidado(QString volta);
    QCoro::Task<Json> trocarDeConta(QString vale);

    // The ownership proof: send the code for a social voucher.
    QCoro::Task<> enviarCodigoProva(QString vale);
    // The e-mail confirmation: check a code (then the state is read again), or send a new one.
    QCoro::Task<> confirmarEmail(QString codigo);
    QCoro::Task<> reenviarCodigoEmail();

private:
    QCoro::Task<Json> postSemPerderSessao(QString rota, Json corpo);
    Jogo& jogo_;
    Json conta_ = Json::object();
};
