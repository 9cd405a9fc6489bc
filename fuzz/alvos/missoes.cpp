// The missions document (GET "/missoes") read into goal rows, and a claim's reply: the wallet
// only as a map, the rewards as a list, and a kind for each map among them, capped.
#include "fuzz/apoio_fuzz.h"
#include "src/estado/documentos_progresso.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho)
{
    const auto doc = json::lerExterno(fuzz::texto(dados, tamanho));
    if (!doc)
        return 0;
    const auto m = progressoDoc::lerMissoes(*doc);
    for (const auto* s : { &m.diarias, &m.semanais, &m.mensais })
        for (const auto& meta : *s)
            (void)(meta.coletavel() + meta.jogavel() + meta.fracao());
    const RespostaColeta c = RespostaColeta::ler(*doc);
    if ((c.moedas && !c.moedas->is_object()) || !c.recompensas.is_array() || c.tipos.size() > RespostaColeta::maxTipos)
        std::abort();
    return 0;
}
