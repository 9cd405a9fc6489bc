// The animation pivot files (the application's and a pack's), then lookups of every shape.
#include "src/partida/mundo/arte_partida.h"

#include <QByteArray>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho)
{
    const QByteArray b(reinterpret_cast<const char*>(dados), qsizetype(tamanho));
    ArtePartida::lerPivos(b, true);
    ArtePartida::lerPivos(b, false);
    for (const char* chave : { "assets/art/herois/aegis", "assets/art/unidades/colosso", "" })
        for (const char* anim : { "idle", "walk", "death" })
            for (int d : { -1, 0, 3, 7, 9 })
                (void)ArtePartida::pivo(QLatin1String(chave), QLatin1String(anim), d);
    return 0;
}
