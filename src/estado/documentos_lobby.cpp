/*
 * Reads what the lobby shows from server replies: the game modes, the ranked requirements, the
 * news entries and the reasons for a refused queue. textoNumerico is the shared step that gives
 * mode ids and levels one text form, so an id sent as 3 or as "3" ends up under the same key.
 */
#include "src/estado/documentos_lobby.h"

#include "src/estado/estado_apoio.h"

#include <cmath>

namespace {

constexpr qsizetype maxTextoModo = 64;

EntradaModo lerEntradaModo(const Json& e)
{
    EntradaModo m;
    m.aberto = json::verdade(e, "aberto");
    m.motivo = json::qtexto(e, "motivo").left(maxTextoModo);
    // The number and its text are set together, so a level that is not a number leaves both unset.
    if (const Json& n = json::em(e, "nivel_min"); n.is_number()) {
        m.nivelMin = n.get<double>();
        m.nivelMinTexto = textoNumerico(n);
    }
    if (const Json& r = json::em(e, "regras"); r.is_object())
        m.regras = sim::Balanceamento::deJson(r);
    return m;
}

} // namespace

// A whole number loses its decimal point: 6.0 gives "6", while 6.5 is written as JSON.
QString textoNumerico(const Json& v)
{
    if (v.is_string())
        return qs(v.get<std::string>()).left(maxTextoModo);
    // Unsigned values are read on their own because those above the signed 64-bit maximum would
    // turn negative.
    if (v.is_number_integer())
        return v.is_number_unsigned() ? QString::number(v.get<quint64>()) : QString::number(v.get<qint64>());
    if (v.is_number()) {
        const double d = v.get<double>();
        // The limit of 1e12 is far below 2^53, so the double holds the whole number exactly and
        // the cast fits.
        if (std::isfinite(d) && std::abs(d) < 1e12 && d == std::floor(d))
            return QString::number(qint64(d));
    }
    return qs(v.dump()).left(maxTextoModo);
}

DocumentoModos DocumentoModos::ler(const Json& r)
{
    DocumentoModos d;
    qsizetype vistos = 0;
    for (const Json& e : json::lista(r, "modos")) {
        if (!e.is_object())
            continue;
        // Counts maps before looking for an id, so those without one use up the limit too.
        if (++vistos > maxModos)
            break;
        if (const Json* id = json::campo(e, "id"))
            d.modos.insert(textoNumerico(*id), lerEntradaModo(e));
    }
    d.lotado = json::verdade(json::em(r, "servidores"), "lotado");
    d.tatica = json::verdade(r, "arena_tatica");
    return d;
}

RequisitosRanqueada RequisitosRanqueada::ler(const Json& requisitos)
{
    RequisitosRanqueada r;
    const Json& ranqueada = json::em(requisitos, "ranqueada");
    if (!ranqueada.is_object())
        return r;
    // Compares an optional: a missing "ok" is none, which does not equal false, so only an
    // explicit false marks a refusal.
    r.recusada = json::booleano(ranqueada, "ok") == false;
    if (const Json* n = json::campo(ranqueada, "nivel"))
        r.nivel = textoNumerico(*n);
    if (const Json* h = json::campo(ranqueada, "herois"))
        r.herois = textoNumerico(*h);
    return r;
}

TextosNovidade EntradaNovidade::em(const QString& lingua) const
{
    // The fallback depends on the language being present, not on its texts: an entry with an empty
    // title is still returned.
    if (const auto i = textos.constFind(lingua); i != textos.cend())
        return *i;
    return textos.value(QStringLiteral("pt"));
}

EntradaNovidade EntradaNovidade::ler(const Json& e)
{
    EntradaNovidade r;
    if (const Json& v = json::em(e, "versao"); v.is_number())
        r.versao = qs(v.dump());
    else
        r.versao = json::qtexto(e, "versao");
    r.data = json::qtexto(e, "data");
    r.imagem = json::qtexto(e, "imagem");
    const Json& textos = json::em(e, "textos");
    if (!textos.is_object())
        return r;
    for (auto it = textos.begin(); it != textos.end(); ++it) {
        if (!it.value().is_object())
            continue;
        TextosNovidade t { json::qtexto(it.value(), "titulo"), json::qtexto(it.value(), "frase"), {} };
        for (const Json& item : json::lista(it.value(), "itens"))
            t.itens << (item.is_string() ? qs(item.get<std::string>()) : qs(item.dump()));
        r.textos.insert(qs(it.key()), std::move(t));
    }
    return r;
}

RecusaFila RecusaFila::ler(const Json& corpo)
{
    const auto campo = [&](std::string_view k) { return estadoApoio::textoOuInteiro(json::em(corpo, k)).left(maxTexto); };
    return { campo("nivel_max"), campo("motivo") };
}
