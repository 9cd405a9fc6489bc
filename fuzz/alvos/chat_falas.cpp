// A message-list reply of the social chat: every message map is read, the bad ones skipped, and
// the merged list stays sorted by id and within its cap.
#include "fuzz/apoio_fuzz.h"
#include "src/chat_slim/modelos_chat.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho)
{
    const auto r = json::lerExterno(fuzz::texto(dados, tamanho));
    if (!r)
        return 0;
    std::vector<FalaChat> falas;
    for (const Json& m : json::lista(*r, "falas"))
        if (m.is_object())
            if (auto f = FalaChat::doJson(m, QStringLiteral("geral")))
                falas.push_back(std::move(*f));
    const auto juntas = juntarFalas(falas, falas);
    if (juntas.size() > maxFalasPorCanal)
        __builtin_trap();
    for (std::size_t i = 1; i < juntas.size(); ++i)
        if (juntas[i - 1].id >= juntas[i].id)
            __builtin_trap();
    for (const FalaChat& f : juntas) {
        [[maybe_unused]] auto t = f.textoPara(QStringLiteral("en"), true);
        if (!f.criadoEm.isValid())
            __builtin_trap();
    }
    return 0;
}
