/*
 * Turns the replies behind the player profile, match history, player card and conduct page into
 * plain models. Figures that are only shown stay as text in the form the server sent, through
 * comoEnviado, while those meant for arithmetic are read as numbers; some fields are kept both
 * ways. Lists go through capped readers that call the ler of the element type. Missing or wrongly
 * typed values fall back to defaults, so a partial reply still gives a full model.
 */
#include "src/estado/documentos_perfil.h"

#include "plataforma/data_hora.h"
#include "plataforma/json_listas.h"
#include "src/estado/estado_apoio.h"

#include <cmath>

namespace {

// K, D or A as sent; a dash when the map has none.
QString parteKda(const Json& p, std::string_view k)
{
    // Differs from comoEnviado in its fallback: a missing part shows a dash here, not a 0 that
    // would look like a real figure.
    const Json& v = json::em(p, k);
    return v.is_number() || v.is_string() ? comoEnviado(v) : QStringLiteral("-");
}

} // namespace

// Numbers are written as JSON, so 12 gives "12" and 3.5 gives "3.5" with no rounding or local
// format. Null, flags, lists and maps all give "0".
QString comoEnviado(const Json& v)
{
    if (v.is_string())
        return qs(v.get<std::string>());
    if (v.is_number())
        return qs(v.dump());
    return QStringLiteral("0");
}

// Rounded whole percentage: 2 wins in 3 matches is 66.67, so 67. Values that are not numbers count
// as 0, and zero matches returns early, before the division. The result is bounded before the
// cast, since converting an out-of-range double to int is undefined.
int taxaVitoria(const Json& partidas, const Json& vitorias)
{
    const double p = partidas.is_number() ? partidas.get<double>() : 0;
    const double v = vitorias.is_number() ? vitorias.get<double>() : 0;
    if (p == 0 || !std::isfinite(p) || !std::isfinite(v))
        return 0;
    return int(json::truncar(std::round(v * 100 / p), -1'000'000'000, 1'000'000'000).value_or(0));
}

HeroiJogadoPerfil HeroiJogadoPerfil::ler(const Json& h)
{
    const Json& partidas = json::em(h, "partidas");
    // The rate is computed from the raw values, not the texts, so a match count sent as text is
    // shown but gives a rate of 0.
    return { json::qtexto(h, "heroi"), comoEnviado(partidas), comoEnviado(json::em(h, "kda")), comoEnviado(json::em(h, "maestria")),
        taxaVitoria(partidas, json::em(h, "vitorias")) };
}

// A kind of honour not known here gives "0", the same text as one that was never received.
QString ResumoPerfil::honra(const QString& tipo) const
{
    if (tipo == QLatin1String("craque"))
        return honraCraque;
    if (tipo == QLatin1String("parceiro"))
        return honraParceiro;
    if (tipo == QLatin1String("gentil"))
        return honraGentil;
    return QStringLiteral("0");
}

ResumoPerfil ResumoPerfil::ler(const Json& r)
{
    ResumoPerfil p;
    const Json& jogador = json::em(r, "jogador");
    p.jogador = PessoaSocial::ler(jogador);
    // Without this test comoEnviado would turn a missing level into "0" and overwrite the default.
    if (const Json& nivel = json::em(jogador, "nivel"); nivel.is_number())
        p.nivel = comoEnviado(nivel);
    p.liga = estadoApoio::mapaOuNulo(r, "liga");
    p.maiorLiga = estadoApoio::mapaOuNulo(r, "maior_liga");
    // Read from the maps stored just above, so these two lines must follow them.
    p.ligaId = json::qtexto(p.liga, "id");
    p.maiorLigaId = json::qtexto(p.maiorLiga, "id");
    p.faixaConduta = json::qtexto(json::em(r, "conduta"), "faixa");

    const Json& est = json::em(r, "estatisticas");
    if (const Json& recentes = json::em(est, "recentes"); recentes.is_array())
        for (const Json& v : recentes) {
            if (p.recentes.size() >= maxRecentes)
                break;
            // Only an exact true is a win. Other kinds are kept as false and not skipped, so the
            // sequence keeps its length and order.
            p.recentes.push_back(v.is_boolean() && v.get<bool>());
        }
    const auto enviado = [&est](std::string_view k) { return comoEnviado(json::em(est, k)); };
    p.taxaVitoria = enviado("taxa_vitoria");
    p.kda = enviado("kda");
    p.mvps = enviado("mvps");
    p.partidas = enviado("partidas");
    p.vitorias = enviado("vitorias");
    p.tropasMedio = enviado("tropas_medio");
    p.partidasIa = enviado("partidas_ia");
    // From here on the figures are numbers, 0 when missing, unlike the texts above.
    p.abates = json::numeroOu(est, "abates", 0);
    p.mortes = json::numeroOu(est, "mortes", 0);
    p.assistencias = json::numeroOu(est, "assistencias", 0);
    p.danoMedio = json::numeroOu(est, "dano_medio", 0);
    p.ouroMedio = json::numeroOu(est, "ouro_medio", 0);

    p.maisJogados = json::lerMapas(r, "mais_jogados", maxMaisJogados, HeroiJogadoPerfil::ler);
    const Json& honras = json::em(r, "honras");
    const Json& porTipo = json::em(honras, "por_tipo");
    p.honraCraque = comoEnviado(json::em(porTipo, "craque"));
    p.honraParceiro = comoEnviado(json::em(porTipo, "parceiro"));
    p.honraGentil = comoEnviado(json::em(porTipo, "gentil"));
    p.honrasTotal = comoEnviado(json::em(honras, "total"));
    return p;
}

// A missing goal reads as 1 and missing progress as 0, so an empty entry counts as not yet
// achieved. A goal of 0 that was really sent is kept.
ConquistaPerfil ConquistaPerfil::ler(const Json& c) { return { json::qtexto(c, "titulo"), json::numeroOu(c, "meta", 1), json::numeroOu(c, "feito", 0) }; }

std::vector<ConquistaPerfil> ConquistaPerfil::lerLista(const Json& r) { return json::lerMapas(r, "lista", maxConquistas, ler); }

PartidaHistorico PartidaHistorico::ler(const Json& p)
{
    PartidaHistorico r;
    r.id = json::qtexto(p, "id");
    const Json& em = json::em(p, "em");
    // The cursor keeps the moment in the form it was sent, text or whole number, while the next
    // line parses the same value into a date. Building it from the parsed date could change its
    // format or precision.
    r.cursor = em.is_string() ? qs(em.get<std::string>()) : em.is_number_integer() ? QString::number(em.get<std::int64_t>()) : qs(em.dump());
    r.em = lerDataHoraIso(em);
    r.vitoria = json::verdade(p, "vitoria");
    r.mvp = json::verdade(p, "mvp");
    if (const QString h = json::qtexto(p, "heroi"); !h.isEmpty())
        r.heroi = h;
    r.modo = json::qtexto(p, "modo");
    r.k = parteKda(p, "k");
    r.d = parteKda(p, "d");
    r.a = parteKda(p, "a");
    r.ouro = json::numeroOu(p, "ouro", 0);
    r.duracaoS = json::numeroOu(p, "duracao_s", 0);
    r.honras = json::numeroOu(p, "honras", 0);
    r.honrasTexto = comoEnviado(json::em(p, "honras"));
    if (const Json& itens = json::em(p, "itens"); itens.is_array())
        for (const Json& i : itens) {
            if (r.itens.size() >= slotsItens)
                break;
            // Numeric items are written out as text; other kinds leave an empty slot, so the items
            // after them stay in place.
            r.itens.push_back(i.is_string() ? qs(i.get<std::string>()) : i.is_number() ? qs(i.dump()) : QString());
        }
    return r;
}

CartaoJogador CartaoJogador::ler(const QString& id, const Json& r)
{
    const Json& j = json::em(r, "jogador");
    CartaoJogador c;
    c.jogador = PessoaSocial::ler(j);
    // Must follow the line above, which replaces the whole person: the id asked for wins over
    // whatever the reply holds.
    c.jogador.id = id;
    // A card without a level shows 1, while the counts below fall back to 0. The bounds keep each
    // value inside an int.
    c.nivel = int(json::truncado(j, "nivel", 0, 1'000'000).value_or(1));
    c.pais = json::qtexto(j, "pais");
    const auto numero = [&j](std::string_view k) { return int(json::truncado(j, k, 0, 1'000'000'000).value_or(0)); };
    c.partidas = numero("partidas");
    c.vitorias = numero("vitorias");
    c.mvps = numero("mvps");
    // Only this exact state makes a friend; any other text, or none, does not.
    c.amigo = json::texto(j, "amizade") == "amigos";
    return c;
}

EventoConduta EventoConduta::ler(const Json& e)
{
    EventoConduta r;
    r.tipo = json::qtexto(e, "tipo");
    r.em = lerDataHoraIso(json::em(e, "created_at"));
    // Number and text are set together or not at all, so they cannot disagree about whether a
    // change was sent.
    if (const Json& d = json::em(e, "delta"); d.is_number()) {
        r.delta = d.get<double>();
        r.deltaTexto = comoEnviado(d);
    }
    return r;
}

PaginaConduta PaginaConduta::ler(const Json& r)
{
    PaginaConduta p;
    if (const Json& f = json::em(r, "faixa"); f.is_string())
        p.faixa = qs(f.get<std::string>());
    // One score in three forms: the exact number, the text as sent, and a whole number held within
    // a million either way. All keep their defaults when no number came.
    if (const Json& n = json::em(r, "nota"); n.is_number()) {
        p.nota = n.get<double>();
        p.notaTexto = comoEnviado(n);
        p.notaInteira = int(json::truncadoDe(n, -1'000'000, 1'000'000).value_or(0));
    }
    // The threshold sits one level down, under "regras"; its text changes only when a number is
    // there.
    if (const Json& l = json::em(json::em(r, "regras"), "nota_ranqueada"); l.is_number())
        p.limiarTexto = comoEnviado(l);
    p.eventos = json::lerMapas(r, "eventos", maxEventos, EventoConduta::ler);
    return p;
}
