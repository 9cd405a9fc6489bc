#pragma once
// The assistant's language packs: a list signed with the build's Ed25519 key, packs named in it
// by their SHA-256, both fetched from the assistant host and cached in the preferences. One
// instance lives for the whole run, so accepted packs outlast an opening.
#include "plataforma/conclusao.h"
#include "plataforma/json.h"

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <optional>

class QNetworkAccessManager;

class ZyrIdiomas : public QObject {
    Q_OBJECT
public:
    // `chavePublica`: Base64 of the 32-byte key; empty or malformed: no pack is ever accepted.
    ZyrIdiomas(QString chavePublica, QUrl host, QNetworkAccessManager* cliente, QObject* pai = nullptr);

    // The accepted pack's text, else the built-in one; the consent text only from a pack of
    // version 3 or later. Never fails.
    QString texto(const QString& chave, const QString& lingua) const;
    // Restores the cached list and pack of the language. Never fails.
    QCoro::Task<> carregarCache(QString lingua);
    // Fetches the list and the language's pack; one download at a time, and a caller that comes
    // while one runs shares it, even for another language. Never fails.
    QCoro::Task<> atualizar(QString lingua);

    // A signed list and a pack as they were cached: the pack is taken when both check out.
    bool aceitarDocumentos(const QByteArray& lista, const QString& assinatura, const QByteArray& pacote, const QString& lingua);
    std::optional<qint64> versao(const QString& lingua) const;
    std::chrono::milliseconds prazo { 8000 };

    // The pack's address: resolved against the host's "/i18n/v1/", dot segments removed; only
    // on the host's scheme, host and port, under "/i18n/v1/zyr-relatos/", without user info,
    // encoded dots or backslashes.
    static std::optional<QUrl> enderecoPacote(const QUrl& host, const QString& url);
    // The Base64 after "ed25519=" in a signature header, up to ";" (empty without one).
    static QString assinaturaDe(const QByteArray& cabecalho);

private:
    bool assinada(const QByteArray& corpo, const QString& assinatura) const;
    static std::optional<Json> entrada(const QByteArray& lista, const QString& lingua);
    bool aceitar(const QByteArray& pacote, const Json& entrada, const QString& lingua);
    QCoro::Task<> baixar(QString lingua);

    QByteArray chave_;
    QUrl host_;
    QPointer<QNetworkAccessManager> cliente_;
    QHash<QString, QHash<QString, QString>> pacotes_;
    QHash<QString, qint64> versoes_;
    std::optional<Conclusao<>> baixando_;
};
