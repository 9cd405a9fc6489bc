/*
 * Runs parties, their invitations, friendships and lane choices for the accounts held by
 * EstadoLocal. A player leads to a party number and that number to the party, so each player is in
 * one party at most; the two maps must change together. Party requests go through one dispatcher,
 * which checks membership and leadership before changing anything and answers with a status and an
 * error code. Starting a search writes the mode and time into the members' accounts, which is
 * where presence and queue state are read back from.
 */
#include "ferramentas/servico_local/grupos_local.h"

#include "plataforma/relogio.h"

#include <algorithm>

namespace {

// A lane outside this list is stored as "qualquer", which is also the default for a player who
// never chose.
const QStringList lanes { QStringLiteral("topo"), QStringLiteral("meio"), QStringLiteral("base"), QStringLiteral("selva"),
    QStringLiteral("suporte"), QStringLiteral("qualquer") };
// Modes a party may queue for; training has no party.
const QStringList modosGrupo { QStringLiteral("ranqueada"), QStringLiteral("classica"), QStringLiteral("alternada"), QStringLiteral("caos"),
    QStringLiteral("ponte"), QStringLiteral("gelo"), QStringLiteral("captura"), QStringLiteral("evento"), QStringLiteral("ia"),
    QStringLiteral("personalizada"), QStringLiteral("tatica") };

// The reply keeps the bare pointer, so the code must outlive it; string literals do.
RespostaGrupo falha(int status, const char* codigo) { return { status, Json::object(), codigo }; }

// A text over the limit comes back empty instead of cut, so callers treat it as not given and
// never act on part of an id or mode.
QString textoDe(const Json& corpo, const char* k, qsizetype max)
{
    const QString t = json::qtexto(corpo, k);
    return t.size() > max ? QString() : t;
}

QString rotaValida(const QString& r) { return lanes.contains(r) ? r : QStringLiteral("qualquer"); }

} // namespace

QString GruposLocal::codigoDe(const QString& id)
{
    // FNV-1a: Qt's own hash is seeded per run.
    quint32 h = 2166136261u;
    for (const char c : id.toUtf8()) {
        // The cast matters where char is signed: a byte above 127 would otherwise be sign-extended
        // and give another hash. The multiplication is meant to wrap at 32 bits.
        h ^= quint8(c);
        h *= 16777619u;
    }
    // The remainder is padded to six digits, so 4217 gives "TX004217".
    return QStringLiteral("TX") + QString::number(h % 1'000'000).rightJustified(6, QLatin1Char('0'));
}

// The pointer leads into the party map and dies when that party is erased, which sairDoGrupo does
// once the last member leaves.
GruposLocal::Grupo* GruposLocal::grupoDe(const QString& jogador)
{
    const auto it = membroDe_.find(jogador);
    if (it == membroDe_.end())
        return nullptr;
    const auto g = grupos_.find(it->second);
    return g == grupos_.end() ? nullptr : &g->second;
}

const GruposLocal::Grupo* GruposLocal::grupoDe(const QString& jogador) const
{
    // Casting const away is sound because the other overload only looks things up.
    return const_cast<GruposLocal*>(this)->grupoDe(jogador);
}

std::pair<QString, QString> GruposLocal::rotasDe(const QString& id) const
{
    const auto it = rotas_.find(id);
    return it == rotas_.end() ? std::pair { QStringLiteral("qualquer"), QStringLiteral("qualquer") } : it->second;
}

// "offline" means that no such account exists; an account with no connection open still shows as
// "online".
QString GruposLocal::presenca(const QString& id) const
{
    const Conta* c = estado_.conta(id);
    if (!c)
        return QStringLiteral("offline");
    return c->modoFila ? QStringLiteral("procurando") : QStringLiteral("online");
}

Json GruposLocal::jogador(const QString& id) const
{
    const Conta* c = estado_.conta(id);
    return { { "id", ss(id) }, { "nome", c ? ss(c->nome) : std::string() }, { "avatar", nullptr }, { "moldura", nullptr } };
}

// Answers even without a party, since invitations must still show. The queue counts only together
// with a party: a player searching alone gets "nenhuma" here.
Json GruposLocal::grupo(const Conta& c) const
{
    Json convites = Json::array();
    for (const Convite& v : convites_) {
        if (v.para != c.id)
            continue;
        const auto g = grupos_.find(v.grupo);
        if (g == grupos_.end())
            continue;
        convites.push_back({ { "id", ss(v.id) }, { "modo", ss(g->second.modo) }, { "lider", jogador(g->second.lider) } });
    }
    const Grupo* g = grupoDe(c.id);
    Json fila = { { "estado", c.modoFila && g ? "procurando" : "nenhuma" } };
    if (c.modoFila && g)
        fila["modo"] = ss(*c.modoFila);
    if (!g)
        return { { "grupo", nullptr }, { "convites", convites }, { "fila", fila } };
    Json membros = Json::array();
    for (const QString& id : g->membros) {
        Json m = jogador(id);
        const auto r = rotasDe(id);
        m["pronto"] = g->prontos.contains(id);
        m["online"] = true;
        m["rotas"] = Json::array({ ss(r.first), ss(r.second) });
        m["liga"] = Json::object();
        membros.push_back(std::move(m));
    }
    Json pendentes = Json::array();
    for (const QString& id : g->pendentes)
        pendentes.push_back(jogador(id));
    Json grupo = { { "lider", ss(g->lider) }, { "modo", ss(g->modo) }, { "membros", membros }, { "pendentes", pendentes }, { "chat", g->chat } };
    return { { "grupo", grupo }, { "convites", convites }, { "fila", fila } };
}

// Takes the player out of both maps, and closes the party when nobody is left. References to the
// party held by a caller may be dead afterwards.
void GruposLocal::sairDoGrupo(const QString& jogador)
{
    const auto it = membroDe_.find(jogador);
    if (it == membroDe_.end())
        return;
    // Read before the erase, which invalidates the iterator.
    const int id = it->second;
    membroDe_.erase(it);
    auto g = grupos_.find(id);
    if (g == grupos_.end())
        return;
    g->second.membros.removeAll(jogador);
    g->second.prontos.remove(jogador);
    if (g->second.membros.isEmpty()) {
        // Invitations to a closed party go with it, so none is left pointing at a number that no
        // longer exists.
        std::erase_if(convites_, [id](const Convite& c) { return c.grupo == id; });
        grupos_.erase(g);
        return;
    }
    // Members are kept in joining order, so the lead passes to the one longest in the party: when
    // A leaves A, B, C, then B leads.
    if (g->second.lider == jogador)
        g->second.lider = g->second.membros.first();
}

// "criar" and "responder" are handled before the party check because they work for a player
// without one. Every other action, even an unknown name, answers "sem_grupo" to such a player.
RespostaGrupo GruposLocal::acao(Conta& c, const QString& acao, const Json& corpo)
{
    Grupo* g = grupoDe(c.id);
    if (acao == QLatin1String("criar")) {
        if (g)
            return falha(409, "grupo_ja_membro");
        QString modo = textoDe(corpo, "modo", 32);
        if (modo.isEmpty())
            modo = QStringLiteral("classica");
        if (!modosGrupo.contains(modo))
            return falha(400, "modo_invalido");
        const int id = ++proximoGrupo_;
        // Values follow the field order: leader, mode, the creator as sole member, nobody ready,
        // nobody pending, empty chat.
        grupos_[id] = Grupo { c.id, modo, { c.id }, {}, {}, Json::array() };
        membroDe_[c.id] = id;
        return {};
    }
    if (acao == QLatin1String("responder")) {
        const QString id = textoDe(corpo, "id", 64);
        // Both the id and the addressee must match, so a player cannot answer an invitation sent
        // to someone else.
        const auto v = std::find_if(convites_.begin(), convites_.end(), [&](const Convite& x) { return x.id == id && x.para == c.id; });
        if (v == convites_.end())
            return falha(404, "convite_invalido");
        // Copied because the erasures below invalidate the iterator, while the number is still
        // needed.
        const int grupoId = v->grupo;
        const auto alvo = grupos_.find(grupoId);
        if (!json::verdade(corpo, "aceitar")) {
            if (alvo != grupos_.end())
                alvo->second.pendentes.removeAll(c.id);
            convites_.erase(v);
            return {};
        }
        if (alvo == grupos_.end()) {
            convites_.erase(v);
            return falha(404, "convite_invalido");
        }
        // Leaving a party with others in it needs explicit consent through "sair_do_atual"; a
        // party of one is left without asking.
        if (g && g->membros.size() >= 2 && !json::verdade(corpo, "sair_do_atual"))
            return falha(409, "grupo_ja_membro");
        // Must come before the joining: it removes the player's entry in membroDe_, which would
        // otherwise be the new one. It may also erase the old party, so g is not used again on
        // this path.
        sairDoGrupo(c.id);
        // The party may have gone with the player's leaving only if it was theirs; it was not.
        auto& destino = grupos_.at(grupoId);
        destino.pendentes.removeAll(c.id);
        destino.membros.append(c.id);
        membroDe_[c.id] = grupoId;
        std::erase_if(convites_, [&](const Convite& x) { return x.para == c.id && x.grupo == grupoId; });
        return {};
    }
    if (!g)
        return falha(404, "sem_grupo");
    const bool lider = g->lider == c.id;
    if (acao == QLatin1String("convidar")) {
        if (!lider)
            return falha(403, "grupo_so_lider");
        const QString id = textoDe(corpo, "id", 64);
        // Invitations go only to friends whose account exists; both failures give the same answer.
        if (!amigos_[c.id].contains(id) || !estado_.conta(id))
            return falha(404, "amigo_invalido");
        if (g->membros.contains(id) || g->pendentes.contains(id))
            return falha(409, "ja_convidado");
        g->pendentes.append(id);
        // A party does not store its own number, so it is read from the leader's entry. That entry
        // exists, since g was found through it.
        convites_.push_back({ QStringLiteral("c%1").arg(++proximoConvite_), membroDe_.at(c.id), id });
        return { 200, { { "presenca", ss(presenca(id)) } }, nullptr };
    }
    if (acao == QLatin1String("pronto")) {
        if (json::verdade(corpo, "pronto"))
            g->prontos.insert(c.id);
        else
            g->prontos.remove(c.id);
        return {};
    }
    if (acao == QLatin1String("modo")) {
        if (!lider)
            return falha(403, "grupo_so_lider");
        const QString modo = textoDe(corpo, "modo", 32);
        if (!modosGrupo.contains(modo))
            return falha(400, "modo_invalido");
        g->modo = modo;
        return {};
    }
    if (acao == QLatin1String("jogar")) {
        if (!lider)
            return falha(403, "grupo_so_lider");
        const std::int64_t agora = Relogio::atual().agoraMs();
        for (const QString& id : g->membros) {
            // A member already searching keeps their mode and start time; the others all get the
            // same start time.
            if (Conta* m = estado_.conta(id); m && !m->modoFila) {
                m->modoFila = g->modo;
                m->filaDesdeMs = agora;
            }
        }
        return {};
    }
    if (acao == QLatin1String("sair")) {
        sairDoGrupo(c.id);
        return {};
    }
    if (acao == QLatin1String("chat")) {
        const QString texto = json::qtexto(corpo, "texto").trimmed();
        // The size counts UTF-16 units, and an emoji outside the basic plane takes two: 120 of
        // them measure 240 and pass, while 241 units are refused.
        if (texto.isEmpty() || texto.size() > maxTexto * 2)
            return falha(400, "texto_invalido");
        g->chat.push_back({ { "de", ss(c.id) }, { "nome", ss(c.nome) }, { "texto", ss(texto) } });
        // The oldest message goes first: the 51st pushes out the 1st.
        while (int(g->chat.size()) > maxChat)
            g->chat.erase(g->chat.begin());
        return { 200, { { "chat", g->chat } }, nullptr };
    }
    return falha(404, "nao_encontrado");
}

Json GruposLocal::amigos(const Conta& c) const
{
    Json l = Json::array();
    const auto it = amigos_.find(c.id);
    if (it != amigos_.end()) {
        QStringList ids(it->second.begin(), it->second.end());
        // The set has no stable order, so the ids are sorted to keep the list the same between
        // calls.
        ids.sort();
        for (const QString& id : ids) {
            Json a = jogador(id);
            a["presenca"] = ss(presenca(id));
            a["liga"] = Json::object();
            l.push_back(std::move(a));
        }
    }
    return { { "amigos", l }, { "codigo", ss(codigoDe(c.id)) } };
}

// A code cannot be turned back into an id, so the code of every account is computed and compared.
// Lower case and outer spaces are accepted, and a player's own code is refused.
RespostaGrupo GruposLocal::adicionarAmigo(const Conta& c, const Json& corpo)
{
    const QString codigo = textoDe(corpo, "codigo", 16).trimmed().toUpper();
    if (codigo.isEmpty())
        return falha(400, "codigo_invalido");
    QString alvo;
    for (const QString& id : estado_.ids())
        if (codigoDe(id) == codigo)
            alvo = id;
    if (alvo.isEmpty() || alvo == c.id)
        return falha(404, "codigo_invalido");
    // Written on both sides, because saoAmigos reads only the first player's set. Adding the same
    // friend again changes nothing.
    amigos_[c.id].insert(alvo);
    amigos_[alvo].insert(c.id);
    return {};
}

bool GruposLocal::saoAmigos(const QString& a, const QString& b) const
{
    const auto it = amigos_.find(a);
    return it != amigos_.end() && it->second.contains(b);
}

bool GruposLocal::removerAmigo(const QString& a, const QString& b)
{
    // Checked through a lookup that creates nothing, so a request about strangers leaves no empty
    // sets behind.
    if (!saoAmigos(a, b))
        return false;
    amigos_[a].remove(b);
    amigos_[b].remove(a);
    return true;
}

Json GruposLocal::rotas(const Conta& c) const
{
    const auto r = rotasDe(c.id);
    return { { "preferidas", { { "principal", ss(r.first) }, { "secundaria", ss(r.second) } } } };
}

RespostaGrupo GruposLocal::definirRotas(const Conta& c, const Json& corpo)
{
    const QString a = rotaValida(json::qtexto(corpo, "principal"));
    const QString b = rotaValida(json::qtexto(corpo, "secundaria"));
    // The second lane may not repeat the first: "meio" twice is stored as "meio" and "qualquer".
    // Both lanes are replaced on every call.
    rotas_[c.id] = { a, b == a ? QStringLiteral("qualquer") : b };
    return {};
}

// Returns a copy of the list, so the caller can go on using it after the party changes or closes.
QStringList GruposLocal::membrosDe(const QString& jogador) const
{
    const Grupo* g = grupoDe(jogador);
    return g ? g->membros : QStringList { jogador };
}
