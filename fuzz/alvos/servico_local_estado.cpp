// The local service's state file, read back at start: whatever it holds, the service's parts
// load what fits, and what they then write reads back the same. The parts are built alone,
// without the server around them.
#include "ferramentas/servico_local/arquivo_estado_local.h"
#include "ferramentas/servico_local/servico_local.h"

#include <cstdint>
#include <cstdlib>

namespace {

// The starter accounts as the service makes them: copied per input, built once.
const EstadoLocal& inicial()
{
    static const OpcoesServico opcoes;
    static const EstadoLocal e(opcoes.email, opcoes.senha);
    return e;
}

struct Partes {
    EstadoLocal estado = inicial();
    ProgressoLocal progresso;
    LojaLocal loja;
    LoadoutsLocal loadouts;
    ArquivoEstadoLocal arquivo { estado, progresso, loja, loadouts };
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    (void)inicial();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho)
{
    const QByteArray bytes(reinterpret_cast<const char*>(dados), qsizetype(tamanho));
    Partes lidas;
    if (!lidas.arquivo.carregar(bytes))
        return 0;
    const QByteArray gravado = lidas.arquivo.bytes();
    Partes outras;
    if (!outras.arquivo.carregar(gravado))
        std::abort();
    return 0;
}
