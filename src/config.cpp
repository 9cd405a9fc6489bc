/*
 * Builds the service addresses from two origins kept without a trailing slash, so a path appended
 * to them must begin with one.
 */
#include "src/config.h"

namespace {
const QString origemApi = QStringLiteral("https://api.tarvix.gg");
const QString origemSite = QStringLiteral("https://tarvix.gg");
} // namespace

QString Config::nomeCanal(Canal c)
{
    switch (c) {
    case Canal::desktop:
        return QStringLiteral("desktop");
    }
    // Reached only by a value outside the enum.
    return QStringLiteral("desktop");
}

QString Config::baseApi() { return origemApi + QStringLiteral("/tarvix/api/v1"); }

QString Config::baseSite() { return origemSite; }

QString Config::manifestoDesktop() { return baseSite() + QStringLiteral("/tarvix/download/update-mac.json"); }
