#pragma once
// Addresses that may carry a session, a ticket or signed content: https (wss) anywhere, plain
// http (ws) only to this machine (a developer's local service). One rule for every place that
// takes an address from outside the build.
#include <QString>
#include <QUrl>

#include <optional>

namespace enderecoSeguro {

// The address when it is acceptable: https with a host, or http on a loopback host
// (localhost, 127.0.0.0/8, ::1). No user info, query or fragment. Otherwise none, with the
// reason in `motivo` when given.
std::optional<QUrl> aceitar(const QString& texto, QString* motivo = nullptr);

// The same rule for a WebSocket address: wss with a host, or ws on a loopback host.
std::optional<QUrl> aceitarSocket(const QString& texto, QString* motivo = nullptr);

// Whether `host` names this machine.
bool loopback(const QString& host);

} // namespace enderecoSeguro
