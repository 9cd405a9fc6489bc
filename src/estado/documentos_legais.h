#pragma once
// The terms and privacy documents as the server hands them out: those a sign-up accepts, those
// the account has accepted, and the acceptances themselves. Links are checked against `base`
// by the screens that show them; a reply of an older session is theirs to drop (`geracao`).
#include "plataforma/json.h"
#include "src/estado/documentos_entrada.h"

#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <string>

class Api;

class DocumentosLegais : public QObject {
    Q_OBJECT
public:
    explicit DocumentosLegais(Api& api, QObject* pai = nullptr);
    ~DocumentosLegais() override;

    // The API's address: document links must share its origin.
    QString base() const;
    qint64 geracao() const;
    // A page of the game's own site (the API's host, always https).
    QString paginaDoJogo(const QString& caminho) const;

    // GET "/auth/documentos": those a sign-up accepts; none when the reply has none, and an
    // entry without links or versions when its "documentos" is not a map.
    QCoro::Task<std::optional<DocumentosAceite>> doCadastro();
    // GET "/conta/jogos-v1": the account's documents and whether they were accepted; none when
    // the reply has no map of them.
    QCoro::Task<std::optional<DocumentosAceite>> daConta();
    // POST "/conta/jogos-v1/aceite" with the accepted versions.
    QCoro::Task<Json> aceitarNaConta(Json versoes);
    // POST "/auth/social" with the one-time acceptance token of a refused social sign-in and the
    // accepted versions: the sign-in's reply.
    QCoro::Task<Json> aceitarNaEntradaSocial(std::string aceite, Json versoes);

private:
    Api& api_;
};
