#pragma once
// The one client of the game's HTTP JSON API: fixed headers, the bearer token, session
// generations, one error type, the queue-entry gate and the chunked photo upload.
#include "plataforma/json.h"
#include "plataforma/notificador.h"
#include "src/rede/api_erro.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>

class QNetworkAccessManager;
class QUrl;

// The outcome of a raw call: never an exception.
struct RespostaApi {
    int status = 0;
    Json corpo = Json::object();
};

// A reply body as the client reads it: a JSON object, or an empty map for anything else.
Json corpoDaResposta(const QByteArray& bytes);
// The error a mapped call raises for a reply, or none when the reply is a success.
std::optional<ApiErro> erroDaResposta(const RespostaApi& r);

using CabecalhosHttp = QList<QPair<QByteArray, QByteArray>>;

class Api : public QObject {
    Q_OBJECT
public:
    using ms = std::chrono::milliseconds;
    static constexpr ms prazoPadrao { 20'000 };
    // A larger reply is cut off and counts as no reply, unless the call names its own cap.
    static constexpr qint64 tamanhoMaximoResposta = 8 * 1024 * 1024;

    explicit Api(QObject* pai = nullptr);
    ~Api() override;

    QNetworkAccessManager* cliente() const { return cliente_; }
    // Prefix of every request URL: an origin followed by "/tarvix/api/v1".
    const QString& base() const { return base_; }
    void definirBase(QString valor) { base_ = std::move(valor); }

    const std::optional<QString>& token() const { return token_; }
    // A different value bumps `geracao`; the same value does nothing.
    void definirToken(std::optional<QString> valor);
    // Session generation: bumped on every token change, never goes back; announced on change.
    qint64 geracao() const { return geracao_.valor(); }
    Notificador& sinalGeracao() { return geracao_; }

    const QString& dispositivo() const { return dispositivo_; }
    void definirDispositivo(QString valor) { dispositivo_ = std::move(valor); }
    const QString& lingua() const { return lingua_; }
    void definirLingua(QString valor) { lingua_ = std::move(valor); }
    const QString& versaoApp() const { return versaoApp_; }
    void definirVersaoApp(QString valor) { versaoApp_ = std::move(valor); }
    // Sent as "x-fila-ticket" while the server-full login queue holds one.
    const std::optional<QString>& ticketFila() const { return ticketFila_; }
    void definirTicketFila(std::optional<QString> valor) { ticketFila_ = std::move(valor); }

    // Installed by the central state.
    std::function<void(const Json& corpo)> aoPerderSessao;
    std::function<void(const Json& corpo)> aoBloquear;
    std::function<void(const QString& metodo, const QString& caminho, int status)> aoResponder;

    // Reads the stored token (keychain) and the device id (made and stored once when missing).
    // A stored token that could not be sent is removed.
    QCoro::Task<> carregar();
    // Whether `token` can travel in the authorisation header: not empty, no control character.
    static bool tokenUtilizavel(const QString& token);
    // Sets the token, then stores it in the keychain (or removes it for none).
    QCoro::Task<> salvarToken(std::optional<QString> valor);

    // Raw call: GET, DELETE, PUT, anything else is a POST. `prazo` bounds the whole exchange.
    // Status 0 when no reply came: time-out, transport failure, a reply above the cap, or a
    // request refused before sending because a header value held a control character (its body
    // then says "cabecalho_invalido"). 409 "sessao_alterada" when the token changed while the
    // request was under way. Every request leaves at most once.
    QCoro::Task<RespostaApi> cru(QString metodo, QString caminho, std::optional<Json> corpo = std::nullopt, ms prazo = prazoPadrao);

    // Mapped requests: the body on success, otherwise ApiErro ("cabecalho_invalido" with status
    // 0 when the request was refused before sending).
    QCoro::Task<Json> get(QString caminho, ms prazo = prazoPadrao);
    // A GET whose successful body comes back as sent, unparsed, up to `tamanhoMaximo` bytes: for
    // a record too large to hold as a document, which the caller reads its own way (and checks
    // for "ok": false itself). Failures are those of `get`.
    QCoro::Task<QByteArray> getBruto(QString caminho, qint64 tamanhoMaximo, ms prazo);
    // Queue entries first check "/modos" (the queue-entry gate).
    QCoro::Task<Json> post(QString caminho, std::optional<Json> corpo = std::nullopt, ms prazo = prazoPadrao);
    QCoro::Task<Json> put(QString caminho, Json corpo);
    // The DELETE method (`delete` is a C++ keyword).
    QCoro::Task<Json> deletar(QString caminho);

    // Uploads a profile picture to "/perfil/foto" in 64 KiB chunks; `progresso` gets the
    // fraction sent after each chunk. The reply is awaited for at most 75 s.
    QCoro::Task<Json> enviarFoto(QByteArray bytes, std::function<void(double)> progresso);

    // 10 characters of [0-9a-z] from the secure random source.
    static QString novoRequestId();
    // Headers for fetching a player photo at `url`; empty unless `url` is on the API's own
    // origin (a relative URL resolves against `base`), so the session never leaks elsewhere.
    CabecalhosHttp cabecalhosFoto(const QUrl& url) const;

    // The request headers in wire order, for a request to `url`.
    CabecalhosHttp cabecalhos(const QUrl& url) const;

private:
    struct Saida {
        RespostaApi resposta;
        bool recusado = false; // nothing was sent: a header value was unsafe
        QByteArray bruto {}; // a successful body when asked for unparsed (`resposta.corpo` then empty)
    };
    QCoro::Task<Saida> enviar(QString metodo, QString caminho, std::optional<Json> corpo, ms prazo,
        qint64 tamanhoMaximo = tamanhoMaximoResposta, bool bruto = false);
    QCoro::Task<Json> mapeado(QString metodo, QString caminho, std::optional<Json> corpo, ms prazo);
    // The hooks a mapped reply runs, then its error when it is one.
    void conferir(const QString& metodo, const QString& caminho, const RespostaApi& r, bool recusado);
    QCoro::Task<> portaoFila(const QString& caminho, const Json& corpo, ms prazo);
    bool mesmaOrigem(const QUrl& url) const;

    QNetworkAccessManager* cliente_;
    QString base_;
    Observavel<qint64> geracao_;
    QString dispositivo_;
    QString lingua_ = QStringLiteral("pt");
    QString versaoApp_;
    std::optional<QString> ticketFila_;
    std::optional<QString> token_;
};
