#pragma once
// Rewards as the server sends them ({"tipo", "id", "qtd"}): their name, their icon and a
// wrapping list of chips.
#include "plataforma/json.h"

#include <QWidget>

#include <functional>

class Textos;

// The display name of one reward in the texts' language.
QString nomeRecompensa(const Textos& tx, const Json& recompensa);
// The amount of a currency or experience reward: "qtd" truncated, 1 when absent.
qint64 quantidadeRecompensa(const Json& recompensa);

class IconeRecompensa : public QWidget {
public:
    IconeRecompensa(const Json& recompensa, double tamanho, QString lingua = QStringLiteral("pt"), QWidget* pai = nullptr);
    // The player map an avatar or frame reward is drawn with: the item alone, no player id, so
    // nothing is looked up for a player named after the item.
    static Json jogadorDoItem(const Json& recompensa);
    QWidget* conteudo() const { return conteudo_; }
    QSize sizeHint() const override;

private:
    QWidget* conteudo_;
    double tamanho_;
};

class ListaRecompensas : public QWidget {
public:
    ListaRecompensas(const Json& recompensas, double tamanhoIcone, bool compacta, QString lingua = QStringLiteral("pt"),
        QWidget* pai = nullptr);
    // The chips, in list order (entries that are not maps are left out).
    QList<QWidget*> chips() const { return chips_; }

private:
    QList<QWidget*> chips_;
};
