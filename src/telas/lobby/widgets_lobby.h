#pragma once
// Small views and texts the lobby screens share: the last-seen text of a friend, the unread badge
// of the party chat and the friends' presence order (the league label and stars are shared wider).
#include "plataforma/json.h"
#include "src/widgets/liga.h"

#include <QDateTime>
#include <optional>
#include <QString>
#include <QWidget>

class Textos;

// "Seen 5 min ago" from "visto_em"; "grupo_offline" when it is missing or unreadable. A time in
// the future reads as 0 min.
QString textoVisto(const Textos& tx, const Json& vistoEm, const QDateTime& agora);
QString textoVisto(const Textos& tx, const std::optional<QDateTime>& vistoEm, const QDateTime& agora);

// Unread party chat messages for the badge, 0..99.
int naoLidos(qsizetype total, qsizetype vistos);

// The match room's order of friends by presence: online, searching, in a match, away, offline.
int ordemPresencaSala(const QString& presenca);
