#pragma once
// The mail's pieces: how letters are sorted and summed, the list row and the letter view.
#include "plataforma/json.h"
#include "ui/kit/icones.h"
#include "ui/kit/toque.h"

#include <QColor>
#include <QWidget>

#include <functional>

class BotaoTarvix;

struct EstiloCorreio {
    QColor bordaNova = QColor::fromRgba(0xFFFF4FA3);
    QColor bordaPresente = QColor::fromRgba(0xFFFFC65C);
    QColor bordaLida = QColor::fromRgba(0xFF2A4A68);
    QColor fundoSelecionado = QColor::fromRgba(0xFF123A46);
    QColor fundo = QColor::fromRgba(0xFF0F2133);
    double opacidadeFundo = 0.85;
    QColor iconePresente = QColor::fromRgba(0xFFFFC65C);
    QColor iconeLida = QColor::fromRgba(0xFF9DB3C6);
    QColor iconeCarta = QColor::fromRgba(0xFF27E8D2);
    QColor resgatada = QColor::fromRgba(0xFF58E08F);
    double alturaLinha = 52;
    double larguraBorda = 3;
};
const EstiloCorreio& estiloCorreio();

// The icon of a letter kind ("icone"); the mail icon for any kind not listed.
Gx iconeCarta(const QString& tipo);
// The rewards of a claim-all as the celebration shows them: amounts without an item id summed per
// kind (cut toward zero) in first-seen order, then every other reward as it came.
Json somarRecompensas(const Json& entrou);

// A receipt, or a claimed letter with a gift.
bool cartaNoHistorico(const Json& carta);
// A gift still to claim.
bool cartaPendente(const Json& carta);
// The letter's id as text (numbers and texts alike); empty when it has none.
QString idCarta(const Json& carta);

// One row of the letter list.
class ItemCarta : public AlvoToque {
    Q_OBJECT
public:
    ItemCarta(const Json& carta, bool selecionada, const QString& lingua, std::function<void()> aoTocar, QWidget* pai = nullptr);
    bool nova() const { return nova_; }
    bool comPresente() const { return presente_; }
    QColor corBorda() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    bool nova_, presente_, selecionada_;
};

// The letter on the right: title, date, text, gift, validity and its buttons.
class CartaCorreio : public QWidget {
    Q_OBJECT
public:
    CartaCorreio(const Json& carta, bool ocupado, const QString& lingua, std::function<void()> aoResgatar, std::function<void(const QString&)> aoAcao,
        QWidget* pai = nullptr);
    // The claim button, or null when the letter offers none.
    BotaoTarvix* resgatar() const { return resgatar_; }

private:
    BotaoTarvix* resgatar_ = nullptr;
};
