/*
 * Keeps each account's hero loadouts and quick chat phrases in memory, and works out which spells
 * and resonances an account level unlocks. Both save methods check the whole body before they
 * touch the map, so a refused request changes nothing, and they answer with the full document as
 * it stands after the save.
 */
#include "ferramentas/servico_local/loadouts_local.h"

#include "sim/src/dados/itens.h"

namespace {

bool textoOuNulo(const Json& j, const char* k) { return !j.contains(k) || j[k].is_null() || j[k].is_string(); }

bool conjuntoValido(const Json& c)
{
    // The object test comes first because contains is simply false on any other type, so a bare
    // number would pass the field tests.
    if (!c.is_object() || !textoOuNulo(c, "centelha") || !textoOuNulo(c, "ress") || !textoOuNulo(c, "talento"))
        return false;
    return !c.contains("itens") || c["itens"].is_null() || c["itens"].is_array();
}

} // namespace

Json LoadoutsLocal::documento(const QString& conta) const
{
    // Looked up with find so that reading an unknown account answers the empty defaults without
    // creating an entry for it.
    const auto it = contas_.find(conta);
    const Dados d = it == contas_.end() ? Dados {} : it->second;
    return Json { { "herois", d.herois }, { "chat_rapido", d.chat }, { "limite", { { "conjuntos", limiteConjuntos }, { "chat", limiteChat } } } };
}

std::optional<Json> LoadoutsLocal::salvarHeroi(const QString& conta, const QString& heroi, const Json& corpo)
{
    if (heroi.isEmpty() || !textoOuNulo(corpo, "ativo"))
        return std::nullopt;
    // A missing or null list becomes an empty one, which further down means removing the hero's
    // loadout.
    const Json conjuntos = corpo.contains("conjuntos") && !corpo["conjuntos"].is_null() ? corpo["conjuntos"] : Json::array();
    if (!conjuntos.is_array() || int(conjuntos.size()) > limiteConjuntos)
        return std::nullopt;
    for (const Json& c : conjuntos)
        if (!conjuntoValido(c))
            return std::nullopt;
    Dados& d = contas_[conta];
    if (conjuntos.empty())
        d.herois.erase(ss(heroi));
    else
        d.herois[ss(heroi)] = Json { { "ativo", corpo.contains("ativo") ? corpo["ativo"] : Json() }, { "conjuntos", conjuntos } };
    return documento(conta);
}

std::optional<Json> LoadoutsLocal::salvarChat(const QString& conta, const Json& corpo)
{
    // Unlike "conjuntos" above, a missing list turns into null and is refused by the array test.
    // An empty array is accepted and clears the phrases.
    const Json& frases = corpo.contains("frases") ? corpo["frases"] : Json();
    if (!frases.is_array() || int(frases.size()) > limiteChat)
        return std::nullopt;
    for (const Json& f : frases)
        if (!f.is_string())
            return std::nullopt;
    contas_[conta].chat = frases;
    return documento(conta);
}

Json LoadoutsLocal::ressonancias(int nivelConta)
{
    Json centelhas = Json::array();
    // Spells unlock in catalogue order at levels 1, 3, 5 and so on, so an account at level 4 has
    // the first two. Reordering the catalogue moves the unlock levels; resonances carry their own.
    int nivel = 1;
    for (const sim::CentelhaDef& c : sim::centelhas()) {
        centelhas.push_back(Json { { "id", c.id }, { "liberada", nivel <= nivelConta }, { "nivel", nivel } });
        nivel += 2;
    }
    Json ress = Json::array();
    for (const sim::RessonanciaDef& r : sim::ressonancias())
        ress.push_back(Json { { "id", r.id }, { "liberada", r.nivelLibera <= nivelConta } });
    // No "pre": the client then keeps the choices it already holds.
    return Json { { "centelhas", std::move(centelhas) }, { "ressonancias", std::move(ress) } };
}
