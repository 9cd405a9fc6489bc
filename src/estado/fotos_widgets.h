#pragma once
// The API's own photo paths for the player pictures: "/..." is appended to the API's base text
// (never resolved as a reference, so "//host/x" stays on the API) and carries its photo headers.
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

#include <optional>
#include <utility>

class Api;

// None for anything that does not make a URL with a host.
std::optional<std::pair<QUrl, QList<QPair<QByteArray, QByteArray>>>> fotoDaApi(const Api& api, const QString& caminho);
