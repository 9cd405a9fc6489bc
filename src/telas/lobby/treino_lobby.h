#pragma once
// The training setup: arena, objective, opposition, team size, difficulty and hero; "start"
// tries the online laboratory for a full account (12 s at most, on a queue client of its own)
// and otherwise, or when that service is down, plays locally.
#include "src/partida/abrir_partida.h"
#include "src/partida/abrir_treino_local.h"

#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

class Abas;
class BotaoTarvix;
class CenarioMenu;
class Jogo;
class QVBoxLayout;
class RotuloTarvix;

class TelaTreino : public QWidget {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds esperaLaboratorio { 12'000 };

    TelaTreino(Jogo& jogo, AbrirPartidaOnline online = {}, AbrirTreinoLocal local = {}, QWidget* pai = nullptr);

    // Options (each one state change).
    void definirArena(const QString& arena);
    void definirCaptura(bool captura);
    void definirBots(bool bots);
    void definirPorTime(int n);
    void definirDificuldade(int d);
    void definirHeroi(const QString& heroi);

    int maxTime() const;
    TreinoConfig config() const;
    bool ocupado() const { return ocupado_; }
    QCoro::Task<> comecar();

private:
    static QCoro::Task<> comecarEm(QPointer<TelaTreino> eu, Jogo* jogo, AbrirPartidaOnline online, AbrirTreinoLocal local, TreinoConfig c);
    void reconstruir();
    void montarCenario();

    Jogo& jogo_;
    AbrirPartidaOnline online_;
    AbrirTreinoLocal local_;
    QString arena_ = QStringLiteral("vale");
    QString heroi_;
    int dificuldade_ = 1;
    int porTime_ = 1;
    bool bots_ = false;
    bool captura_ = false;
    bool ocupado_ = false;

    QWidget* opcoes_ = nullptr;
    QVBoxLayout* opcoesLayout_ = nullptr;
    RotuloTarvix* arenaTag_ = nullptr;
    RotuloTarvix* heroiNome_ = nullptr;
    BotaoTarvix* comecar_ = nullptr;
    QWidget* voltar_ = nullptr;
    QWidget* fundo_ = nullptr;
    CenarioMenu* cenario_ = nullptr;
};
