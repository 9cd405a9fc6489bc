/*
 * Turns server replies about goals, the calendar, the season and reward claims into plain structs,
 * with no state kept between calls. Small private helpers read one number, text or state and
 * supply a fallback, and the list readers build on them. In those readers an entry of the wrong
 * kind is skipped without using up a place under the cap. Reward lists of goals, cells, milestones
 * and leagues pass through one shared filter. The season reader depends on its order: the current
 * league id and the prizes must be known before the bands are built.
 */
#include "src/estado/documentos_progresso.h"

#include <algorithm>
#include <cmath>

namespace progressoDoc {

namespace {

// Applies to both signs. A double holds 1e12 exactly, and also 1e12 times 100, so the divisions in
// Meta::fracao and pctVitorias start from exact values.
constexpr qint64 tetoNumero = 1'000'000'000'000; // counts beyond this are not real

qint64 inteiroLido(const Json& j, std::string_view k, qint64 padrao)
{
    return json::truncado(j, k, -tetoNumero, tetoNumero).value_or(padrao);
}

// A text, or the whole number a server may send instead.
QString textoOuNumero(const Json& v)
{
    if (v.is_string())
        return qs(v.get<std::string>());
    // Anything that is neither text nor number ends as an empty text, the same result as an empty
    // text sent by the server. Callers test isEmpty() to keep their own default in both cases.
    if (const auto n = json::truncadoDe(v, -tetoNumero, tetoNumero))
        return QString::number(*n);
    return {};
}

// An unknown state falls to porVir, so such a cell is not counted as received.
EstadoCasa estadoCasa(const std::string& e)
{
    if (e == "hoje")
        return EstadoCasa::hoje;
    if (e == "recebido")
        return EstadoCasa::recebido;
    if (e == "perdido")
        return EstadoCasa::perdido;
    return EstadoCasa::porVir;
}

} // namespace

Json recompensas(const Json& lista)
{
    Json r = Json::array();
    if (!lista.is_array())
        return r;
    for (const Json& e : lista) {
        if (!e.is_object())
            continue;
        // Tested after the map check: with two numbers followed by ten maps, the first eight maps
        // are kept.
        if (int(r.size()) >= maxRecompensas)
            break;
        r.push_back(e);
    }
    return r;
}

Categoria categoria(const Json& item)
{
    const Json* acao = json::campo(item, "acao");
    const Json& origem = acao ? *acao : json::em(item, "tipo");
    // The space keeps a word from forming across the end of the action and the start of the id.
    // Lower case is needed because the table below is matched as written.
    const QString texto = (textoOuNumero(origem) + QLatin1Char(' ') + textoOuNumero(json::em(item, "id"))).toLower();
    struct Palavras {
        const char* primeira;
        const char* segunda; // null: one word
        Categoria categoria;
    };
    // Row order matters because words are searched anywhere in the text. "vencer_partida" holds
    // both "vencer" and "partida" and becomes ranking, since that row comes before tocar.
    static constexpr Palavras palavras[] = {
        { "torre", nullptr, Categoria::torre },
        { "assist", "participa", Categoria::grupo },
        { "abate", "kill", Categoria::espada },
        { "dano", "damage", Categoria::raio },
        { "heroi", "papel", Categoria::herois },
        { "vencer", "mvp", Categoria::ranking },
        { "jogar", "partida", Categoria::tocar },
    };
    for (const Palavras& p : palavras)
        if (texto.contains(QLatin1String(p.primeira)) || (p.segunda && texto.contains(QLatin1String(p.segunda))))
            return p.categoria;
    return Categoria::generica;
}

double Meta::fracao() const
{
    // A zero target counts as reached and must leave here, before the division. Otherwise 3 of 4
    // gives 0.75, and 9 of 4 is held at 1.
    if (meta == 0)
        return 1.0;
    return std::clamp(double(feito) / double(meta), 0.0, 1.0);
}

Meta lerMeta(const Json& item)
{
    Meta m;
    m.id = textoOuNumero(json::em(item, "id"));
    m.titulo = json::qtexto(item, "titulo");
    // With both numbers missing the goal reads 0 of 1, so it is neither full nor collectable.
    m.meta = inteiroLido(item, "meta", 1);
    m.feito = inteiroLido(item, "feito", 0);
    m.coletada = json::verdade(item, "coletada");
    m.recompensa = recompensas(json::em(item, "recompensa"));
    m.categoria = categoria(item);
    return m;
}

std::vector<Meta> lerMetas(const Json& lista)
{
    std::vector<Meta> r;
    if (!lista.is_array())
        return r;
    for (const Json& e : lista) {
        if (!e.is_object())
            continue;
        if (int(r.size()) >= maxMetas)
            break;
        r.push_back(lerMeta(e));
    }
    return r;
}

Missoes lerMissoes(const Json& doc)
{
    // The three lists share one type, so their order must follow the fields of Missoes; a swap
    // would compile and show goals under the wrong section.
    return Missoes { lerMetas(json::em(doc, "diarias")), lerMetas(json::em(doc, "semanais")), lerMetas(json::em(doc, "mensais")) };
}

std::vector<Meta> lerConquistas(const Json& doc) { return lerMetas(json::em(doc, "lista")); }

int mesDe(const Json& mes)
{
    if (!mes.is_string())
        return 1;
    const QString t = qs(mes.get<std::string>());
    // Seven characters guarantee that both digits indexed below exist. "2024-03" gives "03" and so
    // 3, while "2024-13" falls back to 1.
    if (t.size() < 7)
        return 1;
    const QString dois = t.mid(5, 2);
    if (!dois[0].isDigit() || !dois[1].isDigit())
        return 1;
    const int n = dois.toInt();
    return n >= 1 && n <= 12 ? n : 1;
}

Calendario lerCalendario(const Json& doc)
{
    Calendario c;
    c.ligado = json::booleano(doc, "ligado").value_or(true);
    for (const Json& e : json::lista(doc, "casas")) {
        if (!e.is_object())
            continue;
        if (int(c.casas.size()) >= maxCasas)
            break;
        Casa casa { inteiroLido(e, "dia", 0), estadoCasa(json::texto(e, "estado")), json::verdade(e, "destaque"), recompensas(json::em(e, "recompensa")) };
        // Counted after the cap check, so recebidas never exceeds the number of stored cells.
        if (casa.estado == EstadoCasa::recebido)
            ++c.recebidas;
        c.casas.push_back(std::move(casa));
    }
    c.hoje = inteiroLido(doc, "hoje", 1);
    c.coletadoHoje = json::verdade(doc, "coletado_hoje");
    c.mes = mesDe(json::em(doc, "mes"));
    c.juntaRestantes = json::verdade(doc, "junta_restantes");
    // The optional is filled even by an empty map, which reads as a bonus not yet received; only a
    // value that is not a map leaves it unset.
    if (const Json& b = json::em(doc, "bonus31"); b.is_object())
        c.bonus31 = Bonus31 { json::texto(b, "estado") == "recebido", recompensas(json::em(b, "recompensa")) };
    if (const Json& s = json::em(doc, "sequencia"); s.is_object()) {
        Sequencia seq { inteiroLido(s, "dias", 0), inteiroLido(s, "posicao_ciclo", 0), {} };
        for (const Json& m : json::lista(s, "marcos")) {
            const auto dias = json::numero(m, "dias");
            // "dias" places the tag: a milestone without a finite one has no place.
            if (!m.is_object() || !dias || !std::isfinite(*dias))
                continue;
            if (int(seq.marcos.size()) >= maxMarcos)
                break;
            // The clamp keeps a far-off milestone instead of dropping it: 5e9 days becomes 1e6.
            seq.marcos.push_back(Marco { std::clamp(*dias, -1e6, 1e6), json::verdade(m, "feito"), recompensas(json::em(m, "recompensa")) });
        }
        c.sequencia = std::move(seq);
    }
    return c;
}

int pctVitorias(qint64 partidas, qint64 vitorias)
{
    if (partidas <= 0)
        return 0;
    // 1 win in 8 is 12.5 and gives 13; 2 in 3 gives 67. The clamp comes before the cast because
    // converting a double outside the range of int is undefined: 1e12 wins in one match would be
    // 1e14.
    return int(std::clamp(std::round(double(vitorias) * 100.0 / double(partidas)), -1e9, 1e9));
}

int Temporada::pct() const { return pctVitorias(partidas, vitorias); }

Temporada lerTemporada(const Json& doc)
{
    Temporada t;
    const Json& temporada = json::em(doc, "temporada");
    t.nome = json::qtexto(temporada, "nome");
    if (const Json* d = json::campo(temporada, "dias_restantes")) {
        const QString texto = textoOuNumero(*d);
        if (!texto.isEmpty())
            t.diasRestantes = texto;
    }
    if (const Json& liga = json::em(doc, "liga"); liga.is_object()) {
        t.liga = liga;
        // The map is kept even when its id is unusable; ligaId then stays at its default, and the
        // bands are compared with that.
        if (const Json* id = json::campo(liga, "id"); id && !textoOuNumero(*id).isEmpty())
            t.ligaId = textoOuNumero(*id);
    }
    const Json* maior = json::campo(doc, "maior_liga");
    // Must follow the reading of ligaId, which is the fallback here.
    t.maiorLiga = maior && !textoOuNumero(*maior).isEmpty() ? textoOuNumero(*maior) : t.ligaId;
    t.partidas = std::max<qint64>(0, inteiroLido(doc, "partidas", 0));
    t.vitorias = std::max<qint64>(0, inteiroLido(doc, "vitorias", 0));
    // Prizes by league; a later entry for the same league wins.
    std::vector<std::pair<QString, Json>> premios;
    for (const Json& e : json::lista(doc, "recompensas_fim")) {
        if (!e.is_object())
            continue;
        const QString liga = textoOuNumero(json::em(e, "liga"));
        const Json itens = recompensas(json::em(e, "itens"));
        auto it = std::find_if(premios.begin(), premios.end(), [&](const auto& p) { return p.first == liga; });
        // A known league is updated even when the table is full; the limit of 24 * 4 = 96 only
        // stops new leagues.
        if (it != premios.end())
            it->second = itens;
        else if (premios.size() < std::size_t(maxFaixas) * 4)
            premios.emplace_back(liga, itens);
    }
    for (const Json& e : json::lista(doc, "faixas")) {
        if (!e.is_object())
            continue;
        if (int(t.faixas.size()) >= maxFaixas)
            break;
        Faixa f;
        f.liga = textoOuNumero(json::em(e, "liga"));
        f.divisoes = inteiroLido(e, "divisoes", 0);
        // Left unset when there is no number, so a missing star count stays distinct from a count
        // of 0.
        if (const auto n = json::truncado(e, "estrelas_por_div", -tetoNumero, tetoNumero))
            f.estrelasPorDiv = *n;
        auto it = std::find_if(premios.begin(), premios.end(), [&](const auto& p) { return p.first == f.liga; });
        if (it != premios.end())
            f.premios = it->second;
        // Both ids went through textoOuNumero, so a league sent as 3 in one place and "3" in
        // another still matches.
        f.atual = f.liga == t.ligaId;
        t.faixas.push_back(std::move(f));
    }
    return t;
}

} // namespace progressoDoc

RespostaColeta RespostaColeta::ler(const Json& r)
{
    RespostaColeta c;
    if (const Json& m = json::em(r, "moedas"); m.is_object())
        c.moedas = m;
    // The full list is kept here; the limit in the loop below applies to tipos alone.
    c.recompensas = json::lista(r, "recompensas");
    for (const Json& e : c.recompensas) {
        if (c.tipos.size() >= maxTipos)
            break;
        if (e.is_object())
            c.tipos << json::qtexto(e, "tipo");
    }
    return c;
}
