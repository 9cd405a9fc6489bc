/*
 * Checks how notices at the top of the match screen are kept apart. empilharTopo takes the bands
 * already occupied and a list of requests, and returns one top y per request, in the order
 * requested. Earlier arrivals are placed first and keep the y they asked for if it is free; a
 * later one that would overlap goes below the obstacle, kFolgaTopo further down. livreAbaixo
 * applies the same push to a single band, given its top and height.
 */
#include "src/partida/sessao/pilha_topo.h"

#include <gtest/gtest.h>

namespace {

// A 720-px-high screen: the centre panel at 0.2 x height, banners at 0.16 x, the announcement at
// 0.18 x, the death ribbon under the score pill.
constexpr FaixaVertical kPainel { 144, 239 };
constexpr double kFim = 239 + kFolgaTopo;
// The numbers are the wanted top and the height, so the banners want 115.2 to 191.2, the
// announcement 129.6 to 177.6 and the ribbon 46 to 118.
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
    // Arrival decides who moves, not list position. In the last case the ribbon ends at 118, above
    // the panel's 144, and stays; the banners (2) land at kFim, and the announcement (3) goes
    // below their 76 px.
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
        // The empty vector spells out its type because there is no element to deduce it from.
        const std::vector<double> y = empilharTopo(c.painel ? std::vector { kPainel } : std::vector<FaixaVertical> {}, c.pedidos);
        ASSERT_EQ(y.size(), c.esperado.size());
        for (std::size_t i = 0; i < y.size(); ++i)
            EXPECT_NEAR(y[i], c.esperado[i], 1e-9) << i;
    }
}

// The top bar's target panel (124 to 172) holds its place: the centre panel goes below it, and
// the notices below both.
TEST(PilhaTopo, PainelDoAlvoNuncaCoberto)
{
    constexpr FaixaVertical kAlvo { 124, 172 };
    constexpr double kSobAlvo = 172 + kFolgaTopo;
    EXPECT_EQ(livreAbaixo(144, 95, { kAlvo }), kSobAlvo) << "centre panel";
    EXPECT_EQ(livreAbaixo(144, 95, {}), 144) << "centre panel without a target";
    EXPECT_EQ(livreAbaixo(40, 80, { kAlvo }), 40) << "ends above the target";
    EXPECT_EQ(livreAbaixo(40, 90, { kAlvo }), kSobAlvo) << "reaches into the target";
    // The centre panel keeps its height of 95 (144 to 239) after being pushed under the target.
    const FaixaVertical painelMovido { kSobAlvo, kSobAlvo + 95 };
    struct Caso {
        const char* nome;
        std::vector<FaixaVertical> ocupadas;
        std::vector<PedidoTopo> pedidos;
        std::vector<double> esperado;
    };
    const Caso casos[] = {
        { "faixas sob o alvo", { kAlvo }, { faixas(1) }, { kSobAlvo } },
        { "anuncio sob o alvo", { kAlvo }, { anuncio(1) }, { kSobAlvo } },
        { "fita acima do alvo fica", { kAlvo }, { fita(1) }, { 46 } },
        { "tudo junto sob alvo e painel", { kAlvo, painelMovido }, { anuncio(3), faixas(2), fita(1) },
            { painelMovido.base + kFolgaTopo + 76 + kFolgaTopo, painelMovido.base + kFolgaTopo, 46 } },
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const std::vector<double> y = empilharTopo(c.ocupadas, c.pedidos);
        ASSERT_EQ(y.size(), c.esperado.size());
        for (std::size_t i = 0; i < y.size(); ++i)
            EXPECT_NEAR(y[i], c.esperado[i], 1e-9) << i;
    }
}

} // namespace
