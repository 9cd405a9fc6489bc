/*
 * Keeps the social side of the service in memory: chat lines, clubs with their pending entries,
 * and the cards of three built-in players. The constructor seeds that state, and `rotasSocial`
 * builds the one `SocialLocal` and registers routes that pass the request's account and body to
 * it. Its methods answer with a Json or with a `Falha`, whose null `codigo` means success; the
 * routes turn either into an HTTP reply. Chat calls share `falas_`, whose ids grow with each line,
 * so a read mark or a polling cursor is just an id. Sending needs the community rules accepted
 * first, and joining a club takes two steps, an entry in `entradas_` and then an answer to it.
 * None of this is handed to the state file, so a restart begins again from the seeds.
 */
#include "ferramentas/servico_local/social_local.h"

#include "ferramentas/servico_local/estado_local.h"
#include "ferramentas/servico_local/servico_local_interno.h"
#include "plataforma/relogio.h"

#include <QUrl>

#include <algorithm>

namespace {

struct JogadorSemeado {
    const char* id;
    const char* nome;
    int nivel;
    const char* pais;
    int partidas, vitorias, mvps;
};
// These ids are repeated as plain strings in the constructor's chat lines and club, so a renamed
// id must change there too or the author loses its name and level.
const JogadorSemeado semeados[] = { { "jog-aurora", "Aurora", 24, "BR", 310, 171, 42 }, { "jog-brisa", "Brisa", 12, "PT", 95, 48, 9 },
    { "jog-kenta", "Kenta", 31, "JP", 502, 260, 77 } };

// Returns a pointer into the static table, valid for the whole run, or null when the id belongs to
// a real account or to nobody.
const JogadorSemeado* semeado(const QString& id)
{
    for (const auto& j : semeados)
        if (id == QLatin1String(j.id))
            return &j;
    return nullptr;
}

// The channels every account sees, in order; "avisos" is read-only.
const char* const idsCanais[] = { "servidor", "avisos" };

QString isoHaMinutos(int minutos) { return Relogio::atual().agora().addSecs(-60 * minutos).toString(Qt::ISODateWithMs); }

} // namespace

SocialLocal::SocialLocal()
{
    // The order of these pushes matters: ids rise with each one, so the oldest line must come
    // first. The empty author and the final `true` make this a system line, which `falaJson` sends
    // without an "autor".
    falas_.push_back({ proximo_++, QStringLiteral("avisos"), {}, QStringLiteral("Bem-vindo ao chat social! Respeite todos os jogadores."), isoHaMinutos(120), true });
    falas_.push_back({ proximo_++, QStringLiteral("servidor"), QStringLiteral("jog-aurora"), QStringLiteral("Alguém para uma ranqueada?"), isoHaMinutos(30) });
    falas_.push_back({ proximo_++, QStringLiteral("servidor"), QStringLiteral("jog-aurora"), QStringLiteral("Preciso de um suporte."), isoHaMinutos(28) });
    falas_.push_back({ proximo_++, QStringLiteral("servidor"), QStringLiteral("jog-kenta"), QStringLiteral("今夜一緒にやろう！"), isoHaMinutos(12) });
    // Positional fields: id, tag, name, emblem, members, member names, wins. Roles and names are
    // separate maps keyed by the same player id.
    Clube vanguarda { QStringLiteral("c1"), QStringLiteral("VNG"), QStringLiteral("Vanguarda"), QStringLiteral("e03"), {}, {}, 0 };
    vanguarda.membros = { { QStringLiteral("jog-aurora"), QStringLiteral("lider") }, { QStringLiteral("jog-brisa"), QStringLiteral("membro") } };
    vanguarda.nomes = { { QStringLiteral("jog-aurora"), QStringLiteral("Aurora") }, { QStringLiteral("jog-brisa"), QStringLiteral("Brisa") } };
    vanguarda.vitorias = 41;
    clubes_.push_back(std::move(vanguarda));
}

// ---- Clubs ----

SocialLocal::Clube* SocialLocal::clubeDe(const QString& jogador)
{
    // Gives the first club that lists the player, or null. The pointer leads into `clubes_`, so it
    // must not be kept across adding or removing a club.
    for (Clube& c : clubes_)
        if (c.membros.count(jogador))
            return &c;
    return nullptr;
}

SocialLocal::Clube* SocialLocal::clube(const QString& id)
{
    for (Clube& c : clubes_)
        if (c.id == id)
            return &c;
    return nullptr;
}

namespace {
// The short form of a club shared by the summary, the profile and the staff list; "tamanho" is the
// current number of members.
Json mapaClube(const QString& id, const QString& tag, const QString& nome, const QString& emblema, std::size_t tamanho)
{
    return { { "id", ss(id) }, { "tag", ss(tag) }, { "nome", ss(nome) }, { "emblema", ss(emblema) }, { "tamanho", tamanho } };
}
} // namespace

Json SocialLocal::resumoClubes(const Conta& c, const QString& busca) const
{
    Json r = Json::object();
    // Stays null when the account is in no club, so "clube" is present in the reply either way.
    Json meu = nullptr;
    for (const Clube& cl : clubes_)
        if (auto it = cl.membros.find(c.id); it != cl.membros.end()) {
            meu = mapaClube(cl.id, cl.tag, cl.nome, cl.emblema, cl.membros.size());
            meu["papel"] = ss(it->second);
            Json membros = Json::array();
            for (const auto& [id, papel] : cl.membros) {
                auto n = cl.nomes.find(id);
                // A member without a stored name is shown by id. Only the asking account is
                // reported online, since no presence is tracked here.
                membros.push_back({ { "id", ss(id) }, { "nome", ss(n == cl.nomes.end() ? id : n->second) }, { "papel", ss(papel) }, { "presenca", id == c.id ? "online" : "offline" } });
            }
            meu["membros"] = membros;
        }
    r["clube"] = meu;
    Json lista = Json::array();
    // A blank search lists every club; otherwise the text may match part of the name or of the
    // tag, in either case.
    for (const Clube& cl : clubes_)
        if (busca.trimmed().isEmpty() || cl.nome.contains(busca.trimmed(), Qt::CaseInsensitive) || cl.tag.contains(busca.trimmed(), Qt::CaseInsensitive))
            lista.push_back(mapaClube(cl.id, cl.tag, cl.nome, cl.emblema, cl.membros.size()));
    r["lista"] = lista;
    Json entradas = Json::array();
    // Points at the role inside the club's map instead of copying it, which holds because this
    // method changes no club.
    const QString* papel = nullptr;
    for (const Clube& cl : clubes_)
        if (auto it = cl.membros.find(c.id); it != cl.membros.end())
            papel = &it->second;
    for (const Entrada& e : entradas_) {
        // `clube` is not a const method, hence the cast; the result is only read. Entries may
        // outlive a dissolved club, and those are skipped.
        const auto* cl = const_cast<SocialLocal*>(this)->clube(e.clube);
        if (!cl)
            continue;
        const bool minha = e.jogador == c.id;
        // Leaders and officers see all entries of their own club. A plain member sees only entries
        // that name them, such as an invitation from another club.
        const bool doMeuClube = cl->membros.count(c.id) > 0 && papel && *papel != QLatin1String("membro");
        if (minha || doMeuClube)
            entradas.push_back({ { "id", ss(cl->id) }, { "tag", ss(cl->tag) }, { "nome", ss(cl->nome) }, { "jogador", ss(e.jogador) }, { "jogador_nome", ss(e.jogadorNome) }, { "tipo", ss(e.tipo) } });
    }
    r["entradas"] = entradas;
    return r;
}

Json SocialLocal::clubePerfil(const QString& jogador) const
{
    for (const Clube& cl : clubes_)
        if (cl.membros.count(jogador))
            return mapaClube(cl.id, cl.tag, cl.nome, cl.emblema, cl.membros.size());
    return nullptr;
}

Json SocialLocal::rankingClubes() const
{
    // Sorts pointers, so `clubes_` keeps its own order; the stable sort leaves clubs with equal
    // wins in that order.
    std::vector<const Clube*> v;
    for (const Clube& c : clubes_)
        v.push_back(&c);
    std::stable_sort(v.begin(), v.end(), [](const Clube* a, const Clube* b) { return a->vitorias > b->vitorias; });
    Json l = Json::array();
    for (const Clube* c : v)
        l.push_back({ { "tag", ss(c->tag) }, { "nome", ss(c->nome) }, { "vitorias", c->vitorias } });
    return { { "lista", l } };
}

Json SocialLocal::listaClubes() const
{
    Json l = Json::array();
    for (const Clube& c : clubes_)
        l.push_back(mapaClube(c.id, c.tag, c.nome, c.emblema, c.membros.size()));
    return { { "lista", l } };
}

// One entry point for all club actions, and the order of the branches carries the rules. The first
// four run before the general membership check, since a caller without a club may create, ask or
// answer; those below it need a club, and the role and expulsion branches also need another member
// as target.
SocialLocal::Falha SocialLocal::mudarClube(const Conta& c, const QString& acao, const Json& corpo, const QString& nome)
{
    Clube* meu = clubeDe(c.id);
    const QString papel = meu ? meu->membros[c.id] : QString();
    const QString jogador = json::qtexto(corpo, "jogador");
    if (acao == QLatin1String("criar")) {
        if (meu)
            return { 409, "clube_ja_membro" };
        // Trimming and upper-casing come before the checks, so " vng " is tested as "VNG" and
        // collides with the seeded club.
        const QString n = json::qtexto(corpo, "nome").trimmed(), tag = json::qtexto(corpo, "tag").trimmed().toUpper();
        if (n.size() < 3 || n.size() > 16 || tag.size() < 2 || tag.size() > 4)
            return { 400, "clube_nome" };
        // Names are compared without regard to case. Tags can be compared exactly because they are
        // stored in upper case, here and in `alterarClubeEquipe`.
        for (const Clube& o : clubes_)
            if (o.nome.compare(n, Qt::CaseInsensitive) == 0 || o.tag == tag)
                return { 409, "clube_nome_em_uso" };
        Clube novo { QStringLiteral("c%1").arg(proximoClube_++), tag, n, json::qtexto(corpo, "emblema"), {}, {}, 0 };
        novo.membros[c.id] = QStringLiteral("lider");
        novo.nomes[c.id] = nome;
        clubes_.push_back(std::move(novo));
        return {};
    }
    if (acao == QLatin1String("sair")) {
        if (!meu)
            return { 404, "clube_ausente" };
        meu->membros.erase(c.id);
        // `papel` was copied before the erase, so it still tells whether the leader left. The
        // first remaining member in the map takes over whatever their role: when Aurora leaves the
        // seeded club, Brisa goes from "membro" to "lider".
        if (papel == QLatin1String("lider") && !meu->membros.empty())
            meu->membros.begin()->second = QStringLiteral("lider");
        // The last member leaving removes the club, and `meu` must not be used after this.
        if (meu->membros.empty())
            std::erase_if(clubes_, [](const Clube& x) { return x.membros.empty(); });
        return {};
    }
    if (acao == QLatin1String("pedir")) {
        if (meu)
            return { 409, "clube_ja_membro" };
        if (!clube(json::qtexto(corpo, "clube")))
            return { 404, "clube_ausente" };
        // Only records the request; membership starts when "responder" accepts it.
        entradas_.push_back({ json::qtexto(corpo, "clube"), c.id, nome, QStringLiteral("pedido") });
        return {};
    }
    if (acao == QLatin1String("responder")) {
        const QString id = json::qtexto(corpo, "clube");
        // Requests and invitations are answered alike: an entry is found by club and player,
        // without looking at its type.
        auto it = std::find_if(entradas_.begin(), entradas_.end(), [&](const Entrada& e) { return e.clube == id && e.jogador == jogador; });
        Clube* alvo = clube(id);
        if (it == entradas_.end() || !alvo)
            return { 404, "clube_pedido_ausente" };
        // Copied because the erase destroys the element, while its player and name are still
        // needed below. The entry is used up whether the answer is yes, no or "clube_cheio".
        const Entrada e = *it;
        entradas_.erase(it);
        if (json::verdade(corpo, "aceitar")) {
            // The cap is 30 members: with 29 the player gets in, with 30 the answer is 409.
            if (alvo->membros.size() >= 30)
                return { 409, "clube_cheio" };
            alvo->membros[e.jogador] = QStringLiteral("membro");
            alvo->nomes[e.jogador] = e.jogadorNome;
        }
        return {};
    }
    if (!meu)
        return { 404, "clube_ausente" };
    const bool gestor = papel == QLatin1String("lider") || papel == QLatin1String("oficial");
    if (acao == QLatin1String("convidar")) {
        if (!gestor)
            return { 403, "clube_permissao" };
        // Only the invited player's id is known here, so it also fills the name field.
        entradas_.push_back({ meu->id, jogador, jogador, QStringLiteral("convite") });
        return {};
    }
    // Guards both branches below: the target must be in the caller's club and must not be the
    // caller. The role change relies on this, as it may write two different members.
    if (!meu->membros.count(jogador) || jogador == c.id)
        return { 400, "clube_papel" };
    if (acao == QLatin1String("papel")) {
        const QString novo = json::qtexto(corpo, "papel");
        if (papel != QLatin1String("lider") || (novo != QLatin1String("lider") && novo != QLatin1String("oficial") && novo != QLatin1String("membro")))
            return { 403, "clube_permissao" };
        // Handing over leadership demotes the caller to officer, so the club does not end up with
        // two leaders.
        if (novo == QLatin1String("lider"))
            meu->membros[c.id] = QStringLiteral("oficial");
        meu->membros[jogador] = novo;
        return {};
    }
    if (acao == QLatin1String("expulsar")) {
        // The leader can expel officers and members, an officer only plain members, and a leader
        // cannot be expelled.
        const QString dele = meu->membros[jogador];
        if (!gestor || dele == QLatin1String("lider") || (papel != QLatin1String("lider") && dele != QLatin1String("membro")))
            return { 403, "clube_permissao" };
        meu->membros.erase(jogador);
        return {};
    }
    return { 404, "nao_encontrado" };
}

SocialLocal::Falha SocialLocal::alterarClubeEquipe(const Json& corpo)
{
    Clube* c = clube(json::qtexto(corpo, "clube"));
    if (!c)
        return { 404, "clube_ausente" };
    // The reason is checked before anything changes, so it is needed for dissolving as well as for
    // editing.
    if (json::qtexto(corpo, "motivo").trimmed().isEmpty())
        return { 400, "motivo_obrigatorio" };
    if (json::verdade(corpo, "dissolver")) {
        // The id is copied because `c` points into the container being erased from, and the
        // comparison must not read an element that is being moved or destroyed.
        const QString id = c->id;
        std::erase_if(clubes_, [&](const Clube& x) { return x.id == id; });
        return {};
    }
    // Blank fields leave the club as it is. Long values are cut instead of refused: a tag "abcdef"
    // becomes "ABCD".
    if (const QString n = json::qtexto(corpo, "nome").trimmed(); !n.isEmpty())
        c->nome = n.left(16);
    if (const QString t = json::qtexto(corpo, "tag").trimmed(); !t.isEmpty())
        c->tag = t.left(4).toUpper();
    if (const QString e = json::qtexto(corpo, "emblema"); !e.isEmpty())
        c->emblema = e;
    return {};
}

// ---- Mail ----

void SocialLocal::aceitarRegras(const Conta& c) { regras_.insert(c.id); }
// Blocks are applied when messages are read, so lines the blocked player sent earlier disappear
// for this account as well.
void SocialLocal::bloquear(const Conta& c, const QString& id) { bloqueios_[c.id].insert(id); }

Json SocialLocal::autorJson(const QString& id, const Conta* leitor) const
{
    Json a = { { "id", ss(id) } };
    if (const auto* s = semeado(id)) {
        a["nome"] = s->nome;
        a["nivel"] = s->nivel;
    } else {
        // Accounts are named from `nomes_`, which `enviar` fills, so all of an author's lines show
        // the name used at their latest send. An id not found there stands for itself.
        auto it = nomes_.find(id);
        a["nome"] = ss(it == nomes_.end() ? id : it->second);
        a["nivel"] = 1;
    }
    return a;
}

Json SocialLocal::falaJson(const Fala& f, const Conta* leitor) const
{
    // A withdrawn line still goes out with its id, time and author but with empty text, so clients
    // can show that something was removed.
    Json j = { { "id", f.id }, { "texto", ss(f.removida ? QString() : f.texto) }, { "criadoEm", ss(f.criadoEm) } };
    if (f.sistema)
        j["sistema"] = true;
    else
        j["autor"] = autorJson(f.autor, leitor);
    if (f.removida)
        j["removida"] = true;
    // The translation is fixed and tied to the author, whose only line is the one the constructor
    // adds.
    if (f.autor == QLatin1String("jog-kenta"))
        j["idioma"] = "ja", j["traducoes"] = { { "pt", "Vamos jogar juntos hoje à noite!" }, { "en", "Let's play together tonight!" } };
    return j;
}

Json SocialLocal::canais(const Conta& c) const
{
    Json l = Json::array();
    auto lidos = lidos_.find(c.id);
    for (const char* id : idsCanais) {
        const QString canal = QString::fromLatin1(id);
        std::int64_t visto = 0;
        if (lidos != lidos_.end())
            if (auto it = lidos->second.find(canal); it != lidos->second.end())
                visto = it->second;
        int nao = 0;
        for (const Fala& f : falas_)
            if (f.canal == canal && f.id > visto && f.autor != c.id)
                ++nao;
        Json j = { { "id", id }, { "nao_lidas", nao } };
        if (canal == QLatin1String("avisos"))
            j["somente_leitura"] = true;
        l.push_back(std::move(j));
    }
    return { { "canais", l } };
}

Json SocialLocal::mensagens(const Conta& c, const QString& canal, std::int64_t depois) const
{
    Json l = Json::array();
    auto bloq = bloqueios_.find(c.id);
    for (const Fala& f : falas_) {
        // `depois` is exclusive, so a client passes the last id it received to get what follows.
        // An unknown channel simply gives an empty list.
        if (f.canal != canal || f.id <= depois)
            continue;
        if (bloq != bloqueios_.end() && bloq->second.count(f.autor))
            continue;
        l.push_back(falaJson(f, &c));
        // Counts only lines really added, oldest first; skipped ones take no room. With 120
        // visible lines, successive calls return 50, 50 and 20.
        if (l.size() >= 50)
            break;
    }
    return { { "falas", l } };
}

std::pair<SocialLocal::Falha, Json> SocialLocal::enviar(const Conta& c, const Json& corpo, std::int64_t agoraMs)
{
    const QString canal = json::qtexto(corpo, "canal");
    // The checks run from channel to rules to text to pace, and the first that fails decides the
    // code. Nothing is stored until all have passed.
    if (std::find_if(std::begin(idsCanais), std::end(idsCanais), [&](const char* id) { return canal == QLatin1String(id); }) == std::end(idsCanais))
        return { { 404, "chat_canal_invalido" }, {} };
    if (canal == QLatin1String("avisos"))
        return { { 403, "chat_somente_leitura" }, {} };
    if (!regras_.count(c.id))
        return { { 403, "regras_comunidade" }, {} };
    const QString texto = json::qtexto(corpo, "texto").trimmed();
    if (texto.isEmpty())
        return { { 400, "chat_vazio" }, {} };
    if (texto.size() > limiteTexto)
        return { { 400, "chat_texto_invalido" }, {} };
    auto ultimo = ultimoEnvio_.find(c.id);
    // `agoraMs` must come from the same clock on every call. A wait of exactly `intervaloMinimoMs`
    // is enough, and a refused attempt does not restart it.
    if (ultimo != ultimoEnvio_.end() && agoraMs - ultimo->second < intervaloMinimoMs)
        return { { 429, "chat_rapido_demais" }, {} };
    ultimoEnvio_[c.id] = agoraMs;
    nomes_[c.id] = c.nome;
    falas_.push_back({ proximo_++, canal, c.id, texto, Relogio::atual().agora().toString(Qt::ISODateWithMs) });
    // The limit of 2000 covers all channels together and drops the oldest lines. Ids come from a
    // counter and not from positions, so read marks stay valid.
    while (falas_.size() > 2000)
        falas_.pop_front();
    // Sending marks the channel read up to the new line, including lines from others that came
    // before it.
    lidos_[c.id][canal] = falas_.back().id;
    return { {}, { { "fala", falaJson(falas_.back(), &c) } } };
}

void SocialLocal::lido(const Conta& c, const Json& corpo)
{
    const QString canal = json::qtexto(corpo, "canal");
    const std::int64_t ate = json::truncado(corpo, "ate", 0, std::int64_t(1) << 53).value_or(0);
    auto& v = lidos_[c.id][canal];
    // The mark only moves forward: after 12, a late call with 9 leaves it at 12. A body that
    // yields no number counts as 0 and changes nothing.
    v = std::max(v, ate);
}

SocialLocal::Falha SocialLocal::retirar(const Conta& c, std::int64_t id)
{
    for (Fala& f : falas_)
        if (f.id == id) {
            // Only the author may withdraw a line; system lines have an empty author, so they are
            // refused too.
            if (f.autor != c.id)
                return { 403, "sem_permissao" };
            // The line is flagged, not erased, so its id and place in the channel stay.
            // Withdrawing it again succeeds.
            f.removida = true;
            return {};
        }
    return { 404, "nao_encontrado" };
}

Json SocialLocal::jogador(const QString& id) const
{
    const auto* s = semeado(id);
    // Real accounts have no card here; the null result becomes the route's 404.
    if (!s)
        return nullptr;
    return { { "id", s->id }, { "nome", s->nome }, { "nivel", s->nivel }, { "pais", s->pais }, { "partidas", s->partidas }, { "vitorias", s->vitorias },
        { "mvps", s->mvps }, { "amizade", "nenhuma" } };
}

Json SocialLocal::buscar(const QString& texto) const
{
    Json l = Json::array();
    // An empty text is contained in every name, so it returns all the seeded players.
    for (const auto& s : semeados)
        if (QString::fromUtf8(s.nome).contains(texto, Qt::CaseInsensitive))
            l.push_back(jogador(QString::fromLatin1(s.id)));
    return { { "resultados", l } };
}

// ---- Routes ----

namespace {

ServicoLocal::Resposta okSocial(Json corpo = Json::object())
{
    Json r = { { "ok", true } };
    // Fields are copied over the base object, so a field called "ok" in `corpo` would replace the
    // `true`.
    for (auto it = corpo.begin(); it != corpo.end(); ++it)
        r[it.key()] = it.value();
    return { 200, std::move(r), {} };
}

ServicoLocal::Resposta erroSocial(int status, const char* codigo) { return { status, { { "ok", false }, { "codigo", codigo } }, {} }; }

} // namespace

void ServicoLocal::rotasSocial()
{
    auto rota = [this](const char* metodo, const char* caminho, bool sessao, std::function<Resultado(Pedido&)> f) {
        rotas_.append({ metodo, QString::fromLatin1(caminho), sessao, std::move(f) });
    };
    social_ = std::make_shared<SocialLocal>();
    // The handlers below keep this reference, so `social_` must not be replaced or reset while the
    // routes can still run.
    SocialLocal& s = *social_;
    rota("GET", "/chat-social/canais", true, [&s](Pedido& p) -> Resultado { return okSocial(s.canais(*p.conta)); });
    rota("GET", "/chat-social/mensagens", true, [&s](Pedido& p) -> Resultado {
        // Missing or non-numeric text converts to 0 and negatives are raised to 0, so "abc" and
        // "-5" both read from the start of the channel.
        const std::int64_t depois = qBound<qint64>(0, p.consulta.queryItemValue(QStringLiteral("depois")).toLongLong(), qint64(1) << 53);
        return okSocial(s.mensagens(*p.conta, p.consulta.queryItemValue(QStringLiteral("canal"), QUrl::FullyDecoded), depois));
    });
    rota("POST", "/chat-social/mensagens", true, [&s](Pedido& p) -> Resultado {
        // The monotonic clock keeps the pacing check independent of changes to the wall clock.
        auto [falha, corpo] = s.enviar(*p.conta, p.corpo, Relogio::atual().monotonoMs());
        return falha.codigo ? erroSocial(falha.status, falha.codigo) : okSocial(corpo);
    });
    rota("POST", "/chat-social/mensagens/*", true, [&s](Pedido& p) -> Resultado {
        // The leading slash gives an empty first part: "/chat-social/mensagens/42/retirar" splits
        // into five, with the id at index 3 and the action at index 4.
        const QStringList partes = p.caminho.split(QLatin1Char('/'));
        if (partes.size() != 5 || partes[4] != QLatin1String("retirar"))
            return erroSocial(404, "nao_encontrado");
        const auto falha = s.retirar(*p.conta, partes[3].toLongLong());
        return falha.codigo ? erroSocial(falha.status, falha.codigo) : okSocial();
    });
    rota("POST", "/chat-social/lido", true, [&s](Pedido& p) -> Resultado {
        s.lido(*p.conta, p.corpo);
        return okSocial();
    });
    rota("POST", "/chat-social/regras", true, [&s](Pedido& p) -> Resultado {
        if (!json::verdade(p.corpo, "aceito"))
            return erroSocial(400, "pedido_invalido");
        s.aceitarRegras(*p.conta);
        return okSocial();
    });
    // Reports are acknowledged but not stored.
    rota("POST", "/chat-social/denunciar", true, [](Pedido&) -> Resultado { return okSocial(); });
    rota("POST", "/amigos/bloquear", true, [&s](Pedido& p) -> Resultado {
        s.bloquear(*p.conta, json::qtexto(p.corpo, "id"));
        return okSocial();
    });
    rota("GET", "/jogadores/*", true, [&s](Pedido& p) -> Resultado {
        // Cuts the fixed prefix and decodes the rest, so "jog%2Daurora" finds "jog-aurora".
        const QString id = QUrl::fromPercentEncoding(p.caminho.mid(QStringLiteral("/jogadores/").size()).toUtf8());
        Json j = s.jogador(id);
        return j.is_null() ? erroSocial(404, "jogador_inexistente") : okSocial({ { "jogador", j } });
    });
    // Builds one handler per action. It keeps the bare `acao` pointer, so callers must pass string
    // literals or other text that outlives the routes.
    auto clubeAcao = [&s](const char* acao) {
        return [&s, acao](Pedido& p) -> Resultado {
            const auto f = s.mudarClube(*p.conta, QString::fromLatin1(acao), p.corpo, p.conta->nome);
            return f.codigo ? erroSocial(f.status, f.codigo) : okSocial();
        };
    };
    // `QUrlQuery` does not read "+" as a space, so the form-style "a+b" is turned into "a b" here.
    rota("GET", "/clubes", true, [&s](Pedido& p) -> Resultado { return okSocial(s.resumoClubes(*p.conta, p.consulta.queryItemValue(QStringLiteral("q"), QUrl::FullyDecoded).replace(QLatin1Char('+'), QLatin1Char(' ')))); });
    rota("GET", "/clubes/ranking", true, [&s](Pedido&) -> Resultado { return okSocial(s.rankingClubes()); });
    for (const char* acao : { "criar", "sair", "pedir", "responder", "convidar", "papel", "expulsar" })
        rota("POST", (QByteArray("/clubes/") + acao).constData(), true, clubeAcao(acao));
    rota("GET", "/admin/clubes", true, [this, &s](Pedido& p) -> Resultado {
        // An answer from `semDireito` is the refusal to send back; an empty one lets the request
        // go on. Listing and editing ask for different rights.
        if (auto recusa = semDireito(p, "clubes"))
            return *recusa;
        return okSocial(s.listaClubes());
    });
    rota("POST", "/admin/clubes/alterar", true, [this, &s](Pedido& p) -> Resultado {
        if (auto recusa = semDireito(p, "clubes_editar"))
            return *recusa;
        const auto f = s.alterarClubeEquipe(p.corpo);
        return f.codigo ? erroSocial(f.status, f.codigo) : okSocial();
    });
    // The first change is free; later ones cost prismas, charged only when the name is taken.
    rota("POST", "/perfil/nome", true, [this](Pedido& p) -> Resultado {
        Conta& c = *p.conta;
        const int preco = c.trocasNome == 0 ? 0 : SocialLocal::precoTrocaNome;
        // The balance is checked before `escolherNome` runs, so an account that cannot pay does
        // not get the new name.
        if (c.prismas < preco)
            return erroSocial(402, "saldo_insuficiente");
        Resultado r = escolherNome(p);
        // Any other outcome is passed on as it came, before the charge and the counter, so a
        // refused name costs nothing and keeps the free change.
        if (!r || r->status != 200)
            return r;
        c.prismas -= preco;
        ++c.trocasNome;
        return okSocial({ { "moedas", { { "lumens", c.lumens }, { "prismas", c.prismas } } } });
    });
    // Makes a guest count as a linked account, so the social features open for it.
    rota("POST", "/_local/social", false, [this](Pedido& p) -> Resultado {
        // The route needs no session, so the account comes from the body and not from `p.conta`.
        Conta* c = estado_.conta(json::qtexto(p.corpo, "conta"));
        if (!c)
            return erroSocial(404, "conta_inexistente");
        // Works in one direction only: without a true "vinculada" the reply is still ok and the
        // account stays as it was.
        if (json::verdade(p.corpo, "vinculada"))
            c->convidado = false;
        return okSocial();
    });
}
