/*
 * Keeps accounts, sessions and live events in memory and builds the replies read from them.
 * Accounts are filed by id, and a session maps a token to such an id, so a request goes from token
 * to id to account. Sessions read back after a restart wait in a second map under the token's hash
 * and move to the first one when next used. Account pointers and references handed out here point
 * into the account map, so they last only as long as that entry does. Nothing here locks, so calls
 * must not overlap.
 */
#include "ferramentas/servico_local/estado_local.h"

#include "ferramentas/servico_local/colecao_local.h"

#include "sim/src/balanceamento.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <QByteArray>

#include <algorithm>

namespace {

// Pushes the items one by one, so a single item such as "salto" still gives an array of one,
// whatever Json makes of nested braces.
Json listaDe(std::initializer_list<const char*> itens)
{
    Json l = Json::array();
    for (const char* i : itens)
        l.push_back(i);
    return l;
}

} // namespace

EstadoLocal::EstadoLocal(QString email, QString senha, QString emailEquipe)
{
    Conta equipe;
    equipe.id = QStringLiteral("equipe-1");
    equipe.nome = QStringLiteral("Vigia");
    equipe.email = emailEquipe.trimmed().toLower();
    // Copied here but moved into the player's account below, so the staff account must be filled
    // first or it would get a moved-from string.
    equipe.senha = senha;
    equipe.nivel = 30;
    equipe.papelAdmin = QStringLiteral("gm");
    for (const QString& d : direitosAdmin())
        equipe.podeAdmin[ss(d)] = true;
    contas_.emplace(equipe.id, std::move(equipe));

    Conta c;
    c.id = QStringLiteral("jogador-1");
    c.nome = QStringLiteral("Piloto");
    c.email = email.trimmed().toLower();
    c.senha = std::move(senha);
    c.prefs = { { "notificacoes", true }, { "push_categorias", { { "novidades", true } } } };
    c.nivel = 12;
    c.lumens = 4200;
    c.prismas = 250;
    colecaoLocal::vincularAcervo(c, true);
    contas_.emplace(c.id, std::move(c));
}

// The constructor grants the staff account each name in this list, so a right added here reaches
// it with no other change.
const QStringList& EstadoLocal::direitosAdmin()
{
    static const QStringList d { "jogadores", "conduta", "fotos", "codigos", "codigos_criar", "jogo_limpo", "jogo_limpo_decidir", "avaliacao_loja",
        "avaliacao_loja_config", "comunicado", "presente_update", "loja", "eventos", "eventos_encerrar", "balanceamento", "compras", "gms", "servidor", "suspender", "presente", "presente_bonus", "liveops_sancoes", "moedas",
        "moedas_remover", "moedas_recalcular", "fotos_reverter", "conduta_reverter", "papeis", "auditoria_todas", "balanceamento_editar" };
    return d;
}

bool EstadoLocal::emailEmUso(const QString& email) const
{
    // Addresses are stored trimmed and in lower case, so the argument gets the same treatment
    // before the comparison. Guests' empty addresses are skipped and never count as taken.
    const QString chave = email.trimmed().toLower();
    return std::any_of(contas_.begin(), contas_.end(), [&](const auto& e) { return !e.second.email.isEmpty() && e.second.email == chave; });
}

Conta* EstadoLocal::novaConta(const QString& email, const QString& senha, const QString& nome)
{
    if (emailEmUso(email))
        return nullptr;
    Conta c;
    c.id = QStringLiteral("jogador-%1").arg(contas_.size()); // the staff account is not counted
    // The count takes in guests too: with just the two starter accounts the first sign-up is
    // "jogador-2", and with one guest besides it is "jogador-3". A taken id grows an "x" until it
    // is free, because insert_or_assign below would overwrite the account holding it.
    while (contas_.count(c.id))
        c.id += QLatin1Char('x');
    c.nome = nome;
    c.email = email.trimmed().toLower();
    c.senha = senha;
    c.prefs = { { "notificacoes", true }, { "push_categorias", { { "novidades", true } } } };
    return &contas_.insert_or_assign(c.id, std::move(c)).first->second;
}

Conta* EstadoLocal::conta(const QString& id)
{
    auto it = contas_.find(id);
    return it == contas_.end() ? nullptr : &it->second;
}

// Looks among the live sessions first and hashes the token only when that misses and saved
// sessions remain. The size limit keeps an oversized token from being hashed at all. A hit renews
// the account's last-used time.
Conta* EstadoLocal::contaDoToken(const QString& token)
{
    auto it = sessoes_.find(token);
    Conta* c = nullptr;
    if (it != sessoes_.end()) {
        c = conta(it->second);
    } else if (!sessoesGuardadas_.empty() && token.size() <= 256) {
        // A session from before a restart: known by its token's hash, then by the token again.
        auto g = sessoesGuardadas_.find(hashToken(token));
        if (g == sessoesGuardadas_.end())
            return nullptr;
        // Copied out before the erase, which ends the reference into the entry. From here on the
        // session is found by its plain token, without hashing.
        const QString id = g->second;
        sessoesGuardadas_.erase(g);
        sessoes_[token] = id;
        c = conta(id);
    }
    if (c)
        c->vistaMs = Relogio::atual().agoraMs();
    return c;
}

// The first account with this address decides: a wrong password gives none, just as an unknown
// address does.
Conta* EstadoLocal::contaDe(const QString& email, const QString& senha)
{
    const QString chave = email.trimmed().toLower();
    for (auto& [id, c] : contas_) {
        if (!c.convidado && !c.email.isEmpty() && c.email == chave)
            return senhaConfere(c, senha) ? &c : nullptr;
    }
    return nullptr;
}

// The counter goes up before it is used, so id and name share a number. The id has the same form
// in every language; a language other than "en" or "ja" gets the Portuguese name.
Conta& EstadoLocal::novoConvidado(const QString& lingua)
{
    ++convidados_;
    Conta c;
    c.id = QStringLiteral("convidado-%1").arg(convidados_);
    if (lingua == QLatin1String("en"))
        c.nome = QStringLiteral("Guest %1").arg(convidados_);
    else if (lingua == QLatin1String("ja"))
        c.nome = QStringLiteral("ゲスト%1").arg(convidados_);
    else
        c.nome = QStringLiteral("Convidado %1").arg(convidados_);
    c.convidado = true;
    c.prefs = { { "notificacoes", true }, { "push_categorias", { { "novidades", true } } } };
    return contas_.insert_or_assign(c.id, std::move(c)).first->second;
}

std::optional<QString> EstadoLocal::abrirSessao(const Conta& c)
{
    unsigned char bytes[32];
    // RAND_bytes returns 1 on success; otherwise no session is recorded. The 32 bytes become a
    // token of 64 hex digits.
    if (RAND_bytes(bytes, sizeof bytes) != 1)
        return std::nullopt;
    const QString token = QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(bytes), sizeof bytes).toHex());
    sessoes_[token] = c.id;
    return token;
}

void EstadoLocal::fecharSessao(const QString& token)
{
    sessoes_.erase(token);
    // A session not used since the restart is still filed under its hash, so both maps must forget
    // it, or the token would open the account again.
    if (!sessoesGuardadas_.empty())
        sessoesGuardadas_.erase(hashToken(token));
}

void EstadoLocal::fecharSessoesDe(const QString& id)
{
    std::erase_if(sessoes_, [&](const auto& s) { return s.second == id; });
    std::erase_if(sessoesGuardadas_, [&](const auto& s) { return s.second == id; });
}

QString EstadoLocal::hashToken(const QString& token)
{
    const QByteArray t = token.toLatin1();
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    // The buffer fits the largest digest and n receives the length really written, 32 bytes here,
    // giving 64 hex digits. A failed digest gives an empty string.
    if (EVP_Digest(t.constData(), size_t(t.size()), md, &n, EVP_sha256(), nullptr) != 1)
        return {};
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(md), int(n)).toHex());
}

const Json& EstadoLocal::balanceamento()
{
    // Built on the first call and kept for the rest of the run, so the returned reference stays
    // valid.
    static const Json b = [] {
        sim::Balanceamento padrao;
        padrao.revisao = 1;
        return padrao.paraJson();
    }();
    return b;
}

Json EstadoLocal::snapshot(const Conta& c) const
{
    // "xp" pairs the current points with 100 times the level: a level 12 account with 40 points
    // gives [40, 1200].
    Json perfil = { { "id", ss(c.id) }, { "nome", ss(c.nome) }, { "avatar", ss(c.avatar) }, { "moldura", ss(c.moldura) }, { "nivel", c.nivel }, { "xp", Json::array({ c.xp, 100 * c.nivel }) }, { "convidado", c.convidado } };
    if (!c.papelAdmin.isEmpty())
        perfil["papel_admin"] = ss(c.papelAdmin);
    if (!c.fotoUrl.isEmpty()) {
        perfil["foto_url"] = ss(c.fotoUrl);
        perfil["foto_mini_url"] = ss(c.fotoUrl);
        perfil["foto_estado"] = ss(c.fotoEstado);
    }
    Json maestria = Json::object();
    for (const auto& [heroi, pontos] : c.maestria)
        maestria[ss(heroi)] = pontos;
    Json herois = Json::array();
    for (const QString& h : c.herois)
        herois.push_back(ss(h));
    Json equipadas = Json::object();
    for (const auto& [h, s] : c.skinEquipada)
        equipadas[ss(h)] = ss(s);
    return {
        { "ok", true },
        { "perfil", perfil },
        { "moedas", { { "prismas", c.prismas }, { "lumens", c.lumens } } },
        { "maestria", std::move(maestria) },
        { "herois", std::move(herois) },
        { "rotacao", listaDe({ "brannoc", "elowen", "vex" }) },
        { "centelhas", listaDe({ "salto" }) },
        { "ressonancias", listaDe({ "assalto" }) },
        { "pre", c.pre },
        { "skin_equipada", std::move(equipadas) },
        { "liga", Json::object() },
        { "badges", { { "correio", 0 } } },
        { "conduta", Json::object() },
        { "requisitos", Json::object() },
        { "convidado_limite", nullptr },
        { "vincular_bonus_prismas", c.convidado ? 100 : 0 },
        { "jogo_limpo", { { "justificativa_pendente", c.justificativaPendente ? Json(*c.justificativaPendente) : Json(nullptr) } } },
        { "nome", { { "precisa_escolher", c.precisaNome }, { "troca", { { "preco", 100 } } } } },
        { "social_bloqueado_menor", false },
        { "balanceamento_partida", balanceamento() },
    };
}

// Ids rise by one and are not reused, which lets a reader resume from the last one seen. Data that
// is not an object is replaced by an empty object.
std::int64_t EstadoLocal::publicar(QString tipo, Json dados, QString para)
{
    EventoLocal e;
    e.id = ++ultimoEvento_;
    e.tipo = std::move(tipo);
    e.dados = dados.is_object() ? std::move(dados) : Json::object();
    e.para = std::move(para);
    eventos_.push_back(std::move(e));
    // Drops from the front, the oldest end: with 1000 events kept, publishing number 1001 discards
    // number 1.
    while (eventos_.size() > maxEventos)
        eventos_.pop_front();
    return ultimoEvento_;
}

Json EstadoLocal::eventosPara(const Conta& c, std::optional<std::int64_t> desde) const
{
    Json l = Json::array();
    for (const EventoLocal& e : eventos_) {
        // The cursor itself is excluded: after 7, the first event returned is 8 or later. Ids may
        // skip for a player, since events addressed to others are left out.
        if (desde && e.id <= *desde)
            continue;
        if (!e.para.isEmpty() && e.para != c.id)
            continue;
        l.push_back({ { "id", e.id }, { "tipo", ss(e.tipo) }, { "dados", e.dados } });
    }
    return l;
}

// The order is that of the map's text keys, not of age or number: "jogador-10" comes before
// "jogador-2".
QStringList EstadoLocal::ids() const
{
    QStringList r;
    for (const auto& [id, c] : contas_)
        r.append(id);
    return r;
}
