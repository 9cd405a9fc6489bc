#pragma once
// The player's letters and claiming their rewards, and the ranking's boards.
#include "plataforma/json.h"
#include "src/estado/documentos_correio.h"
#include "src/estado/documentos_ranking.h"

#include <QObject>

#include <qcoro/qcorotask.h>

class Api;

class Correio : public QObject {
    Q_OBJECT
public:
    explicit Correio(Api& api, QObject* pai = nullptr);
    // GET "/correio".
    QCoro::Task<DocumentoCorreio> cartas();
    // POST "/correio/<id>/ler".
    QCoro::Task<> ler(QString id);
    // POST "/correio/<id>/resgatar".
    QCoro::Task<ResgateCarta> resgatar(QString id);
    // POST "/correio/resgatar-tudo".
    QCoro::Task<ResgateTudo> resgatarTudo();
    static QString caminhoResgate(const QString& id);
    // Letters a reply may hold: past them nothing is kept or built.
    static constexpr std::size_t maximoCartas = DocumentoCorreio::maxCartas;
    static QString caminhoLer(const QString& id);

private:
    Api& api_;
};

// The ranking screen's boards, with the optional boards and scopes the service offers.
class RankingOpcoes : public QObject {
    Q_OBJECT
public:
    explicit RankingOpcoes(Api& api, QObject* pai = nullptr);
    // GET "/ranking/modos".
    QCoro::Task<QuadrosOpcionais> modos();
    // GET "/servidores": whether the server picker is shown ("mostrar_seletor" exactly true).
    QCoro::Task<bool> servidores();
    // The request of one board: "/ranking?tipo=&escopo=&periodo=", "&heroi=" for the hero board.
    static QString consulta(const QString& tipo, const QString& escopo, const QString& periodo, const QString& heroi);
    // GET of a `consulta`.
    QCoro::Task<DocumentoQuadro> quadro(QString consulta);
    // Rows a board may hold: past them nothing is kept or built.
    static constexpr std::size_t maximoLinhas = DocumentoQuadro::maxLinhas;

private:
    Api& api_;
};
