/*
 * Serves one method that returns the application's identity as a map, read from QCoreApplication
 * at each call.
 */
#include "host/pontes/pontes.h"

#include "plataforma/canais.h"
#include "plataforma/nomes_canais.h"

#include <QCoreApplication>

void registrarPonteVersaoApp()
{
    CanalMetodo(canais::versaoApp).definirManipulador([](QString metodo, QVariant) -> QCoro::Task<QVariant> {
        if (metodo != QLatin1String("info"))
            throw CanalNaoImplementado(canais::versaoApp, metodo);
        const QString versao = QCoreApplication::applicationVersion();
        co_return QVariantMap {
            { QStringLiteral("nome"), QCoreApplication::applicationName() },
            { QStringLiteral("pacote"), QStringLiteral("com.tarvix.desktop") },
            { QStringLiteral("versao"), versao },
            { QStringLiteral("build"), versao.section(QLatin1Char('.'), -1) },
        };
    });
}
