#pragma once
// The social chat entry of the lobby's side column: a 44 x 44 button with the chat icon and the
// social chat's unread count. The chat source and panel are not in this client yet, so it shows
// no count and opens nothing until they arrive.
#include "src/telas/lobby/desktop_lobby.h"

class Jogo;

class EntradaChatSocial : public ComandoHome {
    Q_OBJECT
public:
    explicit EntradaChatSocial(Jogo& jogo, QWidget* pai = nullptr);
    Jogo& jogo() const { return jogo_; }

private:
    Jogo& jogo_;
};
