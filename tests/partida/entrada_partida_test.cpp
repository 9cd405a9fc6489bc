// The player's input without a screen: key, controller and mouse events into actions, and actions
// into the messages they send, against a small own state.
#include "sim/src/dados/herois.h"
#include "sim/src/dados/itens.h"
#include "src/telas/partida/entrada_partida.h"
#include "src/servicos/controles_jogo.h"
#include "tests/partida/apoio_partida.h"

#include <functional>

namespace {

// Gives each test an EntradaPartida bound to the state that EstadoTeste prepares. Tests feed
// events to that object and compare the command, message or movement that comes out.
class EntradaTeste : public EstadoTeste {
protected:
    void SetUp() override
    {
        // The base set-up has to run first: the lines below feed a snapshot into the state and
        // then build the input object on it.
        EstadoTeste::SetUp();
        // Own hero 7 at (3000, 2000) with the rules on, a flask ready and "s1" upgradable; an enemy hero near.
        const Json eu { { "r200", true }, { "frasco", std::string(sim::idFrasco(sim::Frasco::vigor)) }, { "evo", Json::array({ "s1" }) } };
        // The enemy stands 300 units to the right of hero 7 at the same y. Only "s1" is listed in
        // "evo", which is why the table expects a message for Ctrl+Q and none for Ctrl+W.
        receber(retrato(1000, Json::array({ heroi(7, 2, 3000, 2000), heroi(50, 6, 3300, 2000, 0, 500, 1) }), eu));
        entrada = std::make_unique<EntradaPartida>(*e, sim::heroiPorId("aegis"));
    }

    std::unique_ptr<EntradaPartida> entrada;
};

using Evento = std::function<std::optional<ComandoPartida>(EntradaPartida&)>;

// Wraps a key press as an Evento so key and controller rows share one table. The key lookup is
// static, so the instance passed in is ignored.
Evento tecla(int k, Qt::KeyboardModifiers mods = Qt::NoModifier, bool repeticao = false)
{
    return [=](EntradaPartida&) { return EntradaPartida::tecla(k, mods, repeticao); };
}

// Controller 1: the events in order, the last one's command.
Evento controle(std::vector<std::pair<const char*, double>> eventos, bool podeJogar = true)
{
    // Each event overwrites c, so only the last result counts. With "rt" at 1.0 and then 0.9, the
    // first press is discarded and the held trigger must yield nothing.
    return [=](EntradaPartida& en) {
        std::optional<ComandoPartida> c;
        for (const auto& [entrada, valor] : eventos)
            c = en.controle(EventoControle { 1, QString::fromLatin1(entrada), valor }, podeJogar);
        return c;
    };
}

TEST_F(EntradaTeste, EventosViramAcoesEAcoesViramMensagens)
{
    using A = AcaoJogador;
    struct Caso {
        const char* nome;
        Evento evento;
        std::optional<ComandoPartida> comando;
        Json mensagem; // null: sends nothing
        std::optional<QPointF> ponteiro = std::nullopt; // the cursor's world point
        // Maps an action name to the number sent as "alvo": "ativo1" with 3 gives "alvo" 3. In the
        // "2" row only "ativo1" is mapped, so the command exists but sends nothing.
        std::map<QString, int> ativos = {};
    };
    // The fractions fall on either side of one half to pin rounding: 3100.4 becomes 3100 and
    // 2049.6 becomes 2050, where truncation would give 2049.
    const QPointF cursor(3100.4, 2049.6);
    // Controller rows carry no cursor, so their aim comes from the right stick: fully right from
    // (3000, 2000) gives (3900, 2000), 900 units away. Commands such as menu, chat and camera are
    // recognised but have no message.
    const Caso casos[] = {
        { "Q_no_cursor", tecla(Qt::Key_Q), ComandoPartida { A::s1 }, Json { { "t", "cast" }, { "k", "s1" }, { "ax", 3100.0 }, { "ay", 2050.0 } }, cursor },
        { "Ctrl_Q_evolui", tecla(Qt::Key_Q, Qt::ControlModifier), ComandoPartida { A::s1, false, true }, Json { { "t", "evoluir" }, { "k", "s1" } } },
        { "Ctrl_W_sem_evolucao", tecla(Qt::Key_W, Qt::ControlModifier), ComandoPartida { A::s2, false, true }, nullptr },
        { "Q_repetida", tecla(Qt::Key_Q, Qt::NoModifier, true), std::nullopt, nullptr },
        { "Z_sem_acao", tecla(Qt::Key_Z), std::nullopt, nullptr },
        { "1_do_teclado_numerico", tecla(Qt::Key_1, Qt::KeypadModifier), std::nullopt, nullptr },
        { "1_com_ativo", tecla(Qt::Key_1), ComandoPartida { A::ativo1 },
            Json { { "t", "cast" }, { "k", "ativo" }, { "alvo", 3 }, { "ax", 3100.0 }, { "ay", 2050.0 } }, cursor, { { QStringLiteral("ativo1"), 3 } } },
        { "2_sem_ativo", tecla(Qt::Key_2), ComandoPartida { A::ativo2 }, nullptr, cursor, { { QStringLiteral("ativo1"), 3 } } },
        { "F_vigia", tecla(Qt::Key_F), ComandoPartida { A::vigia }, Json { { "t", "vigia" }, { "x", 3100.0 }, { "y", 2050.0 } }, cursor },
        { "A_ataque", tecla(Qt::Key_A), ComandoPartida { A::atk }, Json { { "t", "cast" }, { "k", "atk" } } },
        { "B_retorno", tecla(Qt::Key_B), ComandoPartida { A::retorno }, Json { { "t", "retorno" } } },
        { "V_frasco", tecla(Qt::Key_V), ComandoPartida { A::frasco }, Json { { "t", "frasco" } } },
        { "Esc_menu", tecla(Qt::Key_Escape), ComandoPartida { A::menu }, nullptr },
        { "Enter_do_teclado_numerico_chat", tecla(Qt::Key_Enter), ComandoPartida { A::chat }, nullptr },
        { "Espaco_camera", tecla(Qt::Key_Space), ComandoPartida { A::camera }, nullptr },
        { "a_mirado_pelo_direito", controle({ { "rx", 1.0 }, { "a", 1.0 } }), ComandoPartida { A::s1, true },
            Json { { "t", "cast" }, { "k", "s1" }, { "ax", 3900.0 }, { "ay", 2000.0 } } },
        { "a_meio_apertado", controle({ { "a", 0.4 } }), std::nullopt, nullptr },
        { "gatilho", controle({ { "rt", 1.0 } }), ComandoPartida { A::atk, true }, Json { { "t", "cast" }, { "k", "atk" } } },
        { "gatilho_segurado", controle({ { "rt", 1.0 }, { "rt", 0.9 } }), std::nullopt, nullptr },
        { "baixo_retorno", controle({ { "baixo", 1.0 } }), ComandoPartida { A::retorno, true }, Json { { "t", "retorno" } } },
        { "iniciar_sem_jogar", controle({ { "iniciar", 1.0 } }, false), ComandoPartida { A::menu, true }, nullptr },
        { "a_sem_jogar", controle({ { "a", 1.0 } }, false), std::nullopt, nullptr },
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Controller input leaves state behind, such as a held trigger, so each row gets a new
        // object. The state behind *e is still shared by all rows.
        entrada = std::make_unique<EntradaPartida>(*e, sim::heroiPorId("aegis"));
        entrada->ativos() = c.ativos;
        const std::optional<ComandoPartida> comando = c.evento(*entrada);
        EXPECT_EQ(comando, c.comando);
        // Rows without a command stop here, so their mensagem column is not checked.
        if (!comando)
            continue;
        const std::optional<Json> m = entrada->mensagem(*comando, c.ponteiro);
        // A missing message becomes a null Json, which lets rows marked nullptr use the same
        // comparison.
        EXPECT_EQ(m.value_or(nullptr), c.mensagem);
    }
}

TEST_F(EntradaTeste, SoOPrimeiroControleJogaAteSair)
{
    EXPECT_FALSE(entrada->controle(EventoControle { 2, QStringLiteral("lx"), 0.1 }, true)); // inside the dead zone: not taken
    EXPECT_FALSE(entrada->controleAtivo());
    // Full tilt claims the controller but is no action, so the call still returns no command.
    EXPECT_FALSE(entrada->controle(EventoControle { 2, QStringLiteral("lx"), 1.0 }, true));
    EXPECT_EQ(entrada->controleAtivo(), 2);
    EXPECT_FALSE(entrada->controle(EventoControle { 3, QStringLiteral("a"), 1.0 }, true)) << "another controller is ignored";
    // A controller that is not the active one leaves without releasing the claim held by 2.
    EXPECT_FALSE(entrada->controleSaiu(3));
    EXPECT_TRUE(entrada->controleSaiu(2));
    // The same press that was ignored above now gives a command, so the claim is free and the
    // earlier press was not remembered as held.
    EXPECT_TRUE(entrada->controle(EventoControle { 3, QStringLiteral("a"), 1.0 }, true));
}

TEST_F(EntradaTeste, CliqueDireitoViraOPassoQueOQuadroEnvia)
{
    // The target is 400 units right at the hero's own y, so the direction should be close to (1,
    // 0).
    entrada->andarPara(QPointF(3400, 2000), e->mapa);
    ASSERT_TRUE(entrada->destino());
    // The route becomes a movement vector in passo, so it must run before mover is read.
    entrada->passo();
    EXPECT_GT(entrada->mover().x(), 0.9) << "towards the click";
    const auto m = e->quadro(0.05, entrada->mover().x(), entrada->mover().y());
    ASSERT_TRUE(m);
    EXPECT_EQ((*m)["t"], "in");
    EXPECT_GT((*m)["mx"].get<double>(), 0.9);
    // The stick takes over from the route.
    entrada->definirAnalogicoEsq(QPointF(0, -1));
    entrada->passo();
    // The stick drops the destination altogether once passo has run.
    EXPECT_FALSE(entrada->destino());
    EXPECT_EQ(entrada->mover(), QPointF(0, -1));
    EXPECT_EQ(entrada->direcao(), QPointF(0, -1));
}

} // namespace
