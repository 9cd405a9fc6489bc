// The result screen: the bounded wait for the server's result, what it leaves for the opener,
// the cue, the honour prompt and the account reset.
#include "src/cenario/cenario_menu.h"
#include "src/navegacao/navegacao.h"
#include "src/navegacao/passos_entrada.h"
#include "src/servicos/arte.h"
#include "tests/apoio/resultado_servidor.h"
#include "tests/telas/apoio_resultado.h"
#include "ui/kit/botao.h"

#include <QVBoxLayout>

namespace {

// Opens the result screen against scripted server replies and checks what it shows and what it
// changes outside itself: the outcome kept in jogo, the win and loss counters and the sound
// context. Rows from casosEspera feed the table test, which resets the server script, the counters
// and the sound before each one. The later tests follow single paths, such as a dropped
// connection, a screen closed with its request in flight, or the honour prompt's delay.
// ResultadoBase supplies srv, nav, jogo and base, and the helpers that open the screen and wait
// for it. The last test only parses documents and needs no fixture.
struct CasoEspera {
    const char* nome;
    std::vector<Json> respostas; // one per try; the last one repeats
    const char* estado;
    int pedidos;
    const char* tela; // objectName of the content
    // The test stores "antigo" before opening, so "antigo" here means the screen left the outcome
    // alone and nullopt means it cleared it.
    std::optional<QString> desfecho;
    int vitorias, derrotas;
    // Without a value the sound context must stay as it was before the screen opened.
    std::optional<ContextoSom> som;
};


// Takes the result by value, so the caller's document stays as it was. update replaces whole
// top-level keys and does not merge nested objects.
Json comChaves(Json r, Json extra)
{
    r.update(extra);
    return r;
}

std::vector<CasoEspera> casosEspera()
{
    const Json pendente { { "estado", "pendente" } };
    // Running out of tries or a cancelled match keeps the old outcome, while a ready reply
    // replaces or clears it. Leaving a won match counts as a defeat, a remake counts as neither,
    // and a reset account clears the outcome but still adds its defeat. The request count follows
    // the replies: two pending and one ready make 3, and one pending reply that repeats makes 9.
    return {
        { "nove_pendentes", { pendente }, "demorou", 9, "resultado-demorou", QStringLiteral("antigo"), 0, 0, std::nullopt },
        { "cancelada", { { { "estado", "cancelada" } } }, "cancelada", 1, "resultado-cancelada", QStringLiteral("antigo"), 0, 0, std::nullopt },
        { "vitoria_apos_duas", { pendente, pendente, pronto(resultadoVitoria()) }, "pronto", 3, "resultado-placar", QStringLiteral("vitoria"), 1, 0, ContextoSom::vitoria },
        { "vitoria_mas_saiu", { pronto(comChaves(resultadoVitoria(), { { "abandonou", true } })) }, "pronto", 1, "resultado-placar", QStringLiteral("derrota"), 0, 1, ContextoSom::derrota },
        { "refeita", { pronto(comChaves(resultadoVitoria(), { { "refeita", true } })) }, "pronto", 1, "resultado-placar", std::nullopt, 0, 0, std::nullopt },
        // A ready reply without a map cannot get better: the screen stops waiting.
        { "pronto_sem_mapa", { { { "estado", "pronto" } } }, "demorou", 1, "resultado-demorou", std::nullopt, 0, 0, std::nullopt },
        { "conta_reiniciada", { pronto(comChaves(resultadoVitoria(), { { "vitoria", false } }), { { "contaReiniciada", true } }) }, "pronto", 1, "resultado-placar", std::nullopt, 0, 1, ContextoSom::derrota },
    };
}

class ResultadoEspera : public ResultadoBase { };

} // namespace

TEST_F(ResultadoEspera, TabelaDeDesfechos)
{
    int justificativas = 0;
    // passosEntrada() is shared beyond this test, so the step found there is kept and put back at
    // the end.
    const auto antes = passosEntrada().justificativa;
    passosEntrada().justificativa = [&](QWidget*, Jogo&) -> QCoro::Task<> {
        ++justificativas;
        co_return;
    };
    for (const CasoEspera& c : casosEspera()) {
        SCOPED_TRACE(c.nome);
        // Replies still queued from the row before would be served first, and its requests would
        // add to this row's count.
        srv.limparRoteiro();
        srv.esquecerPedidos();
        srv.responder("GET", "/estado", ServidorHttpFalso::json(200, estadoJogador()));
        // All replies but the last are queued for one use each and the last becomes the standing
        // answer. With three replies, indexes 0 and 1 are queued and index 2 stands. A row needs
        // at least one reply, since back() is undefined on an empty vector.
        for (size_t i = 0; i + 1 < c.respostas.size(); ++i)
            srv.enfileirar("GET", caminho(), ServidorHttpFalso::json(200, c.respostas[i]));
        srv.responder("GET", caminho(), ServidorHttpFalso::json(200, c.respostas.back()));
        vitorias = derrotas = justificativas = 0;
        Som::reiniciar();
        // Read after the reset and before the screen opens: it is the expected context for rows
        // without a sound and for every row once the screen is left.
        const ContextoSom somAntes = Som::contexto();
        jogo.definirUltimoResultado(QStringLiteral("antigo"));

        auto* tela = abrir();
        esperarFim(tela);
        EXPECT_EQ(tela->estado(), QString::fromLatin1(c.estado));
        EXPECT_EQ(pedidosResultado(), c.pedidos);
        ASSERT_TRUE(tela->conteudo());
        EXPECT_EQ(tela->conteudo()->objectName(), QString::fromLatin1(c.tela));
        EXPECT_EQ(jogo.ultimoResultado(), c.desfecho);
        EXPECT_EQ(vitorias, c.vitorias);
        EXPECT_EQ(derrotas, c.derrotas);
        EXPECT_EQ(Som::contexto(), c.som.value_or(somAntes));
        // The reset account is read again before the justification opens: wait for it.
        if (QLatin1String(c.nome) == QLatin1String("conta_reiniciada"))
            EXPECT_TRUE(ate([&] { return justificativas == 1; }));
        else
            EXPECT_EQ(justificativas, 0);
        // The colour follows "vitoria" alone; a remake is gold.
        if (QLatin1String(c.nome) == QLatin1String("vitoria_mas_saiu")) {
            // This row is recorded as a defeat, yet it keeps the winning colour because its
            // "vitoria" is still true.
            EXPECT_EQ(tela->corDesfecho(), QColor::fromRgba(0xFF27E8D2));
        }
        if (QLatin1String(c.nome) == QLatin1String("refeita")) {
            EXPECT_EQ(tela->corDesfecho(), QColor::fromRgba(0xFFFFC65C));
            EXPECT_TRUE(tela->arteFundo().isEmpty());
        }
        // The honour prompt never comes for a remake or after an account reset's defeat
        // without other humans; with them it comes after the pause (checked below).
        nav.desempilharAte([&](Rota* r) { return r->conteudo() == base; });
        processar(8);
        // Leaving puts the sound back.
        EXPECT_EQ(Som::contexto(), somAntes);
    }
    // The replacement refers to a local variable of this function, so it has to go before the
    // function returns.
    passosEntrada().justificativa = antes;
}

TEST_F(ResultadoEspera, NoveTentativasUmaAposAOutraEDepoisDemorou)
{
    srv.responder("GET", caminho(), ServidorHttpFalso::json(200, { { "estado", "pendente" } }));
    auto* tela = abrir();
    // No clock moves: each try follows the last reply.
    ASSERT_TRUE(ate([&] { return tela->estado() == QLatin1String("demorou"); }));
    // The table above spells the same limit as a literal 9, so a change to tentativas has to be
    // made there too.
    EXPECT_EQ(pedidosResultado(), TelaResultado::tentativas);
}

TEST_F(ResultadoEspera, SemRespostaMostraErroETentarDeNovoRecomeca)
{
    // A standing answer, not a queued one, so each try loses its connection.
    srv.responder("GET", caminho(), ServidorHttpFalso::queda());
    auto* tela = abrir();
    ASSERT_TRUE(ate([&] { return tela->erro() != nullptr; }));
    processar(8);
    EXPECT_EQ(tela->conteudo()->objectName(), QStringLiteral("resultado-erro"));
    // A failed connection is reported through erro() alone and the state stays "pendente"; code
    // that waits on the state only would miss it.
    EXPECT_EQ(tela->estado(), QStringLiteral("pendente"));
    EXPECT_FALSE(jogo.ultimoResultado());

    // The retry starts a new wait of nine tries.
    srv.limparRoteiro();
    // One pending reply and then a ready one, so the new wait should cost exactly two requests.
    srv.enfileirar("GET", caminho(), ServidorHttpFalso::json(200, { { "estado", "pendente" } }));
    srv.responder("GET", caminho(), ServidorHttpFalso::json(200, pronto(resultadoVitoria())));
    // Both counters run on from the first wait, so their values are taken before the tap and
    // compared as differences.
    const int antes = pedidosResultado();
    const int vistas = tela->respostas();
    auto* botao = tela->conteudo()->findChild<BotaoTarvix*>();
    ASSERT_TRUE(botao);
    botao->tocar();
    // The tap only starts the request. The error is checked once a new reply has been counted, not
    // before.
    ASSERT_TRUE(ate([&] { return tela->respostas() > vistas; }));
    EXPECT_FALSE(tela->erro());
    ASSERT_TRUE(ate([&] { return tela->estado() == QLatin1String("pronto"); }));
    EXPECT_EQ(pedidosResultado() - antes, 2);
    EXPECT_EQ(jogo.ultimoResultado(), QStringLiteral("vitoria"));
}

TEST_F(ResultadoEspera, FecharComPedidoNoArNaoMudaNada)
{
    // The reply is held on the server until liberar, which leaves time to close the screen first.
    srv.responder("GET", caminho(), ServidorHttpFalso::json(200, pronto(resultadoVitoria())).reter());
    // A context that neither outcome uses, so a late change to victory or defeat would show.
    Som::trocarContexto(ContextoSom::competitivo);
    abrir();
    // Closing before the request has reached the server would test a different path, so the test
    // waits for the held reply.
    ASSERT_TRUE(srv.esperarRetidas(1));
    nav.desempilhar();
    processar(8);
    srv.liberar();
    // A request sent after the late reply has come back through the same client.
    esperar(jogo.api().cru(QStringLiteral("GET"), QStringLiteral("/ping")));
    processar(8);
    EXPECT_FALSE(jogo.ultimoResultado());
    EXPECT_EQ(vitorias + derrotas, 0);
    EXPECT_EQ(Som::contexto(), ContextoSom::competitivo);
    // The late reply must not trigger the account refresh either.
    EXPECT_EQ(srv.pedidosPara("GET", QStringLiteral("/estado")).size(), 0);
}

TEST_F(ResultadoEspera, NavResultadoDesfechoSomEHonraAos1800ms)
{
    registrarComPassos();
    servirResultado(srv, QStringLiteral("p1"), resultadoVitoria());
    bool fim = false;
    // fim turns true only when Nav::resultado finishes, which is how the test sees control return
    // to the opener.
    auto t = marcarFim(Nav::resultado(base, jogo, QStringLiteral("p1")), &fim);
    // Nav::resultado creates the screen itself, so the test has to find it under nav.
    ASSERT_TRUE(ate([&] { return nav.findChild<TelaResultado*>() != nullptr; }));
    auto* tela = nav.findChild<TelaResultado*>();
    esperarFim(tela);
    ASSERT_EQ(tela->estado(), QStringLiteral("pronto"));
    EXPECT_EQ(jogo.ultimoResultado(), QStringLiteral("vitoria"));
    EXPECT_EQ(vitorias, 1);
    EXPECT_EQ(Som::contexto(), ContextoSom::vitoria);
    // The snapshot is refreshed once, in the background.
    EXPECT_TRUE(ate([&] { return srv.pedidosPara("GET", QStringLiteral("/estado")).size() == 1; }));

    // 1799 ms and then 1 ms make the 1800 ms of the delay: the panel must be missing just before
    // it and appear right after.
    avancar(1799ms);
    EXPECT_FALSE(nav.findChild<QWidget*>(QStringLiteral("painel-honra")));
    avancar(1ms);
    ASSERT_TRUE(ate([&] { return nav.findChild<QWidget*>(QStringLiteral("painel-honra")) != nullptr; }));
    // The other humans, in team order, marked by side.
    const std::vector<EntradaResultado> humanos = DocumentoResultado::ler(resultadoVitoria()).humanos();
    ASSERT_EQ(humanos.size(), 2u);
    EXPECT_EQ(humanos[0].nome, QStringLiteral("Bia"));
    EXPECT_TRUE(humanos[0].aliado);
    EXPECT_EQ(humanos[1].nome, QStringLiteral("Kenji"));
    EXPECT_EQ(humanos[1].time, 1);
    EXPECT_FALSE(humanos[1].aliado);
    // The honour panel lies over the result screen and is popped first; the screen's own button
    // closes the rest.
    nav.desempilhar();
    processar(8);

    // Closing hands the outcome to the opener, which clears it.
    auto* voltar = tela->findChild<BotaoTarvix*>(QStringLiteral("voltar_lobby"));
    ASSERT_TRUE(voltar);
    voltar->tocar();
    ASSERT_TRUE(ate([&] { return fim; }));
    EXPECT_FALSE(jogo.ultimoResultado());
}

TEST_F(ResultadoEspera, HonraNaoAbreSemOutrosHumanosComHonraDadaOuAposSair)
{
    struct Caso {
        const char* nome;
        Json resultado;
        bool sair;
    };
    Json soBots = resultadoVitoria();
    // The loops take references, otherwise the edits would land on copies. Only slot 0 keeps its
    // "humano" flag.
    for (auto& t : soBots["times"])
        for (auto& e : t)
            if (e["slot"] != 0)
                e["humano"] = false;
    // Each row removes one condition for the prompt: another human to honour, an honour not yet
    // given, and a screen that is still open when the delay ends.
    const Caso casos[] = {
        { "so_bots", soBots, false },
        { "honra_dada", comChaves(resultadoVitoria(), { { "honra_dada", { { "slot", 1 } } } }), false },
        { "saiu_antes", resultadoVitoria(), true },
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        srv.limparRoteiro();
        srv.responder("GET", "/estado", ServidorHttpFalso::json(200, estadoJogador()));
        srv.responder("GET", caminho(), ServidorHttpFalso::json(200, pronto(c.resultado)));
        auto* tela = abrir();
        esperarFim(tela);
        ASSERT_EQ(tela->estado(), QStringLiteral("pronto"));
        if (c.sair) {
            nav.desempilhar();
            processar(8);
        }
        // Goes a second past the delay, so the missing panel is not just one that is still to
        // come.
        avancar(TelaResultado::atrasoHonra + 1s);
        EXPECT_FALSE(nav.findChild<QWidget*>(QStringLiteral("painel-honra")));
        nav.desempilharAte([&](Rota* r) { return r->conteudo() == base; });
        processar(8);
    }
}

TEST_F(ResultadoEspera, CenarioSegueAArenaDoResultado)
{
    Json r = resultadoVitoria();
    // The arena differs from the "vale" scenery shown during the wait, so the change can be seen.
    r["arena"] = "gelo";
    // The first answer is held, so the screen is seen while the result is still to come.
    srv.enfileirar("GET", caminho(), ServidorHttpFalso::json(200, { { "estado", "pendente" } }).reter());
    srv.responder("GET", caminho(), ServidorHttpFalso::json(200, pronto(r)));
    auto* tela = abrir();
    ASSERT_TRUE(ate([&] { return srv.pedidosPara("GET", caminho()).size() == 1; }));
    CenarioMenu* antes = tela->cenario();
    EXPECT_EQ(antes->imagem(), Arte::arena(QStringLiteral("vale")));
    EXPECT_TRUE(antes->isAncestorOf(tela->conteudo()));

    srv.liberar();
    esperarFim(tela);
    ASSERT_EQ(tela->estado(), QStringLiteral("pronto"));
    // The board stands on the result's arena, still under the scenery and shown.
    EXPECT_EQ(tela->cenario()->imagem(), Arte::arena(QStringLiteral("gelo")));
    EXPECT_TRUE(tela->cenario()->isAncestorOf(tela->conteudo()));
    EXPECT_TRUE(tela->conteudo()->isVisible());
    const auto cenarios = tela->findChildren<QWidget*>();
    // Exactly one scenery must remain: a new arena may not leave the old one in the tree.
    EXPECT_EQ(std::count_if(cenarios.begin(), cenarios.end(), [](QWidget* w) { return dynamic_cast<CenarioMenu*>(w); }), 1);
    // The ribbon sits on a surface of the outcome colour.
    auto* faixa = tela->findChild<QWidget*>(QStringLiteral("placar-faixa"));
    ASSERT_TRUE(faixa);
    SuperficieCenario* superficie = nullptr;
    // Climbs from the ribbon to its nearest enclosing surface and ends with null if the top is
    // reached without one.
    for (QWidget* w = faixa; w && !superficie; w = w->parentWidget())
        superficie = dynamic_cast<SuperficieCenario*>(w);
    ASSERT_TRUE(superficie);
    EXPECT_EQ(superficie->filho(), faixa);
}

TEST(ResultadoFuncoes, MeuTimePorChaveOuPorSlot)
{
    // The string between the two teams is dropped before teams are numbered, so slot 5, at index 2
    // here, belongs to team 1.
    const Json times { { { { "slot", 0 } }, { { "slot", 1 } } }, "lixo", { { { "slot", 5 } }, 7 } };
    // A numeric "eu_time" wins over the slot. As the string "1" it is ignored and slot 0 decides,
    // giving team 0. A slot written as 5.0 matches 5, and a slot found in no team gives 0.
    struct Caso {
        Json r;
        int time;
    } casos[] = {
        { { { "eu_time", 1 }, { "eu_slot", 0 }, { "times", times } }, 1 },
        { { { "eu_slot", 5 }, { "times", times } }, 1 },
        { { { "eu_slot", 5.0 }, { "times", times } }, 1 },
        { { { "eu_slot", 9 }, { "times", times } }, 0 },
        { { { "eu_time", "1" }, { "eu_slot", 0 }, { "times", times } }, 0 },
        { Json::object(), 0 },
    };
    for (const Caso& c : casos)
        EXPECT_EQ(DocumentoResultado::ler(c.r).meuTime(), c.time) << c.r.dump();
}
