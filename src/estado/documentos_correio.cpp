/*
 * Reads the mailbox and the replies to claiming letters, leaving rewards as JSON. One letter or
 * one claim passes its list through `recompensas`, which keeps the first maps unchanged. A
 * claim-all goes through `somarRecompensas`, which merges amounts of the same kind, and is cut to
 * its cap afterwards. Both claim readers also take the wallet maps from before and after.
 */
#include "src/estado/documentos_correio.h"

#include "plataforma/data_hora.h"
#include "plataforma/json_listas.h"
#include "src/estado/estado_apoio.h"

#include <algorithm>
#include <limits>

namespace {

// The first reward maps of a list; none when the value is no list.
std::optional<Json> recompensas(const Json& v)
{
    // None and an empty list differ here: `ResgateCarta` passes the difference on, while
    // `Carta::ler` turns none into an empty array.
    if (!v.is_array())
        return std::nullopt;
    Json r = Json::array();
    for (const Json& e : v) {
        // The cap counts the maps kept, so skipped entries use up no room.
        if (r.size() >= DocumentoCorreio::maxRecompensas)
            break;
        if (e.is_object())
            r.push_back(e);
    }
    return r;
}

QString idDaCarta(const Json& v)
{
    if (v.is_string())
        return qs(v.get<std::string>());
    // The whole 64-bit range is allowed, since a tighter one would clamp different large ids to
    // the same text.
    if (const auto n = json::truncadoDe(v, std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max()))
        return QString::number(*n);
    return {};
}

} // namespace

Carta Carta::ler(const Json& c)
{
    Carta r;
    r.id = idDaCarta(json::em(c, "id"));
    r.estado = json::qtexto(c, "estado");
    r.titulo = json::qtexto(c, "titulo");
    r.texto = json::qtexto(c, "texto");
    r.icone = json::qtexto(c, "icone");
    r.link = json::qtexto(c, "link");
    r.criadaEm = lerDataHoraIso(json::em(c, "criadaEm"));
    r.expiraEm = lerDataHoraIso(json::em(c, "expiraEm"));
    r.expirada = json::verdade(c, "expirada");
    r.comprovante = json::verdade(c, "comprovante");
    // Read apart from the list below: a gift that is not a list leaves `presente` empty, yet still
    // counts for `pendente()` and `noHistorico()`.
    r.comPresente = json::campo(c, "presente") != nullptr;
    r.presente = recompensas(json::em(c, "presente")).value_or(Json::array());
    return r;
}

DocumentoCorreio DocumentoCorreio::ler(const Json& r)
{
    DocumentoCorreio d;
    d.cartas = json::lerMapas(r, "cartas", maxCartas, Carta::ler);
    d.naoLidas = int(json::truncado(r, "naoLidas", 0, 1'000'000).value_or(0));
    return d;
}

ResgateCarta ResgateCarta::ler(const Json& r)
{
    return { json::qtexto(r, "status"), recompensas(json::em(r, "entrou")), estadoApoio::mapaOuNulo(r, "antes"), estadoApoio::mapaOuNulo(r, "depois") };
}

ResgateTudo ResgateTudo::ler(const Json& r)
{
    // Summed over the whole list, so that no amount is lost; what is shown is then capped.
    Json entrou = somarRecompensas(json::em(r, "entrou"));
    // Sums stand first in the list, so the cut takes other rewards before them: 2 kinds and 600
    // items leave 2 kinds and 498 items.
    if (entrou.size() > DocumentoCorreio::maxRecompensasTudo)
        entrou.erase(entrou.begin() + std::ptrdiff_t(DocumentoCorreio::maxRecompensasTudo), entrou.end());
    return { int(json::truncado(r, "cartas", 0, 1'000'000'000).value_or(0)), std::move(entrou), estadoApoio::mapaOuNulo(r, "antes"), estadoApoio::mapaOuNulo(r, "depois") };
}

Json somarRecompensas(const Json& entrou)
{
    // Sums stay far inside a double's exact range, whatever the server sends.
    constexpr std::int64_t teto = std::int64_t(1) << 50;
    std::vector<std::pair<std::string, std::int64_t>> somas;
    Json outras = Json::array();
    if (!entrou.is_array())
        return outras;
    for (const Json& r : entrou) {
        if (!r.is_object())
            continue;
        const Json& t = json::em(r, "tipo");
        const std::string tipo = t.is_string() ? t.get<std::string>() : t.dump();
        const std::optional<std::int64_t> qtd = json::truncado(r, "qtd", -teto, teto);
        // An item, or a reward whose amount does not read, cannot be added up and is passed on
        // whole.
        if (r.contains("id") || !qtd) {
            outras.push_back(r);
            continue;
        }
        // A linear search over a vector keeps the kinds in first-seen order: lumens 5, prismas 2,
        // lumens 7 give lumens 12, then prismas 2. Both terms lie within 2^50 either way, so the
        // addition cannot overflow before it is clamped.
        auto it = std::find_if(somas.begin(), somas.end(), [&](const auto& s) { return s.first == tipo; });
        if (it == somas.end())
            somas.emplace_back(tipo, *qtd);
        else
            it->second = std::clamp(it->second + *qtd, -teto, teto);
    }
    Json r = Json::array();
    // Each kind gets a new map with these two keys; other fields of the merged rewards are
    // dropped.
    for (const auto& [tipo, qtd] : somas)
        r.push_back({ { "tipo", tipo }, { "qtd", qtd } });
    for (Json& o : outras)
        r.push_back(std::move(o));
    return r;
}
