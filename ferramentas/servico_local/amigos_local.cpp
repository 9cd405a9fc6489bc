/*
 * Answers the friends routes from two sources of friendship: the per-account sets in relacoes_,
 * used for seeded players, and grupos_, which holds friendships between accounts. rotasAmigos
 * builds the AmigosLocal and passes it each request's account with the body or query. Methods
 * reach the sets through de, which fills them on first use, and turn ids into players through
 * jogador. A friend check has to ask both sources, which is what amigo does. A reply with a null
 * code is a success.
 */
#include "ferramentas/servico_local/amigos_local.h"

#include "ferramentas/servico_local/estado_local.h"
#include "ferramentas/servico_local/grupos_local.h"
#include "ferramentas/servico_local/servico_local_interno.h"
#include "ferramentas/servico_local/social_local.h"
#include "plataforma/relogio.h"

#include <QStringList>
#include <QUrl>

#include <algorithm>

namespace {

struct CodigoSemeado {
    const char* id;
    const char* codigo;
};
const CodigoSemeado codigosSemeados[] = { { "jog-aurora", "AURORA24" }, { "jog-brisa", "BRISA12" }, { "jog-kenta", "KENTA31" } };

constexpr int maxBusca = 40; // characters of a name search
constexpr int maxResultados = 20;

QString idDe(const Json& corpo) { return json::qtexto(corpo, "id").left(64); }

// QSet iterates in no defined order, so the ids are sorted to give the same set the same order on
// each call.
QStringList ordenados(const QSet<QString>& s)
{
    QStringList l(s.begin(), s.end());
    l.sort();
    return l;
}

} // namespace

AmigosLocal::AmigosLocal(GruposLocal& grupos, EstadoLocal& estado, const SocialLocal& social)
    : grupos_(grupos)
    , estado_(estado)
    , social_(social)
{
}

QString AmigosLocal::codigoSemeado(const QString& id)
{
    for (const auto& c : codigosSemeados)
        if (id == QLatin1String(c.id))
            return QString::fromLatin1(c.codigo);
    return {};
}

// try_emplace creates an entry only for a new id, so the seeding runs once per account and an
// answered request does not come back on the next call. std::map keeps references valid across
// insertions, so callers may hold the result.
AmigosLocal::Relacoes& AmigosLocal::de(const Conta& c)
{
    auto [it, novo] = relacoes_.try_emplace(c.id);
    if (novo) {
        it->second.pedidos = { QStringLiteral("jog-kenta") };
        it->second.sugestoes = { QStringLiteral("jog-aurora"), QStringLiteral("jog-brisa") };
    }
    return it->second;
}

bool AmigosLocal::amigo(const Conta& c, const QString& id) { return de(c).amigos.contains(id) || grupos_.saoAmigos(c.id, id); }

// Tries social_ first and the accounts second; null means neither knows the id, which adicionar
// turns into a 404. Both pictures are set to null whichever source answered.
Json AmigosLocal::jogador(const QString& id) const
{
    Json j = social_.jogador(id);
    if (j.is_null()) {
        const Conta* c = estado_.conta(id);
        if (!c)
            return nullptr;
        j = { { "id", ss(id) }, { "nome", ss(c->nome) }, { "nivel", 1 } };
    }
    j["avatar"] = nullptr;
    j["moldura"] = nullptr;
    return j;
}

Json AmigosLocal::listas(const Conta& c, const QDate& hoje)
{
    Json r = grupos_.amigos(c);
    Relacoes& rel = de(c);
    Json& amigos = r["amigos"];
    for (const QString& id : ordenados(rel.amigos)) {
        Json j = jogador(id);
        j["presenca"] = "online";
        amigos.push_back(std::move(j));
    }
    // Runs after the seeded friends were appended, so friends from grupos_ and from rel both get
    // the mark. A gift sent yesterday leaves a day different from hoje and gives false.
    for (Json& a : amigos) {
        const auto p = rel.presentes.find(json::qtexto(a, "id"));
        a["presente_hoje"] = p != rel.presentes.end() && p->second == hoje;
    }
    auto lista = [this](const QSet<QString>& ids) {
        Json l = Json::array();
        for (const QString& id : ordenados(ids))
            if (Json j = jogador(id); !j.is_null())
                l.push_back(std::move(j));
        return l;
    };
    r["pedidos"] = lista(rel.pedidos);
    r["enviados"] = lista(rel.enviados);
    r["sugestoes"] = lista(rel.sugestoes);
    // A guest's screen shows the linking notice instead of the lists.
    r["precisa_vincular"] = c.convidado;
    return r;
}

// Resolves the body to a target id, then settles the case. On a fresh account the code " kenta31 "
// is trimmed and upper-cased, gives jog-kenta, finds that player's waiting request and ends as
// "amigos"; AURORA24 finds none and ends as "pedido" in enviados.
RespostaGrupo AmigosLocal::adicionar(const Conta& c, const Json& corpo)
{
    QString alvo = idDe(corpo);
    if (alvo.isEmpty()) {
        const QString codigo = json::qtexto(corpo, "codigo").left(16).trimmed().toUpper();
        for (const auto& s : codigosSemeados)
            if (codigo == QLatin1String(s.codigo))
                alvo = QString::fromLatin1(s.id);
        if (alvo.isEmpty()) {
            // Another account's code: the friendship is made at once.
            const RespostaGrupo g = grupos_.adicionarAmigo(c, corpo);
            if (g.codigo)
                return g;
            return { 200, { { "status", "amigos" } }, nullptr };
        }
    }
    if (alvo == c.id || jogador(alvo).is_null())
        return { 404, Json::object(), "jogador_inexistente" };
    if (amigo(c, alvo))
        return { 200, { { "status", "amigos" } }, nullptr };
    Relacoes& rel = de(c);
    rel.sugestoes.remove(alvo);
    if (rel.pedidos.remove(alvo)) {
        rel.amigos.insert(alvo);
        return { 200, { { "status", "amigos" } }, nullptr };
    }
    // Players known to social_ wait as a request; enviados is a set, so repeating the call adds
    // nothing.
    if (!social_.jogador(alvo).is_null()) {
        rel.enviados.insert(alvo);
        return { 200, { { "status", "pedido" } }, nullptr };
    }
    // Between accounts a request by id is a friendship at once, as by code.
    grupos_.adicionarAmigo(c, { { "codigo", ss(GruposLocal::codigoDe(alvo)) } });
    return { 200, { { "status", "amigos" } }, nullptr };
}

RespostaGrupo AmigosLocal::responder(const Conta& c, const Json& corpo)
{
    const QString id = idDe(corpo);
    Relacoes& rel = de(c);
    // remove tells whether the request was there, so a second answer to it gets 404. It is gone
    // whether accepted or declined.
    if (!rel.pedidos.remove(id))
        return { 404, Json::object(), "pedido_inexistente" };
    if (json::verdade(corpo, "aceitar")) {
        rel.amigos.insert(id);
        return { 200, { { "status", "amigos" } }, nullptr };
    }
    return {};
}

RespostaGrupo AmigosLocal::remover(const Conta& c, const Json& corpo)
{
    const QString id = idDe(corpo);
    Relacoes& rel = de(c);
    // The single | is needed: || would stop at the first success and leave the id in the other
    // places.
    const bool feito = rel.amigos.remove(id) | rel.enviados.remove(id) | grupos_.removerAmigo(c.id, id);
    if (!feito)
        return { 404, Json::object(), "amigo_inexistente" };
    rel.presentes.erase(id);
    return {};
}

RespostaGrupo AmigosLocal::presente(const Conta& c, const Json& corpo, const QDate& hoje)
{
    const QString id = idDe(corpo);
    if (!amigo(c, id))
        return { 404, Json::object(), "amigo_inexistente" };
    Relacoes& rel = de(c);
    const auto p = rel.presentes.find(id);
    if (p != rel.presentes.end() && p->second == hoje)
        return { 409, Json::object(), "presente_ja_enviado" };
    // An older day is overwritten, so the map holds one entry per friend however many gifts are
    // sent.
    rel.presentes[id] = hoje;
    return {};
}

Json AmigosLocal::buscar(const Conta& c, const QString& texto) const
{
    Json l = Json::array();
    const QString t = texto.trimmed().left(maxBusca);
    if (t.isEmpty())
        return { { "resultados", l } };
    for (const Json& j : json::lista(social_.buscar(t), "resultados"))
        if (l.size() < maxResultados)
            l.push_back(jogador(json::qtexto(j, "id")));
    // Accounts fill only the room the first loop left: 15 results there leave 5 here, since
    // maxResultados caps the joint list. The asking account is skipped.
    for (const QString& id : estado_.ids()) {
        const Conta* outra = estado_.conta(id);
        if (l.size() < maxResultados && outra && id != c.id && outra->nome.contains(t, Qt::CaseInsensitive))
            l.push_back(jogador(id));
    }
    return { { "resultados", l } };
}

// ---- Routes ----

void ServicoLocal::rotasAmigos()
{
    auto rota = [this](const char* metodo, const char* caminho, std::function<Resultado(Pedido&)> f) {
        rotas_.append({ metodo, QString::fromLatin1(caminho), true, std::move(f) });
    };
    // Must come before the routes: their handlers keep a reference to this object, so amigos_ has
    // to hold it while they can be called. social_ must already be set.
    amigos_ = std::make_shared<AmigosLocal>(grupos_, estado_, *social_);
    auto& a = *amigos_;
    auto responder = [](const RespostaGrupo& r) -> Resultado { return respostaDe(r); };
    // Read at each request, so the gift day turns at local midnight.
    auto hoje = [] { return Relogio::atual().agora().toLocalTime().date(); };
    rota("GET", "/amigos", [&a, hoje](Pedido& p) -> Resultado { return Resposta { 200, a.listas(*p.conta, hoje()), {} }; });
    rota("GET", "/amigos/buscar", [&a, responder](Pedido& p) -> Resultado {
        // Pluses become spaces before the percent decoding, so an encoded plus survives: a+b%2Bc
        // gives "a b+c".
        const QString q = QUrl::fromPercentEncoding(p.consulta.queryItemValue(QStringLiteral("q"), QUrl::FullyEncoded).replace(QLatin1Char('+'), QLatin1Char(' ')).toUtf8());
        return responder({ 200, a.buscar(*p.conta, q), nullptr });
    });
    rota("POST", "/amigos/adicionar", [&a, responder](Pedido& p) -> Resultado { return responder(a.adicionar(*p.conta, p.corpo)); });
    rota("POST", "/amigos/responder", [&a, responder](Pedido& p) -> Resultado { return responder(a.responder(*p.conta, p.corpo)); });
    rota("POST", "/amigos/remover", [&a, responder](Pedido& p) -> Resultado { return responder(a.remover(*p.conta, p.corpo)); });
    rota("POST", "/amigos/presente", [&a, responder, hoje](Pedido& p) -> Resultado { return responder(a.presente(*p.conta, p.corpo, hoje())); });
}
