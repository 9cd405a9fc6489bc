/*
 * Reads the shop, the offers and the battle pass from server replies, and works out what their
 * screens show. The helpers at the top cut texts, bound numbers and filter ids; the `ler`
 * functions build the documents from them. Rewards from offers, pass levels and reward replies
 * pass through recompensasDe, which leaves them as small JSON maps with a checked type.
 * previaOferta, recompensaEspecial and proximoEspecial then work on those maps, so they rely on
 * that cleaning having been done first.
 */
#include "src/estado/documentos_loja.h"

#include "plataforma/data_hora.h"
#include "plataforma/json_listas.h"
#include "src/l10n/textos.h"
#include "src/servicos/arte.h"

#include <algorithm>
#include <cmath>

namespace documentosLoja {

using docLoja::maxValor;

// A missing value reads as 0, and with the default minimum a negative one does too. Callers that
// accept negative numbers pass their own minimum.
qint64 valorDe(const Json& j, std::string_view k, qint64 minimo = 0) { return json::truncado(j, k, minimo, maxValor).value_or(0); }

// A text field kept short: a server text is shown on one line at most.
QString textoCurto(const Json& j, std::string_view k, int max = 200) { return json::qtexto(j, k).left(max); }

QString idArte(const Json& j, std::string_view k)
{
    // Ids reach the artwork keys and the requests; anything outside [a-z0-9_-] names nothing.
    const Json& v = json::em(j, k);
    QString id;
    if (v.is_string())
        id = qs(v.get<std::string>());
    else if (v.is_number_integer())
        id = qs(v.dump());
    // An id that is too long is refused, not cut, because a shortened id could name something
    // else.
    return id.size() <= 64 && idDeArteValido(id) ? id : QString();
}

// Gives a text, a map with at most the three languages below, or null, so code that shows a title
// has only these shapes to handle. A language whose value is not a text is left out.
Json tituloLimpo(const Json& v)
{
    if (v.is_string())
        return Json(qs(v.get<std::string>()).left(200).toStdString());
    if (!v.is_object())
        return nullptr;
    Json m = Json::object();
    for (const char* l : { "pt", "en", "ja" })
        if (const Json& t = json::em(v, l); t.is_string())
            m[l] = qs(t.get<std::string>()).left(200).toStdString();
    return m;
}

} // namespace documentosLoja

using namespace documentosLoja;

std::optional<Json> recompensaLimpa(const Json& v)
{
    if (!v.is_object())
        return std::nullopt;
    const QString tipo = json::qtexto(v, "tipo");
    // The type decides how a reward is treated, so a reward without a usable one is dropped whole;
    // a bad id or quantity below only leaves that key out.
    if (tipo.isEmpty() || tipo.size() > 32 || !idDeArteValido(tipo))
        return std::nullopt;
    Json r = { { "tipo", ss(tipo) } };
    if (const QString id = idArte(v, "id"); !id.isEmpty())
        r["id"] = ss(id);
    if (const auto q = json::truncado(v, "qtd", 0, maxValor))
        r["qtd"] = *q;
    return r;
}

std::vector<Json> recompensasDe(const Json& lista)
{
    std::vector<Json> r;
    if (!lista.is_array())
        return r;
    for (const Json& e : lista) {
        // Counts the rewards kept, so refused entries do not take the place of good ones.
        if (r.size() >= docLoja::maxRecompensas)
            break;
        if (auto l = recompensaLimpa(e))
            r.push_back(std::move(*l));
    }
    return r;
}

Json listaJson(const std::vector<Json>& recompensas)
{
    Json l = Json::array();
    for (const Json& r : recompensas)
        l.push_back(r);
    return l;
}

// Falls back to "pt" only when the wanted language is missing or null; an empty text in that
// language is returned as it is. A value that is not a map is used for every language, and a
// number or list is shown as JSON.
QString textoTri(const Json& valor, const QString& idioma)
{
    const Json* v = &valor;
    if (valor.is_object()) {
        v = &json::em(valor, ss(idioma));
        if (v->is_null())
            v = &json::em(valor, "pt");
    }
    if (v->is_null())
        return {};
    if (v->is_string())
        return qs(v->get<std::string>());
    return qs(v->dump());
}

// ---- "/loja"

DocLoja lerLoja(const Json& doc)
{
    DocLoja d;
    for (const Json& e : json::lista(doc, "herois_vitrine")) {
        if (d.herois.size() >= docLoja::maxVitrine)
            break;
        if (!e.is_object())
            continue;
        HeroiVitrine h;
        h.id = idArte(e, "id");
        // A hero without a valid id is skipped before it is added, so it does not count towards
        // the limit.
        if (h.id.isEmpty())
            continue;
        const Json preco = json::mapa(e, "preco");
        h.lumens = valorDe(preco, "lumens");
        h.prismas = valorDe(preco, "prismas");
        h.possui = json::verdade(e, "possui");
        d.herois.push_back(std::move(h));
    }
    for (const Json& e : json::lista(doc, "skins_vitrine")) {
        if (d.skins.size() >= docLoja::maxVitrine)
            break;
        if (!e.is_object())
            continue;
        SkinVitrine s;
        s.id = idArte(e, "id");
        s.heroi = idArte(e, "heroi");
        // A skin needs both its own id and its hero's. The rarity read below may stay empty
        // without losing the skin.
        if (s.id.isEmpty() || s.heroi.isEmpty())
            continue;
        s.raridade = idArte(e, "raridade");
        s.preco = valorDe(e, "preco_prismas");
        s.possui = json::verdade(e, "possui");
        s.precisaHeroi = json::verdade(e, "precisa_heroi");
        d.skins.push_back(std::move(s));
    }
    d.beneficios = json::mapa(doc, "beneficios");
    return d;
}

// ---- "/ofertas"

DocOfertas lerOfertas(const Json& doc)
{
    DocOfertas d;
    std::vector<Oferta> lidas;
    for (const Json& e : json::lista(doc, "ofertas")) {
        if (lidas.size() >= docLoja::maxOfertas)
            break;
        if (!e.is_object())
            continue;
        Oferta o;
        // Kept as the raw JSON value, so its kind, number or text, is not lost.
        o.instancia = json::em(e, "instancia");
        o.titulo = tituloLimpo(json::em(e, "titulo"));
        o.tipo = textoCurto(e, "tipo", 32);
        o.destaque = json::verdade(e, "destaque");
        o.lumens = json::texto(e, "moeda") == "lumens";
        o.preco = valorDe(e, "preco", -maxValor);
        o.valor = valorDe(e, "valor", -maxValor);
        // Bounded twice: first to the general range, then to a percentage, so 250 becomes 100.
        o.desconto = std::clamp<qint64>(valorDe(e, "desconto", -maxValor), -100, 100);
        if (const auto r = json::truncado(e, "restante_s", -maxValor, maxValor))
            o.restante = *r;
        o.comprada = json::verdade(e, "comprada");
        o.ajustada = json::verdade(e, "ajustada");
        o.conteudo = recompensasDe(json::em(e, "conteudo"));
        lidas.push_back(std::move(o));
    }
    // The weaker order comes first and the stronger one second; both steps are stable, so the
    // first survives within each group. Take A (highlighted), B (daily), C (daily and highlighted)
    // and D (neither): sorting gives A, C, B, D, and the partition below gives C, B, A, D.
    // Swapping the steps would put highlighted offers ahead of the daily ones.
    std::stable_sort(lidas.begin(), lidas.end(), [](const Oferta& a, const Oferta& b) { return a.destaque && !b.destaque; });
    std::stable_partition(lidas.begin(), lidas.end(), [](const Oferta& o) { return o.tipo == QLatin1String("diaria"); });
    d.ofertas = std::move(lidas);
    if (const auto t = lerDataHoraIso(json::em(doc, "semana_vira")))
        d.semanaVira = *t;
    return d;
}

RespostaRecompensa RespostaRecompensa::ler(const Json& r) { return { json::mapa(r, "moedas"), recompensasDe(json::em(r, "recompensas")) }; }

// An empty title counts as missing here, so it also falls back to "pt".
QString OfertaVoo::titulo(const QString& lingua) const
{
    const QString t = titulos.value(lingua);
    return t.isEmpty() ? titulos.value(QStringLiteral("pt")) : t;
}

std::vector<OfertaVoo> lerOfertasVoo(const Json& doc)
{
    return json::lerMapasDe<OfertaVoo>(json::em(doc, "ofertas"), docLoja::maxOfertas, [](const Json& e) {
        OfertaVoo o;
        o.tipo = textoCurto(e, "tipo", 32);
        o.desconto = json::truncado(e, "desconto", -OfertaVoo::limite, OfertaVoo::limite).value_or(0);
        o.comprada = json::verdade(e, "comprada");
        // Texts and whole numbers both become text; any other kind leaves the field at its
        // default.
        if (const Json& i = json::em(e, "instancia"); i.is_string())
            o.instancia = qs(i.get<std::string>()).left(200);
        else if (i.is_number_integer())
            o.instancia = i.is_number_unsigned() ? QString::number(i.get<quint64>()) : QString::number(i.get<qint64>());
        o.restante = json::truncado(e, "restante_s", -OfertaVoo::limite, OfertaVoo::limite).value_or(0);
        // The limit counts stored titles. Keys are cut to 16 characters, so two that share those
        // characters fall on one entry and the later one replaces it.
        if (const Json& t = json::em(e, "titulo"); t.is_object())
            for (auto it = t.begin(); it != t.end() && o.titulos.size() < OfertaVoo::maxTitulos; ++it)
                if (it.value().is_string())
                    o.titulos.insert(qs(it.key()).left(16), qs(it.value().get<std::string>()).left(200));
        return o;
    });
}

ConfigOfertaViva ConfigOfertaViva::ler(const Json& estado)
{
    const Json& viva = json::em(estado, "oferta_viva");
    ConfigOfertaViva c;
    // On unless the server says exactly false: a missing "oferta_viva", or a "ligada" of another
    // kind, leaves it on.
    c.ligada = json::booleano(viva, "ligada") != std::optional<bool>(false);
    c.intervaloMin = json::truncado(viva, "intervalo_min", 0, 10'000'000).value_or(20);
    return c;
}

QString tempoRestante(const Textos& tx, qint64 segundos)
{
    const qint64 s = std::max<qint64>(0, segundos);
    // Shows two units at most. 93784 seconds are 1 day, 2 hours and 3 minutes and show as 1 and 2,
    // without the minutes; 5400 seconds show as 1 hour and 30 minutes. Anything under a minute, or
    // negative, shows as zeros.
    const qint64 d = s / 86400, h = (s % 86400) / 3600, m = (s % 3600) / 60;
    if (d >= 1)
        return tx.t(QStringLiteral("tempo_dh"), { { QStringLiteral("d"), QString::number(d) }, { QStringLiteral("h"), QString::number(h) } });
    return tx.t(QStringLiteral("tempo_hm"), { { QStringLiteral("h"), QString::number(h) }, { QStringLiteral("m"), QString::number(m) } });
}

PreviaOferta previaOferta(const Oferta& o)
{
    PreviaOferta p;
    for (const Json& r : o.conteudo) {
        const std::string tipo = json::texto(r, "tipo");
        const QString id = json::qtexto(r, "id");
        // The limit of three applies to icons only. The loop goes on afterwards because lumens
        // further down the list still have to be added.
        if ((tipo == "heroi" || tipo == "skin") && p.icones.size() < 3 && !id.isEmpty()) {
            if (tipo == "skin")
                p.icones.push_back({ id.section(QLatin1Char('_'), 0, 0), id });
            else
                p.icones.push_back({ id, {} });
        }
        if (tipo == "lumens")
            p.lumens += json::inteiroOu(r, "qtd", 0);
    }
    return p;
}

// ---- "/passe"

double DocPasse::progresso() const
{
    // Guards the division: without a size for the level there is no progress to show.
    if (xpNivel <= 0)
        return 0;
    return std::clamp(double(xpAtual) / double(xpNivel), 0.0, 1.0);
}

DocPasse lerPasse(const Json& doc)
{
    DocPasse d;
    d.nivel = valorDe(doc, "nivel");
    // "xp" is a pair, the points held and then the points the level takes: [300, 1000] gives a
    // progress of 0.3. A missing or unreadable half counts as 0.
    if (const Json& xp = json::em(doc, "xp"); xp.is_array()) {
        d.xpAtual = xp.size() > 0 ? json::truncadoDe(xp[0], 0, maxValor).value_or(0) : 0;
        d.xpNivel = xp.size() > 1 ? json::truncadoDe(xp[1], 0, maxValor).value_or(0) : 0;
    }
    d.premium = json::verdade(doc, "premium");
    for (const Json& e : json::lista(doc, "niveis")) {
        if (d.niveis.size() >= docLoja::maxNiveis)
            break;
        if (!e.is_object())
            continue;
        NivelPasse n;
        n.nivel = valorDe(e, "nivel");
        n.gratis = recompensasDe(json::em(e, "gratis"));
        n.premium = recompensasDe(json::em(e, "premium"));
        n.coletadoGratis = json::verdade(e, "coletado_gratis");
        n.coletadoPremium = json::verdade(e, "coletado_premium");
        d.niveis.push_back(std::move(n));
    }
    d.temporada = textoCurto(json::em(doc, "temporada"), "nome");
    d.precoPrismas = valorDe(doc, "preco_prismas");
    return d;
}

bool recompensaEspecial(const Json& r)
{
    static const std::string tipos[] = { "prismas", "skin", "moldura", "avatar", "heroi", "emote" };
    const std::string t = json::texto(r, "tipo");
    return std::find(std::begin(tipos), std::end(tipos), t) != std::end(tipos);
}

bool especial(const std::vector<Json>& recompensas) { return std::any_of(recompensas.begin(), recompensas.end(), recompensaEspecial); }

std::optional<ProximoEspecial> proximoEspecial(const DocPasse& passe)
{
    // Holds pointers into `passe.niveis` to avoid copying the levels. They are used only within
    // this call, and the prize is copied into the result.
    std::vector<const NivelPasse*> adiante;
    for (const NivelPasse& n : passe.niveis)
        if (n.nivel > passe.nivel)
            adiante.push_back(&n);
    // The nearest level must come first because the loop below returns at the first level with a
    // special prize, and the reply's own order is not relied on.
    std::stable_sort(adiante.begin(), adiante.end(), [](const NivelPasse* a, const NivelPasse* b) { return a->nivel < b->nivel; });
    for (const NivelPasse* n : adiante) {
        std::vector<std::pair<const Json*, bool>> achados;
        for (const Json& r : n->gratis)
            if (recompensaEspecial(r))
                achados.push_back({ &r, false });
        for (const Json& r : n->premium)
            if (recompensaEspecial(r))
                achados.push_back({ &r, true });
        if (achados.empty())
            continue;
        // Prefers the first prize that is not "prismas", looking at the free ones before the
        // premium ones. With prismas on the free side and a skin on the premium side, the skin is
        // chosen and `premium` is true; if there are only prismas, the first of them is taken.
        auto escolhido = std::find_if(achados.begin(), achados.end(), [](const auto& a) { return json::texto(*a.first, "tipo") != "prismas"; });
        if (escolhido == achados.end())
            escolhido = achados.begin();
        ProximoEspecial p;
        p.nivel = n->nivel;
        p.premio = *escolhido->first;
        p.premium = escolhido->second;
        // The points missing are counted as if each level took as many as the current one. At
        // level 4 with 300 of 1000 points, a prize at level 7 is 3 levels away and needs 3 * 1000
        // - 300 = 2700.
        p.niveisFaltando = n->nivel - passe.nivel;
        // Both factors are clamped to a billion: the product stays far inside 64 bits.
        p.xpFaltando = std::max<qint64>(0, passe.xpNivel * p.niveisFaltando - passe.xpAtual);
        return p;
    }
    return std::nullopt;
}
