#include "src/widgets/documentos.h"

#include "src/api.h"
#include "src/l10n/textos.h"
#include "ui/kit/botao.h"
#include "ui/kit/componentes.h"
#include "ui/kit/feedback.h"
#include "ui/tema/texto.h"

#include <QBoxLayout>
#include <QPointer>
#include <QUrl>

namespace {

bool linkValido(const Json& d, std::string_view chave, const QUrl& base)
{
    const QUrl u(json::qtexto(d, chave), QUrl::StrictMode);
    return u.isValid() && u.scheme() == QLatin1String("https") && u.userInfo().isEmpty() && u.host().compare(base.host(), Qt::CaseInsensitive) == 0
        && u.port(443) == (base.scheme() == QLatin1String("https") ? base.port(443) : 443);
}

} // namespace

bool temLinksDosDocumentos(const Json& d, const QString& baseApi)
{
    const QUrl base(baseApi);
    return d.is_object() && linkValido(d, "terms_url", base) && linkValido(d, "privacy_url", base) && json::em(d, "terms_version").is_string()
        && json::em(d, "privacy_version").is_string();
}

Json versoesAceitas(const Json& d)
{
    Json j = Json::object();
    j["accepted"] = true;
    j["terms_version"] = json::em(d, "terms_version");
    j["privacy_version"] = json::em(d, "privacy_version");
    return j;
}

QCoro::Task<std::optional<Json>> concluirAceiteSocial(QWidget* contexto, Api* api, ApiErro erro, qint64 geracao)
{
    const Json documentos = json::em(erro.corpo, "documentos");
    const std::string aceite = json::texto(erro.corpo, "aceite_social");
    if (erro.status != 428 || erro.codigo != QLatin1String("acceptance_required") || aceite.empty() || !temLinksDosDocumentos(documentos, api->base()))
        throw erro;
    if (api->geracao() != geracao)
        throw ApiErro(QStringLiteral("sessao_alterada"), 409);
    const Textos t = Textos::de(contexto);
    const OpcoesPainel opcoes { .fechavel = true, .largura = 480 };
    const std::function<QWidget*()> construtor = [&]() -> QWidget* {
        auto* w = new QWidget;
        w->setObjectName(QStringLiteral("aceite-documentos"));
        auto* v = new QVBoxLayout(w);
        v->addWidget(new CabecalhoPainel(t.t(QStringLiteral("termos"))));
        const QString linhas = t.t(QStringLiteral("termos")) + QStringLiteral(" · ") + json::qtexto(documentos, "terms_version") + QStringLiteral("\n")
            + t.t(QStringLiteral("privacidade")) + QStringLiteral(" · ") + json::qtexto(documentos, "privacy_version");
        v->addWidget(new RotuloTarvix(linhas, corpoEstilo(14)));
        auto* ok = new BotaoTarvix({ .rotulo = t.t(QStringLiteral("confirmar")), .aoTocar = [w] { fecharRota(w, true); } });
        ok->setObjectName(QStringLiteral("aceite-confirmar"));
        v->addWidget(ok);
        return w;
    };
    const QVariant r = co_await abrirPainel(contexto, construtor, opcoes);
    if (!r.toBool())
        co_return std::nullopt;
    Json corpo = Json::object();
    corpo["aceite_social"] = aceite;
    corpo["documentos_aceitos"] = versoesAceitas(documentos);
    const Json resposta = co_await api->post(QStringLiteral("/auth/social"), corpo);
    co_return resposta;
}
