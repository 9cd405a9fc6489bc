// A "/loja" reply through `lerLoja`: whatever comes, the showcases stay capped, every id can
// name artwork and every price is within bounds.
#include "fuzz/apoio_fuzz.h"
#include "plataforma/json.h"
#include "src/estado/documentos_loja.h"
#include "src/servicos/arte.h"

#include <QCoreApplication>

#include <cstdint>
#include <cstdlib>

FUZZ_COM_APLICACAO(QCoreApplication)

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho)
{
    const auto j = json::lerExterno(fuzz::texto(dados, tamanho));
    if (!j)
        return 0;
    const DocLoja d = lerLoja(*j);
    if (d.herois.size() > docLoja::maxVitrine || d.skins.size() > docLoja::maxVitrine || !d.beneficios.is_object())
        std::abort();
    for (const HeroiVitrine& h : d.herois)
        if (!idDeArteValido(h.id) || h.lumens < 0 || h.prismas < 0 || h.lumens > docLoja::maxValor || h.prismas > docLoja::maxValor)
            std::abort();
    for (const SkinVitrine& s : d.skins)
        if (!idDeArteValido(s.id) || !idDeArteValido(s.heroi) || s.preco < 0 || s.preco > docLoja::maxValor)
            std::abort();
    return 0;
}
