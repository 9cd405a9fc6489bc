#include "ferramentas/servico_local/colecao_local.h"

#include "ferramentas/servico_local/estado_local.h"

namespace {

struct Visual {
    const char* id;
    const char* raridade;
    int pct;
    bool exclusivo;
    const char* como;
};

// Every account owns the first two of each; the rest are earned elsewhere.
const Visual avatares[] = { { "av_aurora", "comum", 92, false, "Start" }, { "av_umbra", "comum", 88, false, "Start" },
    { "av_coroa", "rara", 31, false, "Battle pass" }, { "av_fenix", "epica", 12, false, "Events" }, { "av_nucleo", "lendaria", 3, true, "Season 1 top 100" } };
const Visual molduras[] = { { "mo_bronze", "comum", 95, false, "Start" }, { "mo_prata", "raro", 40, false, "Start" },
    { "mo_ouro", "epico", 14, false, "Ranked" }, { "mo_estelar", "mitico", 1, true, "Tournament" } };
constexpr int possuidosNoInicio = 2;
constexpr int rodaMax = 6;

struct EmoteVenda {
    const char* id;
    bool gratis;
    int preco;
};
const EmoteVenda emotes[] = { { "oi", true, 0 }, { "gg", true, 0 }, { "joinha", true, 0 }, { "coracao", true, 0 }, { "rir", false, 150 }, { "choro", false, 150 },
    { "bravo", false, 200 }, { "estrela", false, 300 } };

template <std::size_t N>
Json lista(const Visual (&v)[N], const std::set<QString>& meus)
{
    Json r = Json::array();
    for (std::size_t i = 0; i < N; ++i)
        r.push_back(Json { { "id", v[i].id }, { "raridade", v[i].raridade }, { "possui", int(i) < possuidosNoInicio || meus.count(QString::fromLatin1(v[i].id)) > 0 },
            { "pct_jogadores", v[i].pct }, { "exclusivo", v[i].exclusivo }, { "como", v[i].como } });
    return r;
}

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

bool temEmote(const Conta& c, const QString& id)
{
    const EmoteVenda* e = emoteDe(id);
    return e && (e->gratis || c.emotes.count(id) > 0);
}

RespostaGrupo recusaColecao(int status, const char* codigo) { return RespostaGrupo { status, Json::object(), codigo }; }

} // namespace

namespace colecaoLocal {

Json colecao(const Conta& c) { return Json { { "avatares", lista(avatares, c.visuais) }, { "molduras", lista(molduras, c.visuais) } }; }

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
    for (const QString& s : c.skins)
        skins.push_back(Json { { "id", ss(s) }, { "heroi", ss(s.section(QLatin1Char('_'), 0, 0)) }, { "raridade", "epica" }, { "possui", true } });
    Json roda = Json::array();
    for (const QString& id : c.roda)
        roda.push_back(ss(id));
    return Json { { "skins", std::move(skins) }, { "emotes", std::move(es) }, { "roda", std::move(roda) }, { "roda_max", rodaMax } };
}

RespostaGrupo equiparRoda(Conta& c, const Json& corpo)
{
    const Json& roda = json::em(corpo, "roda");
    if (!roda.is_array() || roda.size() > std::size_t(rodaMax))
        return recusaColecao(400, "pedido_invalido");
    QStringList nova;
    for (const Json& e : roda) {
        const QString id = e.is_string() ? qs(e.get<std::string>()) : QString();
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

RespostaGrupo comprarEmote(Conta& c, const Json& corpo)
{
    const QString id = json::qtexto(corpo, "emote");
    const EmoteVenda* e = emoteDe(id);
    if (!e || e->gratis)
        return recusaColecao(400, "pedido_invalido");
    if (c.emotes.count(id))
        return recusaColecao(409, "ja_possui");
    if (c.prismas < e->preco)
        return recusaColecao(402, "saldo_insuficiente");
    c.prismas -= e->preco;
    c.emotes.insert(id);
    return RespostaGrupo { 200, Json { { "moedas", { { "lumens", c.lumens }, { "prismas", c.prismas } } } } };
}

} // namespace colecaoLocal
