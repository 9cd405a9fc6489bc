// The date-time reader over any text a server or a stored record may hold: none or a valid
// date-time, never a fault, and the JSON form agrees with the text form.
#include "fuzz/apoio_fuzz.h"
#include "plataforma/data_hora.h"
#include "plataforma/json.h"

#include <QString>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho)
{
    const std::string bruto(reinterpret_cast<const char*>(dados), tamanho);
    const QString texto = QString::fromUtf8(bruto.data(), qsizetype(bruto.size()));
    const std::optional<QDateTime> d = lerDataHoraIso(texto);
    if (d && !d->isValid())
        std::abort();
    const std::optional<QDateTime> j = lerDataHoraIso(Json(texto.toStdString()));
    if (j.has_value() != d.has_value() || (d && *j != *d))
        std::abort();
    return 0;
}
