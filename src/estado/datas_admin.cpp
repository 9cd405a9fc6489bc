/*
 * Converts the staff panel's dates between ISO 8601 texts and the local-time forms that people
 * read and type. Server values pass through `lerDataHoraIso` and are shown without seconds; typed
 * ones pass a strict pattern, calendar checks and a round trip before `textoUtc` writes them in
 * UTC. Text that does not read gives an empty string or none.
 */
#include "src/estado/datas_admin.h"
#include "plataforma/data_hora.h"

#include <QRegularExpression>
#include <QTimeZone>

namespace {

// An ISO 8601 date-time from a server or a field, in local time; none when it does not read.
std::optional<QDateTime> instanteLocal(const Json& valor)
{
    const std::optional<QDateTime> d = lerDataHoraIso(valor);
    return d ? std::optional(d->toLocalTime()) : std::nullopt;
}

QString dois(int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }

QString formaDigitada(const QDateTime& d)
{
    const QDate dia = d.date();
    const QTime h = d.time();
    return QString::number(dia.year()) + QLatin1Char('-') + dois(dia.month()) + QLatin1Char('-') + dois(dia.day())
        + QLatin1Char(' ') + dois(h.hour()) + QLatin1Char(':') + dois(h.minute());
}

} // namespace

QString quandoAdmin(const Json& valor)
{
    const std::optional<QDateTime> d = instanteLocal(valor);
    if (!d)
        return {};
    return dois(d->date().day()) + QLatin1Char('/') + dois(d->date().month()) + QLatin1Char(' ') + dois(d->time().hour())
        + QLatin1Char(':') + dois(d->time().minute());
}

QString quandoAdmin(const QString& texto) { return quandoAdmin(Json(ss(texto))); }

QString dataLocalAdmin(const Json& valor)
{
    const std::optional<QDateTime> d = instanteLocal(valor);
    return d ? formaDigitada(*d) : QString();
}

QString dataLocalAdmin(const QString& texto)
{
    const std::optional<QDateTime> d = lerDataHoraIso(texto);
    return d ? formaDigitada(d->toLocalTime()) : QString();
}

std::optional<QString> dataIsoAdmin(const QString& campo, const Json& guardado)
{
    const QString t = campo.trimmed();
    // The form shows no seconds, so reading it again would lose them: a stored
    // "2030-01-05T10:00:30Z" left untouched goes back with its 30 seconds.
    if (guardado.is_string() && !t.isEmpty() && t == dataLocalAdmin(guardado))
        return qs(guardado.get<std::string>());
    static const QRegularExpression forma(QStringLiteral("^[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}$"));
    if (!forma.match(t).hasMatch())
        return std::nullopt;
    const QDate dia(t.mid(0, 4).toInt(), t.mid(5, 2).toInt(), t.mid(8, 2).toInt());
    const QTime hora(t.mid(11, 2).toInt(), t.mid(14, 2).toInt());
    // The pattern checks only where the digits are: "2030-02-30 25:00" matches it and is stopped
    // here.
    if (!dia.isValid() || !hora.isValid())
        return std::nullopt;
    const QDateTime d(dia, hora, Qt::LocalTime);
    // A minute skipped by a clock change reads as another one: the round trip turns it away.
    if (!d.isValid() || formaDigitada(d) != t)
        return std::nullopt;
    return textoUtc(d);
}

QString textoUtc(const QDateTime& instante, int microssegundos)
{
    const QDateTime u = instante.toUTC();
    QString r = u.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
    // QDateTime holds milliseconds only, so finer digits come as a separate number: .250 with 7
    // gives ".250007Z". Clamping keeps the added part at three digits.
    const int micro = std::clamp(microssegundos, 0, 999);
    if (micro != 0)
        r += QStringLiteral("%1").arg(micro, 3, 10, QLatin1Char('0'));
    return r + QLatin1Char('Z');
}

std::optional<QString> validadeUtc(const QString& texto)
{
    const std::optional<QDateTime> d = lerDataHoraIso(texto);
    return d ? std::optional(textoUtc(*d)) : std::nullopt;
}
