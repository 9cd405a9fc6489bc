// The board-cosmetics shop and the arena's leaderboard against the fake API.
#include "src/telas/tatica/loja_tatica.h"
#include "tests/tatica/apoio_tatica.h"
#include "ui/kit/carrega_api.h"
#include "ui/tema/texto.h"

namespace {

using CarregaJson = CarregaApi<Json>;

class LojaTaticaTeste : public TaticaBase {
protected:
    LojaTaticaTeste()
    {
        registrarTelasTatica();
        srv.responder("GET", "/estado", ServidorHttpFalso::json(200, estadoJogador()));
        srv.responder("GET", "/arena-tatica/cosmeticos",
            ServidorHttpFalso::json(200, { { "itens",
                                                { { { "id", "tabuleiro_limiar" }, { "possui", false }, { "equipado", false }, { "preco", 300 } },
                                                    { { "id", "mascote_quimera" }, { "possui", true }, { "equipado", true }, { "preco", 450 } },
                                                    { { "id", "brilho_novo" }, { "possui", true }, { "equipado", false }, { "preco", 99 } } } } }));
        srv.responder("POST", "/arena-tatica/cosmeticos/comprar", ServidorHttpFalso::json(200, { { "ok", true } }));
        srv.responder("POST", "/arena-tatica/cosmeticos/equipar", ServidorHttpFalso::json(200, { { "ok", true } }));
    }
    QWidget* abrirPagina(QWidget* pagina)
    {
        nav.empilhar(rota(pagina, { .animar = false }, pagina->objectName()));
        processar(8);
        [&] { ASSERT_TRUE(ate([&] { return nav.findChild<CarregaJson*>() && nav.findChild<CarregaJson*>()->fase() != CarregaJson::Fase::carregando; })); }();
        processar(8);
        return pagina;
    }
    CarregaJson* carga() const { return achar<CarregaJson>(QStringLiteral("tatica-carga-loja")); }
    // Until the list shows content other than `antes` (a reload has been drawn).
    void esperarRecarga(QWidget* antes)
    {
        ASSERT_TRUE(ate([&] { return carga()->atual() != antes && carga()->fase() == CarregaJson::Fase::mostrando; }));
        processar(4);
    }
    // Taps the card's button and answers the confirmation when one shows.
    void tocarCartao(const char* id, std::optional<bool> responder)
    {
        ASSERT_TRUE(achar<AlvoToque>(QStringLiteral("tatica-cosmetico-botao-") + QLatin1String(id))->tocar());
        processar(8);
        if (!responder)
            return;
        ASSERT_TRUE(ate([&] { return achar(QStringLiteral("confirmar-sim")) != nullptr; }));
        processar(4);
        ASSERT_TRUE(achar<AlvoToque>(QString::fromLatin1(*responder ? "confirmar-sim" : "confirmar-cancelar"))->tocar());
        processar(8);
    }
};

TEST_F(LojaTaticaTeste, CompraSoConfirmadaEquiparSemPerguntaEAtualizaSoAposCompra)
{
    abrirPagina(new TelaLojaTatica(jogo));
    EXPECT_EQ(achar<BotaoTarvix>("tatica-cosmetico-botao-tabuleiro_limiar")->campos().rotulo, "300 Prismas");
    EXPECT_EQ(achar<BotaoTarvix>("tatica-cosmetico-botao-mascote_quimera")->campos().rotulo, "Remover");
    // An unknown id is drawn as the trail.
    bool rastro = false;
    for (auto* r : achar("tatica-cosmetico-brilho_novo")->findChildren<RotuloTarvix*>())
        rastro = rastro || r->texto() == QString::fromUtf8("Rastro Prismático");
    EXPECT_TRUE(rastro);
    EXPECT_EQ(achar<BotaoTarvix>("tatica-cosmetico-botao-brilho_novo")->campos().rotulo, "Equipar");
    foto("loja");

    const int leituras = pedidos("GET", "/arena-tatica/cosmeticos");
    tocarCartao("tabuleiro_limiar", false);
    EXPECT_EQ(pedidos("POST", "/arena-tatica/cosmeticos/comprar"), 0) << "cancel sends nothing";

    QWidget* conteudo = carga()->atual();
    tocarCartao("mascote_quimera", std::nullopt);
    ASSERT_TRUE(ate([&] { return pedidos("GET", "/arena-tatica/cosmeticos") == leituras + 1; }));
    esperarRecarga(conteudo);
    conteudo = carga()->atual();
    EXPECT_EQ(srv.pedidosPara("POST", "/arena-tatica/cosmeticos/equipar").back().json(), (Json { { "id", "mascote_quimera" }, { "equipar", false } }));
    tocarCartao("brilho_novo", std::nullopt);
    ASSERT_TRUE(ate([&] { return pedidos("GET", "/arena-tatica/cosmeticos") == leituras + 2; }));
    esperarRecarga(conteudo);
    EXPECT_EQ(srv.pedidosPara("POST", "/arena-tatica/cosmeticos/equipar").back().json(), (Json { { "id", "brilho_novo" }, { "equipar", true } }));
    processar(8);
    EXPECT_EQ(pedidos("GET", "/estado"), 0) << "equipping does not refresh the central state";

    tocarCartao("tabuleiro_limiar", true);
    ASSERT_TRUE(ate([&] { return pedidos("POST", "/arena-tatica/cosmeticos/comprar") == 1; }));
    ASSERT_TRUE(ate([&] { return pedidos("GET", "/arena-tatica/cosmeticos") == leituras + 3; }));
    ASSERT_TRUE(ate([&] { return pedidos("GET", "/estado") == 1; }));
    EXPECT_EQ(srv.pedidosPara("POST", "/arena-tatica/cosmeticos/comprar").back().json(), (Json { { "id", "tabuleiro_limiar" }, { "preco", 300 } }));
    EXPECT_EQ(pedidos("GET", "/arena-tatica/cosmeticos"), leituras + 3);
}

TEST_F(LojaTaticaTeste, CompraRecusadaMostraErroSemRecarregar)
{
    AvisoQtEsperado avisoErro(QStringLiteral("saldo"));
    srv.responder("POST", "/arena-tatica/cosmeticos/comprar", ServidorHttpFalso::json(402, { { "ok", false }, { "codigo", "saldo_insuficiente" } }));
    abrirPagina(new TelaLojaTatica(jogo));
    const int leituras = pedidos("GET", "/arena-tatica/cosmeticos");
    tocarCartao("tabuleiro_limiar", true);
    ASSERT_TRUE(ate([&] { return achar(QStringLiteral("toast")) != nullptr; }));
    EXPECT_EQ(pedidos("GET", "/arena-tatica/cosmeticos"), leituras);
    EXPECT_EQ(pedidos("GET", "/estado"), 0);
}

TEST_F(LojaTaticaTeste, FecharALojaDaArenaRelerOsEquipados)
{
    srv.responder("GET", "/arena-tatica/fila", ServidorHttpFalso::json(200, { { "estado", "fora" } }));
    TelaArenaTatica* t = abrirArena();
    ASSERT_TRUE(ate([&] { return !t->ocupado() && pedidos("GET", "/arena-tatica/cosmeticos") == 1; }));
    processar(8);
    EXPECT_FALSE(t->equipados().contains("tabuleiro_limiar"));
    ASSERT_TRUE(achar<AlvoToque>("tatica-abrir-loja")->tocar());
    ASSERT_TRUE(ate([&] { return achar(QStringLiteral("TelaLojaTatica")) != nullptr; }));
    processar(8);
    srv.responder("GET", "/arena-tatica/cosmeticos",
        ServidorHttpFalso::json(200, { { "itens", { { { "id", "tabuleiro_limiar" }, { "possui", true }, { "equipado", true }, { "preco", 300 } } } } }));
    nav.remover(nav.topo());
    ASSERT_TRUE(ate([&] { return t->equipados().contains("tabuleiro_limiar"); }));
}

TEST_F(LojaTaticaTeste, RankingVazioTresLinhasEFalha)
{
    AvisoQtEsperado falha(QStringLiteral("erro_500"));
    const Json tres = { { { "id", 7 }, { "nome", "Aurora" }, { "pontos", 410 }, { "liga", "prisma" } }, { { "id", "b" }, { "nome", "Brisa" }, { "pontos", 300.5 }, { "liga", "ambar" } },
        { { "id", "c" }, { "nome", nullptr }, { "pontos", 20 }, { "liga", "nenhuma" }, { "avatar", "av_umbra" } } };
    struct Caso {
        const char* nome;
        ServidorHttpFalso::Resposta resposta;
    } casos[] = {
        { "ranking_vazio", ServidorHttpFalso::json(200, { { "ranking", Json::array() } }) },
        { "ranking_3", ServidorHttpFalso::json(200, { { "ranking", tres } }) },
        { "ranking_falhou", ServidorHttpFalso::json(500, { { "ok", false } }) },
    };
    for (const Caso& c : casos) {
        srv.responder("GET", "/arena-tatica/ranking", c.resposta);
        abrirPagina(new TelaRankingTatico(jogo));
        auto* carga = achar<CarregaJson>("tatica-carga-ranking");
        ASSERT_TRUE(carga);
        const std::string nome = c.nome;
        if (nome == "ranking_falhou") {
            EXPECT_EQ(carga->fase(), CarregaJson::Fase::falhou);
        } else if (nome == "ranking_vazio") {
            EXPECT_TRUE(achar("tatica-ranking-vazio"));
            EXPECT_FALSE(achar("tatica-ranking-1"));
        } else {
            EXPECT_FALSE(achar("tatica-ranking-vazio"));
            QStringList nomes;
            for (int i = 1; i <= 3; ++i) {
                auto* linha = achar(QStringLiteral("tatica-ranking-%1").arg(i));
                ASSERT_TRUE(linha) << i;
                auto rotulos = linha->findChildren<RotuloTarvix*>();
                ASSERT_GE(rotulos.size(), 3);
                EXPECT_EQ(rotulos[0]->texto(), QString::number(i));
                nomes << rotulos[1]->texto() + "|" + rotulos[2]->texto();
            }
            EXPECT_EQ(nomes, (QStringList { "Aurora|410 \u00b7 Prisma", "Brisa|300.5 \u00b7 \u00c2mbar", "|20 \u00b7 liga_nenhuma" }));
        }
        foto(QString::fromLatin1(c.nome));
        nav.remover(nav.topo());
        processar(8);
    }
}

} // namespace
