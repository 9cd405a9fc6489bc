// A "/loadouts" reply (or the saved document) through `Loadouts::aplicar`: refused whole with a
// format error, or taken; what is taken writes back to a document that reads back the same.
#include "fuzz/apoio_fuzz.h"
#include "plataforma/json.h"
#include "src/servicos/loadouts.h"

#include <QCoreApplication>

#include <cstdint>
#include <cstdlib>

FUZZ_COM_APLICACAO(QCoreApplication)

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho)
{
    const auto j = json::lerExterno(fuzz::texto(dados, tamanho));
    if (!j)
        return 0;
    Loadouts l; // without requests: nothing leaves the process
    l.esquecer();
    try {
        l.aplicar(*j);
    } catch (const ErroFormatoLoadout&) {
        // A refused document leaves the store as it was.
        if (!l.herois.empty() || !l.chatRapido.isEmpty())
            std::abort();
        return 0;
    }
    for (const auto& [heroi, loadout] : l.herois)
        (void)l.ativo(heroi);
    (void)l.novoId();
    const Json escrito = l.documentoLocal();
    const auto relido = json::lerExterno(QByteArray::fromStdString(escrito.dump()));
    if (!relido)
        std::abort();
    l.esquecer();
    l.aplicar(*relido); // what was written must read back: a throw here is a finding
    if (l.documentoLocal() != escrito)
        std::abort();
    l.esquecer();
    return 0;
}
