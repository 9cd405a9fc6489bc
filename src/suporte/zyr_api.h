#pragma once
// The assistant's client of the report service: intake turns, registering a report, the list of
// the player's reports; the records that travel in them; and the guard that ends an opening
// when the signed-in player, the token or the guest state changes.
#include "plataforma/json.h"
#include "plataforma/notificador.h"
#include "src/suporte/video/zyr_video.h"

#include <QByteArray>
#include <QList>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <exception>
#include <functional>
#include <optional>

class QNetworkAccessManager;
using CabecalhosHttp = QList<QPair<QByteArray, QByteArray>>;

// Record formats refuse with zyr::ErroFormato whose message is the code ("anexo_invalido",
// "relato_invalido", "recibo_invalido", "capacidade_invalida").
using ErroFormatoZyr = zyr::ErroFormato;

// A failure the assistant names: "rede", "entrar", "erro", "anexo_invalido", "conta_alterada",
// "video_invalido".
class ZyrFalha : public std::exception {
public:
    explicit ZyrFalha(QString c)
        : codigo(std::move(c))
        , texto_(codigo.toStdString())
    {
    }
    const char* what() const noexcept override { return texto_.c_str(); }
    QString codigo;

private:
    std::string texto_;
};

// No whole reply: the connection failed, timed out or the reply was too big.
class ZyrSemResposta : public std::exception {
public:
    const char* what() const noexcept override { return "sem_resposta"; }
};

struct ZyrAnexo {
    static constexpr qint64 maximo = 8'388'608;
    static constexpr qint64 maximoTotal = 12'582'912;
    static constexpr int quantosNoMaximo = 4;

    QString nome;
    QString mime;
    QByteArray bytes;

    // Only the six picture and video types, 1 byte to 8 MiB.
    static ZyrAnexo criar(QByteArray bytes, QString mime, QString nome);
    // "data:<mime>;base64,<bytes>"
    QString dados() const;
    Json toJson() const;
    // Fewer than 4 held and at most 12 MiB with the new one.
    static bool cabe(const QList<ZyrAnexo>& tidos, const ZyrAnexo& novo);
};

struct ZyrAmbiente {
    QString versao;
    QString plataforma;
    QString aparelho;
    QString idioma;
    Json toJson() const;
};

struct ZyrRelato {
    QString id;
    QString titulo;
    QString estado;
    QString retorno;
    QString versao; // only for "publicado"
    static ZyrRelato fromJson(const Json& j);
};

struct ZyrRecibo {
    QString id;
    QString resumo;
    static bool idValido(const QString& id);
    static ZyrRecibo fromJson(const Json& j);
};

// Valid until its check first fails; then it announces once and stays invalid.
class ZyrSessao : public Notificador {
    Q_OBJECT
public:
    ZyrSessao(std::function<bool()> atual, QList<Notificador*> vigiados, QObject* pai = nullptr);
    bool valida() const { return valida_; }
    // Runs the check now (also on every change of what it watches).
    void conferir();
    // Stops watching.
    void dispose();

private:
    std::function<bool()> atual_;
    QList<QPointer<Notificador>> vigiados_;
    bool valida_ = true;
};

// A signed-in account (not a guest): where and as whom account requests go.
struct ZyrConta {
    QUrl base; // the game API's base address
    QString token;
    std::function<bool()> atual;
    CabecalhosHttp fixos; // in the order they are sent
};

struct ZyrConversa {
    QString resposta;
    std::optional<Json> ticket;
};

class ZyrApi {
public:
    static constexpr qint64 maximoResposta = 2 * 1024 * 1024;
    struct Prazos {
        std::chrono::milliseconds intake { 110'000 };
        std::chrono::milliseconds sonda { 15'000 };
        std::chrono::milliseconds lista { 30'000 };
        std::chrono::milliseconds criar { 90'000 };
    };

    ZyrApi(QNetworkAccessManager* cliente, std::optional<ZyrConta> conta, ZyrSessao* sessao,
        std::optional<QString> capacidade, QUrl host);

    QCoro::Task<ZyrConversa> conversar(QList<Json> turnos, QList<ZyrAnexo> anexos, QString lingua);
    QCoro::Task<ZyrRecibo> criar(ZyrAmbiente ambiente, QList<ZyrAnexo> anexos, QString chave, QList<Json> turnos, Json ticket);
    QCoro::Task<QList<ZyrRelato>> meusRelatos();
    // Throws ZyrFalha "conta_alterada" when the guard or the account's check fails.
    void conferirConta() const;

    // The account address of `nome` under the game API ("/…/v1/qv/<nome>").
    QUrl conta(const QString& nome) const;
    bool ehConta() const { return conta_.has_value(); }
    ZyrSessao* sessao() const { return sessao_; }
    void definirPrazos(Prazos p) { prazos_ = p; }

    // 48 lower-case hexadecimal digits from 24 secure random bytes.
    static QString novaChaveIdempotencia();

    static constexpr const char* produto = "tarvix";

private:
    CabecalhosHttp cabecalhos() const;
    QCoro::Task<Json> pedir(QByteArray metodo, QUrl url, CabecalhosHttp cab, std::optional<Json> corpo, std::chrono::milliseconds prazo);

    QPointer<QNetworkAccessManager> cliente_;
    std::optional<ZyrConta> conta_;
    QPointer<ZyrSessao> sessao_;
    std::optional<QString> capacidade_;
    QUrl host_;
    Prazos prazos_;
};

// One exchange with an assistant service: sent once, no redirect followed, the reply capped.
// Status 0 when no whole reply came.
struct TrocaZyr {
    int status = 0;
    QByteArray corpo;
    QByteArray cabecalho(const QByteArray& nome) const;
    QList<QPair<QByteArray, QByteArray>> cabecalhos;
};
QCoro::Task<TrocaZyr> trocarZyr(QNetworkAccessManager& cliente, QByteArray metodo, QUrl url, CabecalhosHttp cab,
    QByteArray corpo, std::chrono::milliseconds prazo, qint64 maximo);
