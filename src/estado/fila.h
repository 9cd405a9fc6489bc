#pragma once
// The client side of matchmaking: enters or follows a queue, long-polls its status, keeps the
// accept prompt and hands over the ready match. It opens no screen: listeners act on its state.
#include "plataforma/json.h"
#include "plataforma/notificador.h"
#include "src/estado/documentos_lobby.h"
#include "src/partida/sessao/partida_pronta.h"
#include "src/partida/sessao/treino_config.h"

#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <optional>

class Api;

enum class EstadoFila { parada,
    entrando,
    procurando,
    aceitar,
    aguardandoServidor,
    pronta };

// One accept prompt; a change makes a new one.
struct AceiteFila {
    QString id;
    qint64 limiteMs = 0; // deadline, wall-clock milliseconds since the epoch
    int totalS = 10;
    int humanos = 1;
    int aceitos = 0;
    bool euAceitei = false;

    // Whole seconds left, rounded up, within 0..totalS.
    int restanteS() const;
    // Share of the accept time left, 0..1.
    double fracao() const;
};

class Fila : public Notificador {
    Q_OBJECT
public:
    using ms = std::chrono::milliseconds;
    // Local training started instead when the service is down (mode "ia").
    using TreinoLocal = std::function<QCoro::Task<>()>;

    explicit Fila(Api& api, QObject* pai = nullptr);
    ~Fila() override;

    EstadoFila estado() const { return estado_; }
    const QString& modo() const { return modo_; }
    int encontrados() const { return encontrados_; }
    int precisa() const { return precisa_; }
    const std::optional<PartidaPronta>& pronta() const { return pronta_; }
    const std::optional<AceiteFila>& aceite() const { return aceite_; }
    const std::optional<QString>& erroAceite() const { return erroAceite_; }
    std::optional<int> estimadaS() const { return estimadaS_; }
    bool voltouTopo() const { return voltouTopo_; }
    const std::optional<QString>& erro() const { return erro_; }
    std::optional<int> erroStatus() const { return erroStatus_; }
    const Json& erroCorpo() const { return erroCorpo_; }
    // What the lobby says of the error, read from its body.
    const RecusaFila& recusa() const { return recusa_; }

    // Screens mark what they presented, so each is shown once (no notification).
    void esquecerVoltaTopo() { voltouTopo_ = false; }
    void esquecerErro() { erro_.reset(); }

    // Waiting seconds: the server's last figure plus the time since it came.
    int esperaS() const;
    bool respondendoAceite() const;

    QCoro::Task<> entrar(QString modo, std::optional<TreinoConfig> treino = std::nullopt,
        std::optional<Json> dificuldade = std::nullopt, TreinoLocal continuarEmTreinoLocal = {});
    // Follows the queue the party leader entered; sends nothing.
    void acompanhar(QString modo);
    QCoro::Task<> aceitar(bool valor);
    QCoro::Task<> sair(ms prazo = ms { 20'000 });
    // The server's entry queue (a full server): its ticket rides on the next entries until
    // cleared, and leaving it frees the place.
    void usarTicketServidor(std::optional<QString> ticket);
    QCoro::Task<> sairDaFilaServidor(QString ticket);
    // A match opened from `pronta` ended with a result: it is never offered again.
    void concluir(const QString& id);
    void descartarLocal();
    // Ends every running poll and releases the listeners.
    void dispose();

    // A down training service (as opposed to a refusal).
    static bool servicoDeTreinoIndisponivel(const QString& codigo, std::optional<int> status);

    // The server's hold paces the status polls while searching; this floor spaces the polls
    // that could otherwise follow each other as fast as replies come: those without a hold,
    // those whose reply changed nothing, and two state changes in a row.
    static constexpr ms intervaloMinimo { 300 };

private:
    friend struct AcessoTesteFila; // test support only (tests/apoio/fila_teste.h)

    // The local fallback of an entry, bound to the session it was asked in.
    struct Recuo {
        TreinoLocal continuar;
        qint64 geracaoApi;
    };
    enum class Leitura { seguir,
        fim,
        nenhuma };
    QCoro::Task<> laco(qint64 g, std::optional<Recuo> recuo);
    Leitura lerEstado(const Json& r);
    QCoro::Task<> falhar(QString codigo, Json corpo, std::optional<Recuo> recuo);
    void parar(std::optional<QString> codigo, Json corpo);
    void tomarPronta(const Json& partida);
    bool buscando() const;

    Api& api_;
    EstadoFila estado_ = EstadoFila::parada;
    QString modo_ = QStringLiteral("classica");
    int encontrados_ = 0;
    int precisa_ = 10;
    std::optional<PartidaPronta> pronta_;
    std::optional<AceiteFila> aceite_;
    std::optional<QString> erroAceite_;
    std::optional<int> estimadaS_;
    bool voltouTopo_ = false;
    std::optional<QString> erro_;
    std::optional<int> erroStatus_;
    Json erroCorpo_ = Json::object();
    RecusaFila recusa_;
    qint64 esperaSServidor_ = 0;
    qint64 esperaDesdeMs_;
    std::optional<QString> respondendo_;
    qint64 geracao_ = 0;
    bool saindo_ = false;
    QStringList concluidas_;
};
