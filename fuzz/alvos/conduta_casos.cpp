// The player's conduct list as the conduct screen reads it: any JSON gives, for each case map,
// a reason and an end date text, never a crash.
#include "fuzz/apoio_fuzz.h"
#include "src/telas/entrada/conduta_auto.h"

#include <QApplication>

#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho)
{
    const auto j = json::lerExterno(fuzz::texto(dados, tamanho));
    if (!j)
        return 0;
    for (const Json& caso : json::lista(*j, "casos")) {
        if (!caso.is_object())
            continue;
        (void)TelaCondutaAuto::motivo(caso, QStringLiteral("ja"));
        (void)TelaCondutaAuto::dataAte(caso);
    }
    return 0;
}
