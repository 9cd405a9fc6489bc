// The download-session reply of the pack service.
#include "src/pacotes/conteudo_baixavel.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho)
{
    // A refusal by `ErroHttpPacotes` is a normal outcome. A reply that is accepted must keep both
    // numbers in range, bounds included: 1 to 6 and 1 to 30.
    try {
        const auto r = RespostaSessao::ler(QByteArray(reinterpret_cast<const char*>(dados), static_cast<qsizetype>(tamanho)));
        if (r.conexoes < 1 || r.conexoes > 6 || r.perguntarEm < 1 || r.perguntarEm > 30)
            __builtin_trap();
    } catch (const ErroHttpPacotes&) {
    }
    return 0;
}
