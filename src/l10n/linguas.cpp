/*
 * Picks the built-in language for three-text entries and the fallback order for key look-ups,
 * where an empty slot marks the end for primeiroTexto.
 */
#include "src/l10n/linguas.h"

QString linguaDeTresTextos(const QString& codigo)
{
    if (codigo == QLatin1String("ja") || codigo == QLatin1String("en"))
        return codigo;
    return QStringLiteral("pt");
}

std::array<QString, 3> ordemDeBusca(const QString& codigo)
{
    const QString en = QStringLiteral("en"), pt = QStringLiteral("pt");
    if (codigo == en || codigo.isEmpty())
        return { en, pt, QString() };
    if (codigo == pt)
        return { pt, en, QString() };
    return { codigo, en, pt };
}
