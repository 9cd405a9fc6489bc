// The pack manifest's body below its signature check, and the envelope itself.
#include "src/pacotes/manifesto.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho)
{
    const std::string corpo(reinterpret_cast<const char*>(dados), tamanho);
    try {
        const auto m = ManifestoDePacotes::deCorpo(corpo, QByteArray());
        volatile qint64 t = m.tamanho();
        (void)t;
    } catch (const ErroFormato&) {
    }
    try {
        ManifestoDePacotes::conferir(QByteArray::fromStdString(corpo), QByteArray(32, 'k'));
    } catch (const ErroFormato&) {
    }
    return 0;
}
