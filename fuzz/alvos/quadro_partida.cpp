// A frame from the match server: dropped with a reason or delivered normalised, never a fault;
// a delivered snapshot applies to the client state without an error, within its bounds, and
// leaves every view the screens paint from readable; the online room it updates stays a map.
#include "sim/src/dados/arenas.h"
#include "src/partida/sessao/estado_cliente.h"
#include "src/partida/sessao/protocolo_partida.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

void aplicar(const Json& m)
{
    static EstadoCliente estado(sim::arenaVale(), ConfigControles {}, 0, 0, {}, TP("en"));
    try {
        estado.receber(m);
    } catch (const ErroMensagem&) {
        if (m.value("t", "") == "s")
            std::abort(); // the checker lets through only what the state takes whole
    }
    if (estado.efeitos().lista.size() > EstadoCliente::maxEfeitos)
        std::abort();
    for (const EfeitoVisual& e : estado.efeitos().lista)
        if (!(e.dur >= 0 && e.dur <= EstadoCliente::duracaoMaximaEfeito))
            std::abort();
    // Read during every paint: none of them may throw.
    (void)estado.vigias();
    (void)estado.xpPct();
    (void)estado.objetivos();
    (void)estado.proximaSentinela();
    (void)estado.tipoSentinelaAtual();
    (void)estado.itens();
    (void)estado.unidadesAgora();
    (void)estado.quadro(0.05, 0.3, -0.2);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho)
{
    const std::string_view texto(reinterpret_cast<const char*>(dados), tamanho);
    const protocolo::Leitura l = protocolo::lerQuadro(texto);
    if (l.mensagem.has_value() == l.descarte.has_value())
        std::abort();
    if (l.mensagem) {
        // What is delivered reads again the same way: the normalisation is stable.
        const protocolo::Leitura de_novo = protocolo::lerQuadro(l.mensagem->dump());
        if (!de_novo.mensagem || *de_novo.mensagem != *l.mensagem)
            std::abort();
        (void)protocolo::Remake::de(*l.mensagem);
        (void)protocolo::Fim::de(*l.mensagem);
        const protocolo::Placar placar = protocolo::Placar::de(*l.mensagem);
        if (placar.jogadores.size() > protocolo::Placar::maxJogadores)
            std::abort();
        for (const protocolo::JogadorPlacar& j : placar.jogadores)
            if (j.itens.size() > protocolo::JogadorPlacar::maxItens || j.nv < 0 || j.nv > 999 || j.k < 0 || j.k > 9999)
                std::abort();
        // The room's players as the match screens read them.
        const auto roster = JogadorSala::lerLista(json::em(*l.mensagem, "roster"));
        if (roster.size() > JogadorSala::maxJogadores)
            std::abort();
        for (const JogadorSala& j : roster)
            if (j.time && (*j.time < -1 || *j.time > 1))
                std::abort();
        (void)protocolo::progresso(*l.mensagem);
        const protocolo::Captura captura = protocolo::Captura::de(json::em(*l.mensagem, "captura"));
        if (captura.alvo < 0 || captura.alvo > 1'000'000)
            std::abort();
        // The online route's room follows "ola", "sala" and "fase"; it stays a map with a list roster.
        static Json sala = Json::object();
        protocolo::aplicarSala(sala, *l.mensagem);
        protocolo::aplicarFase(sala, *l.mensagem);
        if (!sala.is_object() || !protocolo::rosterDaSala(sala).is_array() || !protocolo::chatRecebido(*l.mensagem, 1).is_object())
            std::abort();
        (void)protocolo::tipo(*l.mensagem);
        aplicar(*l.mensagem);
    }
    return 0;
}
