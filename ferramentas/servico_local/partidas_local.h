#pragma once
// The local match server: each match found by the queue is hosted here, over WebSockets on the
// service's own port. Hero select with bots picking in turn, loading, the match run by the
// simulation with bots in every other slot, then the result, the rewards and the replay.
// Timers run on `Relogio::atual()`, so a test on the manual clock drives a whole match.
#include "plataforma/json.h"

#include <QList>
#include <QObject>
#include <QString>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>

class QWebSocket;

struct OpcoesPartidas {
    // Free pick, and each draft turn.
    std::chrono::milliseconds escolha { 30'000 };
    std::chrono::milliseconds loadout { 10'000 };
    // The longest the loading waits for slow players.
    std::chrono::milliseconds carga { 60'000 };
    // Between two bot picks.
    std::chrono::milliseconds vezBot { 800 };
    // A shorter match for tests: the time limit in seconds (0: the arena's own).
    int duracaoS = 0;
    // From when a surrender vote counts, in match seconds (-1: the arena's own).
    int rendicaoS = -1;
    // Gold each hero starts with (-1: the arena's own), so a short match can still buy.
    int ouroInicial = -1;
};

struct HumanoPartida {
    QString conta;
    QString nome;
};

class PartidasLocal : public QObject {
    Q_OBJECT
public:
    // A client message larger than this closes its connection.
    static constexpr qint64 maxMensagem = 16 * 1024;
    static constexpr int profundidadeMax = 8;
    static constexpr int maxGuardadas = 50;
    // Simulation inputs taken from one player in one tick.
    static constexpr int maxEntradasPorTick = 8;
    static inline const QString caminho = QStringLiteral("/tarvix/partida/");

    // What the service adds to the result of each human: the rewards it applied to the account.
    using Recompensar = std::function<Json(const QString& conta, bool vitoria, const QString& heroi)>;

    explicit PartidasLocal(OpcoesPartidas opcoes, QObject* pai = nullptr);
    ~PartidasLocal() override;

    // "ws://127.0.0.1:<port>": where the clients connect.
    void definirOrigem(QString origem) { origem_ = std::move(origem); }
    void definirRecompensa(Recompensar r) { recompensar_ = std::move(r); }
    // One line per phase, connection and kind of player message (never the content).
    void definirRegistro(std::function<void(const QByteArray&)> r) { registrar_ = std::move(r); }

    // A new match for these humans (team 0 first, then team 1 when there are more than five);
    // bots take every other slot. Gives its id.
    QString criar(const QString& modo, const QList<HumanoPartida>& humanos);
    // The ready-match object of the account's running match, or null when it has none.
    Json emCurso(const QString& conta) const;
    // For the gate: 0 lets an upgrade to this path through, else the HTTP status refusing it.
    int checarUpgrade(const QByteArray& caminho, const QByteArray& consulta) const;
    void receber(std::unique_ptr<QWebSocket> ws);

    // The replies of "/partidas/<id>/..." for this account; none for an unknown match.
    std::optional<Json> resultado(const QString& id, const QString& conta);
    std::optional<Json> replay(const QString& id) const;
    std::optional<Json> detalhe(const QString& id, const QString& conta) const;

    // One player message as its connection would give it; false when the frame is refused.
    bool mensagem(const QString& id, int slot, const QByteArray& bytes);
    // A client frame as a message: an object within the size and depth limits, or none.
    static std::optional<Json> lerMensagem(const QByteArray& bytes);

    // Open match connections.
    int conexoes() const;
    // The phase of a match ("escolha", "carregando", "jogo", "fim"), empty when unknown.
    QString fase(const QString& id) const;

signals:
    void mudou(const QString& id);

private:
    struct Partida;
    struct Conexao;

    Partida* porId(const QString& id) const;
    Partida* porIngresso(const QString& ingresso, int& slot) const;
    void tratar(Conexao* c, const QString& texto);
    void aplicar(Partida& p, int slot, const Json& m);
    void tratarEscolha(Partida& p, int slot, const Json& m);
    void tratarJogo(Partida& p, int slot, const Json& m);
    void enviar(Partida& p, int slot, const Json& m);
    void todos(Partida& p, const Json& m);
    void ola(Partida& p, int slot);
    Json sala(const Partida& p) const;
    void faseMsg(Partida& p, std::chrono::milliseconds ate);
    void prazo(Partida& p, std::chrono::milliseconds ate, void (PartidasLocal::*f)(Partida&));

    void vezDosBots(Partida& p);
    void proximoTurno(Partida& p);
    void fimDaEscolha(Partida& p);
    void iniciarLoadout(Partida& p);
    void iniciarCarga(Partida& p);
    void iniciarJogo(Partida& p);
    void passo(Partida& p);
    void terminar(Partida& p);
    bool escolher(Partida& p, int slot, const std::string& heroi, bool travar);
    std::string sortear(Partida& p, int time, bool distintoDeTodos);

    OpcoesPartidas opcoes_;
    QString origem_;
    Recompensar recompensar_;
    std::function<void(const QByteArray&)> registrar_;
    void registrar(const Partida& p, const QByteArray& o_que);
    std::map<QString, std::unique_ptr<Partida>> partidas_;
    QList<QString> ordem_; // ids, oldest first
    QList<Conexao*> conexoes_;
    int proxima_ = 0;
};
