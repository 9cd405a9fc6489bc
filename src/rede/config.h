#pragma once
// Build configuration: the distribution channel and the service addresses. The environment may
// override the addresses (a developer's local game service).
#include <QString>

#include <optional>

// The distribution channel of a build, sent in "x-canal".
enum class Canal { desktop };

class Config {
public:
    static constexpr Canal canal = Canal::desktop;
    // The channel's wire name ("desktop").
    static QString nomeCanal(Canal c = canal);
    // The game API: its HTTPS origin followed by "/tarvix/api/v1". TARVIX_API_BASE, when set,
    // replaces the whole prefix (e.g. "http://127.0.0.1:8123/tarvix/api/v1") if it is https, or
    // http on a loopback host; anything else is refused with one line on stderr.
    static QString baseApi();
    // The game site's origin (no trailing slash). TARVIX_SITE_BASE overrides it under the same
    // rule as TARVIX_API_BASE.
    static QString baseSite();
    // The support assistant's host (an origin, no trailing slash). TARVIX_ZYR_BASE overrides it
    // under the same rule as TARVIX_API_BASE.
    static QString origemZyr();
    // The profile collection's cosmetics catalogue (an origin, no trailing slash), or none for the
    // catalogue's own. TARVIX_COLECAO_BASE sets it under the same rule as TARVIX_API_BASE.
    static std::optional<QString> origemColecao();
    // The update feed's manifest on the game site.
    static QString manifestoDesktop();
};
