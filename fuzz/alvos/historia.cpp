// The story's outside inputs: a "/historia" reply (chapter states by id) and a chapter document
// as a downloaded copy would bring it (checked, then read).
#include "plataforma/json.h"
#include "src/historia/capitulos.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho)
{
    const QByteArray bytes(reinterpret_cast<const char*>(dados), int(tamanho));
    const auto doc = json::lerExterno(bytes);
    if (!doc)
        return 0;
    for (const char* id : { "cap1", "cap3", "cap5", "" })
        (void)estadoCapitulo(mapaDoCapitulo(*doc, QString::fromLatin1(id)));
    (void)problemasCapitulos(*doc);
    const auto caps = lerCapitulos(*doc);
    (void)textoDosCapitulos(caps, QStringLiteral("ja"));
    return 0;
}
