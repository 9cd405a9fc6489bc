#pragma once
// The tactics arena: the queue panel, the queue requests, the match socket and the board that
// replaces the panel once the first state message has arrived.
#include "plataforma/json.h"
#include "plataforma/relogio.h"
#include "src/estado/arena_tatica.h"
#include "src/estado/mensagem_tatica.h"
#include "src/servicos/som.h"

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QUrl>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class Jogo;
class MesaTatica;
class QVBoxLayout;
class QWebSocket;
class TelaTarvix;
class BotaoTarvix;

// Where the arena's sounds go; tests record them.
struct SaidaSomTatica {
    std::function<ContextoSom()> contexto;
    std::function<void(ContextoSom)> trocar;
    std::function<void(const char* efeito)> efeito; // "confirmar", "erro", "estrela", "vitoria", "derrota"
    std::function<void(bool cura, bool skill)> impacto;
};

// Emits `pronto` once: the socket opened (true), or failed, was refused or timed out (false).
// The awaiting side resumes on a later turn, so until it takes the socket over this keeps what
// came meanwhile: the frames, and whether the socket has already ended.
class EsperaSocketTatico : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    void concluir(bool aberto);
    QStringList quadros;
    bool terminou = false;
    bool entregue = false;
signals:
    void pronto(bool aberto);

private:
    bool feito_ = false;
};

class TelaArenaTatica : public QWidget {
    Q_OBJECT
public:
    explicit TelaArenaTatica(Jogo& jogo, SaidaSomTatica som = somPadrao(), QWidget* pai = nullptr);
    ~TelaArenaTatica() override;

    // The app's sound service.
    static SaidaSomTatica somPadrao();
    static constexpr std::chrono::milliseconds prazoSocket { 8000 };
    static constexpr std::chrono::milliseconds intervaloFila { 2000 };

    // Sends one action while the socket is open; nothing otherwise.
    void acao(const AcaoTatica& a);
    // Reads the equipped board cosmetics.
    static QCoro::Task<> atualizarCosmeticos(QPointer<TelaArenaTatica> eu);

    bool naFila() const { return naFila_; }
    bool ocupado() const { return ocupado_; }
    bool interrompida() const { return interrompida_; }
    std::int64_t jogadoresFila() const { return jogadoresFila_; }
    std::optional<std::int64_t> selecionada() const { return selecionada_; }
    const std::optional<MensagemTatica>& mensagem() const { return mensagem_; }
    QWebSocket* socket() const;
    const QSet<QString>& equipados() const { return equipados_; }
    MesaTatica* mesa() const { return mesa_; }
    int reconstrucoes() const { return reconstrucoes_; }
    // Frames taken from the socket, dropped ones included.
    int quadros() const { return quadros_; }

private:
    static QCoro::Task<> fila(QPointer<TelaArenaTatica> eu, bool entrar);
    static QCoro::Task<bool> abrir(QWebSocket* ws, EsperaSocketTatico* espera, QUrl url);
    void tomar(QWebSocket* ws, EsperaSocketTatico* espera);
    static void fechar(QWebSocket* ws);
    void sairFila();
    void caiu(QWebSocket* ws);
    void sessaoMudou();
    void restaurarSom();
    void receber(const QString& texto);
    void descartar(const char* motivo);
    void selecionar(std::optional<std::int64_t> id);
    void pedirReconstrucao();
    void reconstruir();
    void montarPainelFila();

    Jogo& jogo_;
    ArenaTatica servico_;
    QPointer<QWebSocket> ws_;
    Temporizador timerFila_;
    std::optional<MensagemTatica> mensagem_;
    bool ocupado_ = false;
    bool naFila_ = false;
    bool interrompida_ = false;
    std::optional<std::int64_t> selecionada_;
    std::int64_t jogadoresFila_ = 0;
    std::int64_t geracao_ = 0;
    QSet<QString> equipados_;
    SaidaSomTatica som_;
    ContextoSom somAnterior_;
    std::int64_t inicioMs_; // the effect-sound stopwatch's start
    std::int64_t ultimoImpactoMs_ = -1000;
    std::int64_t ultimoAvisoMs_ = -1'000'000; // the last log line about a dropped frame
    bool reconstrucaoPendente_ = false;
    int reconstrucoes_ = 0;
    int quadros_ = 0;

    TelaTarvix* tela_;
    BotaoTarvix* botaoLoja_;
    QWidget* corpoFila_;
    QVBoxLayout* colunaFila_;
    QWidget* painelFila_ = nullptr;
    MesaTatica* mesa_;
};
