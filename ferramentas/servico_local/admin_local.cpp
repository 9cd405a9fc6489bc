// The staff routes of the local service: the accounts and their sheets, sanctions, currency,
// the ledger check, staff mail, roles, orders, the team, the audit log and the match server.
// Every change needs its right (else 403 "sem_permissao") and lands in the audit log with its
// actor and reason.
#include "ferramentas/servico_local/admin_local.h"

#include "ferramentas/servico_local/conduta_foto_local.h"
#include "ferramentas/servico_local/servico_local_interno.h"
#include "plataforma/relogio.h"

#include <QDateTime>
#include <QUrl>

#include <algorithm>
#include <climits>
#include <cmath>
#include <variant>

namespace {

// Registers the handlers of the /admin routes and does their bookkeeping. A handler asks
// semDireito for the right before it changes anything, then checks the body, and a change ends
// with an audit row from registrar. Accounts come from estado_, while sanctions, codes, events,
// the agenda and the balance values sit in admin_, which the handlers share. Currency changes,
// sanctions and mail also pass through novoPedido, so a repeated requestId answers ok without a
// second effect. Some tables in admin_ receive a first entry when the routes are registered.
constexpr int maxMotivoLocal = 300;
// Bounds the size of each id that novoPedido keeps.
constexpr qsizetype maxRequestId = 64;
// Limits both a single change and the balance that results from it. The value fits an int, which
// is how the balances are stored.
constexpr std::int64_t maxDeltaMoedas = 100'000'000;

// Copies the fields of corpo next to "ok", so a field named "ok" in corpo would replace the true
// set here. A filled corpo has to be an object, because the loop reads its keys.
ServicoLocal::Resposta okAdmin(Json corpo = Json::object())
{
    Json r = { { "ok", true } };
    for (auto it = corpo.begin(); it != corpo.end(); ++it)
        r[it.key()] = it.value();
    return { 200, std::move(r), {} };
}

ServicoLocal::Resposta erroAdmin(int status, const char* codigo) { return { status, { { "ok", false }, { "codigo", codigo } }, {} }; }

// Stamps come from the same Relogio that the deadline checks read, so a stored time and a later
// comparison follow one clock.
QString agoraAdmin() { return Relogio::atual().agora().toString(Qt::ISODateWithMs); }

// A reason of 4 to 300 characters after trimming, or none.
std::optional<QString> motivoDe(const Json& corpo, const char* chave = "motivo")
{
    const Json& m = json::em(corpo, chave);
    if (!m.is_string())
        return std::nullopt;
    const QString t = qs(m.get<std::string>()).trimmed();
    // The length is taken after the trim: "  ok  " counts 2 and is refused, "spam" counts 4 and
    // passes.
    if (t.size() < 4 || t.size() > maxMotivoLocal)
        return std::nullopt;
    return t;
}

// The id is not trimmed here, so two ids that differ by a space count as two requests. An empty or
// overlong one gives none, which the callers answer with "pedido_invalido".
std::optional<QString> requestIdDe(const Json& corpo)
{
    const QString r = json::qtexto(corpo, "requestId");
    if (r.isEmpty() || r.size() > maxRequestId)
        return std::nullopt;
    return r;
}

// Joins an account with its staff situation, for both the player list and the single sheet. Email
// and photo fields are left out when the account has none, whereas "suspended_at" is present in
// each row and null when there is no suspension.
Json linhaConta(const Conta& c, const SituacaoLocal& s)
{
    Json r = { { "public_id", ss(c.id) }, { "name", ss(c.nome) } };
    if (!c.email.isEmpty())
        r["email"] = ss(c.email);
    r["nivel"] = c.nivel;
    r["plataforma"] = "pc";
    r["canal"] = "local";
    r["geo_pais"] = "BR";
    r["origem_conta"] = c.convidado ? "convidado" : "email";
    r["avatar"] = ss(c.avatar);
    r["moldura"] = ss(c.moldura);
    // The stored photo, named by the account and its version, while there is one.
    if (!c.foto.isEmpty()) {
        r["foto_url"] = ss(c.fotoUrl);
        r["foto_mini_url"] = ss(c.fotoUrl);
        r["foto_ref"] = ss(QStringLiteral("%1/%2").arg(c.id).arg(c.fotoVersao));
    }
    // The account keeps times as milliseconds since the epoch; 0 would come out as
    // 1970-01-01T00:00:00.000Z.
    const auto quando = [](std::int64_t ms) { return ss(QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC).toString(Qt::ISODateWithMs)); };
    r["created_at"] = quando(c.criadaMs);
    r["last_seen_at"] = quando(c.vistaMs);
    r["suspended_at"] = s.suspensaEm.isEmpty() ? Json() : Json(ss(s.suspensaEm));
    return r;
}

// One tunable number of the balance JSON, found there under chave. The minimum and maximum are
// inclusive and checked on each save; passo is passed on to the panel.
struct ParametroLocal {
    const char* grupo;
    const char* chave;
    const char* pt;
    const char* en;
    const char* ja;
    double minimo, maximo, passo;
};

// The match balance parameters staff may tune here, over the simulation's defaults.
const std::vector<ParametroLocal>& parametrosLocais()
{
    // Built on the first call and kept until the program ends, so references and iterators into it
    // stay valid.
    static const std::vector<ParametroLocal> p {
        { "recompensa", "ouro", "Ouro por partida", "Gold per match", "試合ごとのゴールド", 0.5, 2.0, 0.05 },
        { "xp", "xp", "XP por partida", "XP per match", "試合ごとの経験値", 0.5, 2.0, 0.05 },
        { "tempo", "renascimento_base", "Renascer (base, s)", "Respawn (base, s)", "復活（基本・秒）", 1, 30, 1 },
        { "tempo", "onda_intervalo", "Intervalo das ondas (s)", "Wave interval (s)", "ウェーブ間隔（秒）", 10, 60, 1 },
        { "custo", "custo_itens", "Custo dos itens", "Item cost", "アイテムのコスト", 0.5, 2.0, 0.05 },
    };
    return p;
}

// The agenda's catalogue: audiences, effects (with their bounds) and gift resources.
const char* const segmentosAgendaLocal[] = { "todos", "novatos", "plataforma", "pais", "nao_pagantes", "contas" };
// tipo selects the ceilings that validarAgendaLocal applies, "pct" having larger ones than "mult".
struct EfeitoAgendaLocal {
    const char* chave;
    const char* pt;
    const char* en;
    const char* ja;
    const char* tipo;
};
// The catalogue and the validator both read this table, so a new row is offered and accepted at
// once.
const EfeitoAgendaLocal efeitosAgendaLocal[] = {
    { "xp", "XP da partida", "Match XP", "試合の経験値", "mult" },
    { "ouro_pct", "Ouro extra (%)", "Extra gold (%)", "追加ゴールド（%）", "pct" },
};
// max bounds the quantity of one gift item and is checked item by item.
struct RecursoAgendaLocal {
    const char* chave;
    const char* pt;
    const char* en;
    const char* ja;
    int max;
};
const RecursoAgendaLocal recursosAgendaLocal[] = {
    { "lumens", "Lumens", "Lumens", "ルーメン", 5000 },
    { "prismas", "Prismas", "Prisms", "プリズム", 100 },
};
// Once the agenda holds this many events, creating another drops the one with the lowest id.
constexpr std::size_t maxAgendaLocal = 200;
constexpr qsizetype maxTextoAgendaLocal = 500;
constexpr std::size_t maxIdsAgendaLocal = 100;

// The lists come from the tables that validarAgendaLocal checks against, so what the panel is
// offered and what the service accepts cannot drift apart.
Json catalogoAgendaLocal()
{
    Json segmentos = Json::array(), efeitos = Json::array(), recursos = Json::array();
    for (const char* s : segmentosAgendaLocal)
        segmentos.push_back(s);
    for (const auto& e : efeitosAgendaLocal)
        efeitos.push_back({ { "chave", e.chave }, { "rotulo", { { "pt", e.pt }, { "en", e.en }, { "ja", e.ja } } }, { "tipo", e.tipo } });
    for (const auto& r : recursosAgendaLocal)
        recursos.push_back({ { "chave", r.chave }, { "rotulo", { { "pt", r.pt }, { "en", r.en }, { "ja", r.ja } } }, { "max", r.max } });
    return { { "segmentos", std::move(segmentos) }, { "efeitos", std::move(efeitos) }, { "recursos_presente", std::move(recursos) } };
}

// Texts in "pt", "en" and "ja", none empty or too long.
std::optional<Json> textosAgendaLocal(const Json& m)
{
    if (!m.is_object())
        return std::nullopt;
    Json r = Json::object();
    for (const char* l : { "pt", "en", "ja" }) {
        // The trimmed text is what gets measured and kept, so one made of spaces counts as empty.
        // A single bad language refuses the whole set.
        const QString t = json::qtexto(m, l).trimmed();
        if (t.isEmpty() || t.size() > maxTextoAgendaLocal)
            return std::nullopt;
        r[l] = ss(t);
    }
    return r;
}

// Accepts 1 to 100 strings and hands the list back unchanged. One bad entry refuses the whole list
// instead of being skipped.
std::optional<Json> listaAgendaLocal(const Json& v)
{
    if (!v.is_array() || v.empty() || v.size() > maxIdsAgendaLocal)
        return std::nullopt;
    // std::string counts bytes, so the limit of 64 is in UTF-8 bytes: a text of 40 accented
    // letters of two bytes each takes 80 and fails.
    for (const Json& t : v)
        if (!t.is_string() || t.get<std::string>().empty() || t.get<std::string>().size() > 64)
            return std::nullopt;
    return v;
}

// The event as the server keeps it, or the code of what is wrong with it.
std::variant<Json, const char*> validarAgendaLocal(const Json& ev)
{
    if (!ev.is_object())
        return "evento_invalido";
    const std::optional<Json> titulo = textosAgendaLocal(json::em(ev, "titulo")), texto = textosAgendaLocal(json::em(ev, "texto"));
    if (!titulo || !texto)
        return "textos_invalidos";
    const QDateTime inicio = QDateTime::fromString(json::qtexto(ev, "inicio"), Qt::ISODateWithMs);
    const QDateTime fim = QDateTime::fromString(json::qtexto(ev, "fim"), Qt::ISODateWithMs);
    // Text that does not parse gives an invalid date, and an event whose start equals its end is
    // refused as well.
    if (!inicio.isValid() || !fim.isValid() || inicio >= fim)
        return "datas_invalidas";
    // A start in the past is accepted; it is the end that must still lie ahead.
    if (fim <= Relogio::atual().agora())
        return "fim_no_passado";
    // 31 days are 2,678,400 seconds. Exactly that length passes and one second more does not.
    if (inicio.secsTo(fim) > 31LL * 86400)
        return "evento_longo_demais";
    // The result is put together field by field, so keys of the request that are not named below
    // never reach the agenda.
    Json r = Json::object();
    r["titulo"] = *titulo;
    r["texto"] = *texto;
    r["inicio"] = ev["inicio"];
    r["fim"] = ev["fim"];
    Json efeitos = Json::object();
    // The map is held in a variable because items() merely refers to the object it was called on,
    // which has to live through the loop.
    const Json pedidos = json::mapa(ev, "efeitos");
    for (const auto& [chave, e] : pedidos.items()) {
        // The capture gives chave a new name because a structured binding could not be captured
        // directly before C++20.
        const auto* def = std::find_if(std::begin(efeitosAgendaLocal), std::end(efeitosAgendaLocal), [&c = chave](const EfeitoAgendaLocal& d) { return c == d.chave; });
        const QString op = json::qtexto(e, "op");
        const std::optional<double> v = json::numero(e, "valor");
        // The finite check matters for the range test further down: with NaN both of its
        // comparisons would be false and the value would pass.
        if (def == std::end(efeitosAgendaLocal) || !v || !std::isfinite(*v))
            return "efeito_invalido";
        // The ceiling depends on the operation and on the effect's kind. A "soma" of 50 passes for
        // "ouro_pct", whose ceiling is 100, but fails for "xp", whose ceiling is 2.
        const bool pct = qstrcmp(def->tipo, "pct") == 0;
        // A multiplier within x1..x3; an added or fixed value up to a bound of its kind.
        double teto = 0;
        if (op == QLatin1String("mult"))
            teto = 3.0;
        else if (op == QLatin1String("soma"))
            teto = pct ? 100.0 : 2.0;
        else if (op == QLatin1String("valor"))
            teto = pct ? 200.0 : 3.0;
        else
            return "efeito_invalido";
        // A multiplier starts at 1, so "mult" cannot shrink what it applies to; the other two
        // operations start at 0. Both ends are inclusive.
        if (*v < (op == QLatin1String("mult") ? 1.0 : 0.0) || *v > teto)
            return "efeito_invalido";
        efeitos[chave] = { { "op", ss(op) }, { "valor", *v } };
    }
    r["efeitos"] = std::move(efeitos);
    const Json seg = json::mapa(ev, "segmento");
    const std::string tipo = json::texto(seg, "tipo");
    if (std::none_of(std::begin(segmentosAgendaLocal), std::end(segmentosAgendaLocal), [&](const char* s) { return tipo == s; }))
        return "segmento_invalido";
    Json s = { { "tipo", tipo } };
    if (tipo == "novatos") {
        const std::optional<std::int64_t> dias = json::inteiro(seg, "dias");
        if (!dias || *dias < 1 || *dias > 365)
            return "segmento_invalido";
        s["dias"] = *dias;
    } else if (tipo == "contas" || tipo == "plataforma" || tipo == "pais") {
        const char* chave = tipo == "contas" ? "ids" : "valores";
        const std::optional<Json> lista = listaAgendaLocal(json::em(seg, chave));
        if (!lista)
            return "segmento_invalido";
        s[chave] = *lista;
    }
    r["segmento"] = std::move(s);
    // The picture may be absent, but a key that is present has to hold an https address with a
    // host, or the whole event is refused.
    if (ev.contains("imagem")) {
        const QUrl u(json::qtexto(ev, "imagem"));
        if (!u.isValid() || u.scheme() != QLatin1String("https") || u.host().isEmpty())
            return "imagem_invalida";
        r["imagem"] = ev["imagem"];
    }
    // A null theme counts as none and is not stored, unlike the picture, whose key alone triggers
    // its check.
    if (!json::em(ev, "tema").is_null())
        r["tema"] = ev["tema"];
    if (const Json* p = json::campo(ev, "presente")) {
        Json itens = Json::array();
        for (const Json& i : json::lista(*p, "itens")) {
            const std::string rec = json::texto(i, "recurso");
            const auto* def = std::find_if(std::begin(recursosAgendaLocal), std::end(recursosAgendaLocal), [&](const RecursoAgendaLocal& d) { return rec == d.chave; });
            const std::optional<std::int64_t> qtd = json::inteiro(i, "qtd");
            // One bad item refuses the whole event: 100 prismas pass and 101 do not.
            if (def == std::end(recursosAgendaLocal) || !qtd || *qtd < 1 || *qtd > def->max)
                return "presente_invalido";
            itens.push_back({ { "recurso", rec }, { "qtd", *qtd } });
        }
        const std::optional<Json> pt = textosAgendaLocal(json::em(*p, "titulo")), px = textosAgendaLocal(json::em(*p, "texto"));
        // A gift needs at least one item and its own title and text in the three languages, apart
        // from those of the event.
        if (itens.empty() || !pt || !px)
            return "presente_invalido";
        r["presente"] = { { "itens", std::move(itens) }, { "titulo", *pt }, { "texto", *px } };
    }
    return r;
}

// "agendado" before its start, "ativo" until its end, then "terminado"; an ended one keeps "encerrado".
QString estadoAgendaLocal(const Json& ev)
{
    // An early end is a stored fact and wins over the dates. The other states are worked out from
    // the clock at each call, so no timer has to update the kept events.
    if (json::qtexto(ev, "estado") == QLatin1String("encerrado"))
        return QStringLiteral("encerrado");
    const QDateTime agora = Relogio::atual().agora();
    // At the exact start the event is already "ativo", and at the exact end it is "terminado".
    if (agora < QDateTime::fromString(json::qtexto(ev, "inicio"), Qt::ISODateWithMs))
        return QStringLiteral("agendado");
    if (agora < QDateTime::fromString(json::qtexto(ev, "fim"), Qt::ISODateWithMs))
        return QStringLiteral("ativo");
    return QStringLiteral("terminado");
}

} // namespace

// Looks the account up with find, so asking about one without a record creates none; it reads as a
// default SituacaoLocal. Empty end dates go out as null.
Json AdminLocal::situacaoJson(const QString& conta) const
{
    const auto it = situacoes_.find(conta);
    const SituacaoLocal s = it == situacoes_.end() ? SituacaoLocal {} : it->second;
    return { { "banido", s.banido }, { "suspenso_ate", s.suspensoAte.isEmpty() ? Json() : Json(ss(s.suspensoAte)) },
        { "silenciado_ate", s.silenciadoAte.isEmpty() ? Json() : Json(ss(s.silenciadoAte)) } };
}

// Returns false for an id already seen, which the callers answer with "repetido". They ask after
// their last check and just before the change, because an id spent on a refused request would make
// its corrected retry look like a repeat.
bool AdminLocal::novoPedido(const QString& requestId)
{
    if (pedidos_.contains(requestId))
        return false;
    // Emptying the full set keeps memory bounded; the ids known are those since the last emptying.
    if (pedidos_.size() >= maxPedidos)
        pedidos_.clear();
    pedidos_.insert(requestId);
    return true;
}

// Copies the actor's name, id and role into the row, so a later change to the account leaves the
// record as it was. An empty reason is omitted rather than stored as an empty text.
void AdminLocal::registrar(const Conta& ator, QString acao, QString alvo, QString motivo)
{
    Json r = { { "action", ss(acao) }, { "target", ss(alvo) }, { "created_at", ss(agoraAdmin()) }, { "ator", ss(ator.nome) }, { "ator_id", ss(ator.id) },
        { "papel", ss(ator.papelAdmin) } };
    if (!motivo.isEmpty())
        r["motivo"] = ss(motivo);
    // New rows enter at the front, so the one that falls off the back is the oldest.
    auditoria_.push_front(std::move(r));
    if (auditoria_.size() > maxAuditoria)
        auditoria_.pop_back();
}

// Keeps the order of the log, newest first. Without todas the rows are matched on the actor's id
// and not the name, so they are still found after a rename.
Json AdminLocal::auditoria(const Conta& quem, bool todas) const
{
    Json r = Json::array();
    for (const Json& a : auditoria_)
        if (todas || json::qtexto(a, "ator_id") == quem.id)
            r.push_back(a);
    return r;
}

void ServicoLocal::rotasAdmin()
{
    // The handlers stay in rotas_ after this method has returned, so they capture this, or a copy
    // of a helper, and no local by reference.
    auto rota = [this](const char* metodo, const char* caminho, std::function<Resultado(Pedido&)> f) {
        rotas_.append({ metodo, QString::fromLatin1(caminho), true, std::move(f) });
    };
    // "/admin/jogador/<id>/<resource>": the account (decoded id) and the resource.
    auto jogadorDe = [this](const Pedido& p, QString& recurso) -> Conta* {
        // The path is split before the id is decoded, so an encoded slash inside an id does not
        // cut it. For "/admin/jogador/a%20b/foto/remover" the id is "a b" and the resource is
        // "foto/remover".
        const QStringList partes = p.caminho.mid(QStringLiteral("/admin/jogador/").size()).split(QLatin1Char('/'));
        recurso = partes.mid(1).join(QLatin1Char('/'));
        return estado_.conta(QUrl::fromPercentEncoding(partes.value(0).toUtf8()));
    };

    rota("GET", "/admin/eu", [this](Pedido& p) -> Resultado {
        // A result from semDireito is the refusal to send back; an empty one lets the handler go
        // on.
        if (auto r = semDireito(p))
            return r;
        const Conta& c = *p.conta;
        // The account holds a single role, which goes out as a list of one.
        return okAdmin({ { "nome", ss(c.nome) }, { "papeis", { ss(c.papelAdmin) } }, { "pode", c.podeAdmin } });
    });
    rota("GET", "/admin/resumo", [this](Pedido& p) -> Resultado {
        if (auto r = semDireito(p))
            return r;
        int contas = 0, convidados = 0;
        // The conditional chooses which counter the increment applies to, so each account lands in
        // exactly one of them.
        for (const QString& id : estado_.ids())
            ++(estado_.conta(id)->convidado ? convidados : contas);
        return okAdmin({ { "contas", contas }, { "convidados", convidados }, { "duracao_media_s", 0 } });
    });
    rota("GET", "/admin/servidor", [this](Pedido& p) -> Resultado {
        if (auto r = semDireito(p, "servidor"))
            return r;
        // The connections and the queue length are read live; the other numbers are fixed.
        return okAdmin({ { "partida", { { "partidas", 0 }, { "max", 64 }, { "conectados", partidas_.conexoes() }, { "tick_ms_p95", 0 } } },
            { "fila", { { "jogadores", int(buscas_.size()) } } } });
    });
    rota("GET", "/admin/partidas", [this](Pedido& p) -> Resultado {
        if (auto r = semDireito(p))
            return r;
        return okAdmin({ { "partidas", Json::array() } });
    });
    rota("GET", "/admin/jogadores", [this](Pedido& p) -> Resultado {
        if (auto r = semDireito(p, "jogadores"))
            return r;
        // The search text is cut to 100 characters, and an empty one matches each account.
        const QString q = p.consulta.queryItemValue(QStringLiteral("q"), QUrl::FullyDecoded).trimmed().left(100);
        // A missing or unreadable limit gives 0, which the clamp lifts to 1, while 500 comes down
        // to 100.
        const int limite = std::clamp(p.consulta.queryItemValue(QStringLiteral("limite")).toInt(), 1, 100);
        Json lista = Json::array();
        for (const QString& id : estado_.ids()) {
            const Conta& c = *estado_.conta(id);
            if (!q.isEmpty() && !c.nome.contains(q, Qt::CaseInsensitive) && !c.email.contains(q, Qt::CaseInsensitive) && !c.id.contains(q, Qt::CaseInsensitive))
                continue;
            // Tested after the filter, so the limit counts matching accounts and not accounts
            // looked at.
            if (int(lista.size()) >= limite)
                break;
            lista.push_back(linhaConta(c, admin_.situacao(c.id)));
        }
        return okAdmin({ { "jogadores", std::move(lista) } });
    });
    rota("GET", "/admin/jogador/*", [this, jogadorDe](Pedido& p) -> Resultado {
        QString recurso;
        // The account is looked up first, but its absence is reported after the right has been
        // checked, so a caller without the right gets the same refusal whether or not the id
        // exists.
        Conta* c = jogadorDe(p, recurso);
        if (recurso == QLatin1String("sancoes")) {
            if (auto r = semDireito(p, "liveops_sancoes"))
                return r;
            if (!c)
                return erroAdmin(404, "jogador_inexistente");
            return okAdmin({ { "situacao", admin_.situacaoJson(c->id) }, { "suspensao_manual", admin_.situacao(c->id).suspensaoManual } });
        }
        if (auto r = semDireito(p, "jogadores"))
            return r;
        if (!c || !recurso.isEmpty())
            return erroAdmin(404, "jogador_inexistente");
        return okAdmin({ { "jogador", linhaConta(*c, admin_.situacao(c->id)) },
            { "carteira", { { { "currency", "lumens" }, { "balance", c->lumens } }, { { "currency", "prismas" }, { "balance", c->prismas } } } },
            { "origem", { { "rotulo", c->convidado ? "Convidado" : "E-mail" } } }, { "compras", Json::array() }, { "partidas", Json::array() } });
    });
    rota("POST", "/admin/jogador/*", [this, jogadorDe](Pedido& p) -> Resultado {
        QString recurso;
        Conta* c = jogadorDe(p, recurso);
        // The resource decides which right is asked for. An unknown one leaves null and is
        // answered with 404 before semDireito is called, so a new resource needs an entry here as
        // well as its branch below.
        const char* direito = recurso == QLatin1String("suspender") ? "suspender"
            : recurso == QLatin1String("sancoes")                   ? "liveops_sancoes"
            : recurso == QLatin1String("moedas")                    ? "moedas"
            : recurso == QLatin1String("recalcular")                ? "moedas_recalcular"
            : recurso == QLatin1String("foto/remover")              ? "fotos_reverter"
                                                                    : nullptr;
        if (!direito)
            return erroAdmin(404, "rota_desconhecida");
        if (auto r = semDireito(p, direito))
            return r;
        if (!c)
            return erroAdmin(404, "jogador_inexistente");
        // This refers to the kept record, so the assignments below change it in place.
        SituacaoLocal& s = admin_.situacao(c->id);
        // A recalculation without "aplicar" changes nothing and so may come without a reason. The
        // branches that read *motivo are reached only when preview is false.
        const bool preview = recurso == QLatin1String("recalcular") && !json::verdade(p.corpo, "aplicar");
        const std::optional<QString> motivo = motivoDe(p.corpo);
        if (!preview && !motivo)
            return erroAdmin(400, "motivo_obrigatorio");
        if (recurso == QLatin1String("suspender")) {
            const std::optional<bool> suspender = json::booleano(p.corpo, "suspender");
            // An absent flag is refused instead of being read as false, which would lift a
            // suspension.
            if (!suspender)
                return erroAdmin(400, "pedido_invalido");
            // Empty text stands for "not suspended", and linhaConta turns it into null.
            s.suspensaEm = *suspender ? agoraAdmin() : QString();
            admin_.registrar(*p.conta, *suspender ? QStringLiteral("jogador_suspender") : QStringLiteral("jogador_reativar"), c->id, *motivo);
            return okAdmin();
        }
        if (recurso == QLatin1String("foto/remover")) {
            condutaFotoLocal::remover(*c);
            admin_.registrar(*p.conta, QStringLiteral("foto_remover"), c->id, *motivo);
            return okAdmin();
        }
        if (recurso == QLatin1String("recalcular")) {
            // The wallet is the ledger here: the check never finds a difference.
            const QString conferencia = QStringLiteral("%1:%2:%3").arg(c->id).arg(c->lumens).arg(c->prismas);
            if (preview) {
                const Json saldo = { { "lumens", c->lumens }, { "prismas", c->prismas } };
                return okAdmin({ { "previa", { { "atual", saldo }, { "livro", saldo }, { "diferenca", { { "lumens", 0 }, { "prismas", 0 } } }, { "conferencia", ss(conferencia) } } } });
            }
            if (json::qtexto(p.corpo, "conferencia") != conferencia)
                return erroAdmin(409, "conferencia_mudou");
            admin_.registrar(*p.conta, QStringLiteral("moedas_recalcular"), c->id, *motivo);
            return okAdmin();
        }
        // From here on the resource is "moedas" or "sancoes", the two that demand a requestId.
        const std::optional<QString> requestId = requestIdDe(p.corpo);
        if (!requestId)
            return erroAdmin(400, "pedido_invalido");
        if (recurso == QLatin1String("moedas")) {
            const QString moeda = json::qtexto(p.corpo, "moeda");
            const std::optional<std::int64_t> delta = json::inteiro(p.corpo, "delta");
            if ((moeda != QLatin1String("lumens") && moeda != QLatin1String("prismas")) || !delta || *delta == 0 || std::abs(*delta) > maxDeltaMoedas)
                return erroAdmin(400, "pedido_invalido");
            // The "moedas" right alone covers adding lumens. Taking currency away also needs
            // "moedas_remover" and touching prismas also needs "presente_bonus", so removing
            // prismas takes all three.
            if ((*delta < 0 && !json::verdade(p.conta->podeAdmin, "moedas_remover")) || (moeda == QLatin1String("prismas") && !json::verdade(p.conta->podeAdmin, "presente_bonus")))
                return erroAdmin(403, "sem_permissao");
            // A repeat is answered with 200, so a client that lost the first answer can send again
            // without a second payment.
            if (!admin_.novoPedido(*requestId))
                return okAdmin({ { "repetido", true } });
            int& saldo = moeda == QLatin1String("lumens") ? c->lumens : c->prismas;
            // The sum is made in 64 bits and clamped before it returns to int. A balance of 30
            // with a delta of -50 ends at 0, while the log keeps the -50 that was asked for.
            saldo = int(std::clamp<std::int64_t>(saldo + *delta, 0, maxDeltaMoedas));
            admin_.registrar(*p.conta, QStringLiteral("moedas_") + moeda + QLatin1Char(' ') + QString::number(*delta), c->id, *motivo);
            return okAdmin();
        }
        // Sanctions.
        const QString acao = json::qtexto(p.corpo, "acao");
        // Sanctions need an explicit confirmation in the body as well as a known action.
        if (!json::verdade(p.corpo, "confirmo") || !QStringList { "mute", "block", "ban", "reset" }.contains(acao))
            return erroAdmin(400, "pedido_invalido");
        QString ate;
        // The other two actions take no end date, and an "ate" sent with them is ignored.
        if (acao == QLatin1String("mute") || acao == QLatin1String("block")) {
            const QDateTime fim = QDateTime::fromString(json::qtexto(p.corpo, "ate").left(40), Qt::ISODateWithMs);
            const QDateTime agora = Relogio::atual().agora();
            // The end must lie after now and at most 366 days ahead.
            if (!fim.isValid() || fim <= agora || fim > agora.addDays(366))
                return erroAdmin(400, "prazo_invalido");
            // Kept in UTC whatever offset it came with: 12:00 at -03:00 is stored as 15:00Z.
            ate = fim.toUTC().toString(Qt::ISODateWithMs);
        }
        // The flag asked for here is the one "block" sets below, so a reset needs an account that
        // carries it.
        if (acao == QLatin1String("reset") && !s.suspensaoManual)
            return erroAdmin(409, "sem_suspensao_manual");
        if (!admin_.novoPedido(*requestId))
            return okAdmin({ { "repetido", true } });
        if (acao == QLatin1String("mute"))
            s.silenciadoAte = ate;
        else if (acao == QLatin1String("block")) {
            s.suspensoAte = ate;
            s.suspensaoManual = true;
        } else if (acao == QLatin1String("ban"))
            s.banido = true;
        else {
            // The list above admits four actions, so what is left here is "reset". It puts level
            // and experience back to the start and leaves the wallet alone.
            c->nivel = 1;
            c->xp = 0;
        }
        admin_.registrar(*p.conta, QStringLiteral("sancao_") + acao, c->id, *motivo);
        return okAdmin();
    });
    rota("POST", "/admin/correio", [this](Pedido& p) -> Resultado {
        // A recipient makes this a gift to one player and its absence an announcement to
        // everybody; the two need different rights.
        const bool individual = !json::em(p.corpo, "para").is_null();
        if (auto r = semDireito(p, individual ? "presente" : "comunicado"))
            return r;
        const std::optional<QString> motivo = motivoDe(p.corpo);
        const std::optional<QString> requestId = requestIdDe(p.corpo);
        Conta* c = individual ? estado_.conta(json::qtexto(p.corpo, "para")) : nullptr;
        if (!motivo)
            return erroAdmin(400, "motivo_obrigatorio");
        if (!requestId || (individual && !c))
            return erroAdmin(400, "pedido_invalido");
        // The whole list is searched before the request id is spent and before anything is paid,
        // so a refusal never leaves half a gift in the wallet.
        for (const Json& r : json::lista(p.corpo, "recompensa"))
            if (json::qtexto(r, "tipo") == QLatin1String("prismas") && !json::verdade(p.conta->podeAdmin, "presente_bonus"))
                return erroAdmin(403, "sem_permissao");
        if (!admin_.novoPedido(*requestId))
            return okAdmin({ { "repetido", true } });
        // No mailbox here: the gift is paid straight into the wallet.
        if (c)
            for (const Json& r : json::lista(p.corpo, "recompensa")) {
                // When no quantity can be read it counts as 0 and that reward pays nothing.
                const std::int64_t q = json::truncado(r, "qtd", 0, maxDeltaMoedas).value_or(0);
                int& saldo = json::qtexto(r, "tipo") == QLatin1String("prismas") ? c->prismas : c->lumens;
                // Added in 64 bits and capped before the cast, so the balance stays within an int.
                saldo = int(std::min<std::int64_t>(saldo + q, maxDeltaMoedas));
            }
        admin_.registrar(*p.conta, individual ? QStringLiteral("presente") : QStringLiteral("comunicado"), c ? c->id : QStringLiteral("todos"), *motivo);
        return okAdmin();
    });
    rota("POST", "/admin/presente-update", [this](Pedido& p) -> Resultado {
        if (auto r = semDireito(p, "presente_update"))
            return r;
        constexpr int prismasUpdate = 50;
        const QString versao = json::qtexto(p.corpo, "versao").trimmed();
        const std::optional<bool> executar = json::booleano(p.corpo, "executar");
        // The flag is required, so a request that forgets it is refused and not taken for either a
        // trial or a real run.
        if (versao.isEmpty() || versao.size() > 32 || !executar)
            return erroAdmin(400, "pedido_invalido");
        // Once per real account and version: repeating sends nothing new.
        std::set<QString>& dados = admin_.presentesUpdate[versao];
        int contas = 0, enviados = 0;
        for (const QString& id : estado_.ids()) {
            Conta& c = *estado_.conta(id);
            if (c.convidado)
                continue;
            ++contas;
            // The order of the two operands matters: a trial run stops at the first one and marks
            // nobody as paid. With three registered accounts, the first real run sends 3 and the
            // second sends 0, because insert reports them as already present.
            if (*executar && dados.insert(id).second) {
                c.prismas += prismasUpdate;
                ++enviados;
            }
        }
        // A trial changes no wallet and leaves no audit row.
        if (*executar)
            admin_.registrar(*p.conta, QStringLiteral("presente_update ") + versao, QStringLiteral("todos"), {});
        return okAdmin({ { "versao", ss(versao) }, { "prismas", prismasUpdate }, { "contas", contas }, { "enviados", enviados } });
    });
    // Adds a sample event when the table is empty; entries that already exist are left alone.
    if (admin_.eventosLoja.empty())
        admin_.eventosLoja[QStringLiteral("pacote_lancamento")] = { { "sku", "pacote_lancamento" }, { "edicao", 1 }, { "ativo", true },
            { "nome", { { "pt", "Pacote de lançamento" }, { "en", "Launch pack" }, { "ja", "ローンチパック" } } }, { "inicio", "2026-01-01T00:00:00Z" },
            { "fim", "2026-02-01T00:00:00Z" }, { "art", "loja/lancamento.png" }, { "limite", 1 }, { "entrega", { { { "tipo", "prismas" }, { "qtd", 300 } } } } };
    rota("GET", "/admin/loja/eventos", [this](Pedido& p) -> Resultado {
        if (auto r = semDireito(p, "loja"))
            return r;
        Json lista = Json::array();
        for (const auto& [sku, ev] : admin_.eventosLoja)
            lista.push_back(ev);
        return okAdmin({ { "eventos", std::move(lista) } });
    });
    rota("PUT", "/admin/loja/eventos/*", [this](Pedido& p) -> Resultado {
        if (auto r = semDireito(p, "loja"))
            return r;
        constexpr std::size_t maxEventosLoja = 200;
        const QString sku = QUrl::fromPercentEncoding(p.caminho.mid(QStringLiteral("/admin/loja/eventos/").size()).toUtf8());
        const Json& ev = json::em(p.corpo, "evento");
        const std::optional<QString> motivo = motivoDe(p.corpo);
        if (!motivo)
            return erroAdmin(400, "motivo_obrigatorio");
        // The path's sku is the key the event is stored under, so the one in the body has to agree
        // with it.
        if (!ev.is_object() || sku.isEmpty() || sku.size() > 64 || json::qtexto(ev, "sku") != sku || !json::em(ev, "nome").is_object())
            return erroAdmin(400, "evento_invalido");
        // The cap applies to new skus; with 200 stored, replacing one of them still works.
        if (!admin_.eventosLoja.contains(sku) && admin_.eventosLoja.size() >= maxEventosLoja)
            return erroAdmin(409, "eventos_demais");
        // The stored event is replaced whole, so a field missing from the new one is gone.
        admin_.eventosLoja[sku] = ev;
        admin_.registrar(*p.conta, QStringLiteral("loja_evento"), sku, *motivo);
        return okAdmin();
    });
    if (admin_.ocorrencias.empty())
        admin_.ocorrencias[QStringLiteral("1")] = { { "id", "1" }, { "numero", 1 }, { "acao", "fim_partida" }, { "criado_em", "2026-01-01T00:00:00.000Z" },
            { "app_versao", "1.0.0" }, { "plataforma", "pc" }, { "repeticoes", 0 },
            { "campos", { { { "campo", "ouro" }, { "recebido", 99999 }, { "aplicado", 4000 }, { "regra", "teto_ouro" } } } }, { "pode_desfazer", true },
            { "jogador", { { "id", "jogador-1" }, { "nome", "Piloto" }, { "plataforma", "pc" } } } };
    rota("GET", "/admin/jogo-limpo/ocorrencias", [this](Pedido& p) -> Resultado {
        if (auto r = semDireito(p, "jogo_limpo"))
            return r;
        const QString filtro = p.consulta.queryItemValue(QStringLiteral("filtro"));
        Json lista = Json::array();
        for (const auto& [id, o] : admin_.ocorrencias) {
            // An occurrence stays pending until the decision route below writes its "decisao".
            const bool pendente = json::em(o, "decisao").is_null();
            // Any other filter value, an empty one included, lets each row through.
            if ((filtro == QLatin1String("pendentes") && !pendente) || (filtro == QLatin1String("justificadas") && json::em(o, "justificativa").is_null()))
                continue;
            lista.push_back(o);
        }
        return okAdmin({ { "ocorrencias", std::move(lista) } });
    });
    rota("POST", "/admin/jogo-limpo/*", [this](Pedido& p) -> Resultado {
        if (auto r = semDireito(p, "jogo_limpo_decidir"))
            return r;
        // Two forms are served: "contas/<id>/destravar" and "ocorrencias/<id>/decidir". value(1)
        // gives an empty text when the part is missing, so the id can be read before the number of
        // parts is checked.
        const QStringList partes = p.caminho.mid(QStringLiteral("/admin/jogo-limpo/").size()).split(QLatin1Char('/'));
        const QString id = QUrl::fromPercentEncoding(partes.value(1).toUtf8());
        const std::optional<QString> nota = motivoDe(p.corpo, "nota");
        if (partes.size() != 3)
            return erroAdmin(404, "rota_desconhecida");
        if (!nota)
            return erroAdmin(400, "motivo_obrigatorio");
        if (partes[0] == QLatin1String("contas") && partes[2] == QLatin1String("destravar")) {
            if (!estado_.conta(id))
                return erroAdmin(404, "jogador_inexistente");
            // Marks each occurrence of that player, not a single one. A player without occurrences
            // still gets an ok and an audit row.
            for (auto& [oid, o] : admin_.ocorrencias)
                if (json::qtexto(json::mapa(o, "jogador"), "id") == id)
                    o["situacao"] = "ok";
            admin_.registrar(*p.conta, QStringLiteral("jogo_limpo_destravar"), id, *nota);
            return okAdmin();
        }
        // May be the end iterator; the test two lines down rules that out before it is used.
        const auto it = admin_.ocorrencias.find(id);
        const QString decisao = json::qtexto(p.corpo, "decisao");
        if (partes[0] != QLatin1String("ocorrencias") || partes[2] != QLatin1String("decidir") || it == admin_.ocorrencias.end())
            return erroAdmin(404, "ocorrencia_inexistente");
        if (decisao != QLatin1String("bug") && decisao != QLatin1String("trapaca"))
            return erroAdmin(400, "pedido_invalido");
        // A decision is made once: a second request gets 409 and cannot overwrite the first.
        if (!json::em(it->second, "decisao").is_null())
            return erroAdmin(409, "ja_decidida");
        it->second["decisao"] = ss(decisao);
        it->second["decidida_por"] = ss(p.conta->nome);
        it->second["pode_desfazer"] = false;
        admin_.registrar(*p.conta, QStringLiteral("jogo_limpo_") + decisao, id, *nota);
        return okAdmin();
    });
    // Moderation: no automatic decisions are made here, so the lists start empty; a reversal is
    // only logged.
    rota("GET", "/admin/fotos", [this](Pedido& p) -> Resultado {
        if (auto r = semDireito(p, "fotos"))
            return r;
        return okAdmin({ { "estatistica", Json::array() }, { "historico", Json::array() } });
    });
    rota("GET", "/admin/conduta/casos", [this](Pedido& p) -> Resultado {
        if (auto r = semDireito(p, "conduta"))
            return r;
        return okAdmin({ { "estatistica", Json::array() }, { "casos", Json::array() }, { "eventos", Json::array() } });
    });
    // One handler serves three paths and tells the photo route from the other two by the path
    // itself.
    for (const char* caminho : { "/admin/fotos/reverter", "/admin/conduta/*", "/admin/chat-social/*" })
        rota("POST", caminho, [this](Pedido& p) -> Resultado {
            const bool foto = p.caminho == QLatin1String("/admin/fotos/reverter");
            if (auto r = semDireito(p, foto ? "fotos_reverter" : "conduta_reverter"))
                return r;
            const std::optional<QString> motivo = motivoDe(p.corpo);
            if (!motivo)
                return erroAdmin(400, "motivo_obrigatorio");
            // Section 0 is the empty text before the first slash, so counting from 2 turns
            // "/admin/conduta/x" into the target "conduta/x".
            admin_.registrar(*p.conta, foto ? QStringLiteral("foto_reverter") : QStringLiteral("conduta_reverter"), p.caminho.section(QLatin1Char('/'), 2), *motivo);
            return okAdmin();
        });
    rota("GET", "/admin/codigos", [this](Pedido& p) -> Resultado {
        if (auto r = semDireito(p, "codigos"))
            return r;
        Json lista = Json::array();
        for (const auto& [id, c] : admin_.codigos)
            lista.push_back(c);
        // Tells the panel whether to offer editing; the POST route asks for the right again.
        return okAdmin({ { "codigos", std::move(lista) }, { "pode_editar", json::verdade(p.conta->podeAdmin, "codigos_criar") } });
    });
    rota("GET", "/admin/codigos/catalogo", [this](Pedido& p) -> Resultado {
        if (auto r = semDireito(p, "codigos"))
            return r;
        return okAdmin({ { "itens", { { { "tipo", "heroi" }, { "id", "kiro" } }, { { "tipo", "avatar" }, { "id", "av_aurora" } }, { { "tipo", "moldura" }, { "id", "mo_bronze" } } } } });
    });
    // The bare path creates a code, while the one with an id edits or closes it.
    for (const char* caminho : { "/admin/codigos", "/admin/codigos/*" })
        rota("POST", caminho, [this](Pedido& p) -> Resultado {
            if (auto r = semDireito(p, "codigos_criar"))
                return r;
            constexpr std::size_t maxCodigos = 500;
            const std::optional<QString> motivo = motivoDe(p.corpo);
            if (!motivo)
                return erroAdmin(400, "motivo_obrigatorio");
            const bool novo = p.caminho == QLatin1String("/admin/codigos");
            // A new code takes the next number as its id, but the counter moves only when the code
            // is stored, so a refused creation uses up no number. In "/admin/codigos/12" section 3
            // is "12".
            const QString id = novo ? QString::number(admin_.proximoCodigo) : QUrl::fromPercentEncoding(p.caminho.section(QLatin1Char('/'), 3).toUtf8());
            const auto it = admin_.codigos.find(id);
            if (!novo && it == admin_.codigos.end())
                return erroAdmin(404, "codigo_inexistente");
            // Closing sets the expiry to now and keeps the entry, so the code stays in the list
            // with its uses.
            if (!novo && json::verdade(p.corpo, "encerrar")) {
                it->second["validade"] = ss(agoraAdmin());
                admin_.registrar(*p.conta, QStringLiteral("codigo_encerrar"), json::qtexto(it->second, "codigo"), *motivo);
                return okAdmin();
            }
            const QDateTime validade = QDateTime::fromString(json::qtexto(p.corpo, "validade").left(40), Qt::ISODateWithMs);
            const std::optional<std::int64_t> total = json::inteiro(p.corpo, "max_total");
            const std::optional<std::int64_t> porConta = json::inteiro(p.corpo, "max_conta");
            // The limit per account cannot exceed the total: 100 in total with 1 per account
            // passes, 1 in total with 2 per account does not.
            if (!validade.isValid() || !total || !porConta || *total < 1 || *porConta < 1 || *porConta > *total)
                return erroAdmin(400, "codigo_invalido");
            // The changes go into a copy that is stored at the end, so a refusal further down
            // leaves the kept code as it was.
            Json c = novo ? Json { { "id", ss(id) }, { "usos", 0 } } : it->second;
            if (novo) {
                if (admin_.codigos.size() >= maxCodigos)
                    return erroAdmin(409, "codigos_demais");
                QString texto = json::qtexto(p.corpo, "codigo").trimmed().toUpper().left(32);
                // Without a text of its own the code is made from the counter, padded to four
                // digits: 7 gives "TARVIX0007". The text is set on creation and an edit does not
                // touch it.
                if (texto.isEmpty())
                    texto = QStringLiteral("TARVIX%1").arg(admin_.proximoCodigo, 4, 10, QLatin1Char('0'));
                c["codigo"] = ss(texto);
            }
            c["validade"] = ss(validade.toUTC().toString(Qt::ISODateWithMs));
            c["max_total"] = *total;
            c["max_conta"] = *porConta;
            if (p.corpo.contains("recompensa")) {
                // Once a code has been used its reward is fixed, or accounts would receive
                // different things for the same code. A new code has 0 uses and passes; an edit
                // without "recompensa" keeps the old reward.
                if (json::inteiroOu(c, "usos", 0) > 0)
                    return erroAdmin(409, "codigo_ja_usado");
                const Json& r = json::em(p.corpo, "recompensa");
                // The reward must be a list of 1 to 20 entries.
                if (!r.is_array() || r.empty() || r.size() > 20)
                    return erroAdmin(400, "codigo_invalido");
                c["recompensa"] = r;
            }
            if (novo)
                ++admin_.proximoCodigo;
            admin_.codigos[id] = c;
            admin_.registrar(*p.conta, novo ? QStringLiteral("codigo_criar") : QStringLiteral("codigo_salvar"), json::qtexto(c, "codigo"), *motivo);
            return okAdmin();
        });
    rota("GET", "/admin/eventos", [this](Pedido& p) -> Resultado {
        if (auto r = semDireito(p, "eventos"))
            return r;
        Json lista = Json::array();
        // Ids rise with each new event, so walking backwards lists the newest first.
        for (auto it = admin_.eventos.rbegin(); it != admin_.eventos.rend(); ++it) {
            Json ev = it->second;
            // An event whose time has run out is reported as closed in the copy that goes out; the
            // stored one is not touched.
            if (json::qtexto(ev, "estado") == QLatin1String("ativo") && QDateTime::fromString(json::qtexto(ev, "fim"), Qt::ISODateWithMs) <= Relogio::atual().agora())
                ev["estado"] = "encerrado";
            lista.push_back(std::move(ev));
        }
        // The two effects and the 72 hours repeat what the POST route below enforces, so a change
        // to one side needs the same change on the other.
        return okAdmin({ { "eventos", std::move(lista) }, { "pode_encerrar", json::verdade(p.conta->podeAdmin, "eventos_encerrar") },
            { "efeitos", { { { "chave", "xp" }, { "rotulo", { { "pt", "XP" }, { "en", "XP" }, { "ja", "XP" } } } }, { { "chave", "lumens" }, { "rotulo", { { "pt", "Lumens" }, { "en", "Lumens" }, { "ja", "ルーメン" } } } } } },
            { "limites", { { "horas_max", 72 } } } });
    });
    rota("POST", "/admin/eventos", [this](Pedido& p) -> Resultado {
        if (auto r = semDireito(p, "eventos"))
            return r;
        constexpr std::size_t maxEventos = 200;
        const std::optional<QString> motivo = motivoDe(p.corpo);
        const QString titulo = json::qtexto(p.corpo, "titulo").trimmed();
        const std::optional<std::int64_t> horas = json::inteiro(p.corpo, "horas");
        const Json efeitos = json::mapa(p.corpo, "efeitos");
        if (!motivo)
            return erroAdmin(400, "motivo_obrigatorio");
        // Exactly one effect is required, which is also what makes begin() below valid.
        if (titulo.isEmpty() || titulo.size() > 80 || !horas || *horas < 1 || *horas > 72 || efeitos.size() != 1)
            return erroAdmin(400, "evento_invalido");
        const std::string chave = efeitos.begin().key();
        const std::optional<double> valor = json::numero(efeitos, chave);
        // The value is a multiplier from 1 to 3, both included.
        if ((chave != "xp" && chave != "lumens") || !valor || *valor < 1.0 || *valor > 3.0)
            return erroAdmin(400, "evento_invalido");
        // At the cap the event with the lowest id, the oldest, makes room for the new one.
        if (admin_.eventos.size() >= maxEventos)
            admin_.eventos.erase(admin_.eventos.begin());
        // One reading of the clock serves both start and end, so the event lasts exactly the hours
        // asked for; 72 hours are 259,200 seconds.
        const QDateTime agora = Relogio::atual().agora();
        const int id = admin_.proximoEvento++;
        admin_.eventos[id] = { { "id", id }, { "titulo", ss(titulo) }, { "estado", "ativo" }, { "inicio", ss(agora.toString(Qt::ISODateWithMs)) },
            { "fim", ss(agora.addSecs(*horas * 3600).toString(Qt::ISODateWithMs)) }, { "criado_por", ss(p.conta->nome) }, { "efeitos", efeitos } };
        admin_.registrar(*p.conta, QStringLiteral("evento_ligar"), QString::number(id), *motivo);
        return okAdmin();
    });
    rota("POST", "/admin/eventos/*", [this](Pedido& p) -> Resultado {
        if (auto r = semDireito(p, "eventos_encerrar"))
            return r;
        const QStringList partes = p.caminho.mid(QStringLiteral("/admin/eventos/").size()).split(QLatin1Char('/'));
        const std::optional<QString> motivo = motivoDe(p.corpo);
        bool ok = false;
        // toInt gives 0 for text that is no number, so ok is what tells a failed reading from a
        // real 0.
        const int id = partes.value(0).toInt(&ok);
        if (partes.size() != 2 || partes[1] != QLatin1String("encerrar") || !ok || !admin_.eventos.contains(id))
            return erroAdmin(404, "evento_inexistente");
        if (!motivo)
            return erroAdmin(400, "motivo_obrigatorio");
        // The contains test above guarantees that [] finds an entry here and does not create one.
        admin_.eventos[id]["estado"] = "encerrado";
        admin_.registrar(*p.conta, QStringLiteral("evento_encerrar"), QString::number(id), *motivo);
        return okAdmin();
    });
    rota("GET", "/admin/liveops/agenda", [this](Pedido& p) -> Resultado {
        // Reading the agenda asks for the right to close events; the right to edit it is reported
        // apart, in "pode_editar".
        if (auto r = semDireito(p, "eventos_encerrar"))
            return r;
        Json lista = Json::array();
        for (auto it = admin_.agenda.rbegin(); it != admin_.agenda.rend(); ++it) {
            Json ev = it->second;
            // The state is worked out on a copy, so the stored event keeps no state that would go
            // stale.
            ev["estado"] = ss(estadoAgendaLocal(ev));
            lista.push_back(std::move(ev));
        }
        Json r = catalogoAgendaLocal();
        r["eventos"] = std::move(lista);
        r["pode_editar"] = json::verdade(p.conta->podeAdmin, "eventos");
        return okAdmin(std::move(r));
    });
    // {"acao": "previa" | "criar" | "editar" | "encerrar", "id", "evento", "motivo"}: a preview
    // answers the event as it would be kept; the others change the agenda with a reason.
    rota("POST", "/admin/liveops/agenda", [this](Pedido& p) -> Resultado {
        // Both rights are needed here, even for a preview, and the first one missing gives the
        // refusal.
        if (auto r = semDireito(p, "eventos_encerrar"))
            return r;
        if (auto r = semDireito(p, "eventos"))
            return r;
        const QString acao = json::qtexto(p.corpo, "acao");
        const std::optional<std::int64_t> idLido = json::inteiro(p.corpo, "id");
        // Remembers that an id was sent at all. One that cannot be read as an integer then ends as
        // an unknown event and is not mistaken for a creation.
        const bool comId = json::campo(p.corpo, "id") != nullptr;
        // The keys are of type int. Clamping sends 5,000,000,000 to INT_MAX, where a plain cast
        // would wrap it onto some other id.
        const auto guardado = idLido ? admin_.agenda.find(int(std::clamp<std::int64_t>(*idLido, 0, INT_MAX))) : admin_.agenda.end();
        if (comId && guardado == admin_.agenda.end())
            return erroAdmin(404, "evento_inexistente");
        const QString estado = guardado == admin_.agenda.end() ? QString() : estadoAgendaLocal(guardado->second);
        // An event that has ended, by its date or by hand, can no longer be edited or closed.
        if (guardado != admin_.agenda.end() && estado != QLatin1String("agendado") && estado != QLatin1String("ativo"))
            return erroAdmin(409, "evento_fechado");
        // Handled before the validation because closing carries no "evento" to check.
        if (acao == QLatin1String("encerrar")) {
            const std::optional<QString> motivo = motivoDe(p.corpo);
            if (guardado == admin_.agenda.end())
                return erroAdmin(404, "evento_inexistente");
            if (!motivo)
                return erroAdmin(400, "motivo_obrigatorio");
            // The stored state makes estadoAgendaLocal answer "encerrado" from now on, whatever
            // the dates say, and the end is moved to the actual moment.
            guardado->second["estado"] = "encerrado";
            guardado->second["fim"] = ss(agoraAdmin());
            admin_.registrar(*p.conta, QStringLiteral("agenda_encerrar"), QString::number(guardado->first), *motivo);
            return okAdmin();
        }
        if (acao != QLatin1String("previa") && acao != QLatin1String("criar") && acao != QLatin1String("editar"))
            return erroAdmin(400, "acao_invalida");
        // An id goes with "editar" and with neither of the other two: "criar" or "previa" with an
        // id is refused, and so is "editar" without one.
        if ((acao == QLatin1String("editar")) != comId)
            return erroAdmin(400, "acao_invalida");
        auto validado = validarAgendaLocal(json::em(p.corpo, "evento"));
        // The variant holds either the finished event or an error code, so the code is looked for
        // before the event is taken out.
        if (const char* const* codigo = std::get_if<const char*>(&validado))
            return erroAdmin(400, *codigo);
        Json ev = std::get<Json>(std::move(validado));
        // A running event has started: its start stays.
        if (estado == QLatin1String("ativo") && json::em(ev, "inicio") != json::em(guardado->second, "inicio"))
            return erroAdmin(409, "inicio_fixo");
        // Answered before the reason is asked for and before anything is stored.
        if (acao == QLatin1String("previa"))
            return okAdmin({ { "evento", std::move(ev) } });
        const std::optional<QString> motivo = motivoDe(p.corpo);
        if (!motivo)
            return erroAdmin(400, "motivo_obrigatorio");
        int id = 0;
        if (guardado != admin_.agenda.end()) {
            id = guardado->first;
        } else {
            // An edit keeps its id and never reaches this; only a new event can push out the one
            // with the lowest id.
            if (admin_.agenda.size() >= maxAgendaLocal)
                admin_.agenda.erase(admin_.agenda.begin());
            id = admin_.proximaAgenda++;
        }
        // The entry is rebuilt from the id and the validated fields, so an edit replaces the event
        // whole: a gift left out of the request is no longer there afterwards.
        Json guardar = Json::object();
        guardar["id"] = id;
        for (auto it = ev.begin(); it != ev.end(); ++it)
            guardar[it.key()] = it.value();
        admin_.agenda[id] = std::move(guardar);
        admin_.registrar(*p.conta, acao == QLatin1String("criar") ? QStringLiteral("agenda_criar") : QStringLiteral("agenda_editar"), QString::number(id), *motivo);
        return okAdmin();
    });
    rota("GET", "/admin/avaliacao-loja/resumo", [this](Pedido& p) -> Resultado {
        if (auto r = semDireito(p, "avaliacao_loja"))
            return r;
        const Json zero = { { "pedidos", 0 }, { "toques", 0 }, { "pedidosPeriodo", 0 }, { "toquesPeriodo", 0 } };
        return okAdmin({ { "dias", 30 }, { "total", { { "vezesPedido", 0 }, { "contasComPedido", 0 }, { "tocaramEmAvaliar", 0 }, { "contasComUso", 0 } } },
            { "porPlataforma", { { "android", zero }, { "ios", zero } } } });
    });
    rota("GET", "/admin/avaliacao-loja/config", [this](Pedido& p) -> Resultado {
        if (auto r = semDireito(p, "avaliacao_loja"))
            return r;
        return okAdmin({ { "config", admin_.politicaAvaliacao } });
    });
    rota("PUT", "/admin/avaliacao-loja/config", [this](Pedido& p) -> Resultado {
        if (auto r = semDireito(p, "avaliacao_loja_config"))
            return r;
        // The floors hold whatever the panel sends; a null keeps the stored value.
        const std::pair<const char*, std::pair<std::int64_t, std::int64_t>> limites[] = { { "diasMin", { 3, 365 } }, { "minutosMin", { 40, 100000 } },
            { "espacoDias", { 10, 365 } }, { "espacoDiasAndroid", { 10, 365 } }, { "maxAnoIos", { 0, 3 } }, { "maxAnoAndroid", { 0, 6 } } };
        // A reference to the stored policy, so the assignments below take effect at once.
        Json& pol = admin_.politicaAvaliacao;
        if (const std::optional<bool> l = json::booleano(p.corpo, "ligado"))
            pol["ligado"] = *l;
        // Each limit is handled by itself, so a body with a single field changes that field and
        // leaves the others.
        for (const auto& [k, faixa] : limites)
            if (const std::optional<std::int64_t> v = json::truncado(p.corpo, k, faixa.first, faixa.second))
                pol[k] = *v;
        // This change takes no reason, and registrar then leaves "motivo" out of the row.
        admin_.registrar(*p.conta, QStringLiteral("avaliacao_loja_config"), {}, {});
        return okAdmin({ { "config", pol } });
    });
    // The working values start as a copy of the defaults. The defaults stay available from
    // EstadoLocal::balanceamento(), which the routes below use for comparison.
    if (admin_.balanceamento.is_null())
        admin_.balanceamento = EstadoLocal::balanceamento();
    rota("GET", "/admin/balanceamento", [this](Pedido& p) -> Resultado {
        if (auto r = semDireito(p, "balanceamento"))
            return r;
        const Json padrao = EstadoLocal::balanceamento();
        Json lista = Json::array();
        for (const ParametroLocal& d : parametrosLocais()) {
            lista.push_back({ { "grupo", d.grupo }, { "chave", d.chave }, { "rotulo", { { "pt", d.pt }, { "en", d.en }, { "ja", d.ja } } },
                { "atual", json::em(admin_.balanceamento, d.chave) }, { "padrao", json::em(padrao, d.chave) }, { "min", d.minimo }, { "max", d.maximo },
                { "passo", d.passo }, { "tipo", "real" } });
        }
        return okAdmin({ { "parametros", std::move(lista) }, { "pode_editar", json::verdade(p.conta->podeAdmin, "balanceamento_editar") }, { "contrato", 1 },
            { "revisao", json::em(admin_.balanceamento, "revisao") } });
    });
    for (const char* caminho : { "/admin/balanceamento", "/admin/balanceamento/previa" })
        rota("POST", caminho, [this](Pedido& p) -> Resultado {
            // A preview needs the reading right and a save needs the editing one, though both pass
            // the same checks on key and range.
            const bool previa = p.caminho.endsWith(QLatin1String("/previa"));
            if (auto r = semDireito(p, previa ? "balanceamento" : "balanceamento_editar"))
                return r;
            const std::string chave = json::texto(p.corpo, "chave");
            const auto& ps = parametrosLocais();
            const auto it = std::find_if(ps.begin(), ps.end(), [&](const ParametroLocal& d) { return chave == d.chave; });
            const std::optional<double> valor = json::numero(p.corpo, "valor");
            // The parameter's own bounds are absolute and no confirmation gets past them; the
            // wider test below only asks for one.
            if (it == ps.end() || !valor || *valor < it->minimo || *valor > it->maximo)
                return erroAdmin(400, "valor_invalido");
            const double padrao = json::numeroOu(EstadoLocal::balanceamento(), chave, 1);
            // Beyond half or twice the default is outside the safe range.
            const bool fora = *valor < padrao / 2 || *valor > padrao * 2;
            // The revision grows by one with each change and lets a save notice that the values
            // have moved since the client read them.
            const std::int64_t revisao = json::inteiroOu(admin_.balanceamento, "revisao", 1);
            if (previa) {
                const double atual = json::numeroOu(admin_.balanceamento, chave, padrao);
                // Percentage with one decimal: from 0.95 to 1.0 the ratio is about 0.0526, times
                // 1000 rounds to 53, and dividing by 10 gives 5.3. A current value of 0 answers 0
                // to avoid the division.
                const double pct = atual == 0 ? 0 : std::round((*valor - atual) / atual * 1000) / 10;
                return okAdmin({ { "variacao_pct", pct }, { "exemplos", Json::array() }, { "confirmacao", fora }, { "revisao", revisao } });
            }
            const std::optional<QString> motivo = motivoDe(p.corpo);
            if (!motivo)
                return erroAdmin(400, "motivo_obrigatorio");
            // A missing revision is refused too, because an empty optional never equals a number.
            // If two people preview at revision 4, the first save makes it 5 and the second gets
            // 409.
            if (json::inteiro(p.corpo, "revisao") != revisao)
                return erroAdmin(409, "previa_necessaria");
            // With a default of 20, values from 10 to 40 need no confirmation, while 41 is refused
            // until the body carries "confirmo".
            if (fora && !json::verdade(p.corpo, "confirmo"))
                return erroAdmin(409, "previa_necessaria");
            // Written before the new value is assigned, because "antes" reads the current one;
            // after the assignment both sides would show the same number and an undo would restore
            // nothing.
            admin_.historicoBalanceamento.push_front({ { "id", admin_.proximaMudanca++ }, { "alvo", chave }, { "ator", ss(p.conta->nome) }, { "quando", ss(agoraAdmin()) },
                { "acao", "param.salvar" }, { "antes", { { "valor", json::em(admin_.balanceamento, chave) } } }, { "depois", { { "valor", *valor } } },
                { "motivo", ss(*motivo) }, { "pode_desfazer", true } });
            if (admin_.historicoBalanceamento.size() > AdminLocal::maxAuditoria)
                admin_.historicoBalanceamento.pop_back();
            admin_.balanceamento[chave] = *valor;
            // Moving the revision makes earlier previews stale, so their saves are refused.
            admin_.balanceamento["revisao"] = revisao + 1;
            admin_.registrar(*p.conta, QStringLiteral("balanceamento ") + qs(chave) + QLatin1Char('=') + QString::number(*valor), {}, *motivo);
            return okAdmin();
        });
    rota("GET", "/admin/balanceamento/historico", [this](Pedido& p) -> Resultado {
        if (auto r = semDireito(p, "balanceamento"))
            return r;
        Json itens = Json::array();
        for (const Json& e : admin_.historicoBalanceamento)
            itens.push_back(e);
        return okAdmin({ { "itens", std::move(itens) }, { "revisao", json::em(admin_.balanceamento, "revisao") } });
    });
    rota("POST", "/admin/balanceamento/desfazer", [this](Pedido& p) -> Resultado {
        if (auto r = semDireito(p, "balanceamento_editar"))
            return r;
        const std::optional<QString> motivo = motivoDe(p.corpo);
        if (!motivo)
            return erroAdmin(400, "motivo_obrigatorio");
        const std::int64_t revisao = json::inteiroOu(admin_.balanceamento, "revisao", 1);
        // The same guard as on a save: an undo is refused when the values have changed since the
        // client read them.
        if (json::inteiro(p.corpo, "revisao") != revisao)
            return erroAdmin(409, "revisao_mudou");
        const std::optional<std::int64_t> versao = json::inteiro(p.corpo, "versao");
        // "versao" is the id of a history row. When none was sent the test is false for each row
        // and the search ends without a match.
        const auto it = std::find_if(admin_.historicoBalanceamento.begin(), admin_.historicoBalanceamento.end(),
            [&](const Json& e) { return versao && json::inteiro(e, "id") == versao; });
        // A row made by an undo starts with the flag off, and an undone row loses it below, so a
        // change can be undone once and an undo cannot itself be undone.
        if (it == admin_.historicoBalanceamento.end() || !json::verdade(*it, "pode_desfazer"))
            return erroAdmin(409, "nao_desfazivel");
        // Key and old value are copied out first, because adding a row at the front may invalidate
        // the iterator, depending on the container.
        const std::string chave = json::texto(*it, "alvo");
        const Json antes = json::em(json::mapa(*it, "antes"), "valor");
        (*it)["pode_desfazer"] = false;
        admin_.historicoBalanceamento.push_front({ { "id", admin_.proximaMudanca++ }, { "alvo", chave }, { "ator", ss(p.conta->nome) }, { "quando", ss(agoraAdmin()) },
            { "acao", "param.desfazer" }, { "motivo", ss(*motivo) }, { "pode_desfazer", false } });
        // Restores the value from before that one change. After 1.0 to 1.2 to 1.5, undoing the
        // first change gives 1.0.
        admin_.balanceamento[chave] = antes;
        admin_.balanceamento["revisao"] = revisao + 1;
        admin_.registrar(*p.conta, QStringLiteral("balanceamento_desfazer ") + QString::number(*versao), qs(chave), *motivo);
        return okAdmin();
    });
    rota("GET", "/admin/compras", [this](Pedido& p) -> Resultado {
        if (auto r = semDireito(p, "compras"))
            return r;
        return okAdmin({ { "compras", Json::array() }, { "com_valor", true } });
    });
    rota("GET", "/admin/equipe", [this](Pedido& p) -> Resultado {
        if (auto r = semDireito(p, "gms"))
            return r;
        Json equipe = Json::array();
        for (const QString& id : estado_.ids()) {
            const Conta& c = *estado_.conta(id);
            // Having any role at all is what puts an account in the team.
            if (!c.papelAdmin.isEmpty())
                equipe.push_back({ { "public_id", ss(c.id) }, { "name", ss(c.nome) }, { "avatar", ss(c.avatar) }, { "moldura", ss(c.moldura) }, { "papeis", { ss(c.papelAdmin) } } });
        }
        return okAdmin({ { "equipe", std::move(equipe) } });
    });
    rota("POST", "/admin/papeis", [this](Pedido& p) -> Resultado {
        if (auto r = semDireito(p, "papeis"))
            return r;
        const std::optional<QString> motivo = motivoDe(p.corpo);
        Conta* c = estado_.conta(json::qtexto(p.corpo, "jogador"));
        const QString papel = json::qtexto(p.corpo, "papel");
        const std::optional<bool> remover = json::booleano(p.corpo, "remover");
        if (!motivo)
            return erroAdmin(400, "motivo_obrigatorio");
        if (!c)
            return erroAdmin(404, "jogador_inexistente");
        // An absent "remover" is refused, so that giving or taking a role is always stated
        // outright.
        if (!QStringList { "gm", "suporte", "conteudo", "leitura", "financeiro", "admin" }.contains(papel) || !remover)
            return erroAdmin(400, "pedido_invalido");
        if (*remover) {
            // Taking a role the account does not hold leaves it as it is, though the request still
            // succeeds and is logged. When it matches, the rights go together with the role.
            if (c->papelAdmin == papel) {
                c->papelAdmin.clear();
                c->podeAdmin = Json::object();
            }
        } else {
            c->papelAdmin = papel;
        }
        admin_.registrar(*p.conta, (*remover ? QStringLiteral("papel_remover ") : QStringLiteral("papel_dar ")) + papel, c->id, *motivo);
        return okAdmin();
    });
    rota("GET", "/admin/auditoria", [this](Pedido& p) -> Resultado {
        if (auto r = semDireito(p))
            return r;
        // Without this right the account sees its own rows, and "todas" tells the panel which of
        // the two lists it received.
        const bool todas = json::verdade(p.conta->podeAdmin, "auditoria_todas");
        return okAdmin({ { "registros", admin_.auditoria(*p.conta, todas) }, { "todas", todas } });
    });
}
