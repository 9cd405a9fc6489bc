#pragma once
// The terms and privacy documents a sign-up or social sign-in accepts: which links are usable,
// what is sent as accepted, the acceptance sheet of the account, and the acceptance that
// completes a social sign-in.
#include "plataforma/json.h"
#include "src/estado/documentos_entrada.h"

#include <QString>
#include <QUrl>
#include <qcoro/qcorotask.h>

#include <optional>

class ApiErro;
class DocumentosLegais;
class QWidget;

// The document's link when usable: on the API's own origin (scheme, host and port; plain http
// only when the API is a loopback service), with a host and without user information.
std::optional<QUrl> linkDocumento(const std::optional<QString>& url, const QString& baseApi);
// Both links usable and both versions texts.
bool temLinksDosDocumentos(const DocumentosAceite& documentos, const QString& baseApi);
// The row of links to the documents whose link is usable.
QWidget* linksDosDocumentos(const QWidget* contexto, const DocumentosAceite& documentos, const QString& baseApi);
// Reads the account's documents and opens the acceptance sheet over them. Errors of the read
// are shown as a toast.
QCoro::Task<> abrirAceiteDocumentos(QWidget* contexto, DocumentosLegais* docs);
// For a 428 "acceptance_required" of "/auth/social" with usable documents and an "aceite_social":
// the acceptance sheet, then the sign-in it completes (none when the player closes it). A changed
// session generation raises "sessao_alterada" (409); any other error is raised again.
QCoro::Task<std::optional<Json>> concluirAceiteSocial(QWidget* contexto, DocumentosLegais* docs, ApiErro erro, qint64 geracao);
