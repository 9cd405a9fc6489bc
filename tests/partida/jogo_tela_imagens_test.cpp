// Pictures of the match screen in local training on the local source: playing, the emote wheel
// open, and playing in Japanese (1280 x 720, saida-testes/partida).
#include "plataforma/relogio.h"
#include "plataforma/ticker.h"
#include "sim/src/config_partida.h"
#include "sim/src/partida.h"
#include "src/partida/hud/hud_desktop.h"
#include "src/partida/mundo/emotes_partida.h"
#include "src/partida/sessao/estado_cliente.h"
#include "src/partida/sessao/fonte_local.h"
#include "src/telas/partida/jogo_tela.h"
#include "tests/apoio/laco.h"
#include "tests/apoio/pontes_falsas.h"
#include "tests/apoio/saida.h"
#include "tests/partida/config_treino.h"
#include "tests/partida/treino_na_tela.h"

#include <QWidget>

#include <gtest/gtest.h>

using std::chrono::milliseconds;

namespace {

sim::ConfigPartida treino() { return configTreinoAegis(7, { 0, 1, 5, 6 }); }

TEST(JogoTelaImagens, TreinoLocalJogandoERodaDeEmotes)
{
    TreinoNaTela tr(QStringLiteral("pt"), treino());
    tr.jogar(120);
    ASSERT_TRUE(tr.estado.ultimoMeu());
    EXPECT_GE(tr.partida.estado().tick, 30); // 15 ticks a second
    const QImage jogando = tr.foto();
    EXPECT_EQ(jogando.size(), QSize(1280, 720));
    salvarPngTeste(jogando, QStringLiteral("partida"), QStringLiteral("treino_jogando_pt"));
    BotaoEmotes* b = tr.tela->hudDesktop()->botaoEmotes();
    b->abrir();
    processar();
    // processar() lets the wheel open before it is looked up, and the assertion guards the
    // dereferences that follow.
    ASSERT_TRUE(b->roda());
    EXPECT_EQ(b->roda()->ids.size(), 4);
    salvarPngTeste(tr.foto(), QStringLiteral("partida"), QStringLiteral("treino_roda_emotes_pt"));
    // The background and the menu stop the local match.
    tr.tela->cicloDeVida(false);
    // The two seconds below would be 30 ticks in a running match, so an unchanged count shows that
    // nothing was simulated in the background.
    const int antes = tr.partida.estado().tick;
    tr.relogio.relogio.avancar(milliseconds(2000));
    processar();
    EXPECT_EQ(tr.partida.estado().tick, antes);
    tr.tela->cicloDeVida(true);
    EXPECT_FALSE(tr.fonte.pausado);
    // The menu is a second way to stop the match, tried only once the return from the background
    // has cleared the pause. The count is read again because the match may have moved on.
    tr.tela->abrirMenu();
    const int tick = tr.partida.estado().tick;
    tr.relogio.relogio.avancar(milliseconds(2000));
    processar();
    EXPECT_EQ(tr.partida.estado().tick, tick);
    tr.tela->fecharMenu();
    tr.relogio.relogio.avancar(milliseconds(1000));
    processar();
    // Closing the menu must let the match follow the clock again; the check asks for some
    // progress, not an exact number of ticks.
    EXPECT_GT(tr.partida.estado().tick, tick);
}

TEST(JogoTelaImagens, TreinoLocalJogandoJa)
{
    TreinoNaTela tr(QStringLiteral("ja"), treino());
    tr.jogar(60);
    EXPECT_EQ(tr.tela->tp().lingua, QStringLiteral("ja"));
    // Mid ult pulse: the frame shows the ultimate's name in Japanese.
    tr.tela->definirUltAte(tr.estado.relogio + 0.6);
    // The end of the pulse was set by hand, 0.6 s from now, so the screen is rebuilt and its
    // events run before the frame layer is checked and photographed.
    tr.tela->reconstruir();
    processar();
    EXPECT_TRUE(tr.tela->camada(QStringLiteral("moldura-ult"))->isVisible());
    salvarPngTeste(tr.foto(), QStringLiteral("partida"), QStringLiteral("treino_jogando_ja"));
}

} // namespace
