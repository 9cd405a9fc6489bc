/*
 * Reads the hero list into entries that screens look up by id, and sends the hero and skin
 * requests. carregar passes the reply to HeroisConta::de, which normalises ids to text and
 * tolerates missing or odd values instead of failing. Purchases return the wallet, escolher
 * returns the "pre" map, and none of them touches a HeroisConta already read, so a caller has to
 * update or reload its own copy.
 */
#include "src/estado/colecao_herois.h"

#include "src/estado/documentos_cosmeticos.h"
#include "src/rede/api.h"
#include "src/servicos/arte.h"

namespace {

constexpr qint64 tetoHerois = 1'000'000'000'000;

// The text form of an id: a text as it is, a number as written, anything else empty.
QString idComoTexto(const Json& v)
{
    if (v.is_string())
        return qs(v.get<std::string>());
    if (v.is_number_integer() || v.is_number_unsigned())
        return qs(v.dump());
    if (v.is_number_float()) {
        // A whole float must match the same id written as an integer: 7.0 becomes "7", while 7.5
        // fails the equality and keeps its written form.
        const auto n = json::truncadoDe(v, -tetoHerois, tetoHerois);
        return n && double(*n) == v.get<double>() ? QString::number(*n) : qs(v.dump());
    }
    return v.is_null() ? QString() : qs(v.dump());
}

// A missing or unusable amount counts as 0.
qint64 quantia(const Json& mapa, std::string_view k) { return json::truncado(mapa, k, 0, tetoHerois).value_or(0); }

} // namespace

std::optional<MaestriaHeroi> maestriaDe(const Json& entrada)
{
    const Json& m = json::em(entrada, "maestria");
    if (!m.is_object())
        return std::nullopt;
    const auto nivel = json::truncado(m, "nivel", 0, tetoHerois);
    const auto pontos = json::truncado(m, "pontos", 0, tetoHerois);
    // Stricter than maestriaFicha: {"nivel": 3} alone gives none here, but level 3 with 0 points
    // there.
    if (!nivel || !pontos)
        return std::nullopt;
    return MaestriaHeroi { *nivel, *pontos };
}

HeroisConta HeroisConta::de(const Json& resposta)
{
    HeroisConta h;
    // Maps an id to its index in h.entradas; an index stays valid when the vector grows, a pointer
    // would not.
    std::map<QString, std::size_t> posicao;
    for (const Json& e : json::lista(resposta, "herois")) {
        if (!e.is_object())
            continue;
        EntradaHeroi x;
        x.id = idComoTexto(json::em(e, "id"));
        x.possui = json::verdade(e, "possui");
        x.rotacao = json::verdade(e, "rotacao");
        const Json preco = json::mapa(e, "preco");
        // Tells an entry without a price from one priced at 0, since both amounts read 0 in either
        // case.
        x.temPreco = !preco.empty();
        x.lumens = quantia(preco, "lumens");
        x.prismas = quantia(preco, "prismas");
        x.maestria = maestriaDe(e);
        if (const Json m = json::mapa(e, "maestria"); !m.empty())
            x.maestriaFicha = MaestriaHeroi { quantia(m, "nivel"), quantia(m, "pontos") };
        for (const Json& s : json::lista(e, "skins")) {
            if (!s.is_object())
                continue;
            SkinConta k;
            k.id = idComoTexto(json::em(s, "id"));
            k.possui = json::verdade(s, "possui");
            k.precoPrismas = quantia(s, "preco_prismas");
            if (const Json& r = json::em(s, "raridade"); r.is_string() && !r.get<std::string>().empty())
                k.raridade = normalizarRaridade(qs(r.get<std::string>()));
            x.skins.push_back(std::move(k));
        }
        // Ids 1, 2, 1 give two entries: the last "1" in first place, then "2". The replacement is
        // whole, so nothing of the earlier entry is merged. Entries without an id share the empty
        // key and collapse into one the same way.
        if (auto it = posicao.find(x.id); it != posicao.end()) {
            h.entradas[it->second] = std::move(x);
        } else {
            // The id is copied and the size taken before the push, because the move empties x and
            // the push changes the size.
            posicao.emplace(x.id, h.entradas.size());
            h.entradas.push_back(std::move(x));
        }
    }
    return h;
}

const EntradaHeroi* HeroisConta::de(const QString& id) const
{
    // The result points into entradas, so it must not be held across a change to that vector or
    // beyond the life of this object.
    for (const EntradaHeroi& e : entradas)
        if (e.id == id)
            return &e;
    return nullptr;
}

int HeroisConta::possuidos() const
{
    int n = 0;
    // Counts owned heroes only; one that is merely in the free rotation adds nothing.
    for (const EntradaHeroi& e : entradas)
        n += e.possui ? 1 : 0;
    return n;
}

ColecaoHerois::ColecaoHerois(Api& api)
    : api_(api)
{
}

QCoro::Task<HeroisConta> ColecaoHerois::carregar()
{
    auto t = api_.get(QStringLiteral("/herois"));
    const Json r = co_await std::move(t);
    co_return HeroisConta::de(r);
}

QCoro::Task<Json> ColecaoHerois::comprarHeroi(QString heroi, QString moeda)
{
    auto t = api_.post(QStringLiteral("/herois/comprar"), Json { { "heroi", ss(heroi) }, { "moeda", ss(moeda) } });
    const Json r = co_await std::move(t);
    co_return moedasDaCompra(r);
}

QCoro::Task<Json> ColecaoHerois::comprarSkin(QString skin)
{
    auto t = api_.post(QStringLiteral("/skins/comprar"), Json { { "skin", ss(skin) } });
    const Json r = co_await std::move(t);
    co_return moedasDaCompra(r);
}

QCoro::Task<Json> ColecaoHerois::equiparSkin(QString heroi, QString skin)
{
    // Hands the request's task straight to the caller, with the reply unchanged.
    return api_.post(QStringLiteral("/skins/equipar"), Json { { "heroi", ss(heroi) }, { "skin", ss(skin) } });
}

QCoro::Task<Json> ColecaoHerois::escolher(QString heroi)
{
    auto t = api_.post(QStringLiteral("/pre"), Json { { "heroi", ss(heroi) } });
    const Json r = co_await std::move(t);
    co_return json::mapa(r, "pre");
}
