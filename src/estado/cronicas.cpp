#include "src/estado/cronicas.h"

#include "src/rede/api.h"

#include <QUrl>

QCoro::Task<Json> Cronicas::estado() { return api_.get(QStringLiteral("/historia")); }

QCoro::Task<Json> Cronicas::concluir(QString capitulo)
{
    // The id goes into the path: encoded, so no id can reach another route.
    return api_.post(QStringLiteral("/historia/") + QString::fromLatin1(QUrl::toPercentEncoding(capitulo)) + QStringLiteral("/concluir"), Json::object());
}
