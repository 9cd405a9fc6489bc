/*
 * Reads what the server answers around signing in: conduct cases, documents to accept, a place in
 * the queue, the session token and refusals. `DocumentosAceite`, `AceiteSocialPendente` and
 * `FilaInfo` give none when something they depend on is missing, while the other readers return a
 * struct with defaults in the gaps. `versoesAceitas` goes the other way, turning documents already
 * read into the body that accepts them.
 */
#include "src/estado/documentos_entrada.h"

#include "src/estado/estado_apoio.h"
#include "src/estado/jogo_limpo.h"
#include "plataforma/json_listas.h"

#include <algorithm>

namespace {

constexpr qsizetype maxTextoConduta = 2000;

CasoConduta lerCasoConduta(const Json& m)
{
    CasoConduta c;
    c.id = json::em(m, "id");
    // A penalty that is not text stays none, which `chavePena` turns into "conduta_pena_null".
    if (const Json& p = json::em(m, "pena"); p.is_string())
        c.pena = qs(p.get<std::string>()).left(64);
    // The cap counts the languages kept, so values that are not text take no place. Keys are cut
    // to 16 characters, and two that become equal share one entry.
    if (const Json& motivo = json::em(m, "motivo"); motivo.is_object())
        for (auto it = motivo.begin(); it != motivo.end() && c.motivos.size() < CasoConduta::maxMotivos; ++it)
            if (it.value().is_string())
                c.motivos.insert(qs(it.key()).left(16), qs(it.value().get<std::string>()).left(maxTextoConduta));
    // Kept apart from `ate` so that an end date which is present but unreadable still differs from
    // no end date.
    c.temAte = json::campo(m, "ate") != nullptr;
    c.ate = lerDataHora(json::em(m, "ate"));
    c.estado = json::qtexto(m, "estado").left(maxTextoConduta);
    c.podeRecorrer = json::verdade(m, "pode_recorrer");
    return c;
}

} // namespace

QString CasoConduta::chavePena() const { return QStringLiteral("conduta_pena_") + pena.value_or(QStringLiteral("null")); }

QString CasoConduta::motivo(const QString& lingua) const
{
    // A missing language and an empty text are treated alike: with only "pt" filled in, asking for
    // "en" gives the "pt" text.
    const QString r = motivos.value(lingua);
    return r.isEmpty() ? motivos.value(QStringLiteral("pt")) : r;
}

QString CasoConduta::dataAte() const { return ate ? ate->toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")) : QString(); }

DocumentoCasosConduta DocumentoCasosConduta::ler(const Json& r)
{
    return { json::lerMapasDe<CasoConduta>(json::em(r, "casos"), maxCasos, lerCasoConduta) };
}

std::optional<DocumentosAceite> DocumentosAceite::ler(const Json& d)
{
    if (!d.is_object())
        return std::nullopt;
    DocumentosAceite r;
    r.termosUrl = estadoApoio::textoSeHouver(d, "terms_url");
    r.privacidadeUrl = estadoApoio::textoSeHouver(d, "privacy_url");
    r.versaoTermos = estadoApoio::textoSeHouver(d, "terms_version");
    r.versaoPrivacidade = estadoApoio::textoSeHouver(d, "privacy_version");
    // Any text counts as accepted; the date itself is not parsed.
    r.aceito = json::em(d, "accepted_at").is_string();
    return r;
}

Json DocumentosAceite::versoesAceitas() const
{
    // A version not received goes out as null, so both keys are in the body: terms "3" and no
    // privacy version give "3" and null.
    const auto valor = [](const std::optional<QString>& v) { return v ? Json(ss(*v)) : Json(); };
    Json j = Json::object();
    j["accepted"] = true;
    j["terms_version"] = valor(versaoTermos);
    j["privacy_version"] = valor(versaoPrivacidade);
    return j;
}

std::optional<AceiteSocialPendente> AceiteSocialPendente::ler(const Json& corpo)
{
    const auto documentos = DocumentosAceite::de(corpo);
    const Json& token = json::em(corpo, "aceite_social");
    // The order matters, since the token is fetched as a string only after it is known to be one.
    // Documents without a token, or a token without documents, give none.
    if (!documentos || !token.is_string() || token.get<std::string>().empty())
        return std::nullopt;
    return AceiteSocialPendente { *documentos, token.get<std::string>() };
}

std::optional<FilaInfo> FilaInfo::ler(const Json& v)
{
    if (!v.is_object())
        return std::nullopt;
    const auto t = v.find("ticket");
    if (t == v.end() || !t->is_string())
        return std::nullopt;
    const QString ticket = qs(t->get<std::string>());
    // It goes into a request header: a line break there would forge headers.
    if (ticket.isEmpty() || ticket.size() > 256)
        return std::nullopt;
    // One control character refuses the whole ticket instead of being stripped, because an altered
    // ticket would no longer be the one issued. Tab (0x09), carriage return (0x0D) and line feed
    // (0x0A) all fall below 0x20.
    for (const QChar c : ticket)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return std::nullopt;
    const auto inteiro = [&v](const char* k, int padrao) { return int(json::truncado(v, k, -1'000'000'000, 1'000'000'000).value_or(padrao)); };
    FilaInfo f;
    f.ticket = ticket;
    f.posicao = inteiro("posicao", 1);
    f.estimativaMin = inteiro("estimativa_min", 1);
    // The wait is kept between 5 and 60 seconds whatever is received: 0 gives 5, 600 gives 60, and
    // a missing value gives 10.
    f.tentarEmS = std::clamp(inteiro("tentar_em_s", 10), 5, 60);
    return f;
}

PedidoProvaDono PedidoProvaDono::ler(const Json& corpo)
{
    return { json::qtexto(corpo, "vale"), json::verdade(corpo, "temSenha"), json::qtexto(corpo, "emailMascarado") };
}

RespostaEntrada RespostaEntrada::ler(const Json& r)
{
    RespostaEntrada e;
    // A longer token is left empty rather than cut: a cut token is a wrong one.
    if (const Json& t = json::em(r, "token"); t.is_string() && t.get_ref<const std::string&>().size() <= std::size_t(maxToken))
        e.token = qs(t.get<std::string>());
    e.vinculada = json::verdade(r, "vinculada");
    e.confirmarEmail = json::verdade(r, "confirmar_email");
    return e;
}

RecusaEntrada RecusaEntrada::ler(const Json& corpo)
{
    RecusaEntrada r;
    if (const Json& h = json::em(corpo, "handoff"); h.is_object())
        r.troca = h;
    // A "fila" without a usable ticket counts as no queue, since `FilaInfo::ler` then gives none.
    r.fila = FilaInfo::ler(json::em(corpo, "fila"));
    return r;
}
