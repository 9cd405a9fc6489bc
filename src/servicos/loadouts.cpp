/*
 * Keeps the heroes' equipment sets and the quick-chat list in memory, in the preferences and, when
 * a network object is given, on the account. A save marks its entry as pending, stores the whole
 * document and then posts the entry; the answer replaces the state in memory except for entries
 * still pending. A revision count for each entry shows whether it changed again while its post was
 * under way. Synchronising loads the stored document, sends what is pending and only then fetches
 * the account's state. Malformed documents throw: the local load absorbs that, while a bad answer
 * reaches the caller.
 */
#include "src/servicos/loadouts.h"

#include "plataforma/preferencias.h"
#include "plataforma/relogio.h"
#include "sim/src/dados/herois.h"
#include "sim/src/dados/itens.h"

#include <QUrl>

#include <algorithm>
#include <exception>
#include <set>

namespace {

const QString chavePreferencia = QStringLiteral("tx_loadouts");

// The text form of any value (a text as it is; a missing one reads as "null").
QString textoDe(const Json& v) { return v.is_string() ? qs(v.get<std::string>()) : qs(v.dump()); }

// The result refers into `j` or to the shared null, so `j` must outlive it. Nothing is inserted
// for a missing key.
const Json& campoOuNulo(const Json& j, const char* k)
{
    static const Json nulo;
    const auto it = j.find(k);
    return it == j.end() ? nulo : *it;
}

// Missing and null both mean no value; any other type that is not a text is a format error.
std::optional<QString> textoOpcional(const Json& j, const char* k)
{
    const Json& v = campoOuNulo(j, k);
    if (v.is_null())
        return std::nullopt;
    if (!v.is_string())
        throw ErroFormatoLoadout(std::string("\"") + k + "\" is not a text");
    return qs(v.get<std::string>());
}

// A missing list comes back as null, over which the callers' loops run zero times.
const Json& listaOpcional(const Json& j, const char* k)
{
    const Json& v = campoOuNulo(j, k);
    if (!v.is_null() && !v.is_array())
        throw ErroFormatoLoadout(std::string("\"") + k + "\" is not a list");
    return v;
}

// No value means the document does not state this limit, and the current one then stays.
std::optional<int> limite(const Json& j, const char* k)
{
    const Json& v = campoOuNulo(j, k);
    if (v.is_null())
        return std::nullopt;
    if (!v.is_number())
        throw ErroFormatoLoadout(std::string("\"") + k + "\" is not a number");
    // Truncated toward zero and kept within int: a huge or odd number never reaches a cast.
    return int(json::truncar(v.get<double>(), 0, 1'000'000).value_or(0));
}

} // namespace

ConjuntoLoadout ConjuntoLoadout::de(const Json& j)
{
    if (!j.is_object())
        throw ErroFormatoLoadout("set is not an object");
    ConjuntoLoadout c;
    c.id = textoDe(campoOuNulo(j, "id"));
    const Json& nome = campoOuNulo(j, "nome");
    // Unlike the id, a missing name becomes an empty text and not "null".
    c.nome = nome.is_null() ? QString() : textoDe(nome);
    for (const Json& i : listaOpcional(j, "itens"))
        c.itens << textoDe(i);
    c.centelha = textoOpcional(j, "centelha");
    c.ress = textoOpcional(j, "ress");
    c.talento = textoOpcional(j, "talento");
    const Json& q = campoOuNulo(j, "quarta");
    // Any other value leaves `quarta` unset without an error, while a wrong type in the three
    // fields above throws.
    if (q == "s3" || q == "spell")
        c.quarta = qs(q.get<std::string>());
    return c;
}

Json ConjuntoLoadout::json() const
{
    Json itensJ = Json::array();
    for (const QString& i : itens)
        itensJ.push_back(ss(i));
    Json j { { "id", ss(id) }, { "nome", ss(nome) }, { "itens", std::move(itensJ) } };
    if (centelha)
        j["centelha"] = ss(*centelha);
    if (quarta)
        j["quarta"] = ss(*quarta);
    if (ress)
        j["ress"] = ss(*ress);
    // A talent is written only together with its `ress`; alone it is dropped from the document.
    if (ress && talento)
        j["talento"] = ss(*talento);
    return j;
}

ConjuntoLoadout ConjuntoLoadout::copia(const QString& novoId) const
{
    ConjuntoLoadout c = *this;
    c.id = novoId;
    return c;
}

ConjuntoLoadout ConjuntoLoadout::recomendado(const sim::HeroiDef& h)
{
    const sim::RessonanciaDef& r = sim::ressonanciaPorId(h.ressonancia);
    ConjuntoLoadout c;
    // This id is the same for every hero's recommendation, so gravarNoAtivo gives the set a fresh
    // one before storing it.
    c.id = QStringLiteral("rec");
    // At most the first six items of the hero's build are taken; a shorter build gives a shorter
    // list.
    for (std::size_t i = 0; i < h.build.size() && i < 6; ++i)
        c.itens << qs(h.build[i]);
    c.centelha = qs(h.centelha);
    c.ress = qs(r.id);
    if (!r.talentos.empty())
        c.talento = qs(r.talentos.front().id);
    return c;
}

LoadoutHeroi LoadoutHeroi::de(const Json& j)
{
    if (!j.is_object())
        throw ErroFormatoLoadout("hero loadout is not an object");
    LoadoutHeroi l;
    l.ativo = textoOpcional(j, "ativo");
    // Entries that are not objects are skipped, but an object with a malformed field throws and
    // rejects the whole hero.
    for (const Json& c : listaOpcional(j, "conjuntos"))
        if (c.is_object())
            l.conjuntos.push_back(ConjuntoLoadout::de(c));
    return l;
}

Json LoadoutHeroi::json() const
{
    Json cs = Json::array();
    for (const ConjuntoLoadout& c : conjuntos)
        cs.push_back(c.json());
    return Json { { "ativo", ativo ? Json(ss(*ativo)) : Json() }, { "conjuntos", std::move(cs) } };
}

Loadouts::Loadouts(std::unique_ptr<RedeLoadouts> rede)
    : rede_(std::move(rede))
{
}

Loadouts::~Loadouts() = default;

void Loadouts::esquecer()
{
    herois.clear();
    chatRapido.clear();
    limiteConjuntos = 5;
    limiteChat = 8;
    // Lets the next carregarLocal read the preferences again; the stored document itself is not
    // touched.
    carregado = false;
    pendentes.clear();
    chatPendente = false;
    revisoes_.clear();
}

// The pointer leads into the `herois` vector: adding, erasing or applying a document can
// invalidate it, so it must not be kept across a co_await.
LoadoutHeroi* Loadouts::heroi(const QString& id)
{
    for (auto& [h, l] : herois)
        if (h == id)
            return &l;
    return nullptr;
}

std::optional<ConjuntoLoadout> Loadouts::ativo(const QString& heroiId) const
{
    for (const auto& [h, l] : herois) {
        if (h != heroiId)
            continue;
        if (!l.ativo)
            return std::nullopt;
        // An active id that matches no set counts as no choice, and emUso then falls back to the
        // recommendation.
        for (const ConjuntoLoadout& c : l.conjuntos)
            if (c.id == *l.ativo)
                return c;
        return std::nullopt;
    }
    return std::nullopt;
}

ConjuntoLoadout Loadouts::emUso(const sim::HeroiDef& h) const
{
    if (auto a = ativo(qs(h.id)))
        return *a;
    return ConjuntoLoadout::recomendado(h);
}

QString Loadouts::novoId() const
{
    // Ids are kept unique across all heroes, not just within one.
    std::set<QString> usados;
    for (const auto& [h, l] : herois)
        for (const ConjuntoLoadout& c : l.conjuntos)
            usados.insert(c.id);
    // A clock reading of 1700000123456 ms gives "c123456"; if that is taken, "c123457" is tried
    // next.
    std::int64_t n = Relogio::atual().agoraMs() % 1'000'000;
    while (usados.count(QStringLiteral("c") + QString::number(n)))
        ++n;
    return QStringLiteral("c") + QString::number(n);
}

void Loadouts::aplicar(const Json& d)
{
    if (!d.is_object())
        throw ErroFormatoLoadout("document is not an object");
    // Everything is read first: a format error part-way changes nothing.
    std::optional<std::vector<std::pair<QString, LoadoutHeroi>>> novos;
    // A missing `herois` keeps the current heroes, while an empty object clears them. The other
    // parts work alike: {"limite": {"chat": 10}} changes the chat limit and nothing else.
    if (const Json& hs = campoOuNulo(d, "herois"); hs.is_object()) {
        novos.emplace();
        for (const auto& [k, v] : hs.items())
            if (v.is_object())
                novos->emplace_back(qs(k), LoadoutHeroi::de(v));
    }
    std::optional<QStringList> chat;
    if (const Json& c = campoOuNulo(d, "chat_rapido"); c.is_array()) {
        chat.emplace();
        for (const Json& f : c)
            *chat << textoDe(f);
    }
    std::optional<int> conjuntos, limChat;
    if (const Json& l = campoOuNulo(d, "limite"); l.is_object()) {
        conjuntos = limite(l, "conjuntos");
        limChat = limite(l, "chat");
    }
    // From here on there are only moves and assignments of values already parsed.
    if (novos)
        herois = std::move(*novos);
    if (chat)
        chatRapido = std::move(*chat);
    if (conjuntos)
        limiteConjuntos = *conjuntos;
    if (limChat)
        limiteChat = *limChat;
}

Json Loadouts::documentoLocal() const
{
    Json hs = Json::object();
    for (const auto& [h, l] : herois)
        hs[ss(h)] = l.json();
    Json chat = Json::array();
    for (const QString& f : chatRapido)
        chat.push_back(ss(f));
    Json doc { { "herois", std::move(hs) }, { "chat_rapido", std::move(chat) } };
    // The pending marks are stored too, so a change that was not delivered is sent after a
    // restart. The two limits are not written: they start from their defaults until an answer
    // states them.
    if (!pendentes.isEmpty() || chatPendente) {
        Json ps = Json::array();
        for (const QString& h : pendentes)
            ps.push_back(ss(h));
        doc["pendentes"] = Json { { "herois", std::move(ps) }, { "chat", chatPendente } };
    }
    return doc;
}

void Loadouts::marcar(const QString& h)
{
    // The count rises even when the entry is already pending, because that is how a post under way
    // learns of a newer change. The empty text stands for the chat.
    ++revisoes_[h];
    if (h.isEmpty())
        chatPendente = true;
    else if (!pendentes.contains(h))
        pendentes << h;
}

void Loadouts::confirmar(const QString& h, int revisao)
{
    // If a post left at revision 3 and an edit raised the count to 4 meanwhile, the mark stays and
    // the newer state still has to be sent.
    if (revisoes_[h] != revisao)
        return;
    if (h.isEmpty())
        chatPendente = false;
    else
        pendentes.removeAll(h);
}

void Loadouts::aplicarResposta(const Json& resposta)
{
    // Pending heroes are copied first because aplicar may replace the whole list. An empty
    // optional records a hero removed here whose removal is not yet confirmed.
    std::vector<std::pair<QString, std::optional<LoadoutHeroi>>> locais;
    for (const QString& h : pendentes)
        locais.emplace_back(h, heroi(h) ? std::optional(*heroi(h)) : std::nullopt);
    const QStringList chat = chatRapido;
    aplicar(resposta);
    for (auto& [h, l] : locais) {
        // The local state wins for pending heroes: a kept one overwrites the answer's entry, a
        // removed one is erased again, and one the answer lacks is added back.
        if (LoadoutHeroi* atual = heroi(h)) {
            if (l)
                *atual = std::move(*l);
            else
                herois.erase(std::remove_if(herois.begin(), herois.end(), [&n = h](const auto& e) { return e.first == n; }), herois.end());
        } else if (l) {
            herois.emplace_back(h, std::move(*l));
        }
    }
    if (chatPendente)
        chatRapido = chat;
}

QCoro::Task<> Loadouts::carregarLocal()
{
    if (carregado)
        co_return;
    // Set before the first wait, so a second call during the load does not start another. A failed
    // load is not repeated until esquecer clears the flag.
    carregado = true;
    try {
        if (!Preferencias::instancia().carregada()) {
            auto t = Preferencias::instancia().carregar();
            co_await std::move(t);
        }
        if (const std::optional<QString> texto = Preferencias::instancia().texto(chavePreferencia))
            if (const std::optional<Json> j = json::lerExterno(texto->toUtf8()); j && j->is_object()) {
                // Applied before the marks are read: if it throws, no entry becomes pending
                // without its data.
                aplicar(*j);
                const Json& p = campoOuNulo(*j, "pendentes");
                if (p.is_object()) {
                    for (const Json& h : json::lista(p, "herois"))
                        if (h.is_string() && !pendentes.contains(qs(h.get<std::string>())))
                            pendentes << qs(h.get<std::string>());
                    chatPendente = json::verdade(p, "chat");
                }
            }
    } catch (const std::exception&) {
        // a broken saved document leaves the defaults
    }
    // Listeners are told even when nothing was stored or the document was broken.
    notificar();
}

QCoro::Task<> Loadouts::sincronizar(std::function<QCoro::Task<Json>(QString caminho)> obter)
{
    {
        auto t = carregarLocal();
        co_await std::move(t);
    }
    if (!obter)
        co_return;
    // What a failed save left behind goes first, so the account's answer already holds it.
    if (rede_) {
        // Loops over a copy, since a delivered hero is removed from `pendentes` on the way. If a
        // post throws, the synchronisation ends before the fetch and the undelivered marks remain.
        for (const QString& h : QStringList(pendentes)) {
            auto t = enviarHeroi(h);
            co_await std::move(t);
        }
        if (chatPendente) {
            auto t = enviarChat();
            co_await std::move(t);
        }
    }
    auto pedido = obter(QStringLiteral("/loadouts"));
    const Json resposta = co_await std::move(pedido);
    // Anything edited here while the answer was on its way is pending again and so is not
    // overwritten.
    aplicarResposta(resposta);
    {
        auto t = guardar();
        co_await std::move(t);
    }
    notificar();
}

QCoro::Task<> Loadouts::sincronizar()
{
    if (!rede_)
        return sincronizar(nullptr);
    // The lambda uses this object throughout the request, so the object must outlive the returned
    // task.
    return sincronizar([this](QString caminho) { return rede_->obter(std::move(caminho)); });
}

QCoro::Task<> Loadouts::guardar()
{
    try {
        // The document is built before the wait, so it holds the state at the moment of the call.
        auto t = Preferencias::instancia().definirTexto(chavePreferencia, qs(documentoLocal().dump()));
        co_await std::move(t);
    } catch (...) {
        // the store's failures are not the caller's
    }
}

QCoro::Task<> Loadouts::salvarHeroi(QString heroiId, LoadoutHeroi loadout)
{
    // Marked before guardar, so that the stored document already names the hero as pending.
    marcar(heroiId);
    LoadoutHeroi* atual = heroi(heroiId);
    // A loadout without sets means removal; enviarHeroi then finds no entry and posts an empty
    // loadout.
    if (loadout.conjuntos.empty()) {
        herois.erase(std::remove_if(herois.begin(), herois.end(), [&](const auto& e) { return e.first == heroiId; }), herois.end());
    } else if (atual) {
        *atual = std::move(loadout);
    } else {
        herois.emplace_back(heroiId, std::move(loadout));
    }
    {
        auto t = guardar();
        co_await std::move(t);
    }
    notificar();
    // With no network object the mark stays, in memory and in the stored document.
    if (!rede_)
        co_return;
    // A failed post throws to the caller, but by then the change has been applied here and remains
    // pending.
    auto t = enviarHeroi(heroiId);
    co_await std::move(t);
}

QCoro::Task<> Loadouts::salvarChat(QStringList ids)
{
    // Same order as in salvarHeroi: mark, change, store, notify, then send.
    marcar(QString());
    chatRapido = std::move(ids);
    {
        auto t = guardar();
        co_await std::move(t);
    }
    notificar();
    if (!rede_)
        co_return;
    auto t = enviarChat();
    co_await std::move(t);
}

QCoro::Task<> Loadouts::enviarHeroi(QString heroiId)
{
    // Read before the wait, together with the body, so that the number belongs to exactly the
    // state being posted.
    const int revisao = revisoes_[heroiId];
    const LoadoutHeroi* l = heroi(heroiId);
    // A removed hero is sent as a null `ativo` and an empty list of sets. `l` is not used after
    // this line, as the wait may invalidate it.
    const Json corpo = l ? l->json() : LoadoutHeroi {}.json();
    // The hero id goes into the path percent-encoded: it comes from saved or served data.
    const QString caminho = QStringLiteral("/loadouts/heroi/") + QString::fromLatin1(QUrl::toPercentEncoding(heroiId));
    auto pedido = rede_->postar(caminho, corpo);
    Json resposta = co_await std::move(pedido);
    auto t = concluirEnvio(heroiId, std::move(resposta), revisao);
    co_await std::move(t);
}

QCoro::Task<> Loadouts::enviarChat()
{
    // The chat's count is kept under the empty text, as in marcar.
    const int revisao = revisoes_[QString()];
    Json frases = Json::array();
    for (const QString& f : chatRapido)
        frases.push_back(ss(f));
    auto pedido = rede_->postar(QStringLiteral("/loadouts/chat"), Json { { "frases", std::move(frases) } });
    Json resposta = co_await std::move(pedido);
    auto t = concluirEnvio(QString(), std::move(resposta), revisao);
    co_await std::move(t);
}

QCoro::Task<> Loadouts::concluirEnvio(QString heroiId, Json resposta, int revisao)
{
    // Delivered: the account's answer counts for it, unless it changed here again meanwhile.
    confirmar(heroiId, revisao);
    // Must follow confirmar: with the mark still set, the local copy would be put back over the
    // answer just received.
    aplicarResposta(resposta);
    {
        auto t = guardar();
        co_await std::move(t);
    }
    notificar();
}

QCoro::Task<> Loadouts::escolher(QString heroiId, std::optional<QString> conjunto)
{
    LoadoutHeroi* l = heroi(heroiId);
    if (!l)
        co_return;
    // No value switches the sets off, so emUso returns the recommendation. The id is not checked
    // here; an unknown one has the same effect.
    l->ativo = std::move(conjunto);
    try {
        auto t = salvarHeroi(heroiId, *l);
        co_await std::move(t);
    } catch (...) {
        // the choice stands on this device
    }
}

QCoro::Task<Loadouts::Gravacao> Loadouts::gravarNoAtivo(const sim::HeroiDef& h, std::optional<QString> centelha, std::optional<QString> quarta,
    std::optional<QString> ress, std::optional<QString> talento)
{
    const QString id = qs(h.id);
    // Works on a copy, so returning `cheia` leaves the hero as it was.
    LoadoutHeroi entrada = heroi(id) ? *heroi(id) : LoadoutHeroi {};
    ConjuntoLoadout* conjunto = nullptr;
    if (entrada.ativo)
        for (ConjuntoLoadout& c : entrada.conjuntos)
            if (c.id == *entrada.ativo) {
                conjunto = &c;
                break;
            }
    if (!conjunto) {
        // The limit matters only when a new set is needed; changing the active one works even with
        // the list full.
        if (int(entrada.conjuntos.size()) >= limiteConjuntos)
            co_return Gravacao::cheia;
        entrada.conjuntos.push_back(ConjuntoLoadout::recomendado(h).copia(novoId()));
        // Taken after push_back, which may move the sets to new memory.
        conjunto = &entrada.conjuntos.back();
        entrada.ativo = conjunto->id;
    }
    if (centelha)
        conjunto->centelha = centelha;
    if (quarta)
        conjunto->quarta = quarta;
    // The talent belongs to its `ress`: a new `ress` without a talent clears the old one, and a
    // talent given without a `ress` is ignored.
    if (ress) {
        conjunto->ress = ress;
        conjunto->talento = talento;
    }
    try {
        auto t = salvarHeroi(id, std::move(entrada));
        co_await std::move(t);
    } catch (...) {
        // salvarHeroi had already applied the change and marked it pending before the failure, so
        // the next synchronisation with a network object sends it again.
        co_return Gravacao::local;
    }
    co_return Gravacao::salva;
}
