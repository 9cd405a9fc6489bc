#pragma once
// Query strings as the game's services expect them: form encoding, a blank written as "+".
#include <QString>

#include <utility>
#include <vector>

using ParesConsulta = std::vector<std::pair<QString, QString>>;

// Percent-encodes everything but [A-Za-z0-9-._~] as UTF-8; a blank becomes "+".
QString codificarComponenteConsulta(const QString& valor);
// "a=1&b=x+y" in the order given; empty for no pairs.
QString codificarConsulta(const ParesConsulta& pares);
// Percent-encodes one path segment (an id placed in a request path): "/" and "?" never pass.
QString codificarSegmento(const QString& valor);
