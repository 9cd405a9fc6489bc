#include "src/partida/sessao/pilha_topo.h"

#include <gtest/gtest.h>

namespace {

// A 720-px-high screen: the centre panel at 0.2 x height, banners at 0.16 x, the announcement at
// 0.18 x, the death ribbon under the score pill.
constexpr FaixaVertical kPainel { 144, 239 };
constexpr double kFim = 239 + kFolgaTopo;
PedidoTopo faixas(double chegada) { return { AvisoTopo::faixas, 115.2, 76, chegada }; }
PedidoTopo anuncio(double chegada) { return { AvisoTopo::anuncio, 129.6, 48, chegada }; }
PedidoTopo fita(double chegada) { return { AvisoTopo::fitaMorte, 46, 72, chegada }; }

TEST(PilhaTopo, CadaParQuePodeAparecerJunto)
{
    struct Caso {
        const char* nome;
        bool painel;
        std::vector<PedidoTopo> pedidos;
        std::vector<double> esperado;
    };
    const Caso casos[] = {
        { "faixas sob o painel", true, { faixas(1) }, { kFim } },
        { "anuncio sob o painel", true, { anuncio(1) }, { kFim } },
        { "fita acima do painel fica", true, { fita(1) }, { 46 } },
        { "faixas antes do anuncio", false, { faixas(1), anuncio(2) }, { 115.2, 115.2 + 76 + kFolgaTopo } },
        { "anuncio antes das faixas", false, { faixas(2), anuncio(1) }, { 129.6 + 48 + kFolgaTopo, 129.6 } },
        { "fita antes das faixas", false, { faixas(2), fita(1) }, { 46 + 72 + kFolgaTopo, 46 } },
        { "faixas antes da fita", false, { faixas(1), fita(2) }, { 115.2, 115.2 + 76 + kFolgaTopo } },
        { "fita e anuncio nao se tocam", false, { anuncio(1), fita(2) }, { 129.6, 46 } },
        { "empate fica na ordem pedida", false, { faixas(1), anuncio(1) }, { 115.2, 115.2 + 76 + kFolgaTopo } },
        { "tudo junto", true, { anuncio(3), faixas(2), fita(1) }, { kFim + 76 + kFolgaTopo, kFim, 46 } },
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const std::vector<double> y = empilharTopo(c.painel ? std::optional(kPainel) : std::nullopt, c.pedidos);
        ASSERT_EQ(y.size(), c.esperado.size());
        for (std::size_t i = 0; i < y.size(); ++i)
            EXPECT_NEAR(y[i], c.esperado[i], 1e-9) << i;
    }
}

} // namespace
