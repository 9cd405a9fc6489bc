#pragma once
// The interface language: the three built-in tables, a signed list of further languages and
// their packs (checked, cached in the preferences so they work offline), the player's choice
// or the device's language, and a notice on every resolution of the language.
#include "plataforma/notificador.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QLocale>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

class QNetworkAccessManager;

// A language the selector may offer.
struct IdiomaOferecido {
    QString codigo;
    QString nome;
    bool operator==(const IdiomaOferecido&) const = default;
};

// What the service needs from outside; the defaults are the build's production settings.
struct OpcoesI18n {
    QString produto = QStringLiteral("tarvix");
    // Base64 of the 32-byte Ed25519 key that signs the language list.
    QString chavePublica = chavePublicaPadrao();
    // HTTPS address whose path is "/i18n/v1".
    QUrl base = basePadrao();
    // Shared client; a new one owned by the service when null.
    QNetworkAccessManager* cliente = nullptr;
    // The device's current primary locale (the system locale when empty).
    std::function<QLocale()> localeDoAparelho;
    int tempoListaMs = 8000;
    int tempoPacoteMs = 12000;

    static QString chavePublicaPadrao();
    static QUrl basePadrao();
};

class I18nCentral : public Notificador {
    Q_OBJECT
public:
    using Tabela = QHash<QString, QString>;
    using Tabelas = QHash<QString, Tabela>;

    explicit I18nCentral(Tabelas embutidos, OpcoesI18n opcoes = {}, QObject* pai = nullptr);
    ~I18nCentral() override;

    // The "pt", "en" and "ja" tables made from the built-in text table (twins included).
    static Tabelas tabelasEmbutidas();

    // Once: restores the choice, the cached list and the wanted language's cached pack,
    // resolves the language and notifies. Never downloads.
    QCoro::Task<> iniciar();
    // Fetches the signed list, caches it when accepted, then follows the device.
    QCoro::Task<> atualizar();
    // One round: fetches the wanted language's pack when it is not built in, then resolves
    // and notifies, unless a newer round started meanwhile.
    QCoro::Task<> seguirAparelho();
    // A code to choose that language (ignored unless offered), none to follow the device.
    QCoro::Task<> escolher(std::optional<QString> codigo);

    // The key's text: the language's table, then English, then Portuguese; else the key.
    QString texto(const QString& chave, const QString& lingua) const;

    const QString& idioma() const { return idioma_; }
    const std::optional<QString>& escolhido() const { return escolhido_; }
    bool iniciado() const { return iniciado_; }
    QList<IdiomaOferecido> disponiveis() const;
    // The language the player wants: the choice, else the device's.
    QString desejado() const;
    const Tabelas& pacotes() const { return pacotes_; }

    // Checks a list (signature over the exact bytes, product, entries) and takes it.
    bool aceitarLista(const QByteArray& bytes, const QString& assinatura);
    // Checks a pack against the accepted list's entry for the code and stores what survives.
    bool aceitarPacote(const QString& codigo, const QByteArray& bytes);

    static QString normalizar(const QString& tag);
    static QLocale localeDe(const QString& codigo);
    // The Base64 signature in an "x-i18n-assinatura" value; empty without one.
    static QString assinaturaDoCabecalho(const QString& valor);

private:
    struct Lista;
    QString resolver() const;
    void resolverENotificar();
    QCoro::Task<> buscarPacote(QString codigo);
    QNetworkAccessManager* rede();

    Tabelas embutidos_;
    OpcoesI18n opcoes_;
    QPointer<QNetworkAccessManager> cliente_;
    Tabelas pacotes_;
    std::unique_ptr<Lista> lista_;
    std::optional<QString> escolhido_;
    QString idioma_ = QStringLiteral("en");
    bool iniciado_ = false;
    qint64 geracao_ = 0;
};
