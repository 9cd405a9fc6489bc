#pragma once
// The ranking's rows: a player's standing on a board, and the player's own row under the list.
#include "plataforma/json.h"
#include "src/estado/documentos_ranking.h"
#include "ui/kit/toque.h"
#include "ui/tema/cores_social.h"
#include "ui/tema/tema.h"

#include <QColor>
#include <QWidget>

#include <functional>
#include <optional>

class Api;
class Jogo;

struct EstiloRanking {
    QColor ouro = paleta().ouro;
    QColor prata = coresSocial().prata;
    QColor bronze = coresSocial().bronze;
    QColor outro = paleta().apagado;
    QColor bordaPropria = paleta().ciano;
    QColor fundoProprio = coresSocial().fundoLinhaDestacada;
    QColor fundo = paleta().superficie;
    double opacidadeFundo = 0.82;
    double alturaMinima = 44;
    double larguraBorda = 3;
    double caixaPosicao = 36;
    double larguraPontos = 108;
};
const EstiloRanking& estiloRanking();

// Gold, silver and bronze for the podium; grey for the rest and for none.
QColor corPosicao(std::optional<qint64> pos);
// What assistive technology reads for a row.
QString rotuloLinhaRanking(const QString& lingua, const LinhaQuadro& linha);
// The own row, built from "eu" and the player's profile; the league only on that board.
LinhaQuadro linhaPropria(const PosicaoPropria& eu, const PessoaSocial& perfil, const QString& tipo, const QString& lingua);

class LinhaRanking : public AlvoToque {
    Q_OBJECT
public:
    LinhaRanking(const LinhaQuadro& linha, const QString& tipo, const QString& lingua, const Api* api, bool propria, std::function<void()> aoTocar = {},
        QWidget* pai = nullptr);
    QColor corBorda() const { return borda_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QColor borda_;
    bool propria_;
};

// The notice for guests and hidden accounts, then the player's own row.
class MinhaPosicao : public QWidget {
    Q_OBJECT
public:
    MinhaPosicao(const PosicaoPropria& eu, Jogo& jogo, const QString& tipo, QWidget* pai = nullptr);
};
