// A "/passe" reply through `lerPasse` and everything the screen computes from it: the next
// special reward, the first scroll, column widths and cell states never overflow or fail.
#include "fuzz/apoio_fuzz.h"
#include "plataforma/json.h"
#include "src/telas/loja/trilha_passe.h"

#include <QCoreApplication>

#include <cstdint>
#include <cstdlib>

FUZZ_COM_APLICACAO(QCoreApplication)

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho)
{
    const auto j = json::lerExterno(fuzz::texto(dados, tamanho));
    if (!j)
        return 0;
    const DocPasse d = lerPasse(*j);
    if (d.niveis.size() > docLoja::maxNiveis || d.nivel < 0 || d.xpAtual < 0 || d.xpNivel < 0)
        std::abort();
    const double p = d.progresso();
    if (!(p >= 0 && p <= 1))
        std::abort();
    if (const auto e = proximoEspecial(d)) {
        if (e->niveisFaltando < 1 || e->xpFaltando < 0 || !recompensaEspecial(e->premio))
            std::abort();
    }
    const double x = deslocamentoInicial(d.niveis, d.nivel, 880, 5000);
    if (!(x >= 0 && x <= 5000))
        std::abort();
    for (const NivelPasse& n : d.niveis) {
        const int w = larguraNivel(n);
        if (w != 88 && w != 136)
            std::abort();
        const EstadoCelula c = estadoCelula(n.gratis, true, n.coletadoGratis, false);
        if (c.coletavel && (n.coletadoGratis || n.gratis.empty()))
            std::abort();
    }
    return 0;
}
