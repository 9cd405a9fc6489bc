/*
 * Reads the collection and cosmetics replies into structs and answers lookups by id over them.
 * `DocumentoCosmeticos::ler` builds the skins with their chromas, the emotes and the wheel, and
 * `lerRoda` can also be called alone on a reply that carries a wheel. Ids pass through
 * `textoCosmetico`, so a numeric id compares as text. `skin` and `croma` return pointers into the
 * vectors, valid only while the owner lives and its list is unchanged.
 */
#include "src/estado/documentos_cosmeticos.h"

#include "plataforma/json_listas.h"

#include <algorithm>

namespace {

// Stays optional so that skins and chromas can tell a missing price from a price of 0; `lerEmote`
// makes both 0.
std::optional<qint64> precoCosmetico(const Json& m) { return json::truncado(m, "preco_prismas", 0, DocumentoCosmeticos::maxPreco); }

CromaConta lerCroma(const Json& m)
{
    CromaConta c;
    // True for a null "id" as well, in which case `id` is empty.
    c.temId = m.contains("id");
    c.id = textoCosmetico(json::em(m, "id"));
    c.possui = json::verdade(m, "possui");
    c.equipado = json::verdade(m, "equipado");
    c.precoPrismas = precoCosmetico(m);
    return c;
}

EmoteCosmetico lerEmote(const Json& m)
{
    return { textoCosmetico(json::em(m, "id")), json::verdade(m, "gratis"), json::verdade(m, "possui"), precoCosmetico(m).value_or(0) };
}

} // namespace

QString textoCosmetico(const Json& v)
{
    if (v.is_string())
        return qs(v.get<std::string>());
    return v.is_null() ? QString() : qs(v.dump());
}

ItemVisual ItemVisual::ler(const Json& m)
{
    ItemVisual i;
    i.id = textoCosmetico(json::em(m, "id"));
    i.raridade = json::qtexto(m, "raridade");
    i.possui = json::verdade(m, "possui");
    // A number 12.5 gives "12.5"; any other type leaves the default "0".
    if (const Json& p = json::em(m, "pct_jogadores"); p.is_number())
        i.pctJogadores = qs(p.dump());
    i.exclusivo = json::verdade(m, "exclusivo");
    i.como = json::qtexto(m, "como");
    return i;
}

DocumentoColecao DocumentoColecao::ler(const Json& r)
{
    return { json::lerMapas(r, "avatares", maxItens, ItemVisual::ler), json::lerMapas(r, "molduras", maxItens, ItemVisual::ler) };
}

const CromaConta* SkinCosmetico::croma(const QString& id) const
{
    // Searching from the end lets the last duplicate win. Without the `temId` test, an entry
    // lacking an id would match a search for the empty text.
    const auto it = std::find_if(cromas.rbegin(), cromas.rend(), [&](const CromaConta& c) { return c.temId && c.id == id; });
    return it == cromas.rend() ? nullptr : &*it;
}

std::optional<QString> SkinCosmetico::cromaAplicada() const
{
    // The search stops at the first match even when its id is empty, so a later applied chroma is
    // not tried.
    const auto it = std::find_if(cromas.begin(), cromas.end(), [](const CromaConta& c) { return c.equipado && c.temId; });
    if (it == cromas.end() || it->id.isEmpty())
        return std::nullopt;
    return it->id;
}

bool SkinCosmetico::algumaAplicada() const
{
    // Entries without an id count here, so this can be true while `cromaAplicada` gives none.
    return std::any_of(cromas.begin(), cromas.end(), [](const CromaConta& c) { return c.equipado; });
}

SkinCosmetico SkinCosmetico::ler(const Json& m)
{
    SkinCosmetico s;
    s.id = textoCosmetico(json::em(m, "id"));
    s.heroi = textoCosmetico(json::em(m, "heroi"));
    s.raridade = json::qtexto(m, "raridade");
    s.colecao = textoCosmetico(json::em(m, "colecao"));
    s.possui = json::verdade(m, "possui");
    s.precisaHeroi = json::verdade(m, "precisa_heroi");
    s.precoPrismas = precoCosmetico(m);
    s.cromas = json::lerMapas(m, "cromas", maxCromas, lerCroma);
    return s;
}

const SkinCosmetico* DocumentoCosmeticos::skin(const QString& id) const
{
    const auto it = std::find_if(skins.begin(), skins.end(), [&](const SkinCosmetico& s) { return s.id == id; });
    return it == skins.end() ? nullptr : &*it;
}

std::optional<QStringList> DocumentoCosmeticos::lerRoda(const Json& r)
{
    const Json& l = json::em(r, "roda");
    if (!l.is_array())
        return std::nullopt;
    QStringList ids;
    for (const Json& e : l) {
        if (std::size_t(ids.size()) >= maxRoda)
            break;
        // Every entry is kept, a null one as empty text, so those after it do not shift position.
        ids << textoCosmetico(e);
    }
    return ids;
}

DocumentoCosmeticos DocumentoCosmeticos::ler(const Json& r)
{
    DocumentoCosmeticos d;
    d.skins = json::lerMapas(r, "skins", maxSkins, SkinCosmetico::ler);
    d.emotes = json::lerMapas(r, "emotes", maxEmotes, lerEmote);
    d.roda = lerRoda(r);
    // A received 20 becomes 12 and a 0 becomes 1.
    if (const auto n = json::truncado(r, "roda_max", 1, qint64(maxRoda)))
        d.rodaMax = int(*n);
    return d;
}

Json moedasDaCompra(const Json& r) { return json::mapa(r, "moedas"); }
