/*
 * Runs matchmaking, live WebSocket matches, cosmetics and ranking for the tactical arena, holding
 * its state in memory. An account polls the queue until a timer seats the waiting accounts in a
 * match; the same poll then hands out a short-lived ticket with the socket address. The ticket is
 * checked at the upgrade and spent when the socket arrives, after which client messages go to the
 * simulation and its state comes back per seat. A periodic step advances the matches, pushes
 * changes, scores finished ones and drops them once their sockets are gone. The HTTP routes at the
 * end are thin wrappers over these methods.
 */
#include "ferramentas/servico_local/tatica_local.h"

#include "ferramentas/servico_local/estado_local.h"
#include "ferramentas/servico_local/partidas_local.h"
#include "ferramentas/servico_local/servico_local_interno.h"
#include "sim/src/json.h"

#include <QUrlQuery>
#include <QWebSocket>

#include <openssl/rand.h>

#include <algorithm>

namespace {

struct CosmeticoLocal {
    const char* id;
    int preco;
};
// Prices here are what a purchase charges; the ids are matched exactly against the "id" in the
// request body.
const CosmeticoLocal kCosmeticosTaticos[] = { { "tabuleiro_limiar", 300 }, { "mascote_quimera", 450 }, { "efeito_rastro", 200 } };

// 24 random bytes become 48 hex digits, so the ticket fits in a URL query without escaping.
QString ingressoTatico()
{
    unsigned char b[24];
    if (RAND_bytes(b, sizeof b) != 1)
        return {};
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(b), sizeof b).toHex());
}

// One league per 100 points, clamped at both ends: 90 gives "brasa", 250 gives index 2, "ambar",
// and 600 or more stays at "convergente".
const char* ligaTatica(std::int64_t pontos)
{
    static const char* const ligas[] = { "brasa", "cobalto", "ambar", "prisma", "solar", "astral", "convergente" };
    return ligas[std::clamp<std::int64_t>(pontos / 100, 0, 6)];
}

} // namespace

struct TaticaLocal::Partida {
    QString id;
    sim::PartidaTatica sim;
    // Holds human seats only, so a seat missing here has no account to notify or score.
    std::map<int, QString> contas; // seat -> account
    std::map<int, QWebSocket*> conexoes;
    // This and `segundo` remember what was last broadcast. Starting at -1, which a clamped
    // countdown never yields, makes the first step send the state.
    std::uint64_t versao = 0;
    int segundo = -1;
    bool pontuada = false;
};

TaticaLocal::TaticaLocal(OpcoesTatica opcoes, QObject* pai)
    : QObject(pai)
    , opcoes_(opcoes)
{
    relogio_ = Relogio::atual().aCada(this, opcoes_.passo, [this] { passo(); });
}

TaticaLocal::~TaticaLocal()
{
    // Timers stop first, and each socket is detached from this object before its deferred
    // deletion, so no disconnect handler can touch the map being walked.
    formacao_.cancelar();
    relogio_.cancelar();
    for (auto& [id, p] : partidas_)
        for (auto& [assento, ws] : p->conexoes) {
            ws->disconnect(this);
            ws->deleteLater();
        }
}

// A seat that already has a placement no longer counts, so an eliminated player can queue again
// while the old match is still running.
TaticaLocal::Partida* TaticaLocal::daConta(const QString& conta) const
{
    for (const auto& [id, p] : partidas_)
        for (const auto& [assento, c] : p->contas)
            if (c == conta && !p->sim.colocacao(assento))
                return p.get();
    return nullptr;
}

QString TaticaLocal::emitir(const QString& conta, Partida& p, int assento)
{
    const std::int64_t agora = Relogio::atual().monotonoMs();
    // Expired tickets are swept while searching for one this account can reuse. Repeated polls
    // therefore return the same ticket, without extending its expiry, until it is used or runs
    // out.
    for (auto it = ingressos_.begin(); it != ingressos_.end();) {
        if (it->second.expira <= agora)
            it = ingressos_.erase(it);
        else if (it->second.conta == conta && it->second.partida == p.id)
            return it->first; // the one still unused
        else
            ++it;
    }
    const QString t = ingressoTatico();
    ingressos_[t] = { conta, p.id, assento, agora + opcoes_.validadeIngresso.count() };
    return t;
}

// With `entrar` false this only reports the state; with true it also joins. A live match takes
// priority over the queue, which is also how a dropped player gets a ticket to return.
Json TaticaLocal::fila(const Conta& c, bool entrar)
{
    if (Partida* p = daConta(c.id)) {
        int assento = 0;
        for (const auto& [s, conta] : p->contas)
            if (conta == c.id)
                assento = s;
        return { { "estado", "pronta" }, { "ws", ss(origem_ + caminho + p->id) }, { "ingresso", ss(emitir(c.id, *p, assento)) } };
    }
    const bool na = std::find(naFila_.begin(), naFila_.end(), c.id) != naFila_.end();
    if (!na && entrar) {
        naFila_.push_back(c.id);
        // Name, avatar and frame are copied now because the timer that forms the match has no
        // account object at hand.
        esperando_[c.id] = { c.nome, c.avatar, c.moldura, 0 };
        // Only the first to wait starts the timer; later arrivals share its remaining time instead
        // of pushing it back.
        if (!formacao_.ativo())
            formacao_ = Relogio::atual().depois(this, opcoes_.esperaFila, [this] { formar(); });
    }
    if (na || entrar)
        return { { "estado", "fila" }, { "jogadores", int(std::min<size_t>(naFila_.size(), 8)) } };
    return { { "estado", "fora" } };
}

// Leaves the queue only; a match already formed is unaffected. The timer is cancelled with the
// last player, so the next one to join gets a full wait.
void TaticaLocal::sair(const QString& conta)
{
    naFila_.erase(std::remove(naFila_.begin(), naFila_.end(), conta), naFila_.end());
    esperando_.erase(conta);
    if (naFila_.empty())
        formacao_.cancelar();
}

void TaticaLocal::formar()
{
    if (naFila_.empty())
        return;
    // Whoever is waiting gets seated, even a single player. With 10 queued and 8 seats, 8 enter in
    // queue order and 2 wait for another round.
    const int humanos = int(std::min<size_t>(naFila_.size(), sim::PartidaTatica::kAssentos));
    const QString id = QStringLiteral("at%1").arg(++proxima_);
    auto p = std::unique_ptr<Partida>(new Partida { id, sim::PartidaTatica(Relogio::atual().agoraMs() + proxima_, humanos, opcoes_.regras), {}, {}, 0, -1, false });
    for (int i = 0; i < humanos; ++i) {
        const QString& conta = naFila_[size_t(i)];
        p->contas[i] = conta;
        // An account already ranked keeps its points and its earlier name and avatar, since
        // try_emplace leaves an existing entry alone.
        ranking_.try_emplace(conta, esperando_[conta]);
        esperando_.erase(conta);
    }
    naFila_.erase(naFila_.begin(), naFila_.begin() + humanos);
    partidas_[id] = std::move(p);
    if (!naFila_.empty())
        formacao_ = Relogio::atual().depois(this, opcoes_.esperaFila, [this] { formar(); });
}

// Returns 0 to let the handshake proceed or the HTTP status to refuse it. The ticket must be
// unexpired and belong to the very match named in the path; it is not consumed here.
int TaticaLocal::checarUpgrade(const QByteArray& alvo, const QByteArray& consulta) const
{
    if (!alvo.startsWith(caminho.toLatin1()))
        return 403;
    const QUrlQuery q(QString::fromLatin1(consulta));
    const auto it = ingressos_.find(q.queryItemValue(QStringLiteral("ingresso"), QUrl::FullyDecoded));
    if (it == ingressos_.end() || it->second.expira <= Relogio::atual().monotonoMs()
        || QString::fromLatin1(alvo.mid(caminho.size())) != it->second.partida || !partidas_.count(it->second.partida))
        return 403;
    return 0;
}

void TaticaLocal::receber(std::unique_ptr<QWebSocket> bruto)
{
    QWebSocket* ws = bruto.release();
    ws->setParent(this);
    ws->setMaxAllowedIncomingMessageSize(quint64(maxMensagem));
    ws->setMaxAllowedIncomingFrameSize(quint64(maxMensagem));
    const QUrlQuery q(ws->requestUrl());
    const auto it = ingressos_.find(q.queryItemValue(QStringLiteral("ingresso"), QUrl::FullyDecoded));
    const auto pit = it == ingressos_.end() ? partidas_.end() : partidas_.find(it->second.partida);
    // Checked again because the ticket may have expired or been spent by another socket since the
    // upgrade was accepted.
    if (pit == partidas_.end() || ws->requestUrl().path() != caminho + pit->first || it->second.expira <= Relogio::atual().monotonoMs()) {
        ws->close(QWebSocketProtocol::CloseCode(4003));
        ws->deleteLater();
        return;
    }
    // One use: a reconnection asks the queue for a new ticket.
    Partida* p = pit->second.get();
    // The seat is copied out before the erase, which invalidates the iterator.
    const int assento = it->second.assento;
    ingressos_.erase(it);
    // A seat has one socket, so the newer replaces the older. The old one is detached first,
    // keeping its disconnect handler from running here.
    if (QWebSocket* velho = p->conexoes[assento]) {
        velho->disconnect(this);
        velho->close(QWebSocketProtocol::CloseCode(4001));
        velho->deleteLater();
    }
    p->conexoes[assento] = ws;
    const QString id = p->id;
    // The handlers capture the match id, not a pointer, because the step may erase the match while
    // the socket lives. Comparing with `ws` keeps a late disconnect from removing its replacement.
    connect(ws, &QWebSocket::disconnected, this, [this, ws, id, assento] {
        const auto pi = partidas_.find(id);
        if (pi != partidas_.end() && pi->second->conexoes[assento] == ws)
            pi->second->conexoes.erase(assento);
        ws->deleteLater();
    });
    connect(ws, &QWebSocket::binaryMessageReceived, ws, [ws] { ws->close(QWebSocketProtocol::CloseCodeDatatypeNotSupported); });
    connect(ws, &QWebSocket::textMessageReceived, this, [this, ws, id, assento](const QString& t) {
        const auto pi = partidas_.find(id);
        if (pi == partidas_.end())
            return;
        const std::optional<Json> m = PartidasLocal::lerMensagem(t.toUtf8());
        if (!m) {
            ws->close(QWebSocketProtocol::CloseCodeWrongDatatype);
            return;
        }
        // The sender always gets the result, but a fresh state only if the action was accepted.
        // Other seats learn of it at the next step, through the version change.
        const Json r = pi->second->sim.aplicar(assento, *m);
        ws->sendTextMessage(QString::fromStdString(r.dump()));
        if (json::verdade(r, "ok"))
            enviar(*pi->second, assento);
    });
    enviar(*p, assento);
}

void TaticaLocal::enviar(Partida& p, int assento)
{
    const auto it = p.conexoes.find(assento);
    if (it != p.conexoes.end() && it->second)
        it->second->sendTextMessage(QString::fromStdString(p.sim.mensagem(assento).dump()));
}

void TaticaLocal::passo()
{
    for (auto it = partidas_.begin(); it != partidas_.end();) {
        Partida& p = *it->second;
        p.sim.avancar(int(opcoes_.passo.count()));
        // A change, or a new whole second on the phase's countdown.
        const int segundo = std::max(0, p.sim.restanteMs()) / 1000;
        if (p.sim.versao() != p.versao || segundo != p.segundo) {
            p.versao = p.sim.versao();
            p.segundo = segundo;
            for (const auto& [assento, ws] : p.conexoes)
                enviar(p, assento);
        }
        // `pontuada` makes scoring happen once, though the match may stay for further steps until
        // its sockets close. First place earns 10 * (9 - 1) = 80 points and eighth earns 10. The
        // final state was sent above, before the close.
        if (p.sim.terminada() && !p.pontuada) {
            p.pontuada = true;
            for (const auto& [assento, conta] : p.contas)
                ranking_[conta].pontos += 10 * (9 - p.sim.colocacao(assento));
            // The match is over for everyone: the sockets end normally.
            for (auto& [assento, ws] : p.conexoes)
                ws->close();
        }
        if (p.pontuada && p.conexoes.empty())
            it = partidas_.erase(it);
        else
            ++it;
    }
}

int TaticaLocal::conexoes() const
{
    int n = 0;
    for (const auto& [id, p] : partidas_)
        n += int(p->conexoes.size());
    return n;
}

Json TaticaLocal::cosmeticos(const QString& conta) const
{
    const auto p = possui_.find(conta);
    const auto e = equipados_.find(conta);
    Json itens = Json::array();
    for (const CosmeticoLocal& c : kCosmeticosTaticos) {
        const QString id = QString::fromLatin1(c.id);
        itens.push_back({ { "id", c.id }, { "possui", p != possui_.end() && p->second.count(id) > 0 },
            { "equipado", e != equipados_.end() && e->second.count(id) > 0 }, { "preco", c.preco } });
    }
    return { { "itens", itens } };
}

// Checks run in order: unknown item, already owned, too few prismas. Nothing is charged until all
// pass; with 500 prismas, "mascote_quimera" at 450 leaves 50, deducted from the caller's account
// object.
RespostaGrupo TaticaLocal::comprar(Conta& c, const Json& corpo)
{
    const QString id = json::qtexto(corpo, "id");
    const auto it = std::find_if(std::begin(kCosmeticosTaticos), std::end(kCosmeticosTaticos), [&](const CosmeticoLocal& x) { return id == QLatin1String(x.id); });
    if (it == std::end(kCosmeticosTaticos))
        return { 404, Json::object(), "cosmetico_inexistente" };
    if (possui_[c.id].count(id))
        return { 409, Json::object(), "ja_possui" };
    // The server's price decides, whatever the client sent.
    if (c.prismas < it->preco)
        return { 402, Json::object(), "saldo_insuficiente" };
    c.prismas -= it->preco;
    possui_[c.id].insert(id);
    return { 200, { { "moedas", { { "prismas", c.prismas } } } }, nullptr };
}

// Ownership is required even to unequip. Equipped ids form a set, so equipping one item doesn't
// remove another.
RespostaGrupo TaticaLocal::equipar(const QString& conta, const Json& corpo)
{
    const QString id = json::qtexto(corpo, "id");
    if (!possui_[conta].count(id))
        return { 403, Json::object(), "nao_possui" };
    if (json::verdade(corpo, "equipar"))
        equipados_[conta].insert(id);
    else
        equipados_[conta].erase(id);
    return {};
}

Json TaticaLocal::ranking() const
{
    std::vector<std::pair<QString, Pontos>> l(ranking_.begin(), ranking_.end());
    // Highest points first; ties keep the order in which `ranking_` iterates. Accounts seated but
    // not yet scored have 0 points and are left out below.
    std::stable_sort(l.begin(), l.end(), [](const auto& a, const auto& b) { return a.second.pontos > b.second.pontos; });
    Json r = Json::array();
    for (const auto& [conta, x] : l)
        if (x.pontos > 0)
            r.push_back({ { "id", ss(conta) }, { "nome", ss(x.nome) }, { "avatar", ss(x.avatar) }, { "moldura", ss(x.moldura) }, { "pontos", x.pontos },
                { "liga", ligaTatica(x.pontos) } });
    return { { "ranking", r } };
}

void ServicoLocal::rotasTatica()
{
    // Every handler registered through this helper except the ranking one dereferences `p.conta`,
    // so those need a request with an account.
    auto rota = [this](const char* metodo, const char* caminho, std::function<Resultado(Pedido&)> f) {
        rotas_.append({ metodo, QString::fromLatin1(caminho), true, std::move(f) });
    };
    // A non-null `codigo` marks failure and carries its status; otherwise the reply is 200 with
    // the body's keys merged beside "ok". That is why equipping can return an empty result.
    const auto resposta = [](const RespostaGrupo& r) -> Resultado {
        if (r.codigo)
            return Resposta { r.status, { { "ok", false }, { "codigo", r.codigo } }, {} };
        Json c = { { "ok", true } };
        for (auto it = r.corpo.begin(); it != r.corpo.end(); ++it)
            c[it.key()] = it.value();
        return Resposta { 200, std::move(c), {} };
    };
    rotas_.append({ "GET", QStringLiteral("/arena-tatica/disponivel"), false, [](Pedido&) -> Resultado { return Resposta { 200, { { "aberto", true } }, {} }; } });
    rota("GET", "/arena-tatica/fila", [this](Pedido& p) -> Resultado { return Resposta { 200, tatica_.fila(*p.conta, false), {} }; });
    rota("POST", "/arena-tatica/fila", [this](Pedido& p) -> Resultado { return Resposta { 200, tatica_.fila(*p.conta, true), {} }; });
    rota("POST", "/arena-tatica/sair", [this](Pedido& p) -> Resultado {
        tatica_.sair(p.conta->id);
        return Resposta { 200, { { "ok", true } }, {} };
    });
    rota("GET", "/arena-tatica/cosmeticos", [this](Pedido& p) -> Resultado { return Resposta { 200, tatica_.cosmeticos(p.conta->id), {} }; });
    rota("POST", "/arena-tatica/cosmeticos/comprar", [this, resposta](Pedido& p) -> Resultado { return resposta(tatica_.comprar(*p.conta, p.corpo)); });
    rota("POST", "/arena-tatica/cosmeticos/equipar", [this, resposta](Pedido& p) -> Resultado { return resposta(tatica_.equipar(p.conta->id, p.corpo)); });
    rota("GET", "/arena-tatica/ranking", [this](Pedido&) -> Resultado { return Resposta { 200, tatica_.ranking(), {} }; });
}

#include "moc_tatica_local.cpp"
