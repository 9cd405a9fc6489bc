#pragma once
// The card that tells the player which account this device plays on and offers the account
// actions: a guest is urged to link a login, a linked account lists its logins and can switch
// or sign out; below either, the guest saved on this device can be returned to. It only shows
// and calls back; its owner runs the actions and rebuilds it with a busy marker.
#include "src/conta_jogo/modelos_conta.h"
#include "src/conta_jogo/textos_conta.h"

#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

class CartaoConta : public QWidget {
    Q_OBJECT
public:
    struct Campos {
        EstadoConta estado;
        QStringList provedores; // "email" is added by the card
        std::function<void(QString provedor)> aoVincular;
        std::function<void()> aoEntrar, aoTrocar, aoSair;
        std::optional<ResumoConta> guardado;
        std::function<void()> aoVoltarConvidado;
        std::optional<QString> ocupado; // every action off; the provider of that id spins
        QWidget* avatar = nullptr; // taken over
    };
    CartaoConta(Campos c, EscopoConta escopo, QWidget* pai = nullptr);
    const Campos& campos() const { return c_; }

    // Columns of the provider grid for a width and a number of buttons.
    static int colunasGrade(double largura, int n);
    QColor corBorda() const;

private:
    Campos c_;
    EscopoConta escopo_;
    QWidget* grade_ = nullptr;
};
