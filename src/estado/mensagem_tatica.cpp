/*
 * Turns one frame of the tactical mode into a checked `QuadroTatico`, and writes the player's
 * actions as JSON text. `ler` first tests size, JSON depth, frame kind, protocol and field kinds;
 * a failed test returns at once with `motivo` set. Only then is the message filled, with lists cut
 * at fixed caps and unusable entries dealt with one by one, without losing the frame. `tipo`
 * becomes `estado` as the last step, so a half-read message is not marked as one.
 */
#include "src/estado/mensagem_tatica.h"

#include "plataforma/json.h"

#include <algorithm>

namespace {

// The range is 1,099,511,627,776 either way, far inside 64 bits, so adding or subtracting a few
// kept values cannot overflow.
constexpr std::int64_t kLimiteTatico = std::int64_t(1) << 40;

// A number saturated into range; none when it is not a number.
std::optional<std::int64_t> numeroTatico(const Json& v)
{
    return json::truncadoDe(v, -kLimiteTatico, kLimiteTatico);
}

// `padrao` stands in for a field that is absent or not a number; a real 0 is kept.
std::int64_t numeroOuTatico(const Json& m, const char* k, std::int64_t padrao)
{
    const Json* v = json::campo(m, k);
    const auto n = v ? numeroTatico(*v) : std::nullopt;
    return n.value_or(padrao);
}

// Keeps "not given" apart from zero, so a unit with `hp` 0 differs from one without `hp`.
std::optional<std::int64_t> opcionalTatico(const Json& m, const char* k)
{
    const Json* v = json::campo(m, k);
    return v ? numeroTatico(*v) : std::nullopt;
}

// Fields that must be of a kind when present: null or absent is allowed, anything else drops.
bool tipoOk(const Json& m, const char* k, Json::value_t t)
{
    const auto it = m.find(k);
    if (it == m.end() || it->is_null())
        return true;
    // Any number passes. The JSON library holds a parsed 7 as unsigned and 7.5 as floating point,
    // so comparing the types directly would refuse both.
    if (t == Json::value_t::number_integer)
        return it->is_number();
    return it->type() == t;
}

std::optional<UnidadeTatica> unidadeTatica(const Json& u)
{
    if (!u.is_object())
        return std::nullopt;
    const auto id = opcionalTatico(u, "id");
    const auto x = opcionalTatico(u, "x");
    const auto y = opcionalTatico(u, "y");
    const Json* heroi = json::campo(u, "heroi");
    // Squares run from 0 to 6 in x and 0 to 7 in y. A unit outside them is dropped and not
    // clamped, since clamping would put it on a square the server did not name. The test also
    // comes before the casts to int.
    if (!id || !x || !y || *x < 0 || *x > 6 || *y < 0 || *y > 7 || !heroi || !heroi->is_string())
        return std::nullopt;
    UnidadeTatica r;
    r.id = *id;
    r.heroi = QString::fromStdString(heroi->get<std::string>());
    r.x = int(*x);
    r.y = int(*y);
    r.hp = opcionalTatico(u, "hp");
    // 12 becomes 9, -1 becomes 0, and a missing count is 1.
    r.estrelas = int(std::clamp<std::int64_t>(numeroOuTatico(u, "estrelas", 1), 0, 9));
    r.monstro = json::verdade(u, "monstro");
    return r;
}

std::vector<UnidadeTatica> unidadesTaticas(const Json& lista)
{
    std::vector<UnidadeTatica> r;
    if (!lista.is_array())
        return r;
    for (const Json& u : lista) {
        // The cap counts the units kept, so malformed entries do not use up places.
        if (r.size() == quadroTatico::maxCasas)
            break;
        if (auto x = unidadeTatica(u))
            r.push_back(std::move(*x));
    }
    return r;
}

} // namespace

QuadroTatico quadroTatico::ler(const QByteArray& utf8)
{
    QuadroTatico q;
    // Tested before parsing, so an oversized frame costs no parse.
    if (utf8.size() > tamanhoMaximo) {
        q.motivo = "too large";
        return q;
    }
    const auto j = json::lerExterno(utf8, profundidadeMaxima);
    if (!j || !j->is_object()) {
        q.motivo = "not a JSON map";
        return q;
    }
    const Json& m = *j;
    const std::string t = json::texto(m, "t");
    // An action's reply carries only "ok" and returns before the protocol test, which therefore
    // applies to "tatica" frames alone.
    if (t == "acao") {
        q.tipo = QuadroTatico::Tipo::acao;
        q.ok = json::verdade(m, "ok");
        return q;
    }
    if (t != "tatica") {
        q.motivo = "another kind";
        return q;
    }
    const Json* protocolo = json::campo(m, "protocolo");
    // The kind is tested before `get`, which throws on a text; 1.0 is refused too, as it is not
    // held as an integer.
    if (!protocolo || !protocolo->is_number_integer() || protocolo->get<std::int64_t>() != 1) {
        q.motivo = "another protocol";
        return q;
    }
    using V = Json::value_t;
    const Json* eu = json::campo(m, "eu");
    // One field of the wrong kind drops the whole frame. Of the fields tested here only "eu" must
    // be present, and the order matters: `*eu` may be read only after the null and map tests.
    const bool formaOk = tipoOk(m, "fase", V::string) && tipoOk(m, "rodada", V::number_integer) && tipoOk(m, "pve", V::boolean)
        && tipoOk(m, "restante_ms", V::number_integer) && tipoOk(m, "lado", V::number_integer) && tipoOk(m, "jogadores", V::array)
        && tipoOk(m, "combate", V::object) && eu && eu->is_object() && tipoOk(*eu, "slot", V::number_integer)
        && tipoOk(*eu, "ouro", V::number_integer) && tipoOk(*eu, "nivel", V::number_integer) && tipoOk(*eu, "vida", V::number_integer)
        && tipoOk(*eu, "colocacao", V::number_integer) && tipoOk(*eu, "campo", V::array) && tipoOk(*eu, "pecas", V::array)
        && tipoOk(*eu, "loja", V::array) && tipoOk(*eu, "sinergias", V::object) && tipoOk(*eu, "inventario", V::array)
        && tipoOk(*eu, "trava", V::boolean);
    if (!formaOk) {
        q.motivo = "wrong field kinds";
        return q;
    }
    MensagemTatica& r = q.mensagem;
    r.fase = json::qtexto(m, "fase");
    r.rodada = numeroOuTatico(m, "rodada", 0);
    r.pve = json::verdade(m, "pve");
    r.restanteMs = numeroOuTatico(m, "restante_ms", 0);
    r.lado = numeroOuTatico(m, "lado", 0);
    using namespace quadroTatico;
    for (const Json& p : json::lista(m, "jogadores")) {
        if (r.jogadores.size() == maxJogadores)
            break;
        // The slot is all a player must have; life falls back to 0 and the placing stays empty.
        const auto slot = p.is_object() ? opcionalTatico(p, "slot") : std::nullopt;
        if (!slot)
            continue;
        r.jogadores.push_back({ *slot, json::verdade(p, "bot"), numeroOuTatico(p, "vida", 0), opcionalTatico(p, "colocacao") });
    }
    MensagemTatica::Eu& e = r.eu;
    // -1 marks a slot that was not given, while the figures below fall back to 0.
    e.slot = numeroOuTatico(*eu, "slot", -1);
    e.ouro = numeroOuTatico(*eu, "ouro", 0);
    e.nivel = numeroOuTatico(*eu, "nivel", 0);
    e.vida = numeroOuTatico(*eu, "vida", 0);
    e.colocacao = opcionalTatico(*eu, "colocacao");
    e.campo = unidadesTaticas(json::lista(*eu, "campo"));
    // Bench pieces are counted apart, so the rest are on the table: 5 kept with 2 on the bench
    // leaves 3.
    std::size_t noBanco = 0;
    for (const Json& p : json::lista(*eu, "pecas")) {
        if (e.pecas.size() == maxPecas)
            break;
        const auto id = p.is_object() ? opcionalTatico(p, "id") : std::nullopt;
        const Json* heroi = id ? json::campo(p, "heroi") : nullptr;
        if (!heroi || !heroi->is_string())
            continue;
        // Only the absence of "x" marks a bench piece; its value is not read here.
        const bool banco = json::campo(p, "x") == nullptr;
        // A full side skips its own pieces without ending the loop, so with the bench full a table
        // piece later in the list still gets in.
        if (banco ? noBanco == maxBanco : e.pecas.size() - noBanco == maxPecasNaMesa)
            continue;
        noBanco += banco ? 1 : 0;
        e.pecas.push_back({ *id, QString::fromStdString(heroi->get<std::string>()), int(std::clamp<std::int64_t>(numeroOuTatico(p, "estrelas", 1), 0, 9)), banco });
    }
    for (const Json& s : json::lista(*eu, "loja")) {
        if (e.loja.size() == maxLoja)
            break;
        // An entry that is not text keeps its place as none, so that index 2 here is still index 2
        // of the server's list.
        e.loja.push_back(s.is_string() ? std::optional(QString::fromStdString(s.get<std::string>())) : std::nullopt);
    }
    // A named local, because `items()` only refers to the map and the map must outlive the loop.
    const Json sinergias = json::mapa(*eu, "sinergias");
    for (const auto& [k, v] : sinergias.items()) {
        if (e.sinergias.size() == maxSinergias)
            break;
        if (const auto n = numeroTatico(v))
            e.sinergias.emplace_back(QString::fromStdString(k), *n);
    }
    for (const Json& i : json::lista(*eu, "inventario")) {
        if (e.inventario.size() == maxInventario)
            break;
        if (const auto n = numeroTatico(i))
            e.inventario.push_back(*n);
    }
    e.trava = json::verdade(*eu, "trava");
    const Json* combate = json::campo(m, "combate");
    if (combate) {
        r.temCombate = true;
        r.unidadesCombate = unidadesTaticas(json::lista(*combate, "u"));
        const Json fx = json::lista(*combate, "fx");
        // Taken from the first entry before the loop below skips effects without a target, so
        // [{"cura":5}] gives (true, false) here while `efeitos` stays empty.
        if (!fx.empty() && fx.front().is_object())
            r.primeiroEfeito = std::pair(json::campo(fx.front(), "cura") != nullptr, json::verdade(fx.front(), "skill"));
        for (const Json& f : fx) {
            if (r.efeitos.size() == maxEfeitos)
                break;
            const auto para = f.is_object() ? opcionalTatico(f, "para") : std::nullopt;
            if (!para)
                continue;
            r.efeitos.push_back({ *para, opcionalTatico(f, "cura"), numeroOuTatico(f, "dano", 0), json::verdade(f, "skill") });
        }
    }
    q.tipo = QuadroTatico::Tipo::estado;
    return q;
}

QString AcaoTatica::texto() const
{
    Json a = Json::object();
    a["acao"] = nome;
    // The test is whether a field is set, not whether it is nonzero: x 0 with y unset writes "x":0
    // and no "y".
    for (const auto& [k, v] : { std::pair { "id", id }, std::pair { "x", x }, std::pair { "y", y }, std::pair { "item", item } })
        if (v)
            a[k] = *v;
    return QString::fromStdString(a.dump());
}
