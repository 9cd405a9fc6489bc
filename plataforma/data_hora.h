#pragma once
// The one reader of the date-times servers and stored records write as ISO 8601 text.
#include <QDateTime>
#include <QString>

#include <nlohmann/json_fwd.hpp>

#include <optional>

// "2026-03-01T18:30:00Z", with or without a fraction of a second (kept to the millisecond), with
// a "Z", an offset or no zone (then local time), a space instead of the "T", spaces around it: the
// date-time in the zone it names. None when it does not read, or when the text (or what is left of
// it once trimmed) is longer than any such date-time.
std::optional<QDateTime> lerDataHoraIso(const QString& texto);
// The same of a JSON value: only a string reads.
std::optional<QDateTime> lerDataHoraIso(const nlohmann::ordered_json& valor);
