// The cosmetics document as a downloaded pack may carry it.
#include "fuzz/apoio_fuzz.h"
#include "src/cosmeticos/cosmeticos.h"

#include <QCoreApplication>

#include <cstddef>
#include <cstdint>

// Feeds the raw bytes to the acceptance check and, when they pass, installs the result as the
// document that the later getters read without being handed it. Installing must therefore come
// before the lookups.
FUZZ_COM_APLICACAO(QCoreApplication)

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho)
{
    auto doc = Cosmeticos::aceitar(QByteArray(reinterpret_cast<const char*>(dados), static_cast<qsizetype>(tamanho)));
    if (!doc)
        return 0;
    Cosmeticos::definirDocumento(std::move(*doc));
    for (const QString& id : Cosmeticos::skins().ordem) {
        Cosmeticos::nomeSkin(id, QStringLiteral("ja"));
        Cosmeticos::pastaSkin(id);
        Cosmeticos::cromasDe(id);
    }
    // The result of achar is dereferenced unchecked, so every id in ordem must resolve to an
    // entry.
    for (const QString& id : Cosmeticos::cromas().ordem)
        Cosmeticos::cromas().achar(id)->matriz();
    Cosmeticos::emotes();
    Cosmeticos::colecoes();
    Cosmeticos::precoCroma();
    Cosmeticos::rodaMax();
    return 0;
}
