// A whole tactics match through the fake arena server on the manual clock: each preparation
// the player buys from the shop and places the piece on a free own cell, down to "fim" and the
// placement shown on the board.
#include "sim/src/tatica/partida_tatica.h"
#include "src/telas/tatica/geometria_tatica.h"
#include "tests/tatica/apoio_tatica.h"
#include "ui/tema/texto.h"

namespace {

using std::chrono::milliseconds;

class PartidaInteiraTatica : public TaticaBase { };

TEST_F(PartidaInteiraTatica, CompraEColocaACadaRodadaAteAColocacao)
{
    arena.jogar(2026, milliseconds(250));
    TelaArenaTatica* t = abrirConectada();
    ASSERT_TRUE(ate([&] { return t->mensagem().has_value(); }));
    std::int64_t ultimaRodada = -1;
    int compras = 0;
    for (int passo = 0; passo < 40'000 && t->mensagem()->fase != QLatin1String("fim"); ++passo) {
        const MensagemTatica& m = *t->mensagem();
        if (m.fase == QLatin1String("preparo") && m.rodada != ultimaRodada && t->socket()) {
            ultimaRodada = m.rodada;
            // Buy the first offer there is, then put the newest bench piece on a free cell.
            for (int i = 0; i < 5; ++i)
                if (auto* b = achar<AlvoToque>(QStringLiteral("tatica-loja-%1").arg(i)); b && b->habilitado()) {
                    const int n = int(arena.acoes.size());
                    b->tocar();
                    ASSERT_TRUE(ate([&] { return int(arena.acoes.size()) > n && t->quadros() > 0; }));
                    ++compras;
                    break;
                }
            processar(4);
            ate([&] { return t->mensagem()->eu.pecas.size() > 0; }, 2000);
            const auto unidades = unidadesPorCasa(*t->mensagem());
            for (const PecaTatica& p : t->mensagem()->eu.pecas) {
                if (!p.noBanco || std::int64_t(t->mensagem()->eu.campo.size()) >= t->mensagem()->eu.nivel)
                    continue;
                ASSERT_TRUE(achar<AlvoToque>(QStringLiteral("tatica-banco-%1").arg(p.id)));
                achar<AlvoToque>(QStringLiteral("tatica-banco-%1").arg(p.id))->tocar();
                processar(4);
                for (int c = 0; c < 28; ++c) {
                    const int x = c % 7, y = 4 + c / 7;
                    if (unidades.count(sim::HexTatico { x, y }))
                        continue;
                    const int n = int(arena.acoes.size());
                    CasaTatica* casa = t->mesa()->tabuleiro()->casa(x, y);
                    ASSERT_TRUE(casa->dados().tocavel);
                    casa->aoTocar();
                    ASSERT_TRUE(ate([&] { return int(arena.acoes.size()) > n; }));
                    EXPECT_EQ(arena.acoes.back()["acao"], "mover");
                    break;
                }
                break;
            }
            processar(4);
        }
        const int antes = t->quadros();
        const auto versao = arena.partida()->versao();
        avancar(milliseconds(250));
        if (arena.partida()->versao() != versao)
            ASSERT_TRUE(ate([&] { return t->quadros() > antes; }));
    }
    ASSERT_EQ(t->mensagem()->fase, QStringLiteral("fim"));
    const auto lugar = t->mensagem()->eu.colocacao;
    ASSERT_TRUE(lugar);
    EXPECT_EQ(*lugar, arena.partida()->colocacao(0));
    EXPECT_GE(compras, 3);
    auto* rotulo = achar<RotuloTarvix>("tatica-colocacao");
    ASSERT_TRUE(rotulo);
    EXPECT_EQ(rotulo->texto(), QString::fromUtf8("Colocação %1/8").arg(*lugar));
    EXPECT_EQ(sons.back(), *lugar == 1 ? "vitoria" : "derrota");
    foto("partida_inteira_fim");
}

} // namespace
