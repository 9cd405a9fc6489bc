#pragma once
// The mail's pieces: how letters are sorted and summed, the list row and the letter view.
#include "src/estado/documentos_correio.h"
#include "ui/kit/icones.h"
#include "ui/kit/toque.h"
#include "ui/tema/cores_social.h"
#include "ui/tema/tema.h"

#include <QColor>
#include <QWidget>

#include <functional>

class BotaoTarvix;

struct EstiloCorreio {
    QColor bordaNova = paleta().rosa;
    QColor bordaPresente = paleta().ouro;
    QColor bordaLida = paleta().linha;
    QColor fundoSelecionado = coresSocial().fundoLinhaDestacada;
    QColor fundo = paleta().superficie;
    double opacidadeFundo = 0.85;
    QColor iconePresente = paleta().ouro;
    QColor iconeLida = paleta().apagado;
    QColor iconeCarta = paleta().ciano;
    QColor resgatada = paleta().verde;
    double alturaLinha = 52;
    double larguraBorda = 3;
};
const EstiloCorreio& estiloCorreio();

// The icon of a letter kind ("icone"); the mail icon for any kind not listed.
Gx iconeCarta(const QString& tipo);

// One row of the letter list.
class ItemCarta : public AlvoToque {
    Q_OBJECT
public:
    ItemCarta(const Carta& carta, bool selecionada, const QString& lingua, std::function<void()> aoTocar, QWidget* pai = nullptr);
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
    CartaCorreio(const Carta& carta, bool ocupado, const QString& lingua, std::function<void()> aoResgatar, std::function<void(const QString&)> aoAcao,
        QWidget* pai = nullptr);
    // The claim button, or null when the letter offers none.
    BotaoTarvix* resgatar() const { return resgatar_; }

private:
    BotaoTarvix* resgatar_ = nullptr;
};
