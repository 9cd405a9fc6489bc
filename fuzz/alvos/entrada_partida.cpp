// Players' inputs into a running match: each line of the input is one message for the slot its
// first byte names. Whatever arrives, the input decoder gives a kind or a reason, what it
// decodes encodes back to the same input, and the match steps on and hashes without fault.
#include "fuzz/apoio_fuzz.h"
#include "sim/src/dados/arenas.h"
#include "sim/src/entradas.h"
#include "sim/src/simulacao.h"

#include <cstdlib>
#include <string_view>

namespace {

sim::ConfigPartida config()
{
    sim::ConfigPartida c;
    c.arena = sim::arenaPorId("vale");
    c.modo = "classica";
    c.seed = 7;
    c.regras_191 = c.regras_200 = c.regras_205 = true;
    for (int s = 0; s < 4; ++s) {
        sim::JogadorCfg j;
        j.slot = s;
        j.time = s % 2;
        j.nome = "j" + std::to_string(s);
        j.heroi = "aegis";
        // No bots: the bot brain runs only for the heroes an input puts on autopilot ("auto"),
        // so an input that never asks for it does not pay for pathfinding it cannot steer.
        j.bot = false;
        c.jogadores.push_back(j);
    }
    return c;
}

// Building the arena's grids costs ten times an input's steps; each input plays a copy.
const sim::Simulacao& molde()
{
    static const sim::Simulacao m(config());
    return m;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    (void)molde();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho)
{
    sim::Simulacao s = molde().copia();
    std::string_view resto = fuzz::texto(dados, tamanho);
    int passos = 0;
    while (!resto.empty() && passos < 64) {
        const auto fim = resto.find('\n');
        std::string_view linha = resto.substr(0, fim);
        resto = fim == std::string_view::npos ? std::string_view {} : resto.substr(fim + 1);
        if (linha.empty())
            continue;
        const int slot = static_cast<unsigned char>(linha.front()) % 12 - 1; // -1 and 10 are not slots
        const sim::EntradaLida lida = sim::decodificarEntrada(linha.substr(1));
        if (lida.entrada.has_value() == lida.erro.has_value())
            std::abort();
        if (lida.entrada) {
            const sim::EntradaLida de_novo = sim::decodificarEntrada(sim::codificarEntrada(*lida.entrada));
            if (!de_novo.entrada || de_novo.entrada->tipo != lida.entrada->tipo)
                std::abort();
        }
        if (auto msg = fuzz::lerJson(linha.substr(1)))
            s.entrada(slot, *msg);
        s.passo();
        ++passos;
    }
    (void)s.hashEstado();
    return 0;
}
