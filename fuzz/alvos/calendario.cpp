// The daily calendar document (GET "/calendario") read into cells, streak and grid.
#include "fuzz/apoio_fuzz.h"
#include "src/estado/documentos_progresso.h"
#include "src/telas/loja/geometria_calendario.h"

#include <cstdint>

// Makes no checks on values: the results are dropped, and a run fails only if reading or geometry
// crashes.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho)
{
    const auto doc = json::lerExterno(fuzz::texto(dados, tamanho));
    if (!doc)
        return 0;
    const auto c = progressoDoc::lerCalendario(*doc);
    // Sized by the cells actually read, which may be none, so each index below is within the
    // grid's count.
    const auto g = progressoDoc::gradeCalendario(int(c.casas.size()), QSizeF(900, 140));
    for (int i = 0; i < int(c.casas.size()); ++i)
        (void)g.caixa(i);
    if (c.sequencia) {
        (void)progressoDoc::fracaoSequencia(c.sequencia->posicaoCiclo);
        for (const auto& m : c.sequencia->marcos)
            (void)progressoDoc::esquerdaMarco(m.dias, 400);
    }
    return 0;
}
