/*
 * Runs the shop on a fixed catalogue: a storefront drawn from the hero listing, a set of offers
 * and a season pass. What an account has bought or collected is kept here per account id, while
 * its wallet and collection live in the account itself. Buying an offer and collecting a pass
 * level both hand their rewards to conceder, and every refusal returns before anything is charged
 * or granted. The routes at the end wrap each result in one common reply form.
 */
#include "ferramentas/servico_local/loja_local.h"

#include "ferramentas/servico_local/estado_local.h"
#include "ferramentas/servico_local/herois_local.h"
#include "ferramentas/servico_local/servico_local_interno.h"
#include "plataforma/relogio.h"

#include <QUrl>

namespace lojaLocal {

// Only preco is ever charged; valor and desconto are just shown to the client. titulo is Json
// because it may be one plain string or an object with a text per language.
struct OfertaLocal {
    const char* instancia;
    Json titulo;
    const char* tipo;
    bool destaque;
    const char* moeda;
    int preco;
    int valor;
    int desconto;
    int restante; // seconds; < 0: none
    bool ajustada;
    Json conteudo;
};

// A null id leaves the field out, as for currencies and account experience, which are amounts and
// not things.
Json recompensa(const char* tipo, const char* id, int qtd)
{
    Json r = { { "tipo", tipo }, { "qtd", qtd } };
    if (id)
        r["id"] = id;
    return r;
}

const std::vector<OfertaLocal>& catalogo()
{
    // Built once and never changed, so pointers into it stay valid. The first field is also the
    // key under which a purchase is remembered: renaming it makes the offer buyable again.
    // desconto is written by hand beside the prices and must be kept in step: 300 against 500 is
    // 40, and 3900 against 4800 is 18, cut from 18.75.
    static const std::vector<OfertaLocal> o = {
        { "of-diaria-lumens", { { "pt", "Presente do dia" }, { "en", "Daily gift" }, { "ja", "今日の贈り物" } }, "diaria", true, "lumens", 0, 0, 0, 20 * 3600, false,
            Json::array({ recompensa("lumens", nullptr, 150) }) },
        { "of-diaria-xp", { { "pt", "Treino relâmpago" }, { "en", "Lightning drill" }, { "ja", "電撃トレーニング" } }, "diaria", false, "lumens", 300, 500, 40, 5 * 3600, false,
            Json::array({ recompensa("xp_conta", nullptr, 400), recompensa("lumens", nullptr, 100), recompensa("lumens", nullptr, 50) }) },
        { "of-heroi-vex", { { "pt", "Pacote Vex" }, { "en", "Vex bundle" }, { "ja", "ヴェックスパック" } }, "semanal", true, "prismas", 690, 990, 30, 3 * 86400 + 7200, false,
            Json::array({ recompensa("heroi", "vex", 1), recompensa("skin", "vex_aurora", 1), recompensa("lumens", nullptr, 500) }) },
        { "of-skin-nyra", "Nyra Sakura", "semanal", false, "prismas", 450, 450, 0, 2 * 86400, true,
            Json::array({ recompensa("skin", "nyra_sakura", 1) }) },
        { "of-heroi-brannoc", { { "pt", "Chegada de Brannoc" }, { "en", "Brannoc arrives" }, { "ja", "ブラノック参上" } }, "semanal", false, "lumens", 3900, 4800, 18, -1, false,
            Json::array({ recompensa("heroi", "brannoc", 1), recompensa("avatar", "av_aurora", 1) }) },
    };
    return o;
}

const OfertaLocal* ofertaPorInstancia(const Json& instancia)
{
    // Checked first because get<std::string> throws on any other type; the caller then treats a
    // wrong type like an unknown offer.
    if (!instancia.is_string())
        return nullptr;
    for (const OfertaLocal& o : catalogo())
        if (instancia.get<std::string>() == o.instancia)
            return &o;
    return nullptr;
}

Json carteiraDe(const Conta& c) { return Json { { "lumens", c.lumens }, { "prismas", c.prismas } }; }

// Grants what the wallet and the collection hold; the rest is only reported.
void conceder(Conta& c, const Json& r)
{
    const std::string tipo = json::texto(r, "tipo");
    // Falls back to 1 when no amount can be read. The amount matters only for the two currencies;
    // the other kinds are recorded by id.
    const int qtd = int(json::truncado(r, "qtd", 0, 1'000'000).value_or(1));
    if (tipo == "lumens")
        c.lumens += qtd;
    else if (tipo == "prismas")
        c.prismas += qtd;
    else if (tipo == "heroi")
        c.herois.insert(json::qtexto(r, "id"));
    else if (tipo == "skin")
        c.skins.insert(json::qtexto(r, "id"));
    else if (tipo == "avatar" || tipo == "moldura")
        c.visuais.insert(json::qtexto(r, "id"));
}

// The pass's rewards of level n on a track.
Json recompensasPasse(int n, bool premium)
{
    // Tens are tested before fives because every multiple of ten is also one of five. Level 20
    // gives 50 prismas, level 15 the avatar and level 7 gives 170 lumens.
    if (!premium) {
        if (n % 10 == 0)
            return Json::array({ recompensa("prismas", nullptr, 50) });
        if (n % 5 == 0)
            return Json::array({ recompensa("avatar", "av_aurora", 1) });
        return Json::array({ recompensa("lumens", nullptr, 100 + 10 * n) });
    }
    // The two skin levels are not multiples of four, so they take nothing from the prismas rule
    // below: level 8 gives 30 prismas, level 9 lumens and experience.
    if (n == 15)
        return Json::array({ recompensa("skin", "kiro_neon", 1) });
    if (n == 30)
        return Json::array({ recompensa("skin", "aegis_eclipse", 1), recompensa("prismas", nullptr, 200) });
    if (n % 4 == 0)
        return Json::array({ recompensa("prismas", nullptr, 30) });
    return Json::array({ recompensa("lumens", nullptr, 200), recompensa("xp_conta", nullptr, 150) });
}

} // namespace lojaLocal

using namespace lojaLocal;

// Creates the account's entry on first use, so only the methods that buy or collect call it. The
// const ones use dadosDe, where null means nothing bought or collected yet.
LojaLocal::Dados& LojaLocal::dados(const Conta& c) { return contas_[c.id]; }

const LojaLocal::Dados* LojaLocal::dadosDe(const Conta& c) const
{
    const auto it = contas_.find(c.id);
    return it == contas_.end() ? nullptr : &it->second;
}

Json LojaLocal::documento(const Conta& c) const
{
    // Taken from the hero listing so that prices and ownership here cannot differ from it.
    const Json lista = heroisLocal::lista(c);
    Json herois = Json::array(), skins = Json::array();
    for (const Json& h : json::lista(lista, "herois")) {
        if (herois.size() < 12)
            herois.push_back({ { "id", h["id"] }, { "preco", h["preco"] }, { "possui", h["possui"] } });
        // Runs for every hero, even past the twelfth, so a skin can be shown whose hero is not.
        // The price test drops the classic skins, and "precisa_heroi" tells the client that the
        // account lacks the hero.
        for (const Json& s : json::lista(h, "skins"))
            if (s.contains("preco_prismas") && skins.size() < 10)
                skins.push_back({ { "id", s["id"] }, { "heroi", h["id"] }, { "raridade", s["raridade"] }, { "preco_prismas", s["preco_prismas"] },
                    { "possui", s["possui"] }, { "precisa_heroi", !h["possui"].get<bool>() } });
    }
    return Json { { "herois_vitrine", std::move(herois) }, { "skins_vitrine", std::move(skins) }, { "beneficios", Json::object() } };
}

Json LojaLocal::ofertas(const Conta& c, std::int64_t agoraMs) const
{
    const Dados* d = dadosDe(c);
    Json lista = Json::array();
    for (const OfertaLocal& o : catalogo()) {
        Json e = { { "instancia", o.instancia }, { "titulo", o.titulo }, { "tipo", o.tipo }, { "destaque", o.destaque }, { "moeda", o.moeda },
            { "preco", o.preco }, { "valor", o.valor }, { "desconto", o.desconto }, { "comprada", d && d->compradas.count(o.instancia) > 0 },
            { "ajustada", o.ajustada }, { "conteudo", o.conteudo } };
        // A negative time means no deadline, and the key is then left out, as for the Brannoc
        // offer. The number is sent as the catalogue has it and does not count down between
        // requests.
        if (o.restante >= 0)
            e["restante_s"] = o.restante;
        lista.push_back(std::move(e));
    }
    // The week turns over four days and a few hours from now.
    const QDateTime vira = QDateTime::fromMSecsSinceEpoch(agoraMs, Qt::UTC).addSecs(4 * 86400 + 5 * 3600 + 15 * 60);
    // Reckoned from the time passed in, so the turn of the week moves along with each request and
    // is never reached.
    return Json { { "ofertas", std::move(lista) }, { "semana_vira", ss(vira.toString(Qt::ISODate)) } };
}

RespostaGrupo LojaLocal::comprarOferta(Conta& c, const Json& corpo)
{
    const OfertaLocal* o = ofertaPorInstancia(json::em(corpo, "instancia"));
    if (!o)
        return { 404, Json::object(), "oferta_inexistente" };
    Dados& d = dados(c);
    if (d.compradas.count(o->instancia))
        return { 409, Json::object(), "ja_comprado" };
    // The client sends the price it showed, so nobody pays a price they did not see. An empty
    // result from inteiro never equals the price and is refused the same way.
    if (json::inteiro(corpo, "preco_visto") != std::optional<std::int64_t>(o->preco))
        return { 409, Json::object(), "preco_mudou" };
    // The string_view makes this compare text; two plain char pointers would be compared by
    // address.
    int& saldo = std::string_view(o->moeda) == "lumens" ? c.lumens : c.prismas;
    if (saldo < o->preco)
        return { 402, Json::object(), "saldo_insuficiente" };
    // The balance is checked and charged before the rewards arrive, so lumens inside a bundle
    // cannot help to pay for it.
    saldo -= o->preco;
    d.compradas.insert(o->instancia);
    for (const Json& r : o->conteudo)
        conceder(c, r);
    return { 200, Json { { "moedas", carteiraDe(c) }, { "recompensas", o->conteudo } } };
}

Json LojaLocal::passe(const Conta& c, const QString& lingua) const
{
    const Dados* d = dadosDe(c);
    Json niveis = Json::array();
    for (int n = 1; n <= niveisPasse; ++n)
        niveis.push_back({ { "nivel", n }, { "gratis", recompensasPasse(n, false) }, { "premium", recompensasPasse(n, true) },
            { "coletado_gratis", d && d->coletados.count({ n, "gratis" }) > 0 }, { "coletado_premium", d && d->coletados.count({ n, "premium" }) > 0 } });
    return Json { { "nivel", nivelInicialPasse }, { "xp", Json::array({ 120, 500 }) }, { "premium", d && d->premium }, { "niveis", std::move(niveis) },
        { "temporada", { { "nome", naLingua(tri("Temporada 3 · Marés de Prisma", "Season 3 · Prism Tides", "シーズン3・プリズムの潮"), lingua) } } }, { "preco_prismas", precoPremium } };
}

RespostaGrupo LojaLocal::coletarPasse(Conta& c, const Json& corpo)
{
    const auto n = json::inteiro(corpo, "nivel");
    const std::string trilha = json::texto(corpo, "trilha");
    // The range is checked on the 64-bit value, which makes the casts to int below lossless.
    if (!n || *n < 1 || *n > niveisPasse || (trilha != "gratis" && trilha != "premium"))
        return { 400, Json::object(), "pedido_invalido" };
    // Every account stands at the same fixed level; higher ones are listed by passe but cannot be
    // collected.
    if (*n > nivelInicialPasse)
        return { 409, Json::object(), "nivel_nao_alcancado" };
    Dados& d = dados(c);
    if (trilha == "premium" && !d.premium)
        return { 409, Json::object(), "passe_sem_premium" };
    // The insert both tests and marks: it fails when the pair is already there. Level and track
    // form the key together, so each track of a level is collected once.
    if (!d.coletados.insert({ int(*n), trilha }).second)
        return { 409, Json::object(), "ja_coletado" };
    const Json recompensas = recompensasPasse(int(*n), trilha == "premium");
    for (const Json& r : recompensas)
        conceder(c, r);
    return { 200, Json { { "moedas", carteiraDe(c) }, { "recompensas", recompensas } } };
}

// Counts what coletarPasse would still grant. An account without an entry has one free reward for
// each level up to nivelInicialPasse; buying premium adds as many again, less those collected.
int LojaLocal::coletaveis(const Conta& c) const
{
    const Dados* d = dadosDe(c);
    int n = 0;
    for (int nivel = 1; nivel <= nivelInicialPasse; ++nivel) {
        n += !(d && d->coletados.count({ nivel, "gratis" }));
        n += d && d->premium && !d->coletados.count({ nivel, "premium" });
    }
    return n;
}

RespostaGrupo LojaLocal::comprarPasse(Conta& c)
{
    Dados& d = dados(c);
    if (d.premium)
        return { 409, Json::object(), "ja_premium" };
    if (c.prismas < precoPremium)
        return { 402, Json::object(), "saldo_insuficiente" };
    c.prismas -= precoPremium;
    // Levels already reached open on the premium track at once, since collecting looks only at
    // this flag and the level.
    d.premium = true;
    return { 200, Json { { "moedas", carteiraDe(c) } } };
}

void ServicoLocal::rotasLoja()
{
    auto rota = [this](const char* metodo, const char* caminho, std::function<Resultado(Pedido&)> f) {
        rotas_.append({ metodo, QString::fromLatin1(caminho), true, std::move(f) });
    };
    auto resposta = [](const RespostaGrupo& r) -> Resultado {
        // A null codigo means success. The body's fields are then copied in beside "ok", so a body
        // must not use the keys "ok" or "codigo", or it would overwrite them.
        Json corpo = { { "ok", !r.codigo } };
        if (r.codigo)
            corpo["codigo"] = r.codigo;
        for (auto it = r.corpo.begin(); it != r.corpo.end(); ++it)
            corpo[it.key()] = it.value();
        return Resposta { r.status, std::move(corpo), {} };
    };
    // The handlers copy resposta because they outlive this function, where it is a local; the
    // service itself is captured by pointer and must outlive them.
    rota("GET", "/loja", [this, resposta](Pedido& p) { return resposta({ 200, loja_.documento(*p.conta) }); });
    // The tactics arena is not hosted here.
    rota("GET", "/arena-tatica/disponivel", [resposta](Pedido&) { return resposta({ 200, { { "aberto", false } } }); });
    rota("GET", "/ofertas", [this, resposta](Pedido& p) { return resposta({ 200, loja_.ofertas(*p.conta, Relogio::atual().agoraMs()) }); });
    rota("POST", "/ofertas/comprar", [this, resposta](Pedido& p) { return resposta(loja_.comprarOferta(*p.conta, p.corpo)); });
    rota("GET", "/passe", [this, resposta](Pedido& p) { return resposta({ 200, loja_.passe(*p.conta, p.lingua) }); });
    rota("POST", "/passe/coletar", [this, resposta](Pedido& p) { return resposta(loja_.coletarPasse(*p.conta, p.corpo)); });
    rota("POST", "/passe/comprar", [this, resposta](Pedido& p) { return resposta(loja_.comprarPasse(*p.conta)); });
}
