#pragma once
// The player's letters and claiming their rewards, and the ranking's boards.
#include "plataforma/json.h"

#include <QObject>

#include <qcoro/qcorotask.h>

class Api;

class Correio : public QObject {
    Q_OBJECT
public:
    explicit Correio(Api& api, QObject* pai = nullptr);
    // GET "/correio": "cartas", "naoLidas".
    QCoro::Task<Json> cartas();
    // POST "/correio/<id>/ler".
    QCoro::Task<Json> ler(QString id);
    // POST "/correio/<id>/resgatar": "status", "entrou", "antes", "depois".
    QCoro::Task<Json> resgatar(QString id);
    // POST "/correio/resgatar-tudo": "cartas", "entrou", "antes", "depois".
    QCoro::Task<Json> resgatarTudo();
    static QString caminhoResgate(const QString& id);
    // Letters a reply may hold: past them nothing is kept or built.
    static constexpr std::size_t maximoCartas = 500;
    // A GET "/correio" reply with "cartas" cut to its first letters (objects only).
    static Json aparar(Json resposta);
    static QString caminhoLer(const QString& id);

private:
    Api& api_;
};

// The ranking screen's boards, with the optional boards and scopes the service offers.
class RankingOpcoes : public QObject {
    Q_OBJECT
public:
    explicit RankingOpcoes(Api& api, QObject* pai = nullptr);
    // GET "/ranking/modos": "arena_tatica", "ponte_caos".
    QCoro::Task<Json> modos();
    // GET "/servidores": "mostrar_seletor".
    QCoro::Task<Json> servidores();
    // The request of one board: "/ranking?tipo=&escopo=&periodo=", "&heroi=" for the hero board.
    static QString consulta(const QString& tipo, const QString& escopo, const QString& periodo, const QString& heroi);
    // GET of a `consulta`: "lista" (cut by `aparar`), "eu".
    QCoro::Task<Json> quadro(QString consulta);
    // Rows a board may hold: past them nothing is kept or built.
    static constexpr std::size_t maximoLinhas = 500;
    static Json aparar(Json resposta);

private:
    Api& api_;
};
