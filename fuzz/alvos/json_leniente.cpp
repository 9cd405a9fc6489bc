// The lenient getters over any reply body: a wrong type is a missing value, never a fault.
#include "fuzz/apoio_fuzz.h"
#include "plataforma/json.h"

#include <QByteArray>

#include <cmath>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho)
{
    const auto j = json::ler(QByteArray(reinterpret_cast<const char*>(dados), qsizetype(tamanho)));
    if (!j)
        return 0;
    const Json* nivel = &*j;
    // Walks down the first keys the way screens read nested replies.
    for (int d = 0; d < 8 && nivel->is_object() && !nivel->empty(); ++d) {
        const std::string k = nivel->begin().key();
        (void)json::texto(*nivel, k);
        (void)json::qtexto(*nivel, k);
        (void)json::inteiro(*nivel, k);
        (void)json::inteiroOu(*nivel, k, -1);
        (void)json::numero(*nivel, k);
        (void)json::numeroOu(*nivel, k, 0.5);
        (void)json::verdade(*nivel, k);
        (void)json::booleano(*nivel, k);
        (void)json::mapa(*nivel, k);
        (void)json::lista(*nivel, k);
        nivel = &json::em(*nivel, k);
    }
    return 0;
}
