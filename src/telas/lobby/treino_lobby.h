#pragma once
// The training setup: arena, objective, opposition, team size, difficulty and hero; "start"
// tries the online laboratory for a full account (12 s at most, on a queue client of its own)
// and otherwise, or when that service is down, plays locally.
#include "src/partida/sessao/abrir_partida.h"
#include "src/partida/sessao/abrir_treino_local.h"

#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

class Abas;
class BotaoTarvix;
class CenarioMenu;
class IconeHeroi;
class ImagemArte;
class Jogo;
class QBoxLayout;
class QHBoxLayout;
class QScrollArea;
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
    const QString& heroi() const { return heroi_; }
    // The banner's height for the room the content has: fixed when narrow, else the height
    // less the bottom padding, kept readable and not too tall.
    static int alturaEstandarte(int largura, int altura);
    static constexpr int larguraEstreita = 600;
    TreinoConfig config() const;
    bool ocupado() const { return ocupado_; }
    QCoro::Task<> comecar();

private:
    static QCoro::Task<> comecarEm(QPointer<TelaTreino> eu, Jogo* jogo, AbrirPartidaOnline online, AbrirTreinoLocal local, TreinoConfig c);
    bool eventFilter(QObject* alvo, QEvent* e) override;
    void reconstruir();
    void montarCenario();
    QWidget* montarHerois();
    void mostrarHeroi();
    void ajustarConteudo();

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
    QString heroiMostrado_;
    ImagemArte* retrato_ = nullptr;
    IconeHeroi* iconeHeroi_ = nullptr;
    QHBoxLayout* linhaHeroi_ = nullptr;
    QWidget* estandarte_ = nullptr;
    QWidget* herois_ = nullptr;
    QWidget* conteudo_ = nullptr;
    QBoxLayout* conteudoLayout_ = nullptr;
    QScrollArea* rolagem_ = nullptr;
    BotaoTarvix* comecar_ = nullptr;
    QWidget* voltar_ = nullptr;
    QWidget* fundo_ = nullptr;
    CenarioMenu* cenario_ = nullptr;
};
