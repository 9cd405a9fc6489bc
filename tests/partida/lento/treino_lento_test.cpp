// A whole local training match against bots, headless, on the manual clock.
#include "plataforma/navegador.h"
#include "plataforma/preferencias.h"
#include "plataforma/relogio.h"
#include "sim/src/partida.h"
#include "src/partida/sessao/fonte_local.h"
#include "src/servicos/loadouts.h"
#include "src/telas/partida/fluxo_partida.h"
#include "src/telas/partida/jogo_tela.h"
#include "src/telas/partida/treino_tela.h"
#include "tests/apoio/esperar.h"
#include "tests/apoio/laco.h"
#include "tests/apoio/pontes_falsas.h"
#include "tests/apoio/saida.h"
#include "tests/partida/apoio_treino.h"
#include "ui/kit/botao.h"

#include <QCoreApplication>
#include <QPointer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

// A coroutine opens the training route and stores its result in fim, while the test body plays the
// player's part: it locks the choices, waits for the "jogo" phase, then steps the clock until the
// coroutine returns. A listener on the source records the message types and the final message,
// which the returned FimPartida is checked against. The window is declared after the loadouts and
// so is destroyed first.
TEST(TreinoLento, PartidaContraBotsAteOFim)
{
    PassosRapidos passos;
    Preferencias::instancia().esquecer();
    PreferenciasFalsas prefs;
    RelogioManualEscopo relogio;
    Loadouts loadouts; // outlives the window
    QWidget janela;
    auto* l = new QVBoxLayout(&janela);
    auto* nav = new Navegador;
    l->addWidget(nav);
    auto* base = new QWidget;
    nav->empilhar(new Rota(QStringLiteral("base"), base));
    janela.resize(1280, 720);
    janela.show();

    // The outer optional stays empty while the flow is running; the inner one is empty if the flow
    // returns without a result.
    std::optional<std::optional<FimPartida>> fim;
    // The captures live in this lambda object and not in the coroutine frame, so abrir has to
    // outlive tarefa.
    auto abrir = [&]() -> QCoro::Task<> {
        auto t = abrirTreinoLocal(base, configDe("ruina", 2), loadouts, passos.passos());
        fim = co_await std::move(t);
    };
    auto tarefa = abrir();
    ASSERT_TRUE(ate([&] { return nav->profundidade() == 2; }));
    auto* tela = qobject_cast<TreinoTela*>(nav->topo()->conteudo());
    ASSERT_TRUE(tela);
    tela->enviarEscolha(Json { { "t", "travar" } });
    tela->enviarEscolha(Json { { "t", "pronto_loadout" } });
    ASSERT_TRUE(ate([&] { return tela->fase == QLatin1String("jogo"); }));

    std::vector<std::string> tipos;
    Json ultimoFim;
    QObject ouvinte;
    tela->fonte()->mensagens().escutar(&ouvinte, [&](const Json& m) {
        tipos.push_back(m.value("t", ""));
        if (tipos.back() == "fim")
            ultimoFim = m;
    });
    // One pass of the loop is one second of match time, so the limit is the longest match plus a
    // minute: a tempoMax of 1500 gives 1560 passes.
    const int limite = int(tela->partida()->tempoMax()) + 60;
    // The screen goes with its route once the match is over, before the end is handed back.
    const QPointer<TreinoTela> viva(tela);
    for (int s = 0; s < limite && !fim; ++s) {
        relogio.relogio.avancar(std::chrono::seconds(1));
        processar(4);
        // The screen can be gone before fim is set; the loop then keeps running the event loop
        // without touching tela.
        if (!viva)
            continue;
        if (s == 40)
            if (auto* jogo = viva->findChild<JogoTela*>())
                salvarPngTeste(jogo->grab().toImage(), QStringLiteral("partida"), QStringLiteral("treino_rota_jogo_pt"));
        // The match waits on its end overlay until the player continues.
        if (auto* continuar = viva->findChild<BotaoTarvix*>(QStringLiteral("fim-continuar")); continuar && continuar->isVisible())
            continuar->tocar();
    }
    // Checks both levels, because **fim is read below.
    ASSERT_TRUE(fim && *fim) << "the match never ended";
    esperar(std::move(tarefa));
    ASSERT_FALSE(tipos.empty());
    EXPECT_EQ(tipos.back(), "fim");
    EXPECT_EQ(std::count(tipos.begin(), tipos.end(), "fim"), 1);
    ASSERT_TRUE(ultimoFim.contains("vencedor"));
    const FimPartida& f = **fim;
    EXPECT_EQ(f.partidaId, "treino");
    EXPECT_FALSE(f.online);
    EXPECT_FALSE(f.fallback);
    ASSERT_TRUE(f.venceu.has_value());
    // A win means that the team in the "fim" message is 0, so a winner of 1 must give venceu =
    // false.
    EXPECT_EQ(*f.venceu, ultimoFim["vencedor"].get<int>() == 0);
    EXPECT_EQ(nav->profundidade(), 1);
}
