#include "src/estado/jogo_limpo.h"

std::optional<QDateTime> lerDataHora(const Json& v)
{
    if (!v.is_string())
        return std::nullopt;
    const QString t = qs(v.get<std::string>()).trimmed();
    if (t.isEmpty() || t.size() > 64)
        return std::nullopt;
    QDateTime d = QDateTime::fromString(t, Qt::ISODateWithMs);
    if (!d.isValid())
        d = QDateTime::fromString(t, Qt::ISODate);
    if (!d.isValid())
        return std::nullopt;
    return d.toUTC();
}

std::optional<RespostaJogoLimpo> RespostaJogoLimpo::tentar(const Json& corpo)
{
    const Json& jl = json::em(corpo, "jogoLimpo");
    if (!jl.is_object() && !json::verdade(corpo, "contaReiniciada"))
        return std::nullopt;
    const Json m = jl.is_object() ? jl : Json::object();
    RespostaJogoLimpo r;
    const Json& acao = json::em(m, "acao");
    if (acao.is_null())
        r.acao = QStringLiteral("reiniciada");
    else
        r.acao = acao.is_string() ? qs(acao.get<std::string>()) : qs(acao.dump());
    r.suspensoAte = lerDataHora(json::em(m, "suspensoAte"));
    return r;
}
