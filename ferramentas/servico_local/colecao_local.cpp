/*
 * Serves an account's cosmetics from fixed tables plus what the Conta records. The first half
 * covers built-in avatars and frames, skins and emotes: ownership is worked out from a table and
 * the account's own sets, and the equip and buy calls check a request fully before changing the
 * Conta. The second half covers the profile collection, which works only while acervoVinculado is
 * set, and the catalogue documents and pictures that describe its items. Both the collection
 * replies and the catalogue paths use versaoCatalogo, so they name the same edition.
 */
#include "ferramentas/servico_local/colecao_local.h"

#include "ferramentas/servico_local/estado_local.h"

#include <iterator>
#include <string_view>

namespace {

// How an item is earned, in each language the client may ask for.
struct ComoGanhar {
    const char* pt;
    const char* en;
    const char* ja;
};
constexpr ComoGanhar noInicio { "Inicial", "Starter", "初期所持" };
constexpr ComoGanhar peloPasse { "Passe de batalha", "Battle pass", "バトルパス" };
constexpr ComoGanhar emEventos { "Eventos", "Events", "イベント" };

// A row of the avatar or frame table; pct goes out as "pct_jogadores" and `como` as the one text
// for the asked language.
struct Visual {
    const char* id;
    const char* raridade;
    int pct;
    bool exclusivo;
    ComoGanhar como;
};

// Every account owns the first two of each; the rest are earned elsewhere.
const Visual avatares[] = { { "av_aurora", "comum", 92, false, noInicio }, { "av_umbra", "comum", 88, false, noInicio },
    { "av_coroa", "rara", 31, false, peloPasse }, { "av_fenix", "epica", 12, false, emEventos },
    { "av_nucleo", "lendaria", 3, true, { "Top 100 da temporada 1", "Season 1 top 100", "シーズン1 トップ100" } } };
const Visual molduras[] = { { "mo_bronze", "comum", 95, false, noInicio }, { "mo_prata", "raro", 40, false, noInicio },
    { "mo_ouro", "epico", 14, false, { "Ranqueada", "Ranked", "ランク戦" } }, { "mo_estelar", "mitico", 1, true, { "Torneio", "Tournament", "トーナメント" } } };
// Ownership goes by position, so av_aurora, av_umbra, mo_bronze and mo_prata belong to everyone.
// Moving a row across this boundary changes who owns it without touching any account.
constexpr int possuidosNoInicio = 2;
// Both the limit equiparRoda enforces and the "roda_max" the client is told.
constexpr int rodaMax = 6;

// A free emote counts as owned by every account and cannot be bought; for the others preco is in
// prismas.
struct EmoteVenda {
    const char* id;
    bool gratis;
    int preco;
};
const EmoteVenda emotes[] = { { "oi", true, 0 }, { "gg", true, 0 }, { "joinha", true, 0 }, { "coracao", true, 0 }, { "rir", false, 150 }, { "choro", false, 150 },
    { "bravo", false, 200 }, { "estrela", false, 300 } };

// N is taken from the array passed in, so tables of different lengths share this code. A language
// other than "en" or "ja" falls back to Portuguese.
template <std::size_t N>
Json lista(const Visual (&v)[N], const std::set<QString>& meus, const QString& lingua)
{
    Json r = Json::array();
    for (std::size_t i = 0; i < N; ++i) {
        const ComoGanhar& c = v[i].como;
        r.push_back(Json { { "id", v[i].id }, { "raridade", v[i].raridade }, { "possui", int(i) < possuidosNoInicio || meus.count(QString::fromLatin1(v[i].id)) > 0 },
            { "pct_jogadores", v[i].pct }, { "exclusivo", v[i].exclusivo },
            { "como", lingua == QLatin1String("en") ? c.en : lingua == QLatin1String("ja") ? c.ja : c.pt } });
    }
    return r;
}

// The same ownership rule as lista applies, but an id missing from the table is refused even when
// the account's set holds it.
template <std::size_t N>
bool possuido(const Visual (&v)[N], const std::set<QString>& meus, const QString& id)
{
    for (std::size_t i = 0; i < N; ++i)
        if (id == QLatin1String(v[i].id))
            return int(i) < possuidosNoInicio || meus.count(id) > 0;
    return false;
}

const EmoteVenda* emoteDe(const QString& id)
{
    for (const EmoteVenda& e : emotes)
        if (id == QLatin1String(e.id))
            return &e;
    return nullptr;
}

// False for an id outside the table, the empty one included; equiparRoda counts on that to refuse
// entries that are not text.
bool temEmote(const Conta& c, const QString& id)
{
    const EmoteVenda* e = emoteDe(id);
    return e && (e->gratis || c.emotes.count(id) > 0);
}

RespostaGrupo recusaColecao(int status, const char* codigo) { return RespostaGrupo { status, Json::object(), codigo }; }

} // namespace

namespace colecaoLocal {

Json colecao(const Conta& c, const QString& lingua)
{
    return Json { { "avatares", lista(avatares, c.visuais, lingua) }, { "molduras", lista(molduras, c.visuais, lingua) } };
}

// Changes one slot per call. An owned avatar ends it there, so a frame in the same body is looked
// at only when the avatar is missing or not owned.
RespostaGrupo equiparVisual(Conta& c, const Json& corpo)
{
    if (corpo.contains("avatar") && possuido(avatares, c.visuais, json::qtexto(corpo, "avatar"))) {
        c.avatar = json::qtexto(corpo, "avatar");
        return RespostaGrupo {};
    }
    if (corpo.contains("moldura") && possuido(molduras, c.visuais, json::qtexto(corpo, "moldura"))) {
        c.moldura = json::qtexto(corpo, "moldura");
        return RespostaGrupo {};
    }
    return recusaColecao(400, "pedido_invalido");
}

Json cosmeticos(const Conta& c)
{
    Json es = Json::array();
    for (const EmoteVenda& e : emotes)
        es.push_back(Json { { "id", e.id }, { "gratis", e.gratis }, { "possui", temEmote(c, QString::fromLatin1(e.id)) }, { "preco_prismas", e.preco } });
    Json skins = Json::array();
    // Only the account's own skins are listed, hence the fixed "possui". The hero is the text
    // before the first underscore: "abc_neve" gives "abc", and an id without one is used whole.
    for (const QString& s : c.skins)
        skins.push_back(Json { { "id", ss(s) }, { "heroi", ss(s.section(QLatin1Char('_'), 0, 0)) }, { "raridade", "epica" }, { "possui", true } });
    Json roda = Json::array();
    for (const QString& id : c.roda)
        roda.push_back(ss(id));
    return Json { { "skins", std::move(skins) }, { "emotes", std::move(es) }, { "roda", std::move(roda) }, { "roda_max", rodaMax } };
}

// Builds the new wheel aside and assigns it only once every entry has passed, so a refused request
// leaves the old wheel in place. The list replaces the wheel whole, in the order sent, and an
// empty array clears it.
RespostaGrupo equiparRoda(Conta& c, const Json& corpo)
{
    const Json& roda = json::em(corpo, "roda");
    if (!roda.is_array() || roda.size() > std::size_t(rodaMax))
        return recusaColecao(400, "pedido_invalido");
    QStringList nova;
    for (const Json& e : roda) {
        const QString id = e.is_string() ? qs(e.get<std::string>()) : QString();
        // Checking against nova refuses repeats: in "oi", "gg", "oi" the third entry fails the
        // whole request.
        if (!temEmote(c, id) || nova.contains(id))
            return recusaColecao(400, "pedido_invalido");
        nova << id;
    }
    c.roda = nova;
    Json r = Json::array();
    for (const QString& id : nova)
        r.push_back(ss(id));
    return RespostaGrupo { 200, Json { { "roda", std::move(r) } } };
}

// Refusals come in a fixed order: unknown or free emote, already owned, too few prismas. The debit
// and the insertion follow only when all have passed, so no refusal costs anything.
RespostaGrupo comprarEmote(Conta& c, const Json& corpo)
{
    const QString id = json::qtexto(corpo, "emote");
    const EmoteVenda* e = emoteDe(id);
    if (!e || e->gratis)
        return recusaColecao(400, "pedido_invalido");
    // Tested before the balance, so an owner with an empty wallet hears "ja_possui" and a repeated
    // purchase is not charged twice.
    if (c.emotes.count(id))
        return recusaColecao(409, "ja_possui");
    // An exact balance is enough: 150 prismas buy "rir" and leave 0, while 149 are refused.
    if (c.prismas < e->preco)
        return recusaColecao(402, "saldo_insuficiente");
    c.prismas -= e->preco;
    c.emotes.insert(id);
    return RespostaGrupo { 200, Json { { "moedas", { { "lumens", c.lumens }, { "prismas", c.prismas } } } } };
}

} // namespace colecaoLocal

// ---- The maker's profile collection and its catalogue ----

namespace {

// Forms part of the catalogue paths and is sent as "edicao", so changing it moves every document
// except atual.json to a new path.
const char* const versaoCatalogo = "2026.01.01.1";
// One fixed text shared by all picture names; it is not computed from the picture, so editing an
// svg leaves its name unchanged.
const char* const hashMidia = "5a17c0de9e1f2b3c";

// `tipo` must be one of the values in the chavesSlot table of equiparAcervo, or the item can never
// be equipped.
struct ItemCatalogoLocal {
    const char* id;
    const char* tipo; // "avatar", "moldura", "fundo", "efeito"
    const char* raridade;
    const char* pt;
    const char* en;
    const char* ja;
    const char* svg; // the body inside a 256 x 256 <svg>
};

// The raw strings need their svg delimiter because the bodies contain a closing parenthesis
// followed by a quote, as in url(#g)", which would end a plain raw string. Gradient ids such as
// "g" may repeat between rows since each picture is served as its own document.
const ItemCatalogoLocal catalogoLocal[] = {
    { "av_raposa_astral", "avatar", "epica", "Raposa Astral", "Astral Fox", "星狐",
        R"svg(<defs><radialGradient id="g" cx="0.4" cy="0.35" r="0.8"><stop offset="0" stop-color="#ffb35c"/><stop offset="1" stop-color="#5b2a86"/></radialGradient></defs>
<circle cx="128" cy="128" r="128" fill="url(#g)"/>
<polygon points="58,70 96,112 70,150" fill="#ff8a3d"/><polygon points="198,70 160,112 186,150" fill="#ff8a3d"/>
<polygon points="70,110 128,92 186,110 170,176 128,206 86,176" fill="#ff9c4a"/>
<polygon points="100,170 128,206 156,170 128,184" fill="#fff3e0"/>
<circle cx="104" cy="138" r="9" fill="#2b1140"/><circle cx="152" cy="138" r="9" fill="#2b1140"/>
<circle cx="128" cy="178" r="7" fill="#2b1140"/>
<circle cx="60" cy="52" r="4" fill="#fff"/><circle cx="206" cy="196" r="3" fill="#fff"/><circle cx="196" cy="48" r="2.5" fill="#fff"/>)svg" },
    { "av_coruja", "avatar", "rara", "Coruja Sábia", "Wise Owl", "賢いフクロウ",
        R"svg(<defs><radialGradient id="g" cx="0.5" cy="0.4" r="0.7"><stop offset="0" stop-color="#7be0d0"/><stop offset="1" stop-color="#14506a"/></radialGradient></defs>
<circle cx="128" cy="128" r="128" fill="url(#g)"/>
<ellipse cx="128" cy="150" rx="70" ry="80" fill="#8d6e63"/>
<circle cx="100" cy="120" r="26" fill="#fff"/><circle cx="156" cy="120" r="26" fill="#fff"/>
<circle cx="100" cy="122" r="12" fill="#263238"/><circle cx="156" cy="122" r="12" fill="#263238"/>
<polygon points="118,146 138,146 128,164" fill="#ffb300"/>)svg" },
    { "aro_aurora", "moldura", "lendaria", "Aro da Aurora", "Aurora Ring", "オーロラの輪",
        R"svg(<defs><linearGradient id="g" x1="0" y1="0" x2="1" y2="1"><stop offset="0" stop-color="#7df9ff"/><stop offset="0.5" stop-color="#b388ff"/><stop offset="1" stop-color="#ff80ab"/></linearGradient></defs>
<path fill-rule="evenodd" fill="url(#g)" d="M128,4 A124,124 0 1,1 127.9,4 Z M128,30 A98,98 0 1,0 128.1,30 Z"/>
<polygon points="128,0 142,18 128,36 114,18" fill="#fff59d" stroke="#fff" stroke-width="2"/>
<polygon points="256,128 238,142 220,128 238,114" fill="#80deea" stroke="#fff" stroke-width="2"/>
<polygon points="128,256 114,238 128,220 142,238" fill="#fff59d" stroke="#fff" stroke-width="2"/>
<polygon points="0,128 18,114 36,128 18,142" fill="#80deea" stroke="#fff" stroke-width="2"/>)svg" },
    { "aro_brasa", "moldura", "epica", "Aro de Brasa", "Ember Ring", "残り火の輪",
        R"svg(<defs><linearGradient id="g" x1="0" y1="1" x2="0" y2="0"><stop offset="0" stop-color="#ff3d00"/><stop offset="1" stop-color="#ffd54f"/></linearGradient></defs>
<path fill-rule="evenodd" fill="url(#g)" d="M128,6 A122,122 0 1,1 127.9,6 Z M128,28 A100,100 0 1,0 128.1,28 Z"/>)svg" },
    { "tema_nebulosa", "fundo", "epica", "Nebulosa", "Nebula", "星雲",
        R"svg(<defs><linearGradient id="g" x1="0" y1="0" x2="1" y2="1"><stop offset="0" stop-color="#3a1c71"/><stop offset="0.55" stop-color="#6b2f8f"/><stop offset="1" stop-color="#0f6e8c"/></linearGradient>
<radialGradient id="n" cx="0.7" cy="0.3" r="0.5"><stop offset="0" stop-color="#ff80ab" stop-opacity="0.55"/><stop offset="1" stop-color="#ff80ab" stop-opacity="0"/></radialGradient></defs>
<rect width="256" height="256" fill="url(#g)"/><rect width="256" height="256" fill="url(#n)"/>
<g fill="#fff"><circle cx="30" cy="40" r="2"/><circle cx="80" cy="20" r="1.5"/><circle cx="140" cy="60" r="2.5"/><circle cx="210" cy="30" r="1.5"/>
<circle cx="50" cy="120" r="1.5"/><circle cx="190" cy="110" r="2"/><circle cx="110" cy="170" r="1.5"/><circle cx="230" cy="200" r="2.5"/>
<circle cx="20" cy="220" r="2"/><circle cx="160" cy="230" r="1.5"/></g>)svg" },
    { "tema_mare", "fundo", "rara", "Maré", "Tide", "潮",
        R"svg(<defs><linearGradient id="g" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#26a69a"/><stop offset="1" stop-color="#0a1f3c"/></linearGradient></defs>
<rect width="256" height="256" fill="url(#g)"/>
<path d="M0,170 Q32,150 64,170 T128,170 T192,170 T256,170 V256 H0 Z" fill="#0d3b66" opacity="0.7"/>)svg" },
    { "fx_faiscas", "efeito", "rara", "Faíscas", "Sparks", "火花",
        R"svg(<g fill="#fff59d"><polygon points="40,30 44,42 56,46 44,50 40,62 36,50 24,46 36,42"/>
<polygon points="216,60 219,69 228,72 219,75 216,84 213,75 204,72 213,69"/>
<polygon points="200,210 204,222 216,226 204,230 200,242 196,230 184,226 196,222"/></g>)svg" },
};

// Used both to announce a picture and to recognise its path in arquivoCatalogo, so the two cannot
// drift apart.
QString arquivoMidia(const ItemCatalogoLocal& i) { return QString::fromLatin1(i.id) + QLatin1Char('.') + QLatin1String(hashMidia) + QStringLiteral(".svg"); }

// Returns a pointer into the static table, valid for the whole run, or null for an unknown id.
const ItemCatalogoLocal* itemCatalogoLocal(const QString& id)
{
    for (const ItemCatalogoLocal& i : catalogoLocal)
        if (id == QLatin1String(i.id))
            return &i;
    return nullptr;
}

Json jsonItemCatalogo(const ItemCatalogoLocal& i)
{
    // The 256 by 256 size has to agree with the svg element that arquivoCatalogo wraps around the
    // body.
    const Json midia = { { "arquivo", ss(arquivoMidia(i)) }, { "largura", 256 }, { "altura", 256 } };
    return { { "id", i.id }, { "tipo", i.tipo }, { "raridade", i.raridade }, { "previa", midia }, { "tamanhos", Json::object() },
        { "licenca", { { "autor", "Tarvix" } } }, { "tags", Json::array() }, { "nomes", { { "pt", i.pt }, { "en", i.en }, { "ja", i.ja } } } };
}

// The total follows the table. Its 7 items fit in one page of 24, which matches the single page
// arquivoCatalogo offers; a table longer than 24 would need more pages there.
Json indiceCatalogo()
{
    const int total = int(std::size(catalogoLocal));
    return { { "schema", 1 }, { "versao", versaoCatalogo }, { "total", total }, { "por_pagina", 24 }, { "facetas", { { "todos", total } } }, { "resolucao_id", true } };
}

colecaoLocal::ArquivoCatalogo documentoCatalogo(const Json& j) { return { "application/json", QByteArray::fromStdString(j.dump()) }; }

// Public collection profiles of players who have no local account.
struct PerfilFixo {
    const char* id;
    const char* avatar;
    const char* moldura;
};
// A null picture leaves that slot out of the profile, so jog-kenta shows a frame and no avatar.
// The ids used here are rows of catalogoLocal.
const PerfilFixo perfisFixos[] = { { "jog-aurora", "av_coruja", "aro_aurora" }, { "jog-kenta", nullptr, "aro_brasa" } };

} // namespace

namespace colecaoLocal {

// Resets items, showcase and equipped slots whichever way the flag goes, so linking again discards
// earlier equip choices. After unlinking the lists are still filled, and readers must test
// acervoVinculado first, as the functions below do. The two showcase items are not among the owned
// ones, so equiparAcervo refuses them.
void vincularAcervo(Conta& c, bool vinculado)
{
    c.acervoVinculado = vinculado;
    c.acervoItens = { QStringLiteral("av_raposa_astral"), QStringLiteral("aro_aurora"), QStringLiteral("tema_nebulosa"), QStringLiteral("fx_faiscas"), QStringLiteral("aro_brasa") };
    c.acervoVitrine = { QStringLiteral("av_coruja"), QStringLiteral("tema_mare") };
    c.acervoEquipados = { { "avatar", "av_raposa_astral" }, { "frame", "aro_aurora" }, { "theme", "tema_nebulosa" } };
}

Json estadoAcervo(const Conta& c)
{
    if (!c.acervoVinculado)
        return { { "vinculado", false } };
    Json itens = Json::array();
    for (const QString& id : c.acervoItens)
        itens.push_back({ { "id", ss(id) } });
    Json vitrine = Json::array();
    for (const QString& id : c.acervoVitrine)
        vitrine.push_back({ { "id", ss(id) } });
    return { { "vinculado", true }, { "itens", itens }, { "vitrine", vitrine }, { "edicao", versaoCatalogo }, { "equipados", c.acervoEquipados } };
}

// Equips one slot and answers with the whole collection state. On a freshly linked account,
// "frame" with aro_brasa replaces aro_aurora, while "theme" with aro_brasa gets 403 because that
// item is a "moldura" and the slot wants a "fundo".
RespostaGrupo equiparAcervo(Conta& c, const Json& corpo)
{
    if (!c.acervoVinculado)
        return recusaColecao(409, "acervo_sem_vinculo");
    const Json& selecoes = json::em(corpo, "selecoes");
    // The size test stands before begin(), so an empty object is refused without reading an entry
    // that does not exist.
    if (!selecoes.is_object() || selecoes.size() != 1 || !selecoes.begin().value().is_string())
        return recusaColecao(400, "pedido_invalido");
    const QString chave = qs(selecoes.begin().key());
    const QString id = qs(selecoes.begin().value().get<std::string>());
    // Translates the slot keys of the request into the catalogue's own type names; a key not
    // listed leaves tipo null.
    static const std::pair<const char*, const char*> chavesSlot[] = { { "avatar", "avatar" }, { "frame", "moldura" }, { "theme", "fundo" }, { "effect", "efeito" } };
    const char* tipo = nullptr;
    for (const auto& [k, t] : chavesSlot)
        if (chave == QLatin1String(k))
            tipo = t;
    const ItemCatalogoLocal* item = itemCatalogoLocal(id);
    // The null tests must come first: the last comparison reads both item and tipo. string_view
    // makes it compare the text, where two plain char pointers would compare addresses. An unknown
    // slot, an unknown item, one not owned and one of the wrong type share the same refusal.
    if (!tipo || !item || !c.acervoItens.contains(id) || std::string_view(item->tipo) != tipo)
        return recusaColecao(403, "acervo_item_nao_autorizado");
    // Writes this slot alone and keeps the others; "effect", which the starter set lacks, is added
    // on first use.
    c.acervoEquipados[ss(chave)] = ss(id);
    return RespostaGrupo { 200, estadoAcervo(c), nullptr };
}

// A local account decides alone: when it is unlinked the answer is none, and perfisFixos is not
// tried. A linked account with nothing equipped gives an empty object, which is different from
// none. The fixed profiles serve ids without an account and carry no "edicao".
std::optional<Json> perfilAcervo(const QString& id, const Conta* conta)
{
    Json equipados = Json::object();
    if (conta) {
        if (!conta->acervoVinculado)
            return std::nullopt;
        for (auto it = conta->acervoEquipados.begin(); it != conta->acervoEquipados.end(); ++it)
            if (it.value().is_string())
                equipados[it.key()] = { { "id", it.value() }, { "edicao", versaoCatalogo } };
        return equipados;
    }
    for (const PerfilFixo& p : perfisFixos) {
        if (id != QLatin1String(p.id))
            continue;
        if (p.avatar)
            equipados["avatar"] = { { "id", p.avatar } };
        if (p.moldura)
            equipados["frame"] = { { "id", p.moldura } };
        return equipados;
    }
    return std::nullopt;
}

// Matches the path in steps: the root, then the index, the single page, an item by id and a
// picture. Everything except atual.json must carry the current edition, so a path with another one
// falls through to none.
std::optional<ArquivoCatalogo> arquivoCatalogo(const QString& caminho)
{
    const QString raiz = QStringLiteral("/colecao/");
    if (!caminho.startsWith(raiz))
        return std::nullopt;
    const QString resto = caminho.mid(raiz.size());
    const QString edicao = QLatin1String(versaoCatalogo) + QLatin1Char('/');
    // The edition's index is also given at a path without an edition, which lets a client learn
    // the current "versao" first.
    if (resto == QLatin1String("atual.json") || resto == edicao + QStringLiteral("indice.json"))
        return documentoCatalogo(indiceCatalogo());
    if (resto == edicao + QStringLiteral("todos/1.json")) {
        Json itens = Json::array();
        for (const ItemCatalogoLocal& i : catalogoLocal)
            itens.push_back(jsonItemCatalogo(i));
        return documentoCatalogo({ { "schema", 1 }, { "versao", versaoCatalogo }, { "pagina", 1 }, { "total", int(std::size(catalogoLocal)) }, { "proxima", nullptr }, { "itens", itens } });
    }
    const QString porId = edicao + QStringLiteral("id/");
    if (resto.startsWith(porId) && resto.endsWith(QLatin1String(".json"))) {
        // The 5 characters cut are ".json", so "id/av_coruja.json" looks up av_coruja.
        const ItemCatalogoLocal* i = itemCatalogoLocal(resto.mid(porId.size()).chopped(5));
        if (!i)
            return std::nullopt;
        return documentoCatalogo({ { "schema", 1 }, { "versao", versaoCatalogo }, { "item", jsonItemCatalogo(*i) } });
    }
    const QString midia = edicao + QStringLiteral("midia/");
    // The whole file name has to match, hash text included. The table holds only the drawing, so
    // the svg element around it is added here.
    if (resto.startsWith(midia))
        for (const ItemCatalogoLocal& i : catalogoLocal)
            if (resto.mid(midia.size()) == arquivoMidia(i))
                return ArquivoCatalogo { "image/svg+xml",
                    QByteArray(R"(<svg xmlns="http://www.w3.org/2000/svg" width="256" height="256" viewBox="0 0 256 256">)") + i.svg + "</svg>" };
    return std::nullopt;
}

} // namespace colecaoLocal
