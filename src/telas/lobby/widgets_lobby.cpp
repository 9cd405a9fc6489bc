/*
 * Turns presence data into what the lobby shows: a last-seen text, a capped unread count and a
 * sort rank. The functions keep no state, and the caller passes in the current time.
 */
#include "src/telas/lobby/widgets_lobby.h"

#include "plataforma/data_hora.h"
#include "src/l10n/textos.h"
#include "src/telas/lobby/modos_texto.h"
#include "ui/kit/icones.h"
#include "ui/tema/texto.h"

#include <QPainter>

#include <algorithm>

QString textoVisto(const Textos& tx, const Json& vistoEm, const QDateTime& agora) { return textoVisto(tx, lerDataHoraIso(vistoEm), agora); }

QString textoVisto(const Textos& tx, const std::optional<QDateTime>& quando, const QDateTime& agora)
{
    if (!quando)
        return tx.t(QStringLiteral("grupo_offline"));
    // A clock running ahead of ours must not read as "-3 min".
    const qint64 m = std::max<qint64>(0, quando->secsTo(agora) / 60);
    QString x;
    // Whole units, rounded down: 59 stays minutes and 60 becomes "1 h". Hours run up to 2879
    // minutes ("47 h"), so days start at "2 d".
    if (m < 60)
        x = QString::number(m) + QStringLiteral(" min");
    else if (m < 2880)
        x = QString::number(m / 60) + QStringLiteral(" h");
    else
        x = QString::number(m / 1440) + QStringLiteral(" d");
    return tx.t(QStringLiteral("status_offline_x"), { { QStringLiteral("x"), x } });
}

// Seen above total gives 0, not a negative count; 250 unread gives 99.
int naoLidos(qsizetype total, qsizetype vistos) { return int(std::clamp<qsizetype>(total - vistos, 0, 99)); }

int ordemPresencaSala(const QString& presenca)
{
    if (presenca == QLatin1String("online"))
        return 0;
    if (presenca == QLatin1String("procurando"))
        return 1;
    if (presenca == QLatin1String("em_partida"))
        return 2;
    if (presenca == QLatin1String("ausente"))
        return 3;
    // Unknown or empty presence texts also sort last.
    return 4;
}
