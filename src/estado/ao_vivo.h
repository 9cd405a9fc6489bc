#pragma once
// The live-event channel: one long poll to the game API while a player is signed in and the
// application is in the foreground. Each event is delivered once, in the order received; a
// cursor per account keeps events from being lost between runs.
#include "plataforma/json.h"
#include "plataforma/notificador.h"

#include <QList>
#include <QSet>
#include <QString>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <optional>
#include <vector>

enum class AoVivoEstado { desligado,
    conectado,
    consultaCurta };

struct AoVivoHttpResult {
    int status = 0;
    Json corpo = Json::object();
};

struct AoVivoEvento {
    qint64 id = 0;
    QString tipo;
    Json dados = Json::object();

    static AoVivoEvento fromJson(const Json& mapa);
    // The event's title in `lingua` (then English, then Portuguese), else its plain "titulo".
    QString texto(const QString& lingua) const;
};

class AoVivo : public Notificador {
    Q_OBJECT
public:
    using ms = std::chrono::milliseconds;
    // One POST; never throws for HTTP outcomes (status 0 when no reply came).
    using Enviar = std::function<QCoro::Task<AoVivoHttpResult>(QString caminho, Json corpo, std::optional<QString> token, ms timeout)>;
    using TokenAtual = std::function<std::optional<QString>()>;
    using AoEventos = std::function<QCoro::Task<>(std::vector<AoVivoEvento> eventos)>;
    using AoSessaoPerdida = std::function<QCoro::Task<>()>;

    AoVivo(AoSessaoPerdida aoSessaoPerdida, AoEventos aoEventos, Enviar enviar, TokenAtual tokenAtual, QObject* pai = nullptr);
    ~AoVivo() override;

    AoVivoEstado estado() const { return estado_; }

    // Starts for an account key (the player id); nothing when already running for it.
    QCoro::Task<> iniciar(QString chave);
    void parar();
    // Only "resumed" (the active window) counts as the foreground.
    void aoMudarEstadoDoApp(Qt::ApplicationState estadoDoApp);

    static constexpr int maxVistos = 500;
    // Requests start at least this far apart, even when every reply brings events at once.
    static constexpr ms intervaloMinimo { 300 };

private:
    QCoro::Task<> laco();
    void definirEstado(AoVivoEstado e);
    QCoro::Task<> salvarCursor(QString chave, qint64 n);

    AoSessaoPerdida aoSessaoPerdida_;
    AoEventos aoEventos_;
    Enviar enviar_;
    TokenAtual tokenAtual_;

    AoVivoEstado estado_ = AoVivoEstado::desligado;
    QString prefixo_ = QStringLiteral("tx_aovivo_");
    std::optional<QString> chave_;
    std::optional<qint64> cursor_;
    bool ligado_ = false;
    bool primeiroPlano_ = true;
    qint64 geracao_ = 0;
    QList<qint64> vistosOrdem_;
    QSet<qint64> vistos_;
    QMetaObject::Connection cicloVida_;
};
