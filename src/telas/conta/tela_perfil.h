#pragma once
// The player's own profile page: the name with its change, the account block and the match
// history.
#include <QWidget>

#include <qcoro/qcorotask.h>

class HistoricoPerfil;
class Jogo;
class RotuloTarvix;
class ServicoPerfil;

class TelaPerfil : public QWidget {
    Q_OBJECT
public:
    explicit TelaPerfil(Jogo& jogo, QWidget* pai = nullptr);
    HistoricoPerfil* historico() const { return historico_; }
    // Asks the new name (and, when it costs, the prismas) and sends it.
    QCoro::Task<> trocarNome();

private:
    Jogo& jogo_;
    ServicoPerfil* servico_;
    RotuloTarvix* nome_;
    HistoricoPerfil* historico_;
};

// Registers the account screens and the lobby's account steps (the link reminder and linking).
void registrarTelasConta();
