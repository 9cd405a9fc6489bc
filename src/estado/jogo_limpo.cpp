/*
 * Reads the fair-play part of a reply body into an action and an optional end time in UTC.
 */
#include "src/estado/jogo_limpo.h"
#include "plataforma/data_hora.h"

std::optional<QDateTime> lerDataHora(const Json& v)
{
    const std::optional<QDateTime> d = lerDataHoraIso(v);
    return d ? std::optional(d->toUTC()) : std::nullopt;
}

std::optional<RespostaJogoLimpo> RespostaJogoLimpo::tentar(const Json& corpo)
{
    const Json& jl = json::em(corpo, "jogoLimpo");
    // Either sign is enough. "contaReiniciada" alone is read as an empty map, which gives
    // "reiniciada" with no end time.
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
