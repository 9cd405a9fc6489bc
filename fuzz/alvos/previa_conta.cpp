// Another account's preview map as the account flow reads it: any JSON gives a summary whose
// progress holds only labelled figures, at most one per figure key of the reply.
#include "fuzz/apoio_fuzz.h"
#include "src/conta_jogo/folha_previa_conta.h"
#include "src/conta_jogo/modelos_conta.h"

#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho)
{
    const auto j = json::lerExterno(fuzz::texto(dados, tamanho));
    if (!j)
        return 0;
    const RotulosResumo rotulos { { QStringLiteral("partidas"), QStringLiteral("P") }, { QStringLiteral("xp"), QStringLiteral("XP") } };
    const ResumoConta r = ResumoConta::daPrevia(*j, rotulos);
    if (r.progresso.size() > 2)
        std::abort();
    for (const LinhaProgresso& l : r.progresso)
        if (l.rotulo != QLatin1String("P") && l.rotulo != QLatin1String("XP"))
            std::abort();
    if (r.criadaEm)
        (void)dataCurta(*r.criadaEm, QStringLiteral("pt"));
    return 0;
}
