#pragma once
// A player's club as "[TAG] Name" on one line; nothing while unknown or clubless. The club
// emblem: its artwork for the sixteen art ids, else a gold icon by id.
#include "ui/kit/icones.h"

#include <QImage>
#include <QStringList>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <optional>

class Jogo;
class RotuloTarvix;

// The 16 emblem ids with artwork, "e01" to "e16".
const QStringList& emblemasArte();

class TagClube : public QWidget {
    Q_OBJECT
public:
    // No id: the signed-in player.
    TagClube(Jogo& jogo, std::optional<QString> id, QWidget* pai = nullptr);

    const std::optional<QString>& id() const { return id_; }
    // A reused label asks again for another player: the shown club always follows the id.
    void definirId(std::optional<QString> id);
    // The text shown, empty while nothing is.
    QString texto() const;

protected:
    void changeEvent(QEvent* e) override;

private:
    QCoro::Task<> buscar(int pedido);
    void mostrarSeColocada();

    Jogo& jogo_;
    std::optional<QString> id_;
    RotuloTarvix* rotulo_;
    int pedido_ = 0; // the newest request; older replies are dropped
};

class EmblemaClube : public QWidget {
    Q_OBJECT
public:
    // `id` empty when the club has none.
    EmblemaClube(const QString& id, double tamanho, QWidget* pai = nullptr);

    // The icon drawn when there is no artwork for the id.
    static Gx iconeDe(const QString& id);
    // The artwork's resource path for an art id ("e01".."e16"), else empty.
    static QString caminhoArte(const QString& id);
    bool temArte() const { return !arte_.isNull(); }
    Gx icone() const { return icone_; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QImage arte_;
    Gx icone_;
};
