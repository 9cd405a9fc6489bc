// The ready-match record the queue or a room hands over.
#include "src/partida/sessao/partida_pronta.h"
#include "plataforma/json.h"

#include <QByteArray>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho)
{
    const auto j = json::ler(QByteArray(reinterpret_cast<const char*>(dados), qsizetype(tamanho)));
    if (j)
        (void)PartidaPronta::deJson(*j);
    return 0;
}
