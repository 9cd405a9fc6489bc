// The training lobby: its options, and the start that tries the laboratory before local play.
#include "sim/src/dados/arenas.h"
#include "sim/src/dados/herois.h"
#include "src/cenario/cenario_menu.h"
#include "src/estado/fila.h"
#include "src/servicos/arte.h"
#include "src/servicos/widgets_arte.h"
#include "src/telas/lobby/treino_lobby.h"
#include "tests/apoio/quadro.h"
#include "tests/lobby/apoio_lobby.h"
#include "ui/kit/botao.h"
#include "ui/kit/componentes.h"
#include "ui/kit/toque.h"

#include <QScrollBar>

namespace {

// Both ways into a match are replaced by coroutines that only write down how they were called, so
// a test learns where a start led by reading the lists, and no match screen opens.
class TreinoTeste : public LobbyBase {
protected:
    // An entry of `locais` is the arena and the team size, such as "vale:4". An entry of `online`
    // is the match id, with ":local" added when the third argument is true.
    QStringList locais, online;
    QVariant fimOnline;
    // The callbacks capture the fixture, so it has to outlive the screen and every start still
    // running. Server answers and player state that matter to the opening are set before this
    // call.
    TelaTreino* abrir()
    {
        auto* t = new TelaTreino(
            jogo,
            [this](QWidget*, PartidaPronta p, bool local) -> QCoro::Task<QVariant> {
                online << p.id + (local ? QStringLiteral(":local") : QString());
                co_return fimOnline;
            },
            [this](QWidget*, TreinoConfig c) -> QCoro::Task<QVariant> {
                locais << c.arena + QLatin1Char(':') + QString::number(c.porTime);
                co_return QVariant();
            });
        nav.empilhar(rota(t, { .animar = false }, QStringLiteral("TelaTreino")));
        processar(8);
        return t;
    }
    // Makes the mode list offer the laboratory, so that `comecar` goes on to the queue instead of
    // straight to local training. Call it before `comecar`; the queue routes still need answers of
    // their own.
    void laboratorioAberto() { srv.responder("GET", "/modos", ServidorHttpFalso::json(200, { { "fila_por_entrada", true }, { "servidores", { { "laboratorio_treino", true } } } })); }
};

} // namespace

TEST_F(TreinoTeste, OpcoesLimitamTimeEObjetivo)
{
    auto* t = abrir();
    t->definirBots(true);
    t->definirPorTime(5);
    t->definirArena(QStringLiteral("ponte"));
    // Five asked for on ponte ends as three.
    EXPECT_EQ(t->config().porTime, 3);
    t->definirArena(QStringLiteral("vale"));
    // The limit changed the choice itself and not just the way it is read: vale takes four in the
    // refused laboratory test, yet going back to it does not restore the larger team.
    EXPECT_EQ(t->config().porTime, 3);
    t->definirArena(QStringLiteral("gelo"));
    t->definirCaptura(true);
    EXPECT_EQ(t->config().modo, QStringLiteral("captura"));
    t->definirArena(QStringLiteral("ruina"));
    // The capture goal holds on gelo only as long as the arena allows it; moving to ruina drops
    // the mode back to plain training.
    EXPECT_EQ(t->config().modo, QStringLiteral("treino"));
    t->definirBots(false);
    // Turning the bots off also resets the team size, here from three to one.
    EXPECT_EQ(t->config().porTime, 1);
    EXPECT_EQ(t->config().heroi, QStringLiteral("aegis"));
}

TEST_F(TreinoTeste, ListaDeHeroisTrocaOHeroi)
{
    auto* t = abrir();
    auto celula = [t](const std::string& id) { return t->findChild<ToqueTarvix*>(QStringLiteral("heroi-") + QString::fromStdString(id)); };
    // Walks the simulation's own hero table, so a hero added there without a cell in the list
    // fails here by its id.
    for (const auto& h : sim::herois())
        ASSERT_TRUE(celula(h.id)) << h.id;
    // The last hero is taken from the table instead of being named. It must differ from aegis, the
    // hero selected at the start, or the tap would change nothing and the checks below would prove
    // nothing.
    const std::string outro = sim::herois().back().id;
    ASSERT_NE(outro, "aegis");
    EXPECT_EQ(celula("aegis")->selecionado(), true);
    EXPECT_FALSE(celula(outro)->toolTip().isEmpty());
    celula(outro)->tocar();
    processar(8);
    EXPECT_EQ(t->heroi().toStdString(), outro);
    EXPECT_EQ(t->config().heroi.toStdString(), outro);
    EXPECT_EQ(celula(outro)->selecionado(), true);
    EXPECT_EQ(celula("aegis")->selecionado(), false);
    auto* retrato = t->findChild<ImagemArte*>(QStringLiteral("retrato-treino"));
    ASSERT_TRUE(retrato);
    // The portrait is compared by the path it loads, so it has to follow the tap together with the
    // configuration and the cell marks.
    EXPECT_EQ(retrato->caminho(), Arte::retrato(QString::fromStdString(outro)));
}

TEST_F(TreinoTeste, EstreitoEmpilhaOEstandarteSobreAsOpcoes)
{
    auto* t = abrir();
    auto* estandarte = t->findChild<QWidget*>(QStringLiteral("estandarte-treino"));
    ASSERT_TRUE(estandarte);
    auto* lista = t->findChild<QWidget*>(QStringLiteral("lista-herois"));
    // Positions are mapped into the screen's coordinates because the banner and the list may sit
    // under different parents, where their own x and y could not be compared.
    auto posicao = [t](QWidget* w) { return w->mapTo(t, QPoint(0, 0)); };
    EXPECT_LT(posicao(estandarte).x(), posicao(lista).x()) << "side by side when wide";
    EXPECT_GT(estandarte->height(), 216);
    nav.resize(560, 720);
    processar(8);
    // Stacked, the banner has a fixed height of 216; side by side it is taller. The height
    // therefore tells which layout is active.
    EXPECT_EQ(estandarte->height(), 216);
    EXPECT_LT(posicao(estandarte).y() + estandarte->height(), posicao(lista).y()) << "stacked when narrow";
    // Widening again checks that the change of layout can be undone, not only entered.
    nav.resize(1280, 720);
    processar(8);
    EXPECT_GT(estandarte->height(), 216);
}

TEST_F(TreinoTeste, EscolhasInteirasSemBarraNoPainel)
{
    // Portuguese arena names are the longest: the four choices wrap inside the options panel, so
    // none is cut at a scroller's edge.
    auto* t = abrir();
    processar(8);
    for (const char* nome : { "abas-arena", "abas-oposicao" }) {
        auto* abas = t->findChild<Abas*>(QLatin1String(nome));
        ASSERT_TRUE(abas) << nome;
        // The tab strip and its cells are both mapped to the screen, so `contains` compares like
        // with like. A cell that touches the edge still counts as inside; one pixel beyond it
        // fails.
        const QRect caixa(abas->mapTo(t, QPoint(0, 0)), abas->size());
        for (const AlvoToque* c : abas->celulas())
            EXPECT_TRUE(caixa.contains(QRect(c->mapTo(t, QPoint(0, 0)), c->size()))) << nome << ' ' << qPrintable(c->objectName());
        // A scroll bar may exist as a child as long as it stays hidden, so visibility is checked
        // and not presence.
        for (const QScrollBar* b : abas->findChildren<QScrollBar*>())
            EXPECT_FALSE(b->isVisible()) << nome;
    }
}

TEST_F(TreinoTeste, CenarioMostraAArenaEscolhida)
{
    auto* t = abrir();
    auto cenario = [t] {
        std::vector<CenarioMenu*> achados;
        for (auto* w : t->findChildren<QWidget*>())
            if (auto* c = dynamic_cast<CenarioMenu*>(w))
                achados.push_back(c);
        // Null stands for none and for several alike, so an old scenery left beside the new one
        // fails the same assertion as a missing one.
        return achados.size() == 1 ? achados[0] : nullptr; // exactly one
    };
    ASSERT_TRUE(cenario());
    EXPECT_EQ(cenario()->imagem(), Arte::arena(QStringLiteral("vale")));
    t->definirArena(QStringLiteral("gelo"));
    processar(8);
    ASSERT_TRUE(cenario()) << "the old scenery goes";
    EXPECT_EQ(cenario()->imagem(), Arte::arena(QStringLiteral("gelo")));
    auto* comecar = t->findChild<BotaoTarvix*>(QStringLiteral("comecar_treino"));
    ASSERT_TRUE(comecar);
    EXPECT_TRUE(comecar->isVisible()) << "the content moved over with its controls";
    // The start button must hang under the new scenery's child. Being visible alone would not show
    // that the controls were moved into it.
    EXPECT_TRUE(cenario()->filho()->isAncestorOf(comecar));
}

TEST_F(TreinoTeste, ConvidadoTreinaLocalSemPedidos)
{
    teste.definirEstado(estadoJogador(true));
    auto* t = abrir();
    esperar(t->comecar());
    EXPECT_EQ(locais, QStringList { QStringLiteral("vale:1") });
    // A guest start sends nothing at all, not even the question about modes, so no answers are
    // registered in this test.
    EXPECT_TRUE(srv.pedidos().isEmpty());
    EXPECT_FALSE(jogo.emPartida().valor());
}

TEST_F(TreinoTeste, LaboratorioRecusadoPelaListaDeModosVaiParaOLocal)
{
    // The only difference from `laboratorioAberto` is the flag set to false. That alone must send
    // the start to local training with the chosen team of four.
    srv.responder("GET", "/modos", ServidorHttpFalso::json(200, { { "fila_por_entrada", true }, { "servidores", { { "laboratorio_treino", false } } } }));
    auto* t = abrir();
    t->definirBots(true);
    t->definirPorTime(4);
    esperar(t->comecar());
    EXPECT_EQ(locais, QStringList { QStringLiteral("vale:4") });
    EXPECT_EQ(jogo.fila().estado(), EstadoFila::parada) << "the shared queue is never touched";
}

TEST_F(TreinoTeste, DozeSegundosDeSilencioSaemDaFilaETreinamLocal)
{
    laboratorioAberto();
    // The queue accepts the player and then keeps answering that it is searching, so the only way
    // out of the wait is the time limit.
    srv.responder("POST", "/fila/entrar", ServidorHttpFalso::json(200, { { "estado", "procurando" } }));
    srv.responder("GET", "/fila/estado", ServidorHttpFalso::json(200, { { "estado", "procurando" } }));
    srv.responder("POST", "/fila/sair", ServidorHttpFalso::json(200, Json::object()));
    auto* t = abrir();
    bool fim = false;
    // The start runs in the background while the test goes on. It writes to `fim` on this stack
    // frame, so the test waits for the end before it returns.
    auto tarefa = marcarFim(t->comecar(), &fim);
    ASSERT_TRUE(ate([&] { return !srv.pedidosPara("POST", "/fila/entrar").isEmpty(); }));
    processar(20);
    EXPECT_TRUE(t->ocupado());
    // The clock is moved by the screen's own constant, so the test follows a change to the limit
    // and does not wait in real time.
    avancar(TelaTreino::esperaLaboratorio);
    ASSERT_TRUE(ate([&] { return fim; }));
    // One leave request and one local training: the player must not stay queued while already
    // training, nor be started twice.
    EXPECT_EQ(srv.pedidosPara("POST", "/fila/sair").size(), 1);
    EXPECT_EQ(locais.size(), 1);
    EXPECT_FALSE(t->ocupado());
    srv.liberar();
}

TEST_F(TreinoTeste, ModoFechadoMostraOErro)
{
    laboratorioAberto();
    // A refusal by the queue is treated differently from a laboratory that is not offered: the
    // player gets a message, and local training does not start in its place.
    srv.responder("POST", "/fila/entrar", ServidorHttpFalso::json(409, { { "codigo", "modo_fechado" } }));
    auto* t = abrir();
    esperar(t->comecar());
    EXPECT_TRUE(locais.isEmpty());
    EXPECT_TRUE(toastAtual());
    EXPECT_FALSE(jogo.emPartida().valor());
}

TEST_F(TreinoTeste, TelaRemovidaAindaSaiDaPartida)
{
    laboratorioAberto();
    srv.responder("POST", "/fila/entrar", ServidorHttpFalso::json(200, { { "estado", "procurando" } }));
    srv.responder("GET", "/fila/estado", ServidorHttpFalso::json(200, { { "estado", "procurando" } }));
    srv.responder("POST", "/fila/sair", ServidorHttpFalso::json(200, Json::object()));
    auto* t = abrir();
    bool fim = false;
    auto tarefa = marcarFim(t->comecar(), &fim);
    ASSERT_TRUE(ate([&] { return !srv.pedidosPara("POST", "/fila/entrar").isEmpty(); }));
    // The in-match mark is already set during the search, before any match exists, so every way
    // out of the start has to clear it.
    EXPECT_TRUE(jogo.emPartida().valor());
    // The screen leaves the stack while its start is still waiting. From here on the test does not
    // touch `t`, which may no longer exist.
    nav.desempilhar();
    processar(8);
    avancar(TelaTreino::esperaLaboratorio);
    ASSERT_TRUE(ate([&] { return fim; }));
    EXPECT_FALSE(jogo.emPartida().valor());
    // The start still has to run to its end to clear the mark, but it must not open local training
    // for a screen the player has left.
    EXPECT_TRUE(locais.isEmpty());
    srv.liberar();
}

TEST_F(TreinoTeste, BuscaEmCursoRecusa)
{
    auto* t = abrir();
    // The queue state is forced directly, without requests, to stand for a search begun elsewhere.
    // The start must then refuse with a message and not fall back to local training.
    AcessoTesteFila::estado(jogo.fila(), EstadoFila::procurando);
    esperar(t->comecar());
    EXPECT_TRUE(toastAtual());
    EXPECT_TRUE(locais.isEmpty());
    AcessoTesteFila::estado(jogo.fila(), EstadoFila::parada);
}

TEST_F(TreinoTeste, Imagens)
{
    auto* t = abrir();
    // Each picture: a drawn scene, with the banner, the portrait, the start button and (when
    // wide; narrow, it scrolls below the options) the hero list whole inside the window.
    const auto foto = [&](const char* nome, std::initializer_list<const char*> partes) {
        processar(20);
        const QImage img = nav.grab().toImage();
        salvarPngLobby(img, QString::fromLatin1(nome));
        EXPECT_GT(coresEm(img), 200) << nome;
        for (const char* parte : partes) {
            const QWidget* w = t->findChild<QWidget*>(QString::fromLatin1(parte));
            // An empty text means the part is whole inside the window. The widget is passed even
            // when the lookup gave null, so this check comes first and the colour count below is
            // skipped for a missing part.
            EXPECT_EQ(problemaNoQuadro(&nav, w), "") << nome << ": " << parte;
            // More than two colours in the part's own area shows that it was drawn and is not a
            // flat patch, which the count over the whole picture could not tell.
            if (w)
                EXPECT_GT(coresEm(img, lugarEm(&nav, w)), 2) << nome << ": " << parte;
        }
    };
    foto("treino_bonecos_pt", { "estandarte-treino", "retrato-treino", "lista-herois", "comecar_treino" });
    t->definirBots(true);
    t->definirArena(QStringLiteral("gelo"));
    foto("treino_bots_pt", { "estandarte-treino", "retrato-treino", "lista-herois", "comecar_treino" });
    // The label shows the name in capitals, so the Portuguese name from the arena table is
    // converted before the search.
    const RotuloTarvix* arena = rotuloVisivelCom(t, maiusculas(QString::fromStdString(sim::arenaPorId("gelo")->nome.pt)));
    ASSERT_TRUE(arena) << "the chosen arena is named";
    EXPECT_EQ(problemaNoQuadro(&nav, arena), "");
    nav.resize(560, 720);
    foto("treino_estreito_pt", { "estandarte-treino", "retrato-treino", "comecar_treino" });
    nav.resize(1280, 720);
}
