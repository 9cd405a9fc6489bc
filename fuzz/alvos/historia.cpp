// The story's outside inputs: a "/historia" reply (chapter states by id, capped, with cleaned
// rewards) and a chapter document as a downloaded copy would bring it (checked, then read).
#include "plataforma/json.h"
#include "src/estado/documentos_proprio.h"
#include "src/historia/capitulos.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho)
{
    const QByteArray bytes(reinterpret_cast<const char*>(dados), int(tamanho));
    const auto doc = json::lerExterno(bytes);
    if (!doc)
        return 0;
    const ProgressoCronicas p = ProgressoCronicas::ler(*doc);
    if (std::size_t(p.capitulos.size()) > ProgressoCronicas::maxCapitulos)
        std::abort();
    for (const char* id : { "cap1", "cap3", "cap5", "" })
        for (const RecompensaCapitulo& r : p.capitulo(QString::fromLatin1(id)).recompensa)
            if (!r.mapa.is_object() || r.qtd < 0)
                std::abort();
    (void)problemasCapitulos(*doc);
    const auto caps = lerCapitulos(*doc);
    (void)textoDosCapitulos(caps, QStringLiteral("ja"));
    return 0;
}
