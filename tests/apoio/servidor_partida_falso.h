#pragma once
// A match server on 127.0.0.1 for the match client: checks the ticket, runs a simulated match
// of ten heroes (bots everywhere but the player's slot) and speaks the match protocol at the
// pace of the installed clock: "ola", hero pick, loading until the client reports 100, play
// ("s", "ev", "placar", "pong", the player's inputs applied) and "fim". Tests can also drop the
// connection, close it with a code or send any frame of their own.
#include "plataforma/json.h"
#include "plataforma/relogio.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QTcpServer;
class QWebSocket;
class QWebSocketServer;

namespace sim {
class Partida;
class Simulacao;
}

class ServidorPartidaFalso : public QObject {
    Q_OBJECT
public:
    struct Config {
        QString ingresso = QStringLiteral("ingresso-bom");
        int slot = 0; // the player's slot; every other slot is a bot
        std::string arena = "ruina";
        std::int64_t semente = 7;
        // Above 0: the match ends on time after this many match seconds (decided by score).
        double tempoLimiteS = 0;
        bool comEscolha = true; // false: "ola" arrives in "carregando" with every hero chosen
        int ateMsEscolha = 30'000;
        std::string tema; // the room's map theme, when not empty
        // Set: speaks as the observer connection ("ola" with "observador" true, then "observacao"
        // with this wait) and starts play at once.
        std::optional<int> observacaoS;
        std::string escolha = "livre"; // the room's pick mode
        // "travar" locks the player's hero and keeps hero select for the loadout phase, which
        // "pronto_loadout" ends.
        bool comLoadout = false;
    };

    explicit ServidorPartidaFalso(Config c, QObject* pai = nullptr);
    ~ServidorPartidaFalso() override;

    // "ws://127.0.0.1:<port>/partida".
    QString endereco() const;

    const Config config;
    QString fase = QStringLiteral("escolha");
    int conexoes = 0; // accepted upgrades, refused tickets included
    int recusadas = 0; // connections closed for a bad ticket
    std::vector<Json> recebidas; // every client message, in order
    std::vector<int> cargas; // every "p" of the player's "carga"
    int entradasAplicadas = 0; // "in" messages handed to the match
    int pings = 0;
    int retratos = 0; // snapshots sent
    std::optional<Json> fimEnviado;

    const sim::Partida* partida() const;
    int clientes() const;

    // A frame to every client, as it is (hostile ones included).
    void enviarTexto(const QString& texto);
    void enviar(const Json& m);
    // Closes every client with a close code (4001, 4003...).
    void fecharCom(int codigo);
    // Drops every client without a close handshake.
    void derrubar();
    // Stops the match clock (the clients stay connected).
    void pausar();

signals:
    void recebeu(const Json& mensagem);

private:
    void aoConectar(QWebSocket* ws);
    void aoTexto(const QString& texto);
    void travar(const std::string& heroi);
    void entrarEmCarregamento();
    void comecarJogo();
    void agendarTick();
    void tick();
    Json roster() const;
    Json sala() const;

    QWebSocketServer* servidor_;
    QList<QWebSocket*> clientes_;
    std::unique_ptr<sim::Simulacao> partida_;
    std::string heroiJogador_;
    Temporizador timer_;
    std::int64_t inicioMs_ = 0;
    std::int64_t ticks_ = 0;
};

// A plain TCP front for the refused upgrades: answers every request with a fixed HTTP reply
// (401, 403, 410, 500...), or never answers when the reply is empty.
class FrenteTcpFalsa : public QObject {
    Q_OBJECT
public:
    explicit FrenteTcpFalsa(QByteArray resposta, QObject* pai = nullptr);
    ~FrenteTcpFalsa() override;
    // A ready reply for a status code.
    static QByteArray resposta(int status);
    QString url() const;
    int conexoes = 0;

private:
    QByteArray resposta_;
    QTcpServer* servidor_;
};
