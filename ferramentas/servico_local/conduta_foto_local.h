#pragma once
// The conduct page's record, the profile photo (kept in memory and served from this service's own
// origin) and a player's club line.
#include "plataforma/json.h"

#include <QByteArray>
#include <QString>

#include <optional>

struct Conta;

namespace condutaFotoLocal {

// GET "/conduta": a seeded band, score, ranked threshold and a few score changes.
Json conduta();

struct RespostaFoto {
    int status = 200;
    Json corpo;
};
// POST "/perfil/foto" {"imagem": Base64 JPEG}: stored under a fresh URL on `origem`. A picture
// narrower or lower than 64 pixels comes back "restrita" (the check cannot vouch for it).
RespostaFoto enviar(Conta& c, const Json& corpo, const QString& origem);
// DELETE "/perfil/foto".
void remover(Conta& c);
// The stored JPEG for a path "/fotos/<account>/<version>.jpg", or none.
std::optional<QByteArray> servir(const Conta* c, int versao);
// "/fotos/<account>/<version>.jpg" split; none for anything else.
std::optional<std::pair<QString, int>> lerCaminho(const QString& caminho);

} // namespace condutaFotoLocal
