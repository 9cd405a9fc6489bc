#pragma once
// A credential from an outside login provider: Apple over the native sign-in channel, every
// other provider through the maker's auth broker, which runs the provider's page in the browser
// while the client polls for the outcome. It never talks to the game's API.
#include "plataforma/json.h"

#include <QStringList>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <optional>

struct LoginSocial {
    // The providers offered to the player, in display order.
    static QStringList provedores() { return { QStringLiteral("google"), QStringLiteral("facebook") }; }
    // {"provider", "state", "poll_key"} (Apple: its tokens and the raw nonce), or none when the
    // player did not finish in 180 s, the broker reported it expired, or Apple was cancelled.
    // Throws ApiErro "social_falhou" / "apple_falhou".
    static QCoro::Task<std::optional<Json>> obter(QString provedor, QString finalidade = QStringLiteral("login"));

    // A broker reply: the object under status 400, else ApiErro "social_falhou" with the
    // status; a body that is not JSON (or too large) throws a format error.
    static Json respostaBroker(int status, const QByteArray& corpo);
    // The broker's base address (the build's, or TARVIX_BROKER_BASE under the address rule).
    static QString base();
    // Whether a sign-in page may be opened: https (http only on this machine), a host, no user info.
    static bool paginaAceitavel(const QUrl& url);
    // The raw Apple nonce: 12 random bytes in Base64URL without padding (16 characters).
    static QString nonceCru();
    // SHA-256 of the raw nonce as 64 lower-case hex digits.
    static QString hashNonce(const QString& cru);
};
