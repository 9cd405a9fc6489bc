#pragma once
// The two row kinds of the settings sections: a row (icon, title and subtitle, a trailing view
// or a chevron when it has an action) and a switch row, which flips its value from the toggle
// or from a tap anywhere on it.
#include "ui/kit/icones.h"
#include "ui/kit/toque.h"

#include <QString>

#include <functional>
#include <optional>
#include <variant>

class AlternadorTarvix;
class RotuloTarvix;

class LinhaConfig : public AlvoToque {
    Q_OBJECT
public:
    struct Campos {
        QString titulo;
        std::function<void()> aoTocar;
        QWidget* direita = nullptr;
        std::variant<std::monostate, Gx, QWidget*> icone;
        std::optional<QString> sub;
        QString chave; // objectName
    };
    explicit LinhaConfig(Campos c, QWidget* pai = nullptr);
    RotuloTarvix* titulo() const { return titulo_; }
    RotuloTarvix* sub() const { return sub_; }
    QWidget* direita() const { return direita_; }

private:
    RotuloTarvix* titulo_;
    RotuloTarvix* sub_ = nullptr;
    QWidget* direita_;
};

// `aoMudar` gets the negated value, from the toggle (with the tap sound) or from the row.
class ChaveConfig : public LinhaConfig {
    Q_OBJECT
public:
    struct Campos {
        QString titulo;
        bool valor = false;
        std::function<void(bool)> aoMudar;
        std::variant<std::monostate, Gx, QWidget*> icone;
        std::optional<QString> sub;
        QString chave;
    };
    explicit ChaveConfig(Campos c, QWidget* pai = nullptr);
    AlternadorTarvix* alternador() const { return alternador_; }

private:
    ChaveConfig(Campos c, AlternadorTarvix* alternador, QWidget* pai);
    AlternadorTarvix* alternador_;
};
