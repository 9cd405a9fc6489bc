#pragma once
// The chat's plain records, their JSON readers, the message source the panel is built against,
// the merge rule of a channel's list and the read markers. Knows nothing of the game's API.
#include "plataforma/json.h"
#include "plataforma/notificador.h"

#include <QDateTime>
#include <QSet>
#include <QString>

#include <qcoro/qcorotask.h>

#include <exception>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// One channel as the panel shows it. `naoLidas` is owned by the host and outlives the panel.
struct CanalChat {
    QString id;
    QString nome;
    bool podeEscrever = true;
    Observavel<int>* naoLidas = nullptr;
};

struct AutorChat {
    QString id;
    QString nome;
    std::optional<QString> fotoUrl;
    qint64 nivel = 0;

    // Never fails: a missing or mistyped key reads as its default (a bad level as 0).
    static AutorChat doJson(const Json& j);
};

struct FalaChat {
    qint64 id = 0;
    QString canal;
    AutorChat autor;
    QString texto;
    QDateTime criadoEm; // local time
    std::optional<QString> idioma;
    std::map<QString, QString> traducoes;
    bool sistema = false;
    bool removida = false;

    // None for a message whose "id" is present but not a number: the caller skips it, so one bad
    // message never blanks a whole channel. A date that does not parse reads as now.
    static std::optional<FalaChat> doJson(const Json& j, const QString& canal);
    // The text to show the reader, and whether it is a translation.
    std::pair<QString, bool> textoPara(const QString& lingua, bool traduzir) const;
};

// A refusal of the chat's service with a text ready to show.
class ErroChatSlim : public std::exception {
public:
    ErroChatSlim(QString codigo, QString texto);
    QString codigo;
    QString texto;
    const char* what() const noexcept override { return bruto_.c_str(); }

private:
    std::string bruto_;
};

// Where the panel gets and sends messages. Failures: ErroChatSlim for a refusal with a text,
// anything else when the service did not answer.
class FonteChatSlim {
public:
    virtual ~FonteChatSlim() = default;
    // The channel's messages newer than `depois`.
    virtual QCoro::Task<std::vector<FalaChat>> buscar(QString canal, qint64 depois) = 0;
    // `texto` is trimmed and not empty; gives the stored message.
    virtual QCoro::Task<FalaChat> enviar(QString canal, QString texto) = 0;
    virtual std::optional<QString> meuId() const = 0;
};

// A channel's held list: the union by id (a new copy wins), ascending, the 200 highest ids.
inline constexpr std::size_t maxFalasPorCanal = 200;
std::vector<FalaChat> juntarFalas(std::vector<FalaChat> atuais, const std::vector<FalaChat>& novas);

// Where read markers are kept. Failures are ignored by the markers.
class ArmazemLido {
public:
    virtual ~ArmazemLido() = default;
    virtual QCoro::Task<std::optional<qint64>> ler(QString chave) = 0;
    virtual QCoro::Task<> gravar(QString chave, qint64 valor) = 0;
};

class ArmazemLidoEmMemoria final : public ArmazemLido {
public:
    QCoro::Task<std::optional<qint64>> ler(QString chave) override;
    QCoro::Task<> gravar(QString chave, qint64 valor) override;
    int leituras = 0;

private:
    std::map<QString, qint64> valores_;
};

// Read markers per channel: the highest message id seen. A marker never goes down.
class LidoDoChat : public Notificador {
    Q_OBJECT
public:
    explicit LidoDoChat(std::unique_ptr<ArmazemLido> armazem = nullptr, QString prefixo = QStringLiteral("chat_slim_lido_v1"), QObject* pai = nullptr);
    ~LidoDoChat() override;

    qint64 vistoAte(const QString& canal) const;
    void marcar(const QString& canal, qint64 id);
    // Reads the stored marker once per channel.
    QCoro::Task<> carregar(QString canal);
    ArmazemLido& armazem() const { return *armazem_; }
    // Listeners still connected: an owner that went must leave none behind.
    int ouvintes() const { return receivers(SIGNAL(mudou())); }
    QString chave(const QString& canal) const { return prefixo_ + QLatin1Char('.') + canal; }

private:
    std::unique_ptr<ArmazemLido> armazem_;
    QString prefixo_;
    std::map<QString, qint64> vistos_;
    QSet<QString> carregados_;
};
