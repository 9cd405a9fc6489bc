#pragma once
// Short local dates of the social pages, from ISO 8601 texts; empty when the value does not read.
#include "plataforma/json.h"

#include <QDateTime>
#include <QString>

#include <optional>

// "05/03/26 14:07": day/month/two-digit year without a leading zero, then the time. History rows
// and the conduct page.
QString dataCurta(const Json& valor);
QString dataCurta(const std::optional<QDateTime>& instante);

// Mail: "05/03 14:07" (pt and others), "03/05 14:07" (en), "3/5 14:07" (ja); no year.
QString dataCurtaCorreio(const QString& lingua, const Json& valor);
QString dataCurtaCorreio(const QString& lingua, const std::optional<QDateTime>& instante);
