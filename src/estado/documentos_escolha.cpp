/*
 * Turns the match server's room messages, the team chat of the pick, the observer greeting and the
 * pre-match reply into plain values, so that callers need not look into raw JSON. Small helpers
 * read one number, text or list each, with its limit, and the `ler` functions assemble those into
 * a model. DocumentoSalaPartida::ler is the centre: it reads the roster through
 * EntradaRoster::ler, and the observer greeting runs its whole message through it again. Nothing
 * is kept between calls, and a field that cannot be read keeps a default instead of failing the
 * whole message.
 */
#include "src/estado/documentos_escolha.h"

#include "plataforma/json_listas.h"

#include <algorithm>
#include <climits>

namespace {

// Slots, teams and counts are compared as ints: a huge or fractional number saturates.
std::optional<int> inteiroDe(const Json& v)
{
    // The bounds are exactly those of int, so the narrowing cast below cannot lose bits.
    if (const auto n = json::truncadoDe(v, INT_MIN, INT_MAX))
        return int(*n);
    return std::nullopt;
}

int inteiroOu(const Json& m, std::string_view k, int padrao) { return inteiroDe(json::em(m, k)).value_or(padrao); }

QString textoDoRoster(const Json& m, std::string_view k) { return json::qtexto(m, k).left(EntradaRoster::maxTexto); }

// Tells a key that was sent from one that was not: a key holding null or a number still gives a
// value, and only a missing key gives none.
std::optional<QString> textoPresente(const Json& m, std::string_view k)
{
    if (!m.is_object() || !m.contains(std::string(k)))
        return std::nullopt;
    return textoDoRoster(m, k);
}

std::vector<int> inteirosDe(const Json& lista, std::size_t maximo)
{
    std::vector<int> r;
    if (!lista.is_array())
        return r;
    for (const Json& v : lista) {
        // The limit counts the numbers kept, not the entries seen: with a maximum of 2, the list
        // ["x", 4, 5, 6] gives 4 and 5.
        if (r.size() >= maximo)
            break;
        if (const auto n = inteiroDe(v))
            r.push_back(*n);
    }
    return r;
}

// A list of any values as texts: numbers as written, other values dumped.
QStringList textosDe(const Json& lista, qsizetype maximo)
{
    QStringList r;
    if (!lista.is_array())
        return r;
    for (const Json& v : lista) {
        if (r.size() >= maximo)
            break;
        r << (v.is_string() ? qs(v.get<std::string>()) : qs(v.dump())).left(EntradaRoster::maxTexto);
    }
    return r;
}

std::map<QString, LiberacaoPreparo> liberacoesDe(const Json& lista)
{
    std::map<QString, LiberacaoPreparo> r;
    if (!lista.is_array())
        return r;
    std::size_t vistas = 0;
    for (const Json& e : lista) {
        if (!e.is_object())
            continue;
        // Counts the maps seen, not the ids stored, so repeated ids use up the limit too and the
        // 65th map ends the loop.
        if (++vistas > DocumentoPreparo::maxEntradas)
            break;
        const Json& v = json::em(e, "id");
        // A numeric id is stored as its JSON text, so 7 is found under "7". An id of another kind
        // becomes the empty key, which such entries share.
        const QString id = v.is_string() ? qs(v.get<std::string>()).left(EntradaRoster::maxTexto) : (v.is_number() ? qs(v.dump()) : QString());
        LiberacaoPreparo l;
        l.liberada = json::verdade(e, "liberada");
        if (const auto n = json::truncado(e, "nivel", INT_MIN, INT_MAX))
            l.nivel = int(*n);
        // Replaces the whole value, so a later duplicate without a "nivel" also drops the level
        // the earlier one had.
        r[id] = l;
    }
    return r;
}

} // namespace

EntradaRoster EntradaRoster::ler(const Json& m)
{
    EntradaRoster e;
    e.slot = inteiroOu(m, "slot", -1);
    e.time = inteiroOu(m, "time", 0);
    e.nome = textoPresente(m, "nome");
    e.conta = textoPresente(m, "conta");
    e.avatar = textoDoRoster(m, "avatar");
    e.moldura = textoDoRoster(m, "moldura");
    e.bot = json::verdade(m, "bot");
    e.rota = textoDoRoster(m, "rota");
    e.preenchimento = json::verdade(m, "preenchimento");
    e.heroi = textoDoRoster(m, "heroi");
    e.sugestao = textoDoRoster(m, "sugestao");
    e.travado = json::verdade(m, "travado");
    e.skin = textoDoRoster(m, "skin");
    e.spell = textoDoRoster(m, "spell");
    e.quarta = textoPresente(m, "quarta");
    e.ress = textoPresente(m, "ress");
    e.talento = textoPresente(m, "talento");
    e.pronto = json::verdade(m, "pronto");
    return e;
}

// The pointer leads into `roster`: it is valid only while this document lives and its roster is
// not changed. Asking for -1 finds an entry whose slot was absent.
const EntradaRoster* DocumentoSalaPartida::entrada(int slot) const
{
    for (const EntradaRoster& e : roster)
        if (e.slot == slot)
            return &e;
    return nullptr;
}

DocumentoSalaPartida DocumentoSalaPartida::ler(const Json& m)
{
    DocumentoSalaPartida d;
    d.roster = json::lerMapas(m, "roster", maxRoster, EntradaRoster::ler);
    // When "escolha" is not a text, the default "livre" stays.
    if (const Json& modo = json::em(m, "escolha"); modo.is_string())
        d.escolha = qs(modo.get<std::string>()).left(EntradaRoster::maxTexto);
    if (const Json& draft = json::em(m, "draft"); draft.is_object()) {
        DraftEscolha t;
        t.acao = textoDoRoster(draft, "acao");
        t.time = inteiroDe(json::em(draft, "time"));
        t.vez = inteirosDe(json::em(draft, "slots"), DraftEscolha::maxSlots);
        // Only the key's presence counts here, so "total" set to false or null also makes this
        // true.
        t.total = draft.contains("total");
        d.draft = std::move(t);
    }
    d.bans = textosDe(json::em(m, "bans"), maxLista);
    d.permitidos = textosDe(json::em(m, "herois_permitidos"), maxPermitidos);
    // The two default resonances survive only when the key is absent. A key that is present but
    // holds no list leaves the list empty.
    if (m.is_object() && m.contains("ressonancias"))
        d.ressonancias = textosDe(json::em(m, "ressonancias"), maxLista);
    d.taticas = json::verdade(m, "taticas");
    if (const auto t = json::truncado(m, "trocas_restantes", 0, 1000))
        d.trocasRestantes = int(*t);
    d.trocaDe = inteirosDe(json::em(m, "troca_de"), std::size_t(maxLista));
    d.ateMs = json::truncado(m, "ate_ms", -1'000'000'000, 1'000'000'000).value_or(0);
    d.arena = textoDoRoster(m, "arena");
    if (const Json& tema = json::em(m, "tema"); tema.is_string())
        d.tema = qs(tema.get<std::string>()).left(EntradaRoster::maxTexto);
    d.semente = inteiroOu(m, "semente", 0);
    d.mapaVivo = json::verdade(m, "mapa_vivo");
    d.baseAmpla = json::verdade(m, "base_ampla");
    d.regras201 = json::verdade(m, "regras_201");
    return d;
}

FalaEscolha FalaEscolha::ler(const Json& m)
{
    FalaEscolha f;
    f.slot = inteiroDe(json::em(m, "slot"));
    // With the upper bound at half the 64-bit range, two such times can be added without overflow.
    if (const auto em = json::truncado(m, "em", 0, INT64_MAX / 2))
        f.em = *em;
    if (const Json& frase = json::em(m, "frase"); frase.is_string())
        f.frase = qs(frase.get<std::string>()).left(EntradaRoster::maxTexto);
    f.txt = json::qtexto(m, "txt");
    f.nome = textoDoRoster(m, "nome");
    return f;
}

std::vector<FalaEscolha> FalaEscolha::lerLista(const std::vector<Json>& chat)
{
    std::vector<FalaEscolha> r;
    // Walks from the newest message back, so the limit drops the oldest ones. Of 25 maps it takes
    // the 25th down to the 6th, and the reversal below returns them as 6 to 25. Entries that are
    // not maps do not use up the limit.
    for (auto it = chat.rbegin(); it != chat.rend() && r.size() < maxFalas; ++it)
        if (it->is_object())
            r.push_back(ler(*it));
    std::reverse(r.begin(), r.end());
    return r;
}

OlaObservador OlaObservador::ler(const Json& m)
{
    OlaObservador o;
    o.observador = json::verdade(m, "observador");
    o.slot = inteiroOu(m, "slot", -1);
    o.time = inteiroOu(m, "time", 0);
    // The greeting carries the room's keys at its own top level, so the same map is read a second
    // time as a room.
    o.sala = DocumentoSalaPartida::ler(m);
    for (const Json& e : json::lista(m, "roster")) {
        if (o.roster.size() >= DocumentoSalaPartida::maxRoster)
            break;
        if (e.is_object())
            o.roster.push_back(e);
    }
    return o;
}

PrePartida PrePartida::ler(const Json& m)
{
    PrePartida p;
    // Returns before `mapa` is assigned, so it stays an empty object and never holds a list or a
    // null.
    if (!m.is_object())
        return p;
    p.mapa = m;
    p.spell = textoDoRoster(m, "spell");
    p.ress = textoDoRoster(m, "ress");
    p.talento = textoDoRoster(m, "talento");
    return p;
}

// Returns a copy, so the result does not depend on the life of `lista`.
LiberacaoPreparo DocumentoPreparo::de(const std::map<QString, LiberacaoPreparo>& lista, const QString& id)
{
    const auto it = lista.find(id);
    return it == lista.end() ? LiberacaoPreparo {} : it->second;
}

DocumentoPreparo DocumentoPreparo::ler(const Json& r)
{
    DocumentoPreparo d;
    d.centelhas = liberacoesDe(json::em(r, "centelhas"));
    d.ressonancias = liberacoesDe(json::em(r, "ressonancias"));
    // Leaves `pre` without a value when the reply has no map, which keeps that case apart from a
    // map that is empty.
    if (const Json& pre = json::em(r, "pre"); pre.is_object())
        d.pre = PrePartida::ler(pre);
    return d;
}
