#include "host/pontes/pontes.h"

#include "plataforma/canais.h"
#include "plataforma/nomes_canais.h"

#include <QFile>

#include <qcoro/qcorosignal.h>
#include <qt6keychain/keychain.h>

#include <sys/stat.h>
#include <unistd.h>

// Secret items in the Secret Service. Where none answers the bridge says "unavailable";
// it never falls back to storing secrets in plain files.
namespace {

// An address no D-Bus library can connect to, nor launch a bus for.
constexpr char kSemBarramento[] = "disabled:";

bool semBarramento()
{
    const QByteArray a = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    return a.isEmpty() || a == kSemBarramento;
}

QCoro::Task<QVariant> executar(QString servico, QString metodo, QVariantMap a)
{
    const QString chave = a.value(QStringLiteral("chave")).toString();
    if (chave.isEmpty())
        throw ErroCanal(QStringLiteral("argumento_invalido"), QStringLiteral("no key"));
    // Without a session bus a keychain job would make libdbus launch one (and a keyring prompt
    // on top of the game): the keychain is simply not there.
    if (semBarramento())
        throw ErroCanal(QStringLiteral("unavailable"), QStringLiteral("no D-Bus session"));

    QKeychain::Job* job = nullptr;
    if (metodo == QLatin1String("ler")) {
        job = new QKeychain::ReadPasswordJob(servico);
    } else if (metodo == QLatin1String("gravar")) {
        auto* w = new QKeychain::WritePasswordJob(servico);
        w->setTextData(a.value(QStringLiteral("valor")).toString());
        job = w;
    } else if (metodo == QLatin1String("remover")) {
        job = new QKeychain::DeletePasswordJob(servico);
    } else {
        throw CanalNaoImplementado(canais::chaveiro, metodo);
    }
    job->setAutoDelete(true);
    job->setInsecureFallback(false);
    job->setKey(chave);
    job->start();
    co_await qCoro(job, &QKeychain::Job::finished);

    switch (job->error()) {
    case QKeychain::NoError:
        if (auto* r = qobject_cast<QKeychain::ReadPasswordJob*>(job))
            co_return r->textData();
        co_return true;
    case QKeychain::EntryNotFound:
        co_return metodo == QLatin1String("remover") ? QVariant(true) : QVariant();
    case QKeychain::AccessDeniedByUser:
    case QKeychain::AccessDenied:
        throw ErroCanal(QStringLiteral("acesso_negado"), job->errorString());
    default:
        throw ErroCanal(QStringLiteral("unavailable"), job->errorString());
    }
}

} // namespace

bool semSessaoDBusSemAutolancamento()
{
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        return false;
    // A user bus that runs already (systemd's, in the runtime folder) is the session's bus:
    // libdbus would use it too, and nothing is launched for it.
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty()) {
        struct stat st { };
        const QByteArray bus = QFile::encodeName(runtime + QStringLiteral("/bus"));
        if (::stat(bus.constData(), &st) == 0 && S_ISSOCK(st.st_mode) && st.st_uid == ::getuid()) {
            qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + bus);
            return false;
        }
    }
    qputenv("DBUS_SESSION_BUS_ADDRESS", kSemBarramento);
    return true;
}

void registrarPonteChaveiro(const QString& servico)
{
    CanalMetodo(canais::chaveiro).definirManipulador([servico](QString metodo, QVariant args) {
        return executar(servico, std::move(metodo), args.toMap());
    });
}
