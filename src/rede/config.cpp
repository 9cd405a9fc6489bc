/*
 * Resolves the service addresses, each a built-in default that an environment variable may
 * replace. The address getters share one helper, which reads the environment again on each call;
 * the only state kept between calls is the set of variables already warned about. The update
 * manifest is built on the site's base, so overriding the site moves the manifest with it.
 */
#include "src/rede/config.h"

#include "plataforma/endereco_seguro.h"
#include "src/rede/ajustes_build.h"

#include <QSet>

#include <cstdio>

namespace {
const QString origemApi = QStringLiteral("https://api.tarvix.gg");
const QString origemSite = QStringLiteral("https://tarvix.gg");
const char* const variavelBase = "TARVIX_API_BASE";

QString baseEmbutida() { return origemApi + QStringLiteral("/tarvix/api/v1"); }
} // namespace

QString Config::nomeCanal(Canal c)
{
    switch (c) {
    case Canal::desktop:
        return QStringLiteral("desktop");
    }
    // Reached only by a value outside the enumerators, so the function still returns a name.
    return QStringLiteral("desktop");
}

namespace {
// `variavel` when it holds an acceptable address (trailing slashes dropped), else `embutida`.
QString sobrescrita(const char* variavel, const QString& embutida)
{
    if (!qEnvironmentVariableIsSet(variavel))
        return embutida;
    const QString valor = qEnvironmentVariable(variavel);
    QString motivo;
    if (const auto url = enderecoSeguro::aceitar(valor, &motivo)) {
        QString base = url->toString(QUrl::FullyEncoded);
        while (base.endsWith(QLatin1Char('/')))
            base.chop(1);
        return base;
    }
    // Said once per run and variable: callers ask for the base more than once.
    static QSet<QByteArray> avisadas;
    if (!avisadas.contains(variavel)) {
        avisadas.insert(variavel);
        std::fprintf(stderr, "%s ignored (%s); using %s\n", variavel, qPrintable(motivo), qPrintable(embutida));
    }
    return embutida;
}
} // namespace

QString Config::baseApi() { return sobrescrita(variavelBase, baseEmbutida()); }

QString Config::baseSite() { return sobrescrita("TARVIX_SITE_BASE", origemSite); }

QString Config::origemZyr() { return sobrescrita("TARVIX_ZYR_BASE", QString::fromUtf8(ajustesBuild::origemZyr())); }

std::optional<QString> Config::origemColecao()
{
    // The empty fallback stands for "none": an unset or refused variable returns it, and it
    // becomes nullopt below.
    const QString o = sobrescrita("TARVIX_COLECAO_BASE", QString());
    return o.isEmpty() ? std::nullopt : std::optional<QString>(o);
}

QString Config::manifestoDesktop() { return baseSite() + QStringLiteral("/tarvix/download/update-mac.json"); }
