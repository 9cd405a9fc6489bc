// What a restart of the local service keeps: the state file's document, written by `guardar`
// and read back by `restaurar`. The file is outside input like any other: every value is
// checked for its type, texts and lists are bounded, numbers clamped; what does not fit is
// skipped.
#include "ferramentas/servico_local/estado_local.h"
#include "ferramentas/servico_local/loadouts_local.h"
#include "ferramentas/servico_local/loja_local.h"
#include "ferramentas/servico_local/progresso_local.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <QByteArray>

#include <set>

namespace {

// The loops below stop once one of these caps is reached: what was taken before stays, and the
// rest of the list is left out.
constexpr std::size_t maxContas = 10'000;
constexpr std::size_t maxSessoes = 20'000;
constexpr std::size_t maxItens = 2'000; // entries of any one list or set
// `texto` measures this in UTF-16 units of the QString, while `textos` and the map keys are
// measured in UTF-8 bytes, so an accented text reaches the limit sooner there.
constexpr qsizetype maxTexto = 256;
// Below the largest int (2,147,483,647), so a value within this range survives the cast in
// `lerInteiro`.
constexpr std::int64_t maxMoedas = 1'000'000'000;

const char* const prefixoHash = "sha256:";

// Returns the raw 32-byte digest, or an empty array when the digest call fails. `senhaConfere`
// compares sizes first, so a failed digest does not match a stored 32-byte one.
QByteArray sha256(const QByteArray& dados)
{
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    if (EVP_Digest(dados.constData(), size_t(dados.size()), md, &n, EVP_sha256(), nullptr) != 1)
        return {};
    return QByteArray(reinterpret_cast<const char*>(md), int(n));
}

// "sha256:<salt hex>:<hash hex>" of a password, with a fresh salt.
QString hashSenha(const QString& senha)
{
    // 16 bytes become 32 hex characters, the salt length `ehHash` looks for; the two have to
    // change together.
    unsigned char sal[16];
    if (RAND_bytes(sal, sizeof sal) != 1)
        return {};
    const QByteArray s(reinterpret_cast<const char*>(sal), sizeof sal);
    // The digest covers the raw salt bytes followed by the UTF-8 password, while the text carries
    // the salt in hex. `senhaConfere` has to decode the salt and keep this order, or no saved
    // password would match again.
    return QLatin1String(prefixoHash) + QString::fromLatin1(s.toHex()) + QLatin1Char(':') + QString::fromLatin1(sha256(s + senha.toUtf8()).toHex());
}

// Goes by shape: the prefix, then exactly two parts of 32 and 64 characters. `senhaConfere`
// indexes both parts without further checks because this has passed.
bool ehHash(const QString& senha)
{
    if (!senha.startsWith(QLatin1String(prefixoHash)))
        return false;
    const QStringList partes = senha.mid(int(qstrlen(prefixoHash))).split(QLatin1Char(':'));
    return partes.size() == 2 && partes[0].size() == 32 && partes[1].size() == 64;
}

// An empty text is a value here, not a failure; none comes back for a missing key, another type or
// a text over the limit. Callers that need content test for emptiness themselves.
std::optional<QString> texto(const Json& j, std::string_view k)
{
    const Json* v = json::campo(j, k);
    if (!v || !v->is_string())
        return std::nullopt;
    const QString t = qs(v->get<std::string>());
    if (t.size() > maxTexto)
        return std::nullopt;
    return t;
}

// Leaves `destino` untouched when the text is missing or unfit, so the account keeps its default
// or starter value. The two readers after this one do the same.
void lerTexto(const Json& j, std::string_view k, QString& destino)
{
    if (auto t = texto(j, k))
        destino = *t;
}

// The bounds passed in must fit an int, since the result is cast to one.
void lerInteiro(const Json& j, std::string_view k, int& destino, std::int64_t minimo, std::int64_t maximo)
{
    if (auto n = json::truncado(j, k, minimo, maximo))
        destino = int(*n);
}

void lerBooleano(const Json& j, std::string_view k, bool& destino)
{
    if (auto b = json::booleano(j, k))
        destino = *b;
}

// Keeps the order and any duplicates, which matters for the lists; skipped entries do not count
// towards the cap.
std::vector<QString> textos(const Json& j, std::string_view k)
{
    std::vector<QString> r;
    for (const Json& e : json::lista(j, k)) {
        if (r.size() >= maxItens)
            break;
        // The size is in UTF-8 bytes: 256 plain letters fit, but only 128 of a two-byte letter
        // such as "é".
        if (e.is_string() && e.get_ref<const std::string&>().size() <= std::size_t(maxTexto) && !e.get_ref<const std::string&>().empty())
            r.push_back(qs(e.get<std::string>()));
    }
    return r;
}

// The texts under `k` in place of what `destino` held.
void lerConjunto(const Json& j, std::string_view k, std::set<QString>& destino)
{
    // Cleared before reading, so the saved set replaces the old one instead of merging with it,
    // and an empty result leaves an empty set.
    destino.clear();
    for (const QString& t : textos(j, k))
        destino.insert(t);
}

// Serves sets and lists alike: a set comes out in its sorted order, a list in its own.
template <typename Colecao>
Json listaDe(const Colecao& c)
{
    Json l = Json::array();
    for (const QString& t : c)
        l.push_back(ss(t));
    return l;
}

// A JSON value of bounded size (its text), or none.
std::optional<Json> pequeno(const Json& j, std::string_view k, std::size_t maxBytes)
{
    // The limit applies to the value written out as text, which also bounds deep or wide nesting
    // that a count of keys would miss.
    const Json* v = json::campo(j, k);
    if (!v || v->is_null() || v->dump().size() > maxBytes)
        return std::nullopt;
    return *v;
}

// The keys here must match those `contaDeJson` reads. Queue state such as `modoFila` and
// `encontro` is not written, so after a restart no one is searching or facing a prompt.
Json contaParaJson(const Conta& c)
{
    Json maestria = Json::object();
    for (const auto& [h, p] : c.maestria)
        maestria[ss(h)] = p;
    Json equipadas = Json::object();
    for (const auto& [h, s] : c.skinEquipada)
        equipadas[ss(h)] = ss(s);
    // A password already hashed goes out as it stands and a plain one through `hashSenha`, while
    // an empty one stays empty. The copy in memory is not changed, so a plain password gets a new
    // salt, and a different text, at each save.
    return {
        { "id", ss(c.id) },
        { "nome", ss(c.nome) },
        { "convidado", c.convidado },
        { "email", ss(c.email) },
        { "senha", c.senha.isEmpty() ? std::string() : ss(ehHash(c.senha) ? c.senha : hashSenha(c.senha)) },
        { "logins", listaDe(c.logins) },
        { "justificativa_pendente", c.justificativaPendente ? Json(*c.justificativaPendente) : Json() },
        { "precisa_nome", c.precisaNome },
        { "trocas_nome", c.trocasNome },
        { "prefs", c.prefs },
        { "menor", c.menor },
        { "limite_centavos", c.limiteCentavos },
        { "excluida", c.excluida },
        { "nivel", c.nivel },
        { "xp", c.xp },
        { "lumens", c.lumens },
        { "prismas", c.prismas },
        { "maestria", std::move(maestria) },
        { "pre", c.pre },
        { "herois", listaDe(c.herois) },
        { "skins", listaDe(c.skins) },
        { "skin_equipada", std::move(equipadas) },
        { "avatar", ss(c.avatar) },
        { "moldura", ss(c.moldura) },
        { "visuais", listaDe(c.visuais) },
        { "emotes", listaDe(c.emotes) },
        { "roda", listaDe(c.roda) },
        { "papel_admin", ss(c.papelAdmin) },
        { "pode_admin", c.podeAdmin },
        { "premio_guia_pago", c.premioGuiaPago },
        { "capitulos_lidos", listaDe(c.capitulosLidos) },
    };
}

// Fills `c` from its saved form; the id was checked by the caller.
void contaDeJson(const Json& j, Conta& c, bool inicial)
{
    // `c` arrives holding defaults or a starter account, and most fields keep that value when the
    // saved one is missing or unfit. The sets and maps cleared below are the exception: they end
    // up with what the file holds.
    lerTexto(j, "nome", c.nome);
    if (!inicial) {
        // The starter accounts keep the e-mail and password this run was given.
        lerBooleano(j, "convidado", c.convidado);
        lerTexto(j, "email", c.email);
        // Takes an empty or a hashed password, the two forms `contaParaJson` writes; a plain one
        // in the file is passed over.
        if (auto s = texto(j, "senha"); s && (s->isEmpty() || ehHash(*s)))
            c.senha = *s;
        lerTexto(j, "papel_admin", c.papelAdmin);
        if (const Json* p = json::campo(j, "pode_admin"); p && p->is_object() && p->size() <= 64)
            c.podeAdmin = *p;
    }
    // Emptied first, or a starter account's own entries would appear twice after each restore.
    c.logins.clear();
    for (const QString& l : textos(j, "logins"))
        c.logins.append(l);
    // A saved null clears the pending value, while a missing key leaves it alone, hence the
    // `contains` test. The upper bound of 2^53 is where a double stops holding each integer
    // exactly.
    if (j.contains("justificativa_pendente") && json::em(j, "justificativa_pendente").is_null())
        c.justificativaPendente.reset();
    else if (auto n = json::truncado(j, "justificativa_pendente", 0, std::int64_t(1) << 53))
        c.justificativaPendente = *n;
    lerBooleano(j, "precisa_nome", c.precisaNome);
    lerInteiro(j, "trocas_nome", c.trocasNome, 0, 1'000'000);
    // Bounded twice, by 64 KiB of text and by the number of keys `contaPrefs` also enforces; a
    // document over either limit is dropped whole.
    if (auto p = pequeno(j, "prefs", 64 * 1024); p && p->is_object() && p->size() <= EstadoLocal::maxPrefs)
        c.prefs = *p;
    lerBooleano(j, "menor", c.menor);
    if (auto n = json::truncado(j, "limite_centavos", 0, 100'000'000))
        c.limiteCentavos = *n;
    lerBooleano(j, "excluida", c.excluida);
    // Level 1 is the floor because `recompensar` asks 100 * nivel xp for the next level, which
    // would be nothing at level 0; 999 is where it stops raising levels.
    lerInteiro(j, "nivel", c.nivel, 1, 999);
    lerInteiro(j, "xp", c.xp, 0, maxMoedas);
    lerInteiro(j, "lumens", c.lumens, 0, maxMoedas);
    lerInteiro(j, "prismas", c.prismas, 0, maxMoedas);
    c.maestria.clear();
    // Held in a named variable because `items()` refers to the object it is called on, which has
    // to outlive the loop.
    const Json maestria = json::mapa(j, "maestria");
    for (const auto& [h, p] : maestria.items()) {
        if (c.maestria.size() >= maxItens || h.empty() || h.size() > std::size_t(maxTexto))
            break;
        if (auto n = json::truncadoDe(p, 0, maxMoedas))
            c.maestria[qs(h)] = int(*n);
    }
    if (auto p = pequeno(j, "pre", 4 * 1024); p && p->is_object())
        c.pre = *p;
    // Without a saved list the heroes `c` already has stay; an empty list does clear them.
    if (const Json* h = json::campo(j, "herois"); h && h->is_array())
        lerConjunto(j, "herois", c.herois);
    lerConjunto(j, "skins", c.skins);
    c.skinEquipada.clear();
    const Json equipadas = json::mapa(j, "skin_equipada");
    for (const auto& [h, s] : equipadas.items()) {
        if (c.skinEquipada.size() >= maxItens)
            break;
        if (!h.empty() && h.size() <= std::size_t(maxTexto) && s.is_string() && s.get_ref<const std::string&>().size() <= std::size_t(maxTexto))
            c.skinEquipada[qs(h)] = qs(s.get<std::string>());
    }
    lerTexto(j, "avatar", c.avatar);
    lerTexto(j, "moldura", c.moldura);
    lerConjunto(j, "visuais", c.visuais);
    lerConjunto(j, "emotes", c.emotes);
    // A wheel of more than 16 entries is refused whole and the current one stays. A fitting one is
    // replaced in its saved order.
    if (const Json* r = json::campo(j, "roda"); r && r->is_array() && r->size() <= 16) {
        c.roda.clear();
        for (const QString& t : textos(j, "roda"))
            c.roda.append(t);
    }
    lerBooleano(j, "premio_guia_pago", c.premioGuiaPago);
    lerConjunto(j, "capitulos_lidos", c.capitulosLidos);
}

// The per-account map of a holder's saved form: account id -> its entry, bounded.
template <typename F>
void porConta(const Json& doc, F&& f)
{
    // Counts entries that are then skipped too, so a file full of unfit ones still ends after
    // `maxContas` steps. `f` gets non-empty, bounded ids and entries that are objects.
    std::size_t n = 0;
    const Json contas = json::mapa(doc, "contas");
    for (const auto& [id, e] : contas.items()) {
        if (++n > maxContas)
            break;
        if (!id.empty() && id.size() <= std::size_t(maxTexto) && e.is_object())
            f(qs(id), e);
    }
}

} // namespace

// Handles both forms a password takes in memory: hashed after a restore, plain when it was set
// during this run.
bool EstadoLocal::senhaConfere(const Conta& c, const QString& senha)
{
    if (ehHash(c.senha)) {
        const QStringList partes = c.senha.mid(int(qstrlen(prefixoHash))).split(QLatin1Char(':'));
        // The salt is turned back into bytes first, since `hashSenha` digested the bytes and not
        // their hex text.
        const QByteArray feito = sha256(QByteArray::fromHex(partes[0].toLatin1()) + senha.toUtf8());
        const QByteArray esperado = QByteArray::fromHex(partes[1].toLatin1());
        return feito.size() == esperado.size() && CRYPTO_memcmp(feito.constData(), esperado.constData(), size_t(feito.size())) == 0;
    }
    const QByteArray x = c.senha.toUtf8();
    const QByteArray y = senha.toUtf8();
    // Same length first: CRYPTO_memcmp compares a fixed number of bytes.
    return x.size() == y.size() && CRYPTO_memcmp(x.constData(), y.constData(), size_t(x.size())) == 0;
}

Json EstadoLocal::guardar() const
{
    Json contas = Json::array();
    for (const auto& [id, c] : contas_)
        contas.push_back(contaParaJson(c));
    Json sessoes = Json::array();
    // Sessions go out as the hash of their token, so the token itself does not reach the file.
    for (const auto& [token, id] : sessoes_)
        sessoes.push_back({ { "sha256", ss(hashToken(token)) }, { "conta", ss(id) } });
    // Sessions brought in by `restaurar` are keyed by hash already and go out as they are; leaving
    // them out would end them at the next restart.
    for (const auto& [hash, id] : sessoesGuardadas_)
        sessoes.push_back({ { "sha256", ss(hash) }, { "conta", ss(id) } });
    return { { "contas", std::move(contas) }, { "sessoes", std::move(sessoes) }, { "convidados", convidados_ } };
}

void EstadoLocal::restaurar(const Json& doc)
{
    // Accounts come before sessions, because a session is kept only for an account that is already
    // in `contas_`.
    std::size_t n = 0;
    for (const Json& j : json::lista(doc, "contas")) {
        if (++n > maxContas)
            break;
        const std::optional<QString> id = texto(j, "id");
        if (!j.is_object() || !id || id->isEmpty())
            continue;
        const auto it = contas_.find(*id);
        // An id already present is taken for a starter account and updated in place. A second
        // record with the same id in the file falls here too, so its e-mail and password are
        // ignored.
        const bool inicial = it != contas_.end();
        Conta c = inicial ? it->second : Conta {};
        c.id = *id;
        contaDeJson(j, c, inicial);
        if (c.nome.isEmpty())
            c.nome = c.id;
        // An address already held by another account would make two accounts answer it.
        if (!inicial && !c.email.isEmpty() && emailEmUso(c.email))
            continue;
        contas_.insert_or_assign(c.id, std::move(c));
    }
    lerInteiro(doc, "convidados", convidados_, 0, 1'000'000'000);
    // Guest numbers already given are never given again.
    for (const auto& [id, c] : contas_) {
        bool ok = false;
        // "convidado-" is 10 characters long, so "convidado-12" yields 12 and lifts a counter of 7
        // to 12. An id with anything but a number after it is ignored.
        const int k = id.startsWith(QLatin1String("convidado-")) ? id.mid(10).toInt(&ok) : 0;
        if (ok && k > convidados_)
            convidados_ = k;
    }
    for (const Json& s : json::lista(doc, "sessoes")) {
        if (sessoesGuardadas_.size() >= maxSessoes)
            break;
        const std::optional<QString> hash = texto(s, "sha256");
        const std::optional<QString> id = texto(s, "conta");
        // 64 characters is a SHA-256 in hex. Lower case gives each hash a single key in the map.
        if (hash && id && hash->size() == 64 && contas_.count(*id) && !contas_.at(*id).excluida)
            sessoesGuardadas_[hash->toLower()] = *id;
    }
}

// The remembered answers per request id are not saved: after a restart, a repeated id for a used
// code gets "codigo_limite_conta" instead of its first answer.
Json ProgressoLocal::guardar() const
{
    Json contas = Json::object();
    for (const auto& [id, e] : contas_)
        contas[ss(id)] = { { "coletadas", listaDe(e.coletadas) }, { "dias", listaDe(e.diasColetados) }, { "codigo_usado", e.codigoUsado } };
    return { { "contas", std::move(contas) } };
}

// Adds to whatever the account already holds, creating its entry if needed.
void ProgressoLocal::restaurar(const Json& doc)
{
    porConta(doc, [this](const QString& id, const Json& e) {
        Estado& est = contas_[id];
        for (const QString& t : textos(e, "coletadas"))
            est.coletadas.insert(t);
        for (const QString& t : textos(e, "dias"))
            est.diasColetados.insert(t);
        lerBooleano(e, "codigo_usado", est.codigoUsado);
    });
}

Json LojaLocal::guardar() const
{
    Json contas = Json::object();
    for (const auto& [id, d] : contas_) {
        Json compradas = Json::array(), coletados = Json::array();
        for (const std::string& o : d.compradas)
            compradas.push_back(o);
        // Each collected step is a [level, track] pair, the two-element form `restaurar` insists
        // on.
        for (const auto& [nivel, trilha] : d.coletados)
            coletados.push_back(Json::array({ nivel, trilha }));
        contas[ss(id)] = { { "compradas", std::move(compradas) }, { "premium", d.premium }, { "coletados", std::move(coletados) } };
    }
    return { { "contas", std::move(contas) } };
}

void LojaLocal::restaurar(const Json& doc)
{
    porConta(doc, [this](const QString& id, const Json& e) {
        Dados& d = contas_[id];
        for (const QString& t : textos(e, "compradas"))
            d.compradas.insert(ss(t));
        lerBooleano(e, "premium", d.premium);
        for (const Json& c : json::lista(e, "coletados")) {
            if (d.coletados.size() >= maxItens)
                break;
            // An entry needs exactly two elements with a text of at most 32 bytes as the second,
            // and a level from 1 to `niveisPasse`; others are skipped one by one.
            if (c.is_array() && c.size() == 2 && c[1].is_string() && c[1].get_ref<const std::string&>().size() <= 32)
                if (auto nivel = json::truncadoDe(c[0], 1, niveisPasse))
                    d.coletados.insert({ int(*nivel), c[1].get<std::string>() });
        }
    });
}

Json LoadoutsLocal::guardar() const
{
    Json contas = Json::object();
    for (const auto& [id, d] : contas_)
        contas[ss(id)] = { { "herois", d.herois }, { "chat", d.chat } };
    return { { "contas", std::move(contas) } };
}

void LoadoutsLocal::restaurar(const Json& doc)
{
    // Each entry goes through the same checks as a loadout the client saves.
    porConta(doc, [this](const QString& id, const Json& e) {
        std::size_t n = 0;
        const Json herois = json::mapa(e, "herois");
        for (const auto& [heroi, l] : herois.items()) {
            if (++n > maxItens)
                break;
            if (heroi.size() <= std::size_t(maxTexto))
                salvarHeroi(id, qs(heroi), l);
        }
        // Wrapped as {"frases": [...]}, the body form `salvarChat` takes from its route, since the
        // file keeps just the list.
        if (const Json* chat = json::campo(e, "chat"); chat && chat->is_array())
            salvarChat(id, Json { { "frases", *chat } });
    });
}
