/*
 * Turns a JSON date value or a parsed instant into short text; the Json overloads parse and pass
 * the result on. The instant is moved to local time before its day is read, so one close to
 * midnight UTC can show the day before or after.
 */
#include "src/telas/social/datas_social.h"
#include "plataforma/data_hora.h"

#include <QDateTime>

#include <optional>

namespace {

// Pads to two digits, so 7 becomes "07".
QString dois(int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }

QString hora(const QDateTime& d) { return dois(d.time().hour()) + QLatin1Char(':') + dois(d.time().minute()); }

} // namespace

QString dataCurta(const Json& valor) { return dataCurta(lerDataHoraIso(valor)); }

QString dataCurta(const std::optional<QDateTime>& instante)
{
    if (!instante)
        return {};
    const QDateTime d = instante->toLocalTime();
    const QDate dia = d.date();
    // Only the day and month go through dois(): the year 2026 gives "26", but 2007 gives "7".
    return dois(dia.day()) + QLatin1Char('/') + dois(dia.month()) + QLatin1Char('/') + QString::number(dia.year() % 100)
        + QLatin1Char(' ') + hora(d);
}

QString dataCurtaCorreio(const QString& lingua, const Json& valor) { return dataCurtaCorreio(lingua, lerDataHoraIso(valor)); }

QString dataCurtaCorreio(const QString& lingua, const std::optional<QDateTime>& instante)
{
    if (!instante)
        return {};
    const QDateTime d = instante->toLocalTime();
    const QDate dia = d.date();
    QString data;
    if (lingua == QLatin1String("en"))
        data = dois(dia.month()) + QLatin1Char('/') + dois(dia.day());
    else if (lingua == QLatin1String("ja"))
        data = QString::number(dia.month()) + QLatin1Char('/') + QString::number(dia.day());
    else
        data = dois(dia.day()) + QLatin1Char('/') + dois(dia.month());
    return data + QLatin1Char(' ') + hora(d);
}
