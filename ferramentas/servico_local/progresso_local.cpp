/*
 * Answers the goals, calendar, season and gift-code requests from fixed tables plus a small record
 * per account of what was already collected. Reads look that record up without creating it, and
 * build their JSON from the tables. Collecting goes through the same tables: it finds the goal or
 * the day, refuses a repeat, marks it as taken, pays the account's wallet and answers with the new
 * balances and the rewards. `selos` counts from the same record, so a badge drops as soon as
 * something is collected. The routes at the end connect these methods to the service and supply
 * the local date.
 */
#include "ferramentas/servico_local/progresso_local.h"

#include "ferramentas/servico_local/estado_local.h"
#include "ferramentas/servico_local/servico_local_interno.h"

namespace {

// One goal with its progress fixed in the table: nothing here raises `feito`, so a goal with
// `feito` below `meta` stays incomplete.
struct MetaLocal {
    const char* id;
    // Chooses both the group in the answer and the kind of goal: "lista" marks an achievement, the
    // other three a mission.
    const char* secao; // "diarias", "semanais", "mensais" or "lista"
    const char* titulo[3]; // pt, en, ja
    int meta;
    int feito;
    // Doubles as the reward's type and id; `pagar` compares it with the wallet's two currencies.
    const char* moeda;
    int qtd;
};

// The first of each list is ready to collect; the rest are under way.
const MetaLocal metasLocais[] = {
    { "d_jogar_partida", "diarias", { "Jogue 1 partida", "Play 1 match", "1試合プレイする" }, 1, 1, "lumens", 50 },
    { "d_abate_5", "diarias", { "Faça 5 abates", "Score 5 takedowns", "5回撃破する" }, 5, 2, "lumens", 80 },
    { "d_dano_8000", "diarias", { "Cause 8.000 de dano", "Deal 8,000 damage", "8,000ダメージを与える" }, 8000, 3100, "lumens", 60 },
    { "s_vencer_3", "semanais", { "Vença 3 partidas", "Win 3 matches", "3試合に勝利する" }, 3, 3, "prismas", 10 },
    { "s_torre_6", "semanais", { "Derrube 6 torres", "Destroy 6 towers", "タワーを6本破壊する" }, 6, 1, "lumens", 200 },
    { "m_assist_40", "mensais", { "Dê 40 assistências", "Make 40 assists", "40回アシストする" }, 40, 12, "prismas", 30 },
    { "c_primeira_vitoria", "lista", { "Primeira vitória", "First victory", "初勝利" }, 1, 1, "prismas", 20 },
    { "c_abate_100", "lista", { "100 abates", "100 takedowns", "撃破100回" }, 100, 37, "lumens", 300 },
    { "c_heroi_5", "lista", { "Jogue com 5 heróis", "Play 5 different heroes", "5人のヒーローでプレイする" }, 5, 3, "lumens", 150 },
};

// The index into the `titulo` and season name arrays; a language other than "en" or "ja" falls
// back to Portuguese.
int indiceLingua(const QString& lingua) { return lingua == QLatin1String("en") ? 1 : lingua == QLatin1String("ja") ? 2 : 0; }

// A list even for a single reward, because a calendar day can carry two.
Json recompensaLocal(const char* moeda, int qtd) { return Json::array({ { { "tipo", moeda }, { "id", moeda }, { "qtd", qtd } } }); }

// The kind has to match as well as the id, so "c_heroi_5" sent as a mission finds nothing and is
// answered 404.
const MetaLocal* metaLocal(const QString& id, bool conquista)
{
    for (const MetaLocal& m : metasLocais)
        if (id == QLatin1String(m.id) && (std::string_view(m.secao) == "lista") == conquista)
            return &m;
    return nullptr;
}

// Works from the reward list rather than from a goal, so day 30, with its 15 prismas and 100
// lumens, is paid in one call.
void pagar(Conta& c, const Json& recompensas)
{
    for (const Json& r : recompensas) {
        const int qtd = int(json::inteiroOu(r, "qtd", 0));
        if (json::texto(r, "tipo") == "lumens")
            c.lumens += qtd;
        else if (json::texto(r, "tipo") == "prismas")
            c.prismas += qtd;
    }
}

// Reads the balances from the account, so it has to run after `pagar` for the client to see the
// new ones.
Json respostaRecompensa(const Conta& c, const Json& recompensas)
{
    return Json { { "moedas", { { "prismas", c.prismas }, { "lumens", c.lumens } } }, { "recompensas", recompensas } };
}

// Day 7, 14, 21 and 28 pay prismas; 30 is the month's big day.
Json recompensaDia(int dia)
{
    // The order of the tests matters: 30 is also a multiple of 5 and would get the smaller reward
    // if that test came first. Days 5, 10, 15, 20 and 25 reach it; day 31 falls through to 30
    // lumens.
    if (dia % 7 == 0)
        return recompensaLocal("prismas", 5);
    if (dia == 30)
        return Json::array({ { { "tipo", "prismas" }, { "id", "prismas" }, { "qtd", 15 } }, { { "tipo", "lumens" }, { "id", "lumens" }, { "qtd", 100 } } });
    if (dia % 5 == 0)
        return Json::array({ { { "tipo", "xp_passe" }, { "id", "xp_passe" }, { "qtd", 150 } } });
    return recompensaLocal("lumens", 30);
}

} // namespace

// Looks up without inserting, so viewing pages leaves no empty records behind; `de` is the one
// that creates.
const ProgressoLocal::Estado* ProgressoLocal::achar(const QString& conta) const
{
    const auto it = contas_.find(conta);
    return it == contas_.end() ? nullptr : &it->second;
}

// Serves missions and achievements from one table, grouped under each goal's section. An account
// with no record yet sees everything as not collected.
Json ProgressoLocal::metas(const QString& conta, bool conquista, const QString& lingua) const
{
    const Estado* e = achar(conta);
    Json r = Json::object();
    for (const MetaLocal& m : metasLocais) {
        if ((std::string_view(m.secao) == "lista") != conquista)
            continue;
        const bool coletada = e && e->coletadas.count(QString::fromLatin1(m.id));
        if (!r.contains(m.secao))
            r[m.secao] = Json::array();
        r[m.secao].push_back({ { "id", m.id }, { "titulo", m.titulo[indiceLingua(lingua)] }, { "meta", m.meta }, { "feito", m.feito }, { "coletada", coletada },
            { "recompensa", recompensaLocal(m.moeda, m.qtd) } });
    }
    return r;
}

Json ProgressoLocal::missoes(const QString& conta, const QString& lingua) const { return metas(conta, false, lingua); }
Json ProgressoLocal::conquistas(const QString& conta, const QString& lingua) const { return metas(conta, true, lingua); }

Json ProgressoLocal::calendario(const QString& conta, QDate hoje) const
{
    const Estado* e = achar(conta);
    const QString chaveHoje = hoje.toString(Qt::ISODate);
    // Keyed by the full date, so the same day of another month counts afresh.
    const bool coletadoHoje = e && e->diasColetados.count(chaveHoje);
    Json casas = Json::array();
    int recebidos = 0;
    // Days before today get their state from their position alone. On the 10th that makes 8
    // received, days 1 to 9 without the 3rd, and 9 once today's gift is collected.
    for (int dia = 1; dia <= hoje.daysInMonth(); ++dia) {
        const char* estado = "";
        if (dia < hoje.day()) {
            // The days before the first visit count as received, but the third as missed.
            estado = dia == 3 ? "perdido" : "recebido";
        } else if (dia == hoje.day())
            estado = coletadoHoje ? "recebido" : "hoje";
        if (std::string_view(estado) == "recebido")
            ++recebidos;
        casas.push_back({ { "dia", dia }, { "estado", estado }, { "destaque", dia % 7 == 0 || dia == 30 }, { "recompensa", recompensaDia(dia) } });
    }
    // The milestones follow the same count. It reaches 30 on the 31st, after that day's gift, and
    // there `posicao_ciclo` wraps to 0.
    Json doc = { { "ligado", true }, { "casas", casas }, { "hoje", hoje.day() }, { "coletado_hoje", coletadoHoje }, { "mes", ss(hoje.toString(QStringLiteral("yyyy-MM"))) },
        { "junta_restantes", false },
        { "sequencia",
            { { "dias", recebidos }, { "posicao_ciclo", recebidos % 30 },
                { "marcos",
                    Json::array({ { { "dias", 7 }, { "feito", recebidos >= 7 }, { "recompensa", recompensaLocal("prismas", 10) } },
                        { { "dias", 14 }, { "feito", recebidos >= 14 }, { "recompensa", recompensaLocal("lumens", 300) } },
                        { { "dias", 30 }, { "feito", recebidos >= 30 }, { "recompensa", recompensaLocal("prismas", 50) } } }) } } } };
    // Present in months of 31 days and marked received once the gift of the 31st is collected.
    if (hoje.daysInMonth() == 31)
        doc["bonus31"] = { { "estado", hoje.day() == 31 && coletadoHoje ? "recebido" : "" }, { "recompensa", recompensaLocal("prismas", 20) } };
    return doc;
}

Json ProgressoLocal::temporada(const Conta& c, const QString& lingua) const
{
    const char* const nomes[] = { "Temporada 1: Convergência", "Season 1: Convergence", "シーズン1：コンバージェンス" };
    Json faixas = Json::array(), premios = Json::array();
    const char* ligas[] = { "brasa", "cobalto", "ambar", "prisma", "solar", "astral", "convergente" };
    int n = 0;
    for (const char* l : ligas) {
        ++n;
        // The top league has no divisions, and therefore no stars per division either.
        const bool topo = std::string_view(l) == "convergente";
        Json f = { { "liga", l }, { "divisoes", topo ? 0 : 3 } };
        if (!topo)
            f["estrelas_por_div"] = n < 4 ? 3 : 4;
        faixas.push_back(f);
        // `n` is the league's rank from 1: the first three pay 200, 400 and 600 lumens, the other
        // four 80, 100, 120 and 140 prismas.
        premios.push_back({ { "liga", l }, { "itens", recompensaLocal(n < 4 ? "lumens" : "prismas", n < 4 ? 200 * n : 20 * n) } });
    }
    return Json { { "temporada", { { "nome", nomes[indiceLingua(lingua)] }, { "dias_restantes", 24 } } },
        { "liga", { { "id", c.nivel >= 10 ? "ambar" : "cobalto" }, { "divisao", 2 }, { "estrelas_div", 2 }, { "por_div", 3 } } }, { "maior_liga", "ambar" },
        { "partidas", 40 }, { "vitorias", 22 }, { "faixas", faixas }, { "recompensas_fim", premios } };
}

// Checks in order that the goal exists, was not collected and is complete, and changes nothing but
// the account's record before those pass. Marking it and paying it happen in the same call, so a
// second request finds it taken.
RespostaGrupo ProgressoLocal::coletarMeta(Conta& c, const Json& corpo, bool conquista)
{
    const QString id = json::qtexto(corpo, "id");
    const MetaLocal* m = metaLocal(id, conquista);
    if (!m)
        return RespostaGrupo { 404, Json::object(), "meta_inexistente" };
    Estado& e = de(c.id);
    if (e.coletadas.count(id))
        return RespostaGrupo { 409, Json::object(), "ja_coletada" };
    if (m->feito < m->meta)
        return RespostaGrupo { 409, Json::object(), "meta_incompleta" };
    e.coletadas.insert(id);
    const Json r = recompensaLocal(m->moeda, m->qtd);
    pagar(c, r);
    return RespostaGrupo { 200, respostaRecompensa(c, r), nullptr };
}

// One gift per date; the reward depends on the day of the month alone.
RespostaGrupo ProgressoLocal::coletarDia(Conta& c, QDate hoje)
{
    Estado& e = de(c.id);
    const QString chave = hoje.toString(Qt::ISODate);
    if (e.diasColetados.count(chave))
        return RespostaGrupo { 409, Json::object(), "ja_coletada" };
    e.diasColetados.insert(chave);
    Json r = recompensaDia(hoje.day());
    pagar(c, r);
    return RespostaGrupo { 200, respostaRecompensa(c, r), nullptr };
}

RespostaGrupo ProgressoLocal::resgatar(Conta& c, const Json& corpo)
{
    if (c.convidado)
        return RespostaGrupo { 403, Json::object(), "codigo_so_conta_real" };
    const QString pedido = json::qtexto(corpo, "requestId");
    Estado& e = de(c.id);
    // A known request id gets its stored answer, refusals included: a retry under the same id with
    // a corrected code still receives the first 404.
    if (!pedido.isEmpty())
        if (const auto it = e.pedidos.find(pedido); it != e.pedidos.end())
            return it->second;
    RespostaGrupo r;
    // Upper or lower case makes no difference, but surrounding spaces do.
    if (json::qtexto(corpo, "codigo").compare(codigoPresente, Qt::CaseInsensitive) != 0)
        r = RespostaGrupo { 404, Json::object(), "codigo_invalido" };
    else if (e.codigoUsado)
        r = RespostaGrupo { 409, Json::object(), "codigo_limite_conta" };
    else {
        // The gift goes to the mail; this service has none, so only the use is kept.
        e.codigoUsado = true;
        r = RespostaGrupo { 200, Json::object(), nullptr };
    }
    // After 1000 remembered ids an account's new requests are still answered, just not remembered.
    if (!pedido.isEmpty() && e.pedidos.size() < 1000)
        e.pedidos.emplace(pedido, r);
    return r;
}

void ProgressoLocal::selos(const QString& conta, QDate hoje, Json& badges) const
{
    const Estado* e = achar(conta);
    int prontas = 0;
    // Counts missions complete and not yet collected. With this table a new account gets 2,
    // "d_jogar_partida" and "s_vencer_3".
    for (const MetaLocal& m : metasLocais)
        if (std::string_view(m.secao) != "lista" && m.feito >= m.meta && !(e && e->coletadas.count(QString::fromLatin1(m.id))))
            ++prontas;
    badges["missoes"] = prontas;
    badges["diario"] = e && e->diasColetados.count(hoje.toString(Qt::ISODate)) ? 0 : 1;
}

void ServicoLocal::rotasProgresso()
{
    const auto responder = [](const RespostaGrupo& r) -> Resultado { return respostaDe(r); };
    // Read at each request, so the calendar moves on at local midnight without a restart.
    const auto hoje = [] { return Relogio::atual().agora().toLocalTime().date(); };
    const auto rota = [this](const char* metodo, const char* caminho, std::function<Resultado(Pedido&)> f) {
        // The `true` asks for a session, which is why the handlers below can use `p.conta` without
        // a null check.
        rotas_.append({ metodo, QString::fromLatin1(caminho), true, std::move(f) });
    };
    rota("GET", "/missoes", [this, responder](Pedido& p) { return responder({ 200, progresso_.missoes(p.conta->id, p.lingua), nullptr }); });
    rota("GET", "/conquistas", [this, responder](Pedido& p) { return responder({ 200, progresso_.conquistas(p.conta->id, p.lingua), nullptr }); });
    rota("GET", "/calendario", [this, responder, hoje](Pedido& p) { return responder({ 200, progresso_.calendario(p.conta->id, hoje()), nullptr }); });
    rota("GET", "/temporada", [this, responder](Pedido& p) { return responder({ 200, progresso_.temporada(*p.conta, p.lingua), nullptr }); });
    rota("POST", "/missoes/coletar", [this, responder](Pedido& p) { return responder(progresso_.coletarMeta(*p.conta, p.corpo, false)); });
    rota("POST", "/conquistas/coletar", [this, responder](Pedido& p) { return responder(progresso_.coletarMeta(*p.conta, p.corpo, true)); });
    rota("POST", "/calendario/coletar", [this, responder, hoje](Pedido& p) { return responder(progresso_.coletarDia(*p.conta, hoje())); });
    rota("POST", "/conta/resgatar-codigo", [this, responder](Pedido& p) { return responder(progresso_.resgatar(*p.conta, p.corpo)); });
}
