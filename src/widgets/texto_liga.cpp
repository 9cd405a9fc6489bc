/*
 * Builds a league label from a JSON record: the translated name, then points for one league or a
 * Roman numeral for the others.
 */
#include "src/widgets/texto_liga.h"

#include "src/l10n/textos.h"

#include <algorithm>

QString textoLiga(const Textos& tx, const Json& liga)
{
    const Json& v = json::em(liga, "id");
    QString id = v.is_string() ? json::qtexto(liga, "id") : v.is_number_integer() ? QString::number(v.get<qint64>()) : QString();
    if (id.isEmpty())
        id = QStringLiteral("brasa");
    const QString nome = tx.t(QStringLiteral("liga_") + id);
    if (id == QLatin1String("convergente")) {
        const auto pontos = json::truncado(liga, "pontos", 0, 999'999'999).value_or(0);
        return nome + QStringLiteral(" \u00b7 ") + tx.n(double(pontos));
    }
    const auto div = json::truncado(liga, "divisao", -1'000, 1'000);
    if (!div)
        return nome;
    static const char* const romanos[] = { "I", "II", "III" };
    return nome + QLatin1Char(' ') + QLatin1String(romanos[std::clamp<qint64>(*div, 1, 3) - 1]);
}
