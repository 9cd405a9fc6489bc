#pragma once
// Plain stand-ins of the hero-select, loading and match screens, so a match can be played
// through before those screens land: they speak the same messages and take the same inputs.
#include "src/partida/fluxo_partida.h"
#include "src/partida/textos_partida.h"

#include "plataforma/json.h"
#include "plataforma/relogio.h"

#include <QString>
#include <QWidget>

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <vector>

class EstadoCliente;
class FontePartida;
class QLabel;
class RemakePartida;
class RotuloTarvix;

// Hero select: the seconds left, a row of heroes, lock-in. Sends "escolher" and "travar".
class EscolhaProvisoria : public QWidget {
    Q_OBJECT
public:
    EscolhaProvisoria(Json sala, int slot, std::function<void(const Json&)> enviar, std::int64_t faseEm,
        std::vector<Json> chat, std::function<void()> sair, TP tp, QWidget* pai = nullptr);

    void atualizar(Json sala, std::int64_t faseEm, std::vector<Json> chat);
    const QString& escolhido() const { return escolhido_; }
    int segundos() const;
    // The heroes offered: the room's allowed list, else the first of the hero table.
    QStringList herois() const;

private:
    void montar();
    void redesenhar();

    Json sala_;
    int slot_;
    std::function<void(const Json&)> enviar_;
    std::int64_t faseEm_;
    std::vector<Json> chat_;
    std::function<void()> sair_;
    TP tp_;
    QString escolhido_;
    bool travado_ = false;
    RotuloTarvix* tempo_ = nullptr;
    RotuloTarvix* chatRotulo_ = nullptr;
    Temporizador redesenho_;
};

// Loading: one line per player with its percent; the own line shows the larger of the own
// progress and the reported percent, a bot without a report shows 100.
class CarregamentoProvisorio : public QWidget {
    Q_OBJECT
public:
    CarregamentoProvisorio(Json roster, int slot, QString arena, std::optional<QString> tema, TP tp, QWidget* pai = nullptr);

    void atualizar(const std::map<int, int>& cargas, double meuProgresso);
    // The percent shown for a slot.
    int percentual(int slot) const { return mostrados_.count(slot) ? mostrados_.at(slot) : 0; }

private:
    Json roster_;
    int slot_;
    std::map<int, int> mostrados_;
    std::map<int, RotuloTarvix*> linhas_;
};

// The match: feeds the move input and pings from every frame, draws a plain top view, and ends
// the route on "fim" (with the outcome) or when the player leaves (without one).
class PartidaProvisoria : public QWidget {
    Q_OBJECT
public:
    struct Campos {
        FontePartida* fonte = nullptr;
        EstadoCliente* estado = nullptr;
        bool online = true;
        QString partidaId;
        QString heroi;
        bool treino = false; // an online laboratory match: leaving sends "sair_treino"
        std::function<void(const FimPartida&)> concluir;
    };
    explicit PartidaProvisoria(Campos c, QWidget* pai = nullptr);
    ~PartidaProvisoria() override;

    // One displayed frame of `dt` seconds.
    void quadro(double dt);
    void sair();
    double mx = 0;
    double my = 0;
    int enviadas = 0; // move inputs and pings sent

protected:
    void paintEvent(QPaintEvent*) override;
    void showEvent(QShowEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;

private:
    void enviar(const Json& m);
    void verFim();
    void direcaoDasTeclas();

    Campos c_;
    bool fim_ = false;
    RemakePartida* remake_ = nullptr;
    int inscricao_ = 0;
    std::chrono::microseconds ultimo_ { -1 };
    std::map<int, bool> teclas_;
};
