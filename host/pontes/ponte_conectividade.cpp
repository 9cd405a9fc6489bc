#include "host/pontes/pontes.h"

#include "plataforma/canais.h"
#include "plataforma/nomes_canais.h"

#include <QCoreApplication>
#include <QNetworkInformation>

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
    case QNetworkInformation::Reachability::Site:
        return QStringLiteral("local");
    case QNetworkInformation::Reachability::Online:
        return QStringLiteral("online");
    case QNetworkInformation::Reachability::Unknown:
        break;
    }
    return QStringLiteral("desconhecido");
}

} // namespace

void registrarPonteConectividade()
{
    if (QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability)) {
        QObject::connect(QNetworkInformation::instance(), &QNetworkInformation::reachabilityChanged, qApp, [] {
            CanalEventos(canais::conectividadeEventos).emitir(QVariantMap { { QStringLiteral("estado"), estadoAtual() } });
        });
    }
    CanalMetodo(canais::conectividade).definirManipulador([](QString metodo, QVariant) -> QCoro::Task<QVariant> {
        if (metodo == QLatin1String("verificar"))
            co_return estadoAtual();
        throw CanalNaoImplementado(canais::conectividade, metodo);
    });
}
