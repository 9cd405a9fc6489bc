/*
 * Turns the replies behind match details, postcards, leagues, store benefits, rewards and lanes
 * into plain structs for display. The ler functions do the cleaning: texts get defaults, numbers
 * get bounds and lists get caps. The few const methods then work on the stored fields alone, such
 * as meuTime feeding candidatosHonra. Nothing is shared between calls, so each struct stands on
 * its own once read.
 */
#include "src/estado/documentos_widgets.h"

#include "src/estado/estado_apoio.h"
#include "plataforma/json_listas.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr qsizetype maxTextoPlacar = 200;
constexpr double maxNumeroPlacar = 1e15;

qint64 contagemPlacar(const Json& m, std::string_view k) { return estadoApoio::inteiroTruncado(json::em(m, k)).value_or(0); }

// The bound of 1e15 either way lies inside the range where a double holds each whole number
// exactly.
double numeroPlacar(const Json& m, std::string_view k) { return std::clamp(json::numeroOu(m, k, 0), -maxNumeroPlacar, maxNumeroPlacar); }

QString heroiPlacar(const Json& m)
{
    // Cut before the empty test, so a missing, non-text or empty hero ends as "aegis".
    const QString h = json::qtexto(m, "heroi").left(maxTextoPlacar);
    return h.isEmpty() ? QStringLiteral("aegis") : h;
}

JogadorDetalhe lerJogador(const Json& m)
{
    JogadorDetalhe j;
    j.slot = estadoApoio::inteiroPequeno(json::em(m, "slot"));
    j.time = estadoApoio::inteiroPequeno(json::em(m, "time"));
    j.nome = json::qtexto(m, "nome").left(maxTextoPlacar);
    j.heroi = heroiPlacar(m);
    j.bot = json::verdade(m, "bot");
    j.eu = json::verdade(m, "eu");
    j.mvp = json::verdade(m, "mvp");
    j.k = contagemPlacar(m, "k");
    j.d = contagemPlacar(m, "d");
    j.a = contagemPlacar(m, "a");
    j.ouro = numeroPlacar(m, "ouro");
    j.danoHerois = numeroPlacar(m, "dano_herois");
    if (const Json& itens = json::em(m, "itens"); itens.is_array())
        for (const Json& i : itens) {
            if (j.itens.size() >= JogadorDetalhe::maxItens)
                break;
            // An entry that is no text still takes its place, because the index is the item slot:
            // ["x", null, "y"] becomes "x", "", "y". Skipping it would move "y" into the second
            // slot. Entries after the sixth are ignored.
            j.itens << (i.is_string() ? qs(i.get<std::string>()).left(maxTextoPlacar) : QString());
        }
    j.honras = contagemPlacar(m, "honras");
    return j;
}

CandidatoHonra lerCandidato(const Json& m)
{
    // "time" only tells whether a team is named; whose side the player is on comes from "aliado".
    // candidatosHonra, by contrast, works that out from the team numbers.
    return { estadoApoio::inteiroPequeno(json::em(m, "slot")), json::qtexto(m, "nome").left(maxTextoPlacar), heroiPlacar(m), json::em(m, "time").is_number(), json::verdade(m, "aliado") };
}

} // namespace

std::vector<CandidatoHonra> CandidatoHonra::lerLista(const Json& lista)
{
    return json::lerMapasDe<CandidatoHonra>(lista, DetalhePartida::maxJogadores, lerCandidato);
}

int DetalhePartida::meuTime() const
{
    // Without this test a row lacking a slot would match a viewer lacking one, since two empty
    // optionals compare equal, and its team would be taken as the viewer's.
    if (euSlot)
        for (const JogadorDetalhe& j : jogadores)
            if (j.slot == euSlot)
                return j.time.value_or(0);
    return 0;
}

std::vector<CandidatoHonra> DetalhePartida::candidatosHonra() const
{
    const int time = meuTime();
    std::vector<CandidatoHonra> r;
    // A row without a team gets temTime false and aliado false, even when meuTime falls back to 0,
    // because an empty optional never equals an int.
    for (const JogadorDetalhe& j : jogadores)
        if (!j.bot && !j.eu)
            r.push_back({ j.slot, j.nome, j.heroi, j.time.has_value(), j.time == time });
    return r;
}

DetalhePartida DetalhePartida::ler(const Json& r)
{
    DetalhePartida d;
    const Json& partida = json::em(r, "partida");
    d.euSlot = estadoApoio::inteiroPequeno(json::em(partida, "eu_slot"));
    d.vencedor = estadoApoio::inteiroPequeno(json::em(partida, "vencedor"));
    d.modo = json::texto(partida, "modo").substr(0, maxTextoPlacar);
    d.arena = json::texto(partida, "arena").substr(0, maxTextoPlacar);
    d.duracaoS = std::clamp(json::numeroOu(partida, "duracao_s", 0), 0.0, 1e9);
    d.jogadores = json::lerMapasDe<JogadorDetalhe>(json::em(r, "jogadores"), maxJogadores, lerJogador);
    // The slot is nested as "honra", "dei", "slot"; honraDada stays empty when no slot can be read
    // there.
    d.honraDada = estadoApoio::inteiroPequeno(json::em(json::em(json::em(r, "honra"), "dei"), "slot"));
    return d;
}

RespostaDenuncia RespostaDenuncia::ler(const Json& r) { return { json::verdade(r, "repetida"), json::verdade(r, "automatica") }; }

QString JogadorAvatar::enderecoFoto(const Json& jogador)
{
    const QString mini = json::qtexto(jogador, "foto_mini_url");
    // An empty "foto_mini_url" counts as missing, so the larger photo is used then too.
    return mini.isEmpty() ? json::qtexto(jogador, "foto_url") : mini;
}

JogadorAvatar JogadorAvatar::ler(const Json& j)
{
    return { json::qtexto(j, "id"), json::qtexto(j, "nome"), json::qtexto(j, "avatar"), json::qtexto(j, "moldura"), enderecoFoto(j) };
}

namespace {

} // namespace

PerfilPostal PerfilPostal::ler(const Json& perfil)
{
    return { json::qtexto(perfil, "nome"), json::qtexto(perfil, "id"), estadoApoio::textoSeHouver(perfil, "avatar"), estadoApoio::textoSeHouver(perfil, "moldura"),
        estadoApoio::textoSeHouver(perfil, "foto_mini_url"), json::qtexto(perfil, "codigo_amigo").trimmed() };
}

ResultadoPostal ResultadoPostal::ler(const Json& r)
{
    using estadoApoio::inteiroTruncado;
    ResultadoPostal d;
    const Json eu = json::mapa(r, "eu");
    // Held to 0 or 1 so that both meuTime and 1 - meuTime are valid indexes into the two scores
    // below. With "eu_time" 1 and "placar" [12, 30] the text is "30 × 12".
    const qint64 meuTime = std::clamp<qint64>(inteiroTruncado(json::em(r, "eu_time")).value_or(0), 0, 1);
    const Json& placar = json::em(r, "placar");
    if (placar.is_array() && placar.size() == 2)
        d.placar = estadoApoio::textoDe(placar[size_t(meuTime)]) + QStringLiteral(" × ") + estadoApoio::textoDe(placar[size_t(1 - meuTime)]);
    if (!json::texto(eu, "heroi").empty())
        d.heroi = json::qtexto(eu, "heroi");
    d.skin = estadoApoio::textoSeHouver(eu, "skin");
    // A remade match is "refeita" even if "vitoria" is also true; with neither flag true it counts
    // as "derrota".
    d.tipo = json::verdade(r, "refeita") ? QStringLiteral("refeita") : json::verdade(r, "vitoria") ? QStringLiteral("vitoria")
                                                                                                   : QStringLiteral("derrota");
    d.modo = estadoApoio::textoSeHouver(r, "modo");
    d.arena = estadoApoio::textoSeHouver(r, "arena");
    d.duracao = std::clamp(json::numeroOu(r, "duracao_s", 0), 0.0, 1e7);
    d.nota = estadoApoio::textoSeHouver(r, "nota_letra");
    d.k = inteiroTruncado(json::em(eu, "k")).value_or(0);
    d.d = inteiroTruncado(json::em(eu, "d")).value_or(0);
    d.a = inteiroTruncado(json::em(eu, "a")).value_or(0);
    // The flag may stand on the result or on the player's own map; either is enough.
    d.mvp = json::verdade(r, "mvp") || json::verdade(eu, "mvp");
    return d;
}

LigaJogador LigaJogador::ler(const Json& liga)
{
    LigaJogador l;
    // Servers have sent the id as text and as a number.
    if (const Json& v = json::em(liga, "id"); v.is_string())
        l.id = qs(v.get<std::string>());
    else if (v.is_number_integer())
        l.id = QString::number(v.get<qint64>());
    l.pontos = json::truncado(liga, "pontos", 0, 999'999'999).value_or(0);
    l.divisao = json::truncado(liga, "divisao", -1'000, 1'000);
    l.porDivisao = json::truncado(liga, "por_div", -1, 1'000'000);
    l.estrelas = json::truncado(liga, "estrelas_div", 0, 1'000'000).value_or(0);
    l.protegida = json::verdade(liga, "protegida");
    return l;
}

BeneficiosLojaDoc BeneficiosLojaDoc::ler(const Json& beneficios)
{
    constexpr qint64 limite = 1'000'000'000'000;
    const Json& cartao = json::em(beneficios, "cartao");
    const Json& cofre = json::em(beneficios, "cofrinho");
    BeneficiosLojaDoc b;
    b.dias = json::truncado(cartao, "dias_restantes", -limite, limite).value_or(0);
    b.saldo = json::truncado(cofre, "saldo", -limite, limite).value_or(0);
    // The cap falls back to 1, while the days and the balance fall back to 0.
    b.teto = json::truncado(cofre, "teto", -limite, limite).value_or(1);
    b.coletavel = json::verdade(cartao, "coletavel");
    if (const Json& d = json::em(cartao, "diario"); d.is_string())
        b.diario = qs(d.get<std::string>());
    else if (d.is_number_integer())
        b.diario = QString::number(d.get<qint64>());
    else if (d.is_number_float() && std::isfinite(d.get<double>()))
        b.diario = QString::number(d.get<double>());
    return b;
}

RecompensaMapa RecompensaMapa::ler(const Json& r)
{
    // Half the int64 range, so adding two such amounts still fits: twice this value is one less
    // than the maximum.
    constexpr std::int64_t teto = std::numeric_limits<std::int64_t>::max() / 2;
    RecompensaMapa m { json::qtexto(r, "tipo"), json::qtexto(r, "id") };
    // The default of 1 from RecompensaMapa stays unless "qtd" is a number; a quantity sent as 0
    // stays 0.
    if (json::numero(r, "qtd"))
        m.qtd = json::truncado(r, "qtd", -teto, teto).value_or(1);
    return m;
}

namespace {

// Used for both the lane ids and the "exibidas" list, so an id sent as 3 in one and "3" in the
// other still matches in mostradas. Numbers are written as JSON writes them.
QString rotaTexto(const Json& v)
{
    if (v.is_string())
        return qs(v.get<std::string>());
    if (v.is_number())
        return qs(v.dump());
    return {};
}

} // namespace

RegistroRota RegistroRota::de(const Json& m)
{
    RegistroRota r;
    r.id = rotaTexto(json::em(m, "id"));
    const auto n = [&](std::string_view k) { return json::truncado(m, k, -1'000'000'000'000LL, 1'000'000'000'000LL).value_or(0); };
    r.nivel = n("nivel");
    r.pontos = n("pontos");
    r.partidas = n("partidas");
    r.vitorias = n("vitorias");
    return r;
}

DocumentoRotas DocumentoRotas::ler(const Json& r)
{
    DocumentoRotas d;
    d.rotas = json::lerMapas(r, "rotas", maxRotas, RegistroRota::de);
    if (const Json& e = json::em(r, "exibidas"); e.is_array())
        for (const Json& v : e) {
            // Counted on the entries added, so the displayed ids have the same limit of 50 as the
            // records.
            if (std::size_t(d.exibidas.size()) >= maxRotas)
                break;
            d.exibidas << rotaTexto(v);
        }
    if (const Json& p = json::em(r, "preferidas"); p.is_object())
        d.preferidas = std::pair { json::qtexto(p, "principal"), json::qtexto(p, "secundaria") };
    return d;
}

// The first pass keeps the lanes listed in exibidas. If none of them matches a record, the lanes
// with at least one match are ranked by points and cut to two; without any played lane the result
// is empty.
std::vector<RegistroRota> DocumentoRotas::mostradas() const
{
    std::vector<RegistroRota> r;
    for (const RegistroRota& x : rotas)
        if (exibidas.contains(x.id))
            r.push_back(x);
    if (!r.empty())
        return r;
    for (const RegistroRota& x : rotas)
        if (x.partidas > 0)
            r.push_back(x);
    // The stable sort keeps reply order between equal points: with A 300, B 500 and C 500 the
    // result is B, then C.
    std::stable_sort(r.begin(), r.end(), [](const RegistroRota& a, const RegistroRota& b) { return a.pontos > b.pontos; });
    if (r.size() > 2)
        r.resize(2);
    return r;
}
