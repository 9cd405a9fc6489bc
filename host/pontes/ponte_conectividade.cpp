/*
 * Reports the network state as a short text, on request through one channel and on change through
 * another. Both paths read the state from Qt's shared network object, which exists only once a
 * backend has been loaded.
 */
#include "host/pontes/pontes.h"

#include "plataforma/canais.h"
#include "plataforma/nomes_canais.h"
#include "plataforma/primeiro_quadro.h"

#include <QCoreApplication>
#include <QNetworkInformation>

#include <utility>

// Network reachability. Without a backend the state is unknown, which counts as reachable.
namespace {

QString estadoAtual()
{
    const QNetworkInformation* info = QNetworkInformation::instance();
    if (!info)
        return QStringLiteral("desconhecido");
    switch (info->reachability()) {
    case QNetworkInformation::Reachability::Disconnected:
        return QStringLiteral("nenhuma");
    case QNetworkInformation::Reachability::Local:
    // A network that reaches the site but not the internet counts as local too.
    case QNetworkInformation::Reachability::Site:
        return QStringLiteral("local");
    case QNetworkInformation::Reachability::Online:
        return QStringLiteral("online");
    case QNetworkInformation::Reachability::Unknown:
        break;
    }
    return QStringLiteral("desconhecido");
}

// Loading the backend reads plugins and asks the system's network service: it waits for the
// first frame, unless someone asks before.
void carregarBackend()
{
    // Set before the attempt, so a failed load is not tried again and the change signal is
    // connected at most once.
    static bool tentado = false;
    if (std::exchange(tentado, true))
        return;
    if (QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability)) {
        QObject::connect(QNetworkInformation::instance(), &QNetworkInformation::reachabilityChanged, qApp, [] {
            CanalEventos(canais::conectividadeEventos).emitir(QVariantMap { { QStringLiteral("estado"), estadoAtual() } });
        });
    }
}

} // namespace

void registrarPonteConectividade()
{
    primeiroQuadro::depois(qApp, carregarBackend);
    CanalMetodo(canais::conectividade).definirManipulador([](QString metodo, QVariant) -> QCoro::Task<QVariant> {
        if (metodo == QLatin1String("verificar")) {
            // Without this, a call made before the first frame would find no instance and answer
            // "desconhecido" even where a backend is available.
            carregarBackend();
            co_return estadoAtual();
        }
        throw CanalNaoImplementado(canais::conectividade, metodo);
    });
}
