#pragma once
// The terms and privacy documents a sign-up or social sign-in accepts: which maps are usable,
// what is sent as accepted, and the acceptance that completes a social sign-in.
#include "plataforma/json.h"

#include <QString>
#include <qcoro/qcorotask.h>

#include <optional>

class Api;
class ApiErro;
class QWidget;

// Both links https on the game host's origin without user information, both versions texts.
bool temLinksDosDocumentos(const Json& documentos, const QString& baseApi);
// {"accepted": true, "terms_version", "privacy_version"}.
Json versoesAceitas(const Json& documentos);
// For a 428 "acceptance_required" of "/auth/social" with usable documents and an "aceite_social":
// the acceptance panel, then the sign-in it completes (none when the player closes it). A changed
// session generation raises "sessao_alterada" (409); any other error is raised again.
QCoro::Task<std::optional<Json>> concluirAceiteSocial(QWidget* contexto, Api* api, ApiErro erro, qint64 geracao);
