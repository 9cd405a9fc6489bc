#pragma once
// Dates of the staff panel: server instants shown in the device's local time, typed local
// times read back strictly, and the UTC texts the staff requests carry.
#include "plataforma/json.h"

#include <QDateTime>
#include <QString>

#include <optional>

// "dd/MM HH:mm" in local time for a list or a sheet; empty for anything that is no date-time.
QString quandoAdmin(const Json& valor);
QString quandoAdmin(const QString& texto);
// "YYYY-MM-DD HH:mm" in local time, the form staff type dates in; empty for no date-time.
QString dataLocalAdmin(const Json& valor);
QString dataLocalAdmin(const QString& texto);
// A typed date back to the server. The field unchanged from the stored value gives the stored
// text byte for byte; otherwise only "YYYY-MM-DD HH:mm" naming a real local minute is read
// (no 30 February, no 9:30, no minute skipped by a clock change), as `textoUtc` of it.
std::optional<QString> dataIsoAdmin(const QString& campo, const Json& guardado);
// "YYYY-MM-DDTHH:mm:ss.mmmZ"; `microssegundos` (0..999, beyond the milliseconds) adds three more
// fraction digits when not zero.
QString textoUtc(const QDateTime& instante, int microssegundos = 0);
// A typed expiry read leniently as ISO 8601 (no zone: local time), as `textoUtc`; none when
// it does not read.
std::optional<QString> validadeUtc(const QString& texto);
