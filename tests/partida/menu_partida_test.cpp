// The in-match menu: when surrender is offered, and what leaving does in each kind of match.
#include "src/telas/partida/camadas/camadas_hud.h"
#include "src/telas/partida/camadas/menu_partida.h"
#include "src/telas/partida/fluxo_partida.h"
#include "tests/apoio/laco.h"
#include "tests/partida/jogo_tela_apoio.h"

#include <QSignalSpy>

namespace {

// The fixture swaps the menu's two dialogs for coroutines that answer at once from acao and
// resposta and record what they were given. A test sets those answers, calls abrir(), and then
// reads the recorded flags, the messages taken with tirar() and the screen's signals. Because the
// answers stay set between calls, a test that opens the menu twice must change what should differ.
class Menu : public ::testing::Test, public JogoTelaBase {
protected:
    void SetUp() override
    {
        montar();
        paineis.painel = [this](QWidget*, ConfigControles&, EstadoCliente&, std::function<double()>, bool, bool render,
                             QString) -> QCoro::Task<std::optional<AcaoPartida>> {
            ofereceu = render;
            // Read while the panel is running, since the menu counts as closed again once the
            // panel has returned.
            menuAbertoNoPainel = tela->menuAberto();
            co_return acao;
        };
        paineis.pergunta = [this](QWidget*, QString titulo, QString, QList<OpcaoPergunta> opcoes) -> QCoro::Task<std::optional<QVariant>> {
            perguntas << titulo;
            // Holds the labels of the latest question, while perguntas keeps growing until a test
            // clears it.
            rotulos.clear();
            for (const OpcaoPergunta& o : opcoes)
                rotulos << o.rotulo;
            co_return resposta;
        };
    }

    // The screen's menu control, with the scripted panels in place of the screen's own menu.
    void abrir()
    {
        auto* proprio = tela->findChild<MenuPartida*>(QStringLiteral("camada-menu"), Qt::FindDirectChildrenOnly);
        ASSERT_NE(proprio, nullptr);
        MenuPartida roteirizado(*tela, paineis);
        // Under another name the screen's own menu is no longer found as "camada-menu", which
        // leaves the opening to the scripted one.
        proprio->setObjectName(QStringLiteral("camada-menu-da-tela"));
        abrirMenuPartida(*tela);
        // Lets the menu's pending work finish while roteirizado, a local, still exists.
        processar();
        // The name has to come back, or the lookup at the top of the next abrir() would find
        // nothing.
        proprio->setObjectName(QStringLiteral("camada-menu"));
    }

    MenuPartida::Paineis paineis;
    std::optional<AcaoPartida> acao;
    // Empty means that the question was closed without an answer, which differs from
    // QVariant(false), the answer to go back.
    std::optional<QVariant> resposta;
    bool ofereceu = false;
    bool menuAbertoNoPainel = false;
    QStringList perguntas;
    QStringList rotulos;
};

TEST_F(Menu, LimiarDeRendicao)
{
    struct C {
        bool online, r200;
        double limite, rendicao, tempo;
        bool oferece;
    };
    // Offered from the threshold itself: 479.9 s is too early for 480, and 480 is enough. With
    // r200 and a limit of 1500, a setting of 360 still waits until 480, while with a limit of 1080
    // the setting of 240 holds as it is. A local match does not offer it even at 900 s.
    for (const C& c : { C { true, false, 1500, 480, 479.9, false }, C { true, false, 1500, 480, 480, true },
             C { true, true, 1500, 360, 479, false }, C { true, true, 1500, 360, 480, true }, C { true, true, 1080, 240, 240, true },
             C { true, true, 1080, 240, 239, false }, C { false, false, 1500, 60, 900, false } }) {
        // A copy, so that the changed times do not leak into the shared arena definition.
        auto a = std::make_shared<sim::ArenaDef>(*sim::arenaVale());
        a->tempoLimite = c.limite;
        a->tempoRendicao = c.rendicao;
        montar({ .online = c.online, .arena = a });
        tm_ = c.tempo * 1000 - 66;
        retrato(Json { { "r200", c.r200 } });
        // Starts as the opposite of the expected value, so the case fails if the panel is never
        // called.
        ofereceu = !c.oferece;
        abrir();
        EXPECT_EQ(ofereceu, c.oferece) << c.tempo << " r200 " << c.r200 << " limite " << c.limite;
        EXPECT_TRUE(menuAbertoNoPainel);
        EXPECT_FALSE(tela->menuAberto());
    }
}

TEST_F(Menu, Abandonar)
{
    struct C {
        const char* nome;
        bool online, laboratorio;
        std::optional<QVariant> resposta;
        bool pergunta, sai;
        std::vector<std::string> enviados;
    };
    const std::vector<C> casos {
        { "treino_local", false, false, std::nullopt, false, true, {} },
        { "online_com_laboratorio", true, true, std::nullopt, false, true, { "sair_treino" } },
        { "online_voltar", true, false, QVariant(false), true, false, {} },
        { "online_fechou_a_pergunta", true, false, std::nullopt, true, false, {} },
        { "online_sair", true, false, QVariant(true), true, true, {} },
    };
    for (const C& c : casos) {
        SCOPED_TRACE(c.nome);
        montar({ .online = c.online, .laboratorio = c.laboratorio });
        QSignalSpy saiu(tela.get(), &JogoTela::saiu);
        acao = AcaoPartida::abandonar;
        resposta = c.resposta;
        perguntas.clear();
        // Empties what montar() may have sent, so that the list below holds just what the menu
        // sends.
        tirar();
        abrir();
        EXPECT_EQ(!perguntas.isEmpty(), c.pergunta);
        if (c.pergunta) {
            EXPECT_EQ(rotulos, (QStringList { QStringLiteral("BACK"), tela->tp().sair() }));
        }
        std::vector<std::string> tipos;
        for (const Json& j : tirar())
            tipos.push_back(j.value("t", std::string()));
        EXPECT_EQ(tipos, c.enviados);
        ASSERT_EQ(saiu.size(), c.sai ? 1 : 0);
        if (c.sai) {
            const auto f = saiu[0][0].value<FimPartida>();
            // Leaving gives no result: venceu stays empty instead of counting as a loss.
            EXPECT_EQ(f, (FimPartida { QStringLiteral("p1"), c.online, std::nullopt, false }));
        } else {
            EXPECT_FALSE(tela->menuAberto());
        }
    }
}

TEST_F(Menu, RenderEPiloto)
{
    acao = AcaoPartida::render;
    resposta = QVariant(true);
    tirar();
    abrir();
    auto env = tirar();
    ASSERT_EQ(env.size(), 1u);
    EXPECT_EQ(env[0]["t"], "render");
    EXPECT_EQ(env[0]["voto"], true);
    EXPECT_TRUE(estado->avisos().votoRegistrado);
    // Closing the question sends nothing.
    estado->avisos().votoRegistrado = false;
    // acao is still render, so the question is asked again, this time closed without an answer.
    resposta.reset();
    abrir();
    EXPECT_TRUE(tirar().empty());
    EXPECT_FALSE(estado->avisos().votoRegistrado);
    // resposta is still empty here, so the "auto" message does not depend on an answer to a
    // question.
    acao = AcaoPartida::piloto;
    abrir();
    env = tirar();
    ASSERT_EQ(env.size(), 1u);
    EXPECT_EQ(env[0]["t"], "auto");
    EXPECT_EQ(env[0]["on"], true);
}

} // namespace
