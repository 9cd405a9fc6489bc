#pragma once
// The framed player avatar: a disc in the frame's colour with the player's initial. Photos are
// fetched with the headers `Api::cabecalhosFoto` gives for their address (none off the API's
// own origin).
#include "plataforma/json.h"

#include <QWidget>

class AvatarTarvix : public QWidget {
public:
    // `jogador`: a player map ("id", "nome", "avatar", "moldura", "foto_mini_url", "foto_url").
    AvatarTarvix(const Json& jogador, double tamanho, QWidget* pai = nullptr);
    // "foto_mini_url", else "foto_url"; empty when neither is a text.
    static QString enderecoFoto(const Json& jogador);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QString inicial_;
    QColor cor_;
    double tamanho_;
};
