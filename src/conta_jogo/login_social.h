#pragma once
// The account module's sign-in pieces until it lands: the providers of this build, which never
// give a credential here, and no guest account kept on the device.
#include "plataforma/json.h"

#include <QStringList>
#include <qcoro/qcorotask.h>

#include <optional>

struct LoginSocial {
    static QStringList provedores() { return { QStringLiteral("google"), QStringLiteral("facebook") }; }
    // The provider's credential (a map for "/auth/social"), or none when not obtained.
    static QCoro::Task<std::optional<Json>> obter(QString provedor, QString finalidade)
    {
        co_return std::nullopt;
    }
};
