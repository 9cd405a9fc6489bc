#include "src/config.h"

#include "plataforma/endereco_seguro.h"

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
    return QStringLiteral("desktop");
}

QString Config::baseApi()
{
    if (!qEnvironmentVariableIsSet(variavelBase))
        return baseEmbutida();
    const QString valor = qEnvironmentVariable(variavelBase);
    QString motivo;
    if (const auto url = enderecoSeguro::aceitar(valor, &motivo)) {
        QString base = url->toString(QUrl::FullyEncoded);
        while (base.endsWith(QLatin1Char('/')))
            base.chop(1);
        return base;
    }
    // Said once per run: the API client asks for the base more than once.
    static bool avisado = false;
    if (!avisado) {
        avisado = true;
        std::fprintf(stderr, "%s ignored (%s); using %s\n", variavelBase, qPrintable(motivo), qPrintable(baseEmbutida()));
    }
    return baseEmbutida();
}

QString Config::manifestoDesktop() { return origemSite + QStringLiteral("/tarvix/download/update-mac.json"); }
