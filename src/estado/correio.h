#pragma once
// The player's letters and claiming their rewards.
#include "plataforma/json.h"

#include <QObject>

#include <qcoro/qcorotask.h>

class Api;

class Correio : public QObject {
    Q_OBJECT
public:
    explicit Correio(Api& api, QObject* pai = nullptr);
    // GET "/correio": "cartas".
    QCoro::Task<Json> cartas();
    // POST "/correio/<id>/resgatar": "status", "entrou", "antes", "depois".
    QCoro::Task<Json> resgatar(QString id);
    static QString caminhoResgate(const QString& id);

private:
    Api& api_;
};

// The ranking screen's optional boards and scopes.
class RankingOpcoes : public QObject {
    Q_OBJECT
public:
    explicit RankingOpcoes(Api& api, QObject* pai = nullptr);
    // GET "/ranking/modos": "arena_tatica", "ponte_caos".
    QCoro::Task<Json> modos();
    // GET "/servidores": "mostrar_seletor".
    QCoro::Task<Json> servidores();

private:
    Api& api_;
};
