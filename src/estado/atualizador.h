#pragma once
// Keeps the desktop build current without a store: reads the signed update feed, downloads the
// offered build into the app-support folder, checks its SHA-256 and then shows it to the player.
// Nothing downloaded is ever opened or run by the client: installing is the player's act.
#include "plataforma/notificador.h"

#include <QByteArray>
#include <QDateTime>
#include <QMap>
#include <QString>
#include <QUrl>
#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <optional>

enum class EtapaUpdate { inicial,
    conferindo,
    baixando,
    conferindoArquivo,
    pronto,
    atualizado,
    erro,
    loja };

class Atualizador : public Notificador {
    Q_OBJECT
public:
    using ms = std::chrono::milliseconds;

    struct Opcoes {
        QString manifesto; // address of the update feed
        // The game site: a build is downloaded only from its scheme, host and port (https, or
        // http on this machine when the site is overridden for a local service).
        QUrl origemSite;
        QString chavePublica; // Base64 of the Ed25519 key that signs the feed; empty: nothing is offered
        qint64 build = 0; // this build's number
        QString pasta; // where builds are downloaded
        qint64 limiteSemTamanho = qint64(2) << 30; // cap when neither reply nor feed gives a size
        // Opens an address with the system (the folder of a verified build).
        std::function<QCoro::Task<bool>(QUrl)> abrir;
    };

    // The single instance, configured from the build settings.
    static Atualizador& i();

    explicit Atualizador(Opcoes opcoes, QObject* pai = nullptr);
    ~Atualizador() override;

    EtapaUpdate etapa = EtapaUpdate::inicial;
    std::optional<QString> arquivo;
    std::optional<QString> versao;
    std::optional<QString> sha256;
    QMap<QString, QString> notas;
    qint64 recebidos = 0;
    qint64 tamanho = 0;
    std::optional<QDateTime> ultimaConferencia;
    // The last check or download failed for the network (not for the feed or the file).
    bool falhaDeRede = false;

    bool ocupado() const;
    std::optional<double> progresso() const;
    // Whether this build can offer updates at all: without the feed's key it never does.
    bool ofereceAtualizacoes() const { return !opcoes_.chavePublica.isEmpty(); }

    QCoro::Task<> verificar();
    QCoro::Task<> conferirSeVelho(std::chrono::seconds intervalo = std::chrono::seconds(1800));
    // Shows the verified build's folder (never opens the file itself); false when there is no
    // verified build or it was changed on disk.
    QCoro::Task<bool> instalar();
    QCoro::Task<bool> abrirPasta();

    // A build number: the whole text as an integer, else its part after the last ".", else 0.
    static qint64 lerBuild(const QString& texto);
    // Whether `cabecalho` ("ed25519=<Base64>") signs exactly `corpo` with `chaveBase64`.
    static bool assinaturaValida(const QByteArray& corpo, const QByteArray& cabecalho, const QString& chaveBase64);
    // SHA-256 of a file as 64 lower-case hex characters; empty when it cannot be read.
    static QString sha256De(const QString& caminho);

    // The feed's offer, checked. Fails (none) on any rule of the feed.
    struct Oferta {
        qint64 versionCode = 0;
        QUrl url;
        QString sha256;
        QString versao;
        QMap<QString, QString> notas;
        qint64 tamanho = 0;
    };
    static std::optional<Oferta> lerOferta(const QByteArray& corpo);
    // Whether a build address may be downloaded: the site's origin and a ".dmg" path.
    bool enderecoAceito(const QUrl& u) const;

private:
    QCoro::Task<> verificarSemCaptura();
    QCoro::Task<bool> baixar(const Oferta& oferta, const QString& parcial);
    void definirEtapa(EtapaUpdate e);
    Opcoes opcoes_;
};
