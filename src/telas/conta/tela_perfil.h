#pragma once
// The player's own profile page: who is playing and the account block.
#include <QWidget>

class Jogo;

class TelaPerfil : public QWidget {
    Q_OBJECT
public:
    explicit TelaPerfil(Jogo& jogo, QWidget* pai = nullptr);
};

// Registers the account screens and the lobby's account steps (the link reminder and linking).
void registrarTelasConta();
