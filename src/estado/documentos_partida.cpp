/*
 * Turns the server's JSON replies about a finished match, the tactics arena and a replay into
 * plain models. Static readers build each model from the inside out: RespostaResultado reads the
 * state and, when the result is ready, hands its map to DocumentoResultado, which hands entries,
 * rewards and leagues to their own readers. The query methods then work on the finished model
 * alone, and most of them rest on meuTime. The output of humanos feeds candidatosHonra, which
 * needs the ally flag set there. ReplayBaixado takes over the reply it is given and moves the
 * record out of it.
 */
#include "src/estado/documentos_partida.h"

#include "src/estado/estado_apoio.h"

#include <algorithm>

namespace {

// Reads a count bounded to a trillion either way, with 0 when no number can be had. The bound
// leaves room for adding: a full team of 50 entries sums to at most 5e13, far inside a qint64.
qint64 contagem(const Json& m, std::string_view k)
{
    return json::truncado(m, k, -1'000'000'000'000LL, 1'000'000'000'000LL).value_or(0);
}

// The first `maximo` entries of the list under k read by `ler`; with `soMapas`, entries that are
// not maps are skipped.
template <typename Ler>
auto lerLista(const Json& j, std::string_view k, std::size_t maximo, bool soMapas, Ler ler)
{
    // The element type is whatever the reader returns; the call inside decltype is never run.
    std::vector<decltype(ler(j))> r;
    if (const Json& l = json::em(j, k); l.is_array())
        for (const Json& e : l) {
            // The cap counts entries kept, not entries seen, so skipped ones use up no room.
            if (r.size() >= maximo)
                break;
            if (!soMapas || e.is_object())
                r.push_back(ler(e));
        }
    return r;
}

} // namespace

// Fills everything but the team index and the ally flag, which depend on the whole document:
// DocumentoResultado::ler sets the first and humanos the second.
EntradaResultado EntradaResultado::ler(const Json& m)
{
    EntradaResultado e;
    e.slot = estadoApoio::inteiroPequeno(json::em(m, "slot"));
    e.humano = json::verdade(m, "humano");
    e.id = json::qtexto(m, "id");
    e.nome = json::qtexto(m, "nome");
    // An empty or missing hero leaves the default in place, so the field is never blank.
    if (const QString h = json::qtexto(m, "heroi"); !h.isEmpty())
        e.heroi = h;
    e.nivel = estadoApoio::inteiroPequeno(json::em(m, "nivel"));
    e.k = contagem(m, "k");
    e.d = contagem(m, "d");
    e.a = contagem(m, "a");
    e.ouro = contagem(m, "ouro");
    // Tested first because contagem turns a missing value into 0; this way "not sent" stays
    // distinct from a real 0.
    if (json::numero(m, "dano_herois"))
        e.danoHerois = contagem(m, "dano_herois");
    if (const Json& itens = json::em(m, "itens"); itens.is_array())
        for (const Json& it : itens) {
            if (e.itens.size() >= maxItens)
                break;
            // An entry of another kind becomes an empty text instead of being skipped, so later
            // items keep their position: ["a", null, "b"] gives "a", "", "b".
            e.itens.push_back(it.is_string() ? qs(it.get<std::string>()) : QString());
        }
    e.notaLetra = estadoApoio::textoSeHouver(m, "nota_letra");
    e.mvp = json::verdade(m, "mvp");
    e.selo = estadoApoio::textoSeHouver(m, "selo");
    e.bot = json::verdade(m, "bot");
    e.abandonou = json::verdade(m, "abandonou");
    e.fotoMini = estadoApoio::textoSeHouver(m, "foto_mini_url");
    return e;
}

LigaResultado LigaResultado::ler(const Json& m)
{
    LigaResultado l;
    l.mapa = m;
    // Replaces the default league only with a non-empty id.
    if (const QString id = json::qtexto(m, "id"); !id.isEmpty())
        l.id = id;
    l.protegida = json::verdade(m, "protegida");
    return l;
}

RecompensaResultado RecompensaResultado::ler(const Json& m)
{
    RecompensaResultado r;
    r.mapa = m;
    // Whole numbers up to 1e15 are still exact in a double, whose limit is about 9e15. Without a
    // number the amount stays 1.
    if (const auto q = json::numero(m, "qtd"))
        r.qtd = std::clamp(*q, -1e15, 1e15);
    return r;
}

// Works on a copy and writes an explicit 0. Removing the key would not do, since ler reads an
// absent amount as 1. The stored value must be a map or null, because indexing any other kind by
// key throws.
Json RecompensaResultado::semQuantidade() const
{
    Json m = mapa;
    m["qtd"] = 0;
    return m;
}

DocumentoResultado DocumentoResultado::ler(const Json& r)
{
    DocumentoResultado p;
    p.vitoria = json::verdade(r, "vitoria");
    p.abandonou = json::verdade(r, "abandonou");
    p.refeita = json::verdade(r, "refeita");
    const Json& honra = json::em(r, "honra_dada");
    // Presence alone counts here: any value but null sets the flag, whatever it holds.
    p.honraDada = !honra.is_null();
    p.slotHonrado = estadoApoio::inteiroPequeno(json::em(honra, "slot"));
    p.euSlot = estadoApoio::inteiroPequeno(json::em(r, "eu_slot"));
    // A value that yields no team leaves this empty, and meuTime then falls back to the slot.
    if (const Json& t = json::em(r, "eu_time"); t.is_number())
        p.euTime = estadoApoio::inteiroPequeno(t);
    if (const Json& v = json::em(r, "vencedor"); v.is_number())
        p.vencedor = estadoApoio::inteiroTruncado(v);
    if (const Json& times = json::em(r, "times"); times.is_array())
        for (const Json& t : times) {
            if (p.times.size() >= maxTimes)
                break;
            if (!t.is_array())
                continue;
            // The team is added before its entries are read, so a list without a single map still
            // takes a team index. An entry of "times" that is not a list takes none: [null, A, B]
            // makes A team 0 and B team 1.
            auto& lista = p.times.emplace_back();
            for (const Json& e : t) {
                if (lista.size() >= maxPorTime)
                    break;
                if (!e.is_object())
                    continue;
                lista.push_back(EntradaResultado::ler(e));
                // The list being filled is the last one, so its index is the size less one: 0 for
                // the first team, 1 for the second.
                lista.back().time = int(p.times.size()) - 1;
            }
        }
    // Any other shape leaves the score empty, which makes pontos add up the entries instead.
    // Within a pair, an element with no usable number counts as 0.
    if (const Json& placar = json::em(r, "placar"); placar.is_array() && placar.size() == 2) {
        const auto v = [](const Json& x) { return json::truncadoDe(x, -1'000'000'000LL, 1'000'000'000LL).value_or(0); };
        p.placar = std::pair<qint64, qint64>(v(placar[0]), v(placar[1]));
    }
    // A week is far past any match; the clamp keeps the duration text sane.
    p.duracaoS = std::clamp(json::numeroOu(r, "duracao_s", 0), 0.0, 1e7);
    p.modo = json::qtexto(r, "modo");
    p.arena = json::qtexto(r, "arena");
    p.replay = json::verdade(r, "replay");
    if (const Json& eu = json::em(r, "eu"); eu.is_object())
        p.eu = EuResultado { json::qtexto(eu, "heroi"), estadoApoio::textoSeHouver(eu, "skin") };
    p.recompensas = lerLista(r, "recompensas", maxRecompensas, true, RecompensaResultado::ler);
    p.subiuNivel = json::verdade(r, "subiu_nivel");
    p.maestriaPontos = contagem(r, "maestria_pontos");
    if (json::numero(r, "maestria_total"))
        p.maestriaTotal = contagem(r, "maestria_total");
    // Only the length matters, so entries of every kind count. The cap of 1000 comes before the
    // narrowing to int.
    if (const Json& m = json::em(r, "missoes_feitas"); m.is_array())
        p.missoesFeitas = int(std::min<std::size_t>(m.size(), 1000));
    if (const Json& l = json::em(r, "liga_antes"); l.is_object())
        p.ligaAntes = LigaResultado::ler(l);
    if (const Json& l = json::em(r, "liga_depois"); l.is_object())
        p.ligaDepois = LigaResultado::ler(l);
    p.estrelaDelta = json::truncado(r, "estrela_delta", -1'000'000, 1'000'000).value_or(0);
    p.jogoLimpo = !json::em(r, "jogo_limpo").is_null();
    p.mapa = r;
    return p;
}

// A team number that was sent wins even if the slot is listed in the other team.
int DocumentoResultado::meuTime() const
{
    if (euTime)
        return *euTime;
    for (std::size_t i = 0; i < times.size(); ++i)
        for (const EntradaResultado& e : times[i])
            if (e.slot == euSlot)
                return int(i);
    return 0;
}

const std::vector<EntradaResultado>& DocumentoResultado::entradas(int time) const
{
    // Static, so the reference handed out for an unknown team stays valid after the call.
    static const std::vector<EntradaResultado> nenhuma;
    return time >= 0 && std::size_t(time) < times.size() ? times[std::size_t(time)] : nenhuma;
}

// A score that was sent is taken as it is, without comparing it with the entries. Otherwise
// entries with k of 3, 5 and 2 give their team 10, and a team that was not sent gives 0.
std::pair<qint64, qint64> DocumentoResultado::pontos() const
{
    if (placar)
        return *placar;
    const auto soma = [&](int t) {
        qint64 s = 0;
        for (const EntradaResultado& e : entradas(t))
            s += e.k;
        return s;
    };
    return { soma(0), soma(1) };
}

// The remake test comes first, so it overrides even a winner that was sent. Without a winner the
// answer follows from the player's side: with a loss and the player in team 0, team 0 gives false
// == true, so false, and team 1 gives false == false, so true.
bool DocumentoResultado::timeVenceu(int time) const
{
    if (refeita)
        return false;
    if (vencedor)
        return *vencedor == time;
    return vitoria == (time == meuTime());
}

// Goes by venceuDeFato, so a player who left a match their team won gets "derrota", while
// timeVenceu can still name that team the winner.
std::optional<QString> DocumentoResultado::desfecho() const
{
    if (refeita)
        return std::nullopt;
    return venceuDeFato() ? QStringLiteral("vitoria") : QStringLiteral("derrota");
}

std::vector<EntradaResultado> DocumentoResultado::humanos() const
{
    const int meu = meuTime();
    std::vector<EntradaResultado> r;
    for (const auto& time : times)
        for (const EntradaResultado& e : time)
            if (e.humano && e.slot != euSlot) {
                r.push_back(e);
                r.back().aliado = e.time == meu;
            }
    return r;
}

// Expects the output of humanos: "humano" is written as true without a check, and "aliado" is
// copied from the entry. The slot key is left out when unknown.
Json candidatosHonra(const std::vector<EntradaResultado>& humanos)
{
    Json lista = Json::array();
    for (const EntradaResultado& e : humanos) {
        Json c { { "id", ss(e.id) }, { "nome", ss(e.nome) }, { "heroi", ss(e.heroi) }, { "humano", true }, { "time", e.time }, { "aliado", e.aliado } };
        if (e.slot)
            c["slot"] = *e.slot;
        lista.push_back(std::move(c));
    }
    return lista;
}

RespostaResultado RespostaResultado::ler(const Json& r)
{
    RespostaResultado d;
    // The state must be read first, since pronto() below depends on it.
    d.estado = estadoApoio::textoDe(json::em(r, "estado"));
    d.contaReiniciada = json::verdade(r, "contaReiniciada");
    if (d.pronto()) {
        const Json& m = json::em(r, "resultado");
        // A null or missing result leaves both fields untouched, so a ready state can come with
        // neither a document nor the invalid mark.
        if (m.is_object())
            d.resultado = DocumentoResultado::ler(m);
        else if (!m.is_null())
            d.resultadoInvalido = true;
    }
    return d;
}

QString textoValorTatico(const Json& v) { return estadoApoio::textoDe(v); }

CosmeticoTaticoItem CosmeticoTaticoItem::ler(const Json& m)
{
    CosmeticoTaticoItem c;
    c.id = json::qtexto(m, "id");
    c.possui = json::verdade(m, "possui");
    c.equipado = json::verdade(m, "equipado");
    // Keeps the value in the kind it was sent, number or text, so a purchase can return it
    // unchanged.
    if (const Json& p = json::em(m, "preco"); p.is_number() || p.is_string())
        c.preco = p;
    return c;
}

EntradaRankingTatico EntradaRankingTatico::ler(const Json& m)
{
    return { textoValorTatico(json::em(m, "id")), textoValorTatico(json::em(m, "nome")), json::qtexto(m, "avatar"), json::qtexto(m, "moldura"),
        textoValorTatico(json::em(m, "pontos")), json::qtexto(m, "liga") };
}

std::vector<CosmeticoTaticoItem> DocumentosTaticos::lerCosmeticos(const Json& r)
{
    return lerLista(r, "itens", maxCosmeticos, true, CosmeticoTaticoItem::ler);
}

std::vector<EntradaRankingTatico> DocumentosTaticos::lerRanking(const Json& r)
{
    // Non-maps go through the reader too; dropping one would move every later row up a place.
    return lerLista(r, "ranking", maxRanking, false, EntradaRankingTatico::ler);
}

// Takes the reply by value because it empties it: record and inputs end up in the result.
ReplayBaixado ReplayBaixado::de(sim::ReplayLido lido)
{
    ReplayBaixado d;
    Json& r = lido.documento;
    Json registro = Json::object();
    if (r.is_object())
        if (auto it = r.find("replay"); it != r.end() && it->is_object())
            registro = std::move(*it);
    const auto inteiro = [](const Json& m, std::string_view k, int padrao) {
        const Json& v = json::em(m, k);
        return v.is_number() ? int(json::truncadoDe(v, INT_MIN, INT_MAX).value_or(padrao)) : padrao;
    };
    std::map<int, QString> nomesQ;
    if (const Json& l = json::em(r, "nomes"); l.is_array())
        for (const Json& n : l) {
            if (d.nomes.size() >= maxNomes)
                break;
            if (!n.is_object() || !json::truncado(n, "slot", INT_MIN, INT_MAX))
                continue;
            const int s = int(*json::truncado(n, "slot", INT_MIN, INT_MAX));
            // A repeated slot overwrites the earlier name in both maps, so the last one wins and
            // the cap counts distinct slots.
            d.nomes[s] = json::texto(n, "nome");
            nomesQ[s] = json::qtexto(n, "nome");
        }
    d.roster = Json::array();
    if (const Json& l = json::em(registro, "jogadores"); l.is_array())
        for (const Json& j : l) {
            if (d.jogadores.size() >= maxJogadores)
                break;
            if (!j.is_object())
                continue;
            JogadorReplay p;
            p.slot = inteiro(j, "slot", INT_MIN);
            p.time = inteiro(j, "time", 0);
            p.heroi = json::qtexto(j, "heroi");
            p.skin = inteiro(j, "skin", 0);
            p.bot = json::verdade(j, "bot");
            const auto it = nomesQ.find(p.slot);
            p.nome = it != nomesQ.end() ? it->second : QStringLiteral("\u2014");
            // Copied, because the record itself must stay whole for the move at the end.
            Json c = j;
            c["nome"] = ss(p.nome);
            d.roster.push_back(std::move(c));
            d.jogadores.push_back(std::move(p));
        }
    // Must come before the next statement, which empties the record.
    d.arena = json::qtexto(registro, "arena");
    d.registro = sim::ReplayLido { std::move(registro), std::move(lido.entradas) };
    return d;
}
