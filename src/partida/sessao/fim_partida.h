#pragma once
// The result every match route closes with, as the lobby and the rooms read it.
#include <QMetaType>
#include <QString>

#include <optional>

// What every match route returns when it closes.
struct FimPartida {
    QString partidaId;
    bool online = false;
    std::optional<bool> venceu; // none when the player left before the end
    bool fallback = false; // the match could not start: offer local training instead
    bool operator==(const FimPartida&) const = default;
};
Q_DECLARE_METATYPE(FimPartida)
