#include "src/estado/documentos_widgets.h"

#include "src/estado/estado_apoio.h"
#include "plataforma/json_listas.h"

#include <algorithm>

namespace {

constexpr qsizetype maxTextoPlacar = 200;
constexpr double maxNumeroPlacar = 1e15;

// Slots, teams and the like: whole numbers within a million either way.
std::optional<int> pequenoPlacar(const Json& m, std::string_view k)
{
    const auto v = estadoApoio::inteiroTruncado(json::em(m, k));
    if (!v || *v < -1'000'000 || *v > 1'000'000)
        return std::nullopt;
    return int(*v);
}

qint64 contagemPlacar(const Json& m, std::string_view k) { return estadoApoio::inteiroTruncado(json::em(m, k)).value_or(0); }

double numeroPlacar(const Json& m, std::string_view k) { return std::clamp(json::numeroOu(m, k, 0), -maxNumeroPlacar, maxNumeroPlacar); }

QString heroiPlacar(const Json& m)
{
    const QString h = json::qtexto(m, "heroi").left(maxTextoPlacar);
    return h.isEmpty() ? QStringLiteral("aegis") : h;
}

JogadorDetalhe lerJogador(const Json& m)
{
    JogadorDetalhe j;
    j.slot = pequenoPlacar(m, "slot");
    j.time = pequenoPlacar(m, "time");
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
            j.itens << (i.is_string() ? qs(i.get<std::string>()).left(maxTextoPlacar) : QString());
        }
    j.honras = contagemPlacar(m, "honras");
    return j;
}

CandidatoHonra lerCandidato(const Json& m)
{
    return { pequenoPlacar(m, "slot"), json::qtexto(m, "nome").left(maxTextoPlacar), heroiPlacar(m), json::em(m, "time").is_number(), json::verdade(m, "aliado") };
}

} // namespace

std::vector<CandidatoHonra> CandidatoHonra::lerLista(const Json& lista)
{
    return json::lerMapasDe<CandidatoHonra>(lista, DetalhePartida::maxJogadores, lerCandidato);
}

int DetalhePartida::meuTime() const
{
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
    for (const JogadorDetalhe& j : jogadores)
        if (!j.bot && !j.eu)
            r.push_back({ j.slot, j.nome, j.heroi, j.time.has_value(), j.time == time });
    return r;
}

DetalhePartida DetalhePartida::ler(const Json& r)
{
    DetalhePartida d;
    const Json& partida = json::em(r, "partida");
    d.euSlot = pequenoPlacar(partida, "eu_slot");
    d.vencedor = pequenoPlacar(partida, "vencedor");
    d.modo = json::texto(partida, "modo").substr(0, maxTextoPlacar);
    d.arena = json::texto(partida, "arena").substr(0, maxTextoPlacar);
    d.duracaoS = std::clamp(json::numeroOu(partida, "duracao_s", 0), 0.0, 1e9);
    d.jogadores = json::lerMapasDe<JogadorDetalhe>(json::em(r, "jogadores"), maxJogadores, lerJogador);
    d.honraDada = pequenoPlacar(json::em(json::em(r, "honra"), "dei"), "slot");
    return d;
}

RespostaDenuncia RespostaDenuncia::ler(const Json& r) { return { json::verdade(r, "repetida"), json::verdade(r, "automatica") }; }
