// The result screen, the end board and its panels at 1280 x 720 (the board also at 1024 x 640), for people to look at.
#include "src/telas/resultado/placar_fim.h"
#include "src/widgets/detalhe_partida.h"
#include "src/widgets/postal.h"
#include "tests/telas/apoio_resultado.h"
#include "ui/kit/animacao.h"

namespace {

// Puts the result screen, its end board and the panels around a match into known states and saves
// a picture of each. A shot follows one path: script the fake server's replies or call a panel
// directly, wait until the wanted widget or state is there, grab the navigator, then pop back to
// the base route. The shots of a test share one navigator and one server script, so that last step
// matters: a leftover screen would be found by the next findChild. Animations are off for the
// fixture's lifetime and come back on in its destructor. The tests check that the states are
// reached and that the grab has the window's size; how it looks is left to the person viewing it.
class ImagensResultado : public ResultadoBase {
protected:
    ImagensResultado() { definirAnimacoesDesligadas(true); }
    ~ImagensResultado() override { definirAnimacoesDesligadas(false); }

    // Runs the event loop first so that pending layout and painting land before the grab. The size
    // check compares device pixels with the widget's logical size, so it holds at a device pixel
    // ratio of 1.
    void foto(const QString& nome)
    {
        processar(20);
        const QImage img = nav.grab().toImage();
        EXPECT_EQ(img.size(), nav.size());
        salvarPngLobby(img, nome);
    }
    // Clears the script so that replies from the shot before cannot answer this one, which is why
    // "/estado" has to be registered again. The returned screen belongs to the navigator and is
    // gone after limpar().
    TelaResultado* comResposta(const Json& resposta)
    {
        srv.limparRoteiro();
        srv.responder("GET", "/estado", ServidorHttpFalso::json(200, estadoJogador()));
        srv.responder("GET", caminho(), ServidorHttpFalso::json(200, resposta));
        auto* tela = abrir();
        esperarFim(tela);
        return tela;
    }
    // Pops by content rather than by count, so it works however many routes a shot has put above
    // the base.
    void limpar()
    {
        nav.desempilharAte([&](Rota* r) { return r->conteudo() == base; });
        processar(8);
    }
};

// Takes the game by pointer because a coroutine outlives the expression that starts it; both
// pointers must stay valid until the panel closes. The candidates are the humans of the same
// winning result the other shots use.
QCoro::Task<> honrarTodos(QWidget* base, Jogo* jogo)
{
    auto honra = abrirHonra(base, *jogo, QStringLiteral("p1"), candidatosHonra(DocumentoResultado::ler(resultadoVitoria()).humanos()));
    co_await std::move(honra);
}

} // namespace

TEST_F(ImagensResultado, EstadosDoResultado)
{
    // The reply is held back by reter(), which keeps the screen waiting for as long as the shot
    // needs. It is released only after limpar() has taken the screen off the stack.
    srv.responder("GET", caminho(), ServidorHttpFalso::json(200, { { "estado", "pendente" } }).reter());
    abrir();
    foto(QStringLiteral("resultado_esperando_pt"));
    limpar();
    srv.liberar();

    srv.limparRoteiro();
    srv.responder("GET", caminho(), ServidorHttpFalso::queda());
    auto* tela = abrir();
    // No result arrives after a dropped connection, so this shot waits for the error widget
    // instead of going through comResposta().
    ASSERT_TRUE(ate([&] { return tela->erro() != nullptr; }));
    foto(QStringLiteral("resultado_erro_pt"));
    limpar();

    comResposta({ { "estado", "cancelada" } });
    foto(QStringLiteral("resultado_cancelada_pt"));
    limpar();

    comResposta(pronto(resultadoVitoria()));
    foto(QStringLiteral("resultado_vitoria_pt"));
    nav.findChild<PlacarFim*>()->definirAba(1);
    foto(QStringLiteral("resultado_recompensas_pt"));
    limpar();

    // The defeat is the winning document turned around: the other team wins and one star is lost.
    Json derrota = resultadoVitoria();
    derrota["vitoria"] = false;
    derrota["vencedor"] = 1;
    derrota["estrela_delta"] = -1;
    // The league before the match has to be copied first. With the next line ahead of this one,
    // both sides would show 0 stars and the loss would not be visible.
    derrota["liga_antes"] = derrota["liga_depois"];
    derrota["liga_depois"]["estrelas_div"] = 0;
    comResposta(pronto(derrota));
    foto(QStringLiteral("resultado_derrota_pt"));
    limpar();

    Json refeita = resultadoVitoria();
    refeita["refeita"] = true;
    refeita["recompensas"] = Json::array();
    comResposta(pronto(refeita));
    foto(QStringLiteral("resultado_refeita_pt"));
    limpar();

    // The window is resized before the screen opens, so the board is built at this size, and set
    // back afterwards for the shots that follow.
    nav.resize(1024, 640);
    comResposta(pronto(resultadoVitoria()));
    foto(QStringLiteral("resultado_vitoria_1024_pt"));
    nav.findChild<PlacarFim*>()->definirAba(1);
    foto(QStringLiteral("resultado_recompensas_1024_pt"));
    limpar();
    nav.resize(1280, 720);

    // The Japanese shots come last because this test does not switch the language back.
    lingua("ja");
    comResposta(pronto(resultadoVitoria()));
    foto(QStringLiteral("resultado_vitoria_ja"));
    nav.findChild<PlacarFim*>()->definirAba(1);
    foto(QStringLiteral("resultado_recompensas_ja"));
    limpar();
}

TEST_F(ImagensResultado, PaineisDepoisDaPartida)
{
    Json det { { "partida", { { "eu_slot", 0 }, { "vencedor", 0 }, { "modo", "ranqueada" }, { "arena", "vale" }, { "duracao_s", 754 } } },
        { "jogadores", Json::array() }, { "honra", { { "dei", { { "slot", 1 } } } } } };
    int i = 0;
    // Kept in a named variable for the loop below: indexing a temporary document in the range
    // expression would leave the loop walking a destroyed object.
    const Json vitoria = resultadoVitoria();
    for (const auto& time : vitoria["times"]) {
        // Each entry is a copy, so the marks added here do not touch the source. An entry of the
        // second team with slot 1, for example, would get time 1, eu false and 2 honours.
        for (Json e : time) {
            e["time"] = i;
            e["eu"] = e["slot"] == 0;
            e["honras"] = e["slot"] == 1 ? 2 : 0;
            e["itens"] = { "passos_eter", "lamina_fendida", "adaga_vento" };
            det["jogadores"].push_back(e);
        }
        ++i;
    }
    srv.responder("GET", "/partidas/p1/detalhe", ServidorHttpFalso::json(200, det));
    // The tasks below get the address of this flag, so it is declared before them and outlives
    // them.
    bool fim = false;
    auto t1 = marcarFim(abrirDetalhePartida(base, jogo, QStringLiteral("p1")), &fim);
    // Waits for a row and not just for the panel, since rows show that the served detail has been
    // laid out.
    ASSERT_TRUE(ate([&] { return nav.findChild<LinhaDetalhe*>() != nullptr; }));
    foto(QStringLiteral("detalhe_partida_pt"));
    limpar();

    auto t2 = marcarFim(honrarTodos(base, &jogo), &fim);
    ASSERT_TRUE(ate([&] { return nav.findChild<QWidget*>(QStringLiteral("painel-honra")) != nullptr; }));
    foto(QStringLiteral("honra_pt"));
    limpar();

    auto t3 = marcarFim(denunciarJogador(base, jogo, QStringLiteral("Kenji"), QStringLiteral("p1"), std::nullopt, 3), &fim);
    ASSERT_TRUE(ate([&] { return nav.findChild<QWidget*>(QStringLiteral("painel-denuncia")) != nullptr; }));
    foto(QStringLiteral("denuncia_pt"));
    limpar();

    // The profile goes into the state before the card data is built, because that data is taken
    // from the game object.
    teste.definirEstado({ { "perfil", { { "id", "j1" }, { "nome", "Aurora" }, { "codigo_amigo", "TX-42K" } } } });
    auto t4 = marcarFim(abrirPostal(base, jogo, DadosPostal::daPartida(jogo, resultadoVitoria())), &fim);
    ASSERT_TRUE(ate([&] { return nav.findChild<PainelPostal*>() != nullptr; }));
    foto(QStringLiteral("postal_partida_pt"));
    // The card is also saved through its own imagem(), apart from the window grab. This must
    // happen before limpar() removes the panel.
    salvarPngLobby(nav.findChild<PainelPostal*>()->cartao()->imagem(3), QStringLiteral("postal_partida_1080x1440"));
    limpar();

    auto t5 = marcarFim(abrirPostal(base, jogo, DadosPostal::convite(jogo, QStringLiteral("nyra"))), &fim);
    ASSERT_TRUE(ate([&] { return nav.findChild<PainelPostal*>() != nullptr; }));
    foto(QStringLiteral("postal_convite_pt"));
    limpar();
}
