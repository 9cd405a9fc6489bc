#pragma once
// The player's periodic goals and rewards on the server: missions, achievements, the daily
// calendar and the ranked season, the collects that grant them, and gift-code redemption.
// Holds no state: each screen reads what it shows when it shows it.
#include "plataforma/json.h"
#include "src/estado/documentos_progresso.h"

#include <QString>

#include <qcoro/qcorotask.h>

class Api;

class Progresso {
public:
    // What a collect claims; each has its own route and its own good-moment kind.
    enum class Coleta { missao,
        conquista,
        calendario };

    explicit Progresso(Api& api)
        : api_(api)
    {
    }
    // GET "/missoes": {"diarias", "semanais", "mensais"}.
    QCoro::Task<Json> missoes();
    // GET "/conquistas": {"lista"}.
    QCoro::Task<Json> conquistas();
    // GET "/calendario": the month's cells, streak and today's state.
    QCoro::Task<Json> calendario();
    // GET "/temporada": the season, the player's league and the ladder.
    QCoro::Task<Json> temporada();
    // POST the claim ({"id"} for goals, {} for the calendar): the reward reply {"moedas",
    // "recompensas"}.
    QCoro::Task<RespostaColeta> coletar(Coleta tipo, QString id = {});
    // POST "/conta/resgatar-codigo" {"codigo", "requestId"}; the reward goes to the mail.
    QCoro::Task<> resgatarCodigo(QString codigo, QString requestId);

    // A fresh "requestId": a retried redemption carries the same one, so it is applied once.
    static QString novoRequestId();

    // The store-review kind a collect of that type reports.
    static QString motivoBom(Coleta tipo);

private:
    Api& api_;
};
