/*
 * Builds the hero listing as one account sees it, and applies purchases and skin choices straight
 * to that account's record. The fixed skin list and the price formula feed both the listing and
 * the purchases, so the price shown is the price charged. A purchase checks the request, then
 * ownership, then the balance, and changes the account only once all three pass, so a refusal
 * leaves it untouched.
 */
#include "ferramentas/servico_local/herois_local.h"

#include "ferramentas/servico_local/estado_local.h"
#include "sim/src/dados/herois.h"

#include <algorithm>

namespace {

// The skins on sale besides each hero's classic one (hero id + "_" + name).
const QStringList& skinsAVenda()
{
    // The text before the first underscore must be the hero's id, because the listing and the
    // equip check find a skin's hero from it. Order matters within a hero: its first skin is
    // listed as "rara", a second would be "epica".
    static const QStringList s = { QStringLiteral("aegis_eclipse"), QStringLiteral("mirel_coral"), QStringLiteral("torvak_obsidiana"),
        QStringLiteral("vex_aurora"), QStringLiteral("kiro_neon"), QStringLiteral("nyra_sakura"), QStringLiteral("oryn_jade"),
        QStringLiteral("bront_cromo"), QStringLiteral("ishka_tempestade"), QStringLiteral("sylwen_outono"), QStringLiteral("drazhen_meteorito"),
        QStringLiteral("eiruna_prisma"), QStringLiteral("kaurvek_ametista"), QStringLiteral("nualis_aurora"), QStringLiteral("omirra_coral"),
        QStringLiteral("thalvek_crepusculo"), QStringLiteral("vaelka_luar"), QStringLiteral("velrion_solsticio") };
    return s;
}

constexpr int precoSkin = 900;
constexpr const char* raridades[] = { "rara", "epica", "lendaria" };

struct Preco {
    int lumens;
    int prismas;
};
Preco precoDe(const sim::HeroiDef& h)
{
    // Clamping keeps a difficulty outside 1 to 3 from giving an odd price. Difficulty 1 costs 4800
    // lumens or 490 prismas, difficulty 3 costs 7800 or 890.
    const int d = std::clamp(h.dificuldade, 1, 3);
    return { 3300 + 1500 * d, 290 + 200 * d };
}

QString heroiDaSkin(const QString& skin) { return skin.section(QLatin1Char('_'), 0, 0); }

Json carteira(const Conta& c) { return Json { { "lumens", c.lumens }, { "prismas", c.prismas } }; }

RespostaGrupo recusa(int status, const char* codigo) { return RespostaGrupo { status, Json::object(), codigo }; }

} // namespace

namespace heroisLocal {

const QStringList& rotacao()
{
    static const QStringList r = { QStringLiteral("brannoc"), QStringLiteral("elowen"), QStringLiteral("vex") };
    return r;
}

Json lista(const Conta& c)
{
    Json herois = Json::array();
    for (const sim::HeroiDef& h : sim::herois()) {
        const QString id = qs(h.id);
        const Preco p = precoDe(h);
        const auto m = c.maestria.find(id);
        // A hero without an entry counts as 0 points, which leaves "maestria" out below. Otherwise
        // the division drops the remainder: 2500 points give level 2, and from 7000 on it stays at
        // 7.
        const int pontos = m == c.maestria.end() ? 0 : m->second;
        // The classic skin is owned by everyone and carries no "preco_prismas"; the shop's
        // storefront relies on that missing key to leave it out.
        Json skins = Json::array({ Json { { "id", h.id + "_classica" }, { "possui", true }, { "raridade", "comum" } } });
        int i = 0;
        for (const QString& s : skinsAVenda()) {
            if (heroiDaSkin(s) != id)
                continue;
            skins.push_back(Json { { "id", ss(s) }, { "possui", c.skins.count(s) > 0 }, { "preco_prismas", precoSkin }, { "raridade", raridades[i++ % 3] } });
        }
        Json e {
            { "id", h.id },
            { "possui", c.herois.count(id) > 0 },
            { "rotacao", rotacao().contains(id) },
            { "preco", { { "lumens", p.lumens }, { "prismas", p.prismas } } },
            { "skins", std::move(skins) },
        };
        // Mastery only once the hero was played.
        if (pontos > 0)
            e["maestria"] = { { "nivel", std::min(7, pontos / 1000) }, { "pontos", pontos } };
        herois.push_back(std::move(e));
    }
    return Json { { "herois", std::move(herois) } };
}

RespostaGrupo comprarHeroi(Conta& c, const Json& corpo)
{
    const QString id = json::qtexto(corpo, "heroi");
    const std::string moeda = json::texto(corpo, "moeda");
    // Must come before heroiPorId, which is then asked only for heroes that exist. It also leaves
    // just two currencies, so "not lumens" can mean prismas below.
    if (!sim::heroiExiste(id.toStdString()) || (moeda != "lumens" && moeda != "prismas"))
        return recusa(400, "pedido_invalido");
    if (c.herois.count(id))
        return recusa(409, "ja_possui");
    const Preco p = precoDe(sim::heroiPorId(id.toStdString()));
    // A reference, so the subtraction below reaches the account's own balance and not a copy.
    int& saldo = moeda == "lumens" ? c.lumens : c.prismas;
    const int preco = moeda == "lumens" ? p.lumens : p.prismas;
    if (saldo < preco)
        return recusa(402, "saldo_insuficiente");
    saldo -= preco;
    c.herois.insert(id);
    return RespostaGrupo { 200, Json { { "moedas", carteira(c) } } };
}

RespostaGrupo comprarSkin(Conta& c, const Json& corpo)
{
    const QString skin = json::qtexto(corpo, "skin");
    if (!skinsAVenda().contains(skin))
        return recusa(400, "pedido_invalido");
    if (c.skins.count(skin))
        return recusa(409, "ja_possui");
    if (c.prismas < precoSkin)
        return recusa(402, "saldo_insuficiente");
    c.prismas -= precoSkin;
    c.skins.insert(skin);
    return RespostaGrupo { 200, Json { { "moedas", carteira(c) } } };
}

RespostaGrupo equiparSkin(Conta& c, const Json& corpo)
{
    const QString heroi = json::qtexto(corpo, "heroi");
    const QString skin = json::qtexto(corpo, "skin");
    const bool classica = skin == heroi + QStringLiteral("_classica");
    // Owning the skin is not enough, it must also belong to the hero: "nyra_sakura" is refused for
    // "vex". The classic skin skips both tests, as it is never looked up in the account's skins.
    if (!sim::heroiExiste(heroi.toStdString()) || (!classica && (heroiDaSkin(skin) != heroi || !c.skins.count(skin))))
        return recusa(400, "pedido_invalido");
    // No entry in skinEquipada stands for the classic skin, so choosing it erases the entry, and
    // doing so twice is harmless.
    if (classica)
        c.skinEquipada.erase(heroi);
    else
        c.skinEquipada[heroi] = skin;
    return RespostaGrupo { 200, Json::object() };
}

} // namespace heroisLocal
