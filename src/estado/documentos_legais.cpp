/*
 * Fetches the terms and privacy documents and posts their acceptance, each as a coroutine that
 * awaits one request on the shared Api. The Api is held by reference and not owned, so it must
 * outlive this object.
 */
#include "src/estado/documentos_legais.h"

#include "src/rede/api.h"

#include <QUrl>

DocumentosLegais::DocumentosLegais(Api& api, QObject* pai)
    : QObject(pai)
    , api_(api)
{
}

DocumentosLegais::~DocumentosLegais() = default;

QString DocumentosLegais::base() const { return api_.base(); }

qint64 DocumentosLegais::geracao() const { return api_.geracao(); }

QString DocumentosLegais::paginaDoJogo(const QString& caminho) const
{
    // Only the host is taken from the API's address; its port and path are dropped. `caminho` must
    // begin with a slash, since QUrl treats a relative path after a host as invalid.
    const QUrl base(api_.base());
    QUrl u;
    u.setScheme(QStringLiteral("https"));
    u.setHost(base.host());
    u.setPath(caminho);
    return u.toString();
}

QCoro::Task<std::optional<DocumentosAceite>> DocumentosLegais::doCadastro()
{
    auto t = api_.get(QStringLiteral("/auth/documentos"));
    const Json r = co_await std::move(t);
    const Json& d = json::em(r, "documentos");
    // Null has to be tested first: `ler` gives none for it too, and value_or would then turn
    // missing documents into an empty entry.
    if (d.is_null())
        co_return std::nullopt;
    co_return DocumentosAceite::ler(d).value_or(DocumentosAceite {});
}

QCoro::Task<std::optional<DocumentosAceite>> DocumentosLegais::daConta()
{
    auto t = api_.get(QStringLiteral("/conta/jogos-v1"));
    const Json r = co_await std::move(t);
    co_return DocumentosAceite::de(r);
}

QCoro::Task<Json> DocumentosLegais::aceitarNaConta(Json versoes)
{
    auto t = api_.post(QStringLiteral("/conta/jogos-v1/aceite"), std::move(versoes));
    Json r = co_await std::move(t);
    co_return r;
}

QCoro::Task<Json> DocumentosLegais::aceitarNaEntradaSocial(std::string aceite, Json versoes)
{
    // The token stays in the request body: never in a log line.
    Json corpo = Json::object();
    corpo["aceite_social"] = std::move(aceite);
    corpo["documentos_aceitos"] = std::move(versoes);
    auto t = api_.post(QStringLiteral("/auth/social"), std::move(corpo));
    Json r = co_await std::move(t);
    co_return r;
}

#include "moc_documentos_legais.cpp"
