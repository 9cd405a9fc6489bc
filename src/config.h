#pragma once
// Build configuration: the distribution channel and the fixed service addresses. Nothing here
// is read from a file or the command line.
#include <QString>

// The distribution channel of a build, sent in "x-canal".
enum class Canal { desktop };

class Config {
public:
    static constexpr Canal canal = Canal::desktop;
    // The channel's wire name ("desktop").
    static QString nomeCanal(Canal c = canal);
    // The game API: its HTTPS origin followed by "/tarvix/api/v1".
    static QString baseApi();
    // The game site's origin (no trailing slash).
    static QString baseSite();
    // The update feed's manifest on the game site.
    static QString manifestoDesktop();
};
