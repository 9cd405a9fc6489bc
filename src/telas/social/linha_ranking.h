#pragma once
// The ranking's rows: a player's standing on a board, and the player's own row under the list.
#include "plataforma/json.h"
#include "ui/kit/toque.h"

#include <QColor>
#include <QWidget>

#include <functional>
#include <optional>

class Api;
class Jogo;

struct EstiloRanking {
    QColor ouro = QColor::fromRgba(0xFFFFC65C);
    QColor prata = QColor::fromRgba(0xFFD8E2EC);
    QColor bronze = QColor::fromRgba(0xFFE0703A);
    QColor outro = QColor::fromRgba(0xFF9DB3C6);
    QColor bordaPropria = QColor::fromRgba(0xFF27E8D2);
    QColor fundoProprio = QColor::fromRgba(0xFF123A46);
    QColor fundo = QColor::fromRgba(0xFF0F2133);
    double opacidadeFundo = 0.82;
    double alturaMinima = 44;
    double larguraBorda = 3;
    double caixaPosicao = 36;
    double larguraPontos = 108;
};
const EstiloRanking& estiloRanking();

// The row's "id" as text, also when it came as a number.
QString idRanking(const Json& linha);
// The rank as a whole number, none when the row has none.
std::optional<qint64> posicaoRanking(const Json& linha);
// Gold, silver and bronze for the podium; grey for the rest and for none.
QColor corPosicao(std::optional<qint64> pos);
// What assistive technology reads for a row.
QString rotuloLinhaRanking(const QString& lingua, const Json& linha);
// The own row's map, built from "eu" and the player's profile; the league only on that board.
Json linhaPropria(const Json& eu, const Json& perfil, const QString& tipo, const QString& lingua);

class LinhaRanking : public AlvoToque {
    Q_OBJECT
public:
    LinhaRanking(const Json& linha, const QString& tipo, const QString& lingua, const Api* api, bool propria, std::function<void()> aoTocar = {},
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
    MinhaPosicao(const Json& eu, Jogo& jogo, const QString& tipo, QWidget* pai = nullptr);
};
