#pragma once
// The local tactics arena: its queue (a one-use ticket valid 60 s once a match is ready), the
// matches run in real time by the tactics simulation over WebSockets on the service's port, the
// board cosmetics bought with prismas, and the leaderboard. Timers run on `Relogio::atual()`.
#include "ferramentas/servico_local/grupos_local.h"
#include "plataforma/json.h"
#include "plataforma/relogio.h"
#include "sim/src/tatica/partida_tatica.h"

#include <QObject>
#include <QString>

#include <chrono>
#include <map>
#include <memory>
#include <set>

class QWebSocket;
struct Conta;

struct OpcoesTatica {
    // From the first entry to the match (the free seats go to bots).
    std::chrono::milliseconds esperaFila { 3'000 };
    std::chrono::milliseconds validadeIngresso { 60'000 };
    std::chrono::milliseconds passo { 250 };
    sim::RegrasTatica regras;
};

class TaticaLocal : public QObject {
    Q_OBJECT
public:
    static inline const QString caminho = QStringLiteral("/tarvix/tatica/");
    static constexpr qint64 maxMensagem = 4 * 1024;

    explicit TaticaLocal(OpcoesTatica opcoes, QObject* pai = nullptr);
    ~TaticaLocal() override;

    // "ws://127.0.0.1:<port>".
    void definirOrigem(QString origem) { origem_ = std::move(origem); }
    // The queue reply; `entrar` joins first.
    Json fila(const Conta& c, bool entrar);
    void sair(const QString& conta);
    Json cosmeticos(const QString& conta) const;
    // {"id", "preco"}: spends the account's prismas; 402 "saldo_insuficiente" when short.
    RespostaGrupo comprar(Conta& c, const Json& corpo);
    // {"id", "equipar"}: owned cosmetics only.
    RespostaGrupo equipar(const QString& conta, const Json& corpo);
    Json ranking() const;
    // For the gate: 0 lets an upgrade to this path through, else the HTTP status refusing it.
    int checarUpgrade(const QByteArray& caminho, const QByteArray& consulta) const;
    void receber(std::unique_ptr<QWebSocket> ws);
    int conexoes() const;

private:
    struct Partida;
    struct Ingresso {
        QString conta;
        QString partida;
        int assento = 0;
        std::int64_t expira = 0;
    };
    struct Pontos {
        QString nome, avatar, moldura;
        std::int64_t pontos = 0;
    };
    void formar();
    void passo();
    void enviar(Partida& p, int assento);
    Partida* daConta(const QString& conta) const;
    QString emitir(const QString& conta, Partida& p, int assento);

    OpcoesTatica opcoes_;
    QString origem_;
    std::vector<QString> naFila_; // accounts, in order of entry
    std::map<QString, Pontos> esperando_; // account -> its name and looks, while queued
    Temporizador formacao_;
    Temporizador relogio_;
    std::map<QString, std::unique_ptr<Partida>> partidas_;
    std::map<QString, Ingresso> ingressos_;
    std::map<QString, std::set<QString>> possui_, equipados_;
    std::map<QString, Pontos> ranking_;
    int proxima_ = 0;
};
