#pragma once
// The screen after an online match: waits for the server's result, leaves the outcome in the
// central state, plays the victory or defeat cue, offers the honour panel and shows the end
// board.
#include "plataforma/json.h"
#include "src/estado/documentos_partida.h"
#include "src/servicos/som.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <exception>
#include <functional>
#include <optional>

class Jogo;
class CenarioMenu;

class TelaResultado : public QWidget {
    Q_OBJECT
public:
    static constexpr int tentativas = 9;
    static constexpr std::chrono::milliseconds prazoPedido { 30'000 };
    static constexpr std::chrono::milliseconds atrasoHonra { 1'800 };

    // What reaches outside the screen; tests hand in their own.
    struct Passos {
        std::function<void(bool venceu)> tocarDesfecho;
        // `candidatos`: the honour panel's list of the other humans.
        std::function<QCoro::Task<>(QWidget*, Jogo&, QString partida, Json candidatos)> abrirHonra;
    };
    static Passos passosPadrao();

    TelaResultado(Jogo& jogo, QString partidaId, Passos passos = passosPadrao(), QWidget* pai = nullptr);
    ~TelaResultado() override;

    // "pendente", "pronto", "cancelada" or "demorou".
    const QString& estado() const { return estado_; }
    const std::optional<DocumentoResultado>& resultado() const { return resultado_; }
    const std::exception_ptr& erro() const { return erro_; }
    const QString& partidaId() const { return partidaId_; }
    QWidget* conteudo() const { return conteudo_; }
    // Replies read by the current and earlier waits.
    int respostas() const { return respostas_; }
    QColor corDesfecho() const;
    // Whether the end art is shown behind the board, and its asset key.
    QString arteFundo() const;
    // The scenery the page stands on; it changes with the result's arena.
    CenarioMenu* cenario() const { return cenario_; }

    // Runs the wait again (the error view's retry).
    void tentarDeNovo();

protected:
    void resizeEvent(QResizeEvent*) override;

private:
    static QCoro::Task<> esperarEm(QPointer<TelaResultado> eu);
    static QCoro::Task<> aoFicarPronto(QPointer<TelaResultado> eu, bool contaReiniciada);
    void reconstruir();
    void agendarHonra(Json candidatos);

    Jogo& jogo_;
    Passos passos_;
    QString partidaId_;
    QString estado_ = QStringLiteral("pendente");
    std::optional<DocumentoResultado> resultado_;
    std::exception_ptr erro_;
    bool vivo_ = true;
    bool esperando_ = false;
    int respostas_ = 0;
    std::optional<ContextoSom> somAnterior_;
    CenarioMenu* cenario_ = nullptr;
    // The veil, the end art and the content: moved whole onto a new scenery.
    QWidget* camadas_ = nullptr;
    QWidget* arte_ = nullptr;
    QWidget* conteudo_ = nullptr;
};

// Registers the result screen with the navigator's registry.
void registrarTelaResultado();
