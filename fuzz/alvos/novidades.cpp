// The what's-new document and the guide document as the servers send them: the entry list, the
// texts by language, the version comparison, and the guide's links and blocks.
#include "plataforma/json.h"
#include "src/estado/novidades.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho)
{
    const QByteArray bytes(reinterpret_cast<const char*>(dados), int(tamanho));
    const auto doc = json::lerExterno(bytes);
    if (!doc)
        return 0;
    if (const auto lista = Novidades::versoes(*doc)) {
        for (const Json& e : *lista) {
            const EntradaNovidade n = EntradaNovidade::ler(e);
            (void)n.em(QStringLiteral("ja"));
            (void)Novidades::cmp(n.versao, QStringLiteral("2.3.0"));
        }
    }
    if (GuiaConteudo::valido(*doc)) {
        GuiaConteudo::atual().definir(*doc);
        (void)GuiaConteudo::links(QStringLiteral("pt"));
        for (const char* s : { "campeoes", "conduta", "politicas" })
            (void)GuiaConteudo::blocos(QString::fromLatin1(s), QStringLiteral("ja"));
    }
    return 0;
}
