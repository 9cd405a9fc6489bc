/*
 * Answers a method channel that hands an address to the desktop's handler, or says whether its
 * form would allow that.
 */
#include "host/pontes/pontes.h"

#include "plataforma/canais.h"
#include "plataforma/nomes_canais.h"

#include <QDesktopServices>
#include <QUrl>

void registrarPonteAbrirUrl()
{
    CanalMetodo(canais::abrirUrl).definirManipulador([](QString metodo, QVariant args) -> QCoro::Task<QVariant> {
        // Strict parsing turns a malformed address into an invalid URL, and a missing one is
        // empty, so both are refused below.
        const QUrl url(args.toMap().value(QStringLiteral("url")).toString(), QUrl::StrictMode);
        if (metodo == QLatin1String("podeAbrir"))
            co_return url.isValid() && !url.scheme().isEmpty();
        if (metodo == QLatin1String("abrir")) {
            if (!url.isValid() || url.scheme().isEmpty())
                co_return false;
            co_return QDesktopServices::openUrl(url);
        }
        throw CanalNaoImplementado(canais::abrirUrl, metodo);
    });
}
