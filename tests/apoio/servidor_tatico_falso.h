#pragma once
// The tactics arena's match server for tests, over ServidorWsFalso: it admits only connections
// that carry "at" = "1" and the expected ticket, records every action, and either sends frames
// the test scripts or plays a tactics match for one seat, stepped by the clock in force. A
// second, plain-TCP address takes connections and never answers the handshake.
#include "plataforma/json.h"
#include "plataforma/relogio.h"
#include "tests/apoio/servidor_tcp_falso.h"
#include "tests/apoio/servidor_ws_falso.h"

#include <QObject>
#include <QString>
#include <QUrl>

#include <chrono>
#include <memory>

namespace sim {
class PartidaTatica;
}

class ServidorTaticoFalso : public QObject {
    Q_OBJECT
public:
    explicit ServidorTaticoFalso(QString ingresso = QStringLiteral("ing-1"), QObject* pai = nullptr);
    ~ServidorTaticoFalso() override;

    // "ws://127.0.0.1:<port>/tatica?sala=7": an address that already has a query.
    QUrl url() const;
    // An address whose handshake never completes.
    QUrl urlSegurando() const;
    void definirIngresso(QString ingresso) { ingresso_ = std::move(ingresso); }
    // Handshakes received (and held) at `urlSegurando`.
    int seguradas() const { return int(tcp_.pedidos().size()); }

    // Connections admitted and refused (closed with 4003).
    int admitidas = 0;
    int recusadas = 0;
    // Every action received, in order, parsed.
    QList<Json> acoes;
    int clientes() const { return ws_.clientes(); }
    ServidorWsFalso& ws() { return ws_; }

    // One frame to the connected client.
    void enviar(const Json& quadro);
    void enviarTexto(const QString& texto);
    void enviarBinario(const QByteArray& bytes);
    // Closes the connected client with a code.
    void fechar(int codigo = 1000);

    // From now on: a match for seat 0 with bots elsewhere. Each admitted connection gets its
    // state, each action its reply and the new state, and every `passo` of the clock the match
    // moves on (a new state whenever it changed).
    void jogar(std::int64_t semente, std::chrono::milliseconds passo, int preparoMs = 2000, int combateMs = 3000);
    sim::PartidaTatica* partida() const { return partida_.get(); }

signals:
    void admitida();

private:
    void enviarEstado();
    ServidorWsFalso ws_;
    ServidorTcpFalso tcp_;
    QString ingresso_;
    std::unique_ptr<sim::PartidaTatica> partida_;
    std::uint64_t versao_ = 0;
    Temporizador passo_;
};
