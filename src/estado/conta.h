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

    // A request of the account flow. A social sign-in to another account first checks that the
    // server offers previews ("previa_indisponivel", 503) for the same session ("sessao_alterada");
    // a switch or a return to a saved guest while signed in goes raw, so a refusal never runs
    // the lost-session handling. Failures are `ApiErro`.
    QCoro::Task<Json> postFluxo(QString rota, Json corpo);

    // The ownership proof: send the code for a social voucher.
    QCoro::Task<> enviarCodigoProva(QString vale);
    // The e-mail confirmation: check a code (then the state is read again), or send a new one.
    QCoro::Task<> confirmarEmail(QString codigo);
    QCoro::Task<> reenviarCodigoEmail();

private:
    Jogo& jogo_;
    Json conta_ = Json::object();
};
