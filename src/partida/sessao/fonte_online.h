#pragma once
// The match server over a WebSocket: connects with the ticket, reconnects with a back-off until
// closed, turns refused tickets, ended matches and replaced sessions into one "erro" message,
// and hands on every checked frame. The spectator variant only sends pings.
#include "src/partida/sessao/fonte_partida.h"
#include "src/partida/sessao/protocolo_partida.h"

#include "plataforma/relogio.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <cstdint>
#include <optional>

class QWebSocket;

class FonteOnline : public QObject, public FontePartida {
    Q_OBJECT
public:
    // Starts connecting at once.
    FonteOnline(QString endereco, QString ingresso, QObject* pai = nullptr);
    ~FonteOnline() override;

    const QString endereco;
    const QString ingresso;
    bool fechada = false;
    int falhas = 0;
    int tentativas = 0; // attempts started, for the settings panel and tests
    int descartados = 0; // server frames dropped

    Fluxo<Json>& mensagens() override { return mensagens_; }
    Observavel<bool>& conectado() override { return conectado_; }
    void enviar(const Json& mensagem) override;
    QCoro::Task<> fechar() override;

    // The address of one attempt; it carries the ticket, so it is never logged.
    static QUrl urlConexao(const QString& endereco, const QString& ingresso);
    // The ticket as a query component: unreserved bytes kept, a space as "+", the rest %XX.
    static QByteArray codificarIngresso(const QString& ingresso);
    // Wait after `n` consecutive failures: 500, 1000, ... up to 4000 ms.
    static int esperaMs(int n);
    // The HTTP status of a refused upgrade, read from the socket's error text (see DECISIONS).
    static std::optional<int> statusRecusa(const QString& erro);

    static constexpr int prazoConexaoMs = 10'000;
    static constexpr int intervaloPingMs = 10'000;
    // No frame at all (pongs included) for this long and the connection counts as lost.
    static constexpr int silencioMaximoMs = 3 * intervaloPingMs;

private:
    void tentar();
    void aoAbrir(int geracao);
    void aoErro(int geracao);
    void aoTerminar(int geracao);
    void aoTexto(const QString& texto);
    void parar(const char* codigo);
    void agendar();
    void descartar(const std::string& motivo);
    void ouvido();

    Fluxo<Json> mensagens_;
    Observavel<bool> conectado_ { false };
    QPointer<QWebSocket> socket_;
    bool aberto_ = false;
    bool parado_ = false;
    int geracao_ = 0;
    QString erroTentativa_;
    Temporizador prazo_;
    Temporizador ping_;
    Temporizador espera_;
    Temporizador silencio_;
    std::int64_t ouvidoEm_ = 0;
    protocolo::RegistroLimitado registro_;
};

class FonteObservacao : public FonteOnline {
public:
    using FonteOnline::FonteOnline;
    // A spectator has nothing to say but pings.
    void enviar(const Json& mensagem) override;
};
