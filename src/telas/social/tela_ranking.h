#pragma once
// The ranking screen's frame: board type, scope and period, with the optional tactics-arena
// leaderboard, chaos-bridge board and server scope the service offers.
#include <QWidget>

#include <qcoro/qcorotask.h>

class Jogo;
class RankingOpcoes;
class QVBoxLayout;

struct OpcoesRanking {
    bool arenaTatica = false;
    bool ponteCaos = false;
    bool servidor = false;
};

// The choices offered for these options, in order.
QStringList tiposRanking(const OpcoesRanking& o);
QStringList escoposRanking(const OpcoesRanking& o);

class TelaRanking : public QWidget {
    Q_OBJECT
public:
    explicit TelaRanking(Jogo& jogo, QWidget* pai = nullptr);
    const OpcoesRanking& opcoes() const { return opcoes_; }
    const QString& tipo() const { return tipo_; }
    const QString& escopo() const { return escopo_; }
    const QString& periodo() const { return periodo_; }

private:
    void reconstruir();
    QCoro::Task<> lerModos();
    QCoro::Task<> lerServidores();

    Jogo& jogo_;
    RankingOpcoes* fonte_;
    QVBoxLayout* corpo_ = nullptr;
    QWidget* atual_ = nullptr;
    QWidget* botaoAt_ = nullptr;
    OpcoesRanking opcoes_;
    QString tipo_ = QStringLiteral("liga"), escopo_ = QStringLiteral("global"), periodo_ = QStringLiteral("temporada");
};
