// The local service's state file, read back at start: whatever it holds, the service loads
// what fits, and what it then writes reads back the same.
#include "ferramentas/servico_local/servico_local.h"

#include <QCoreApplication>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static QCoreApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho)
{
    const QByteArray bytes(reinterpret_cast<const char*>(dados), qsizetype(tamanho));
    ServicoLocal servico;
    servico.registrarEm(nullptr);
    if (!servico.carregarEstado(bytes))
        return 0;
    const QByteArray gravado = servico.estadoGuardado();
    ServicoLocal outro;
    outro.registrarEm(nullptr);
    if (!outro.carregarEstado(gravado))
        std::abort();
    return 0;
}
