// Pictures of the match panels (1280 x 720, saida-testes/partida): the loading screen, the shop
// (also in Japanese) and the scoreboard in local training on the local source; the chat panel and
// a defeat from a scripted online source.
#include "plataforma/relogio.h"
#include "plataforma/ticker.h"
#include "sim/src/config_partida.h"
#include "sim/src/partida.h"
#include "src/partida/sessao/estado_cliente.h"
#include "src/partida/sessao/fonte_local.h"
#include "src/telas/partida/camadas/chat_partida.h"
#include "src/telas/partida/camadas/loja_partida.h"
#include "src/telas/partida/carregamento_tela.h"
#include "src/telas/partida/jogo_tela.h"
#include "src/telas/partida/jogo_tela_fim.h"
#include "tests/apoio/laco.h"
#include "tests/apoio/pontes_falsas.h"
#include "tests/apoio/saida.h"
#include "tests/partida/config_treino.h"
#include "tests/partida/jogo_tela_apoio.h"
#include "tests/partida/treino_na_tela.h"
#include "ui/kit/formularios.h"

#include <QWidget>

#include <gtest/gtest.h>

using std::chrono::milliseconds;

namespace {

// Indexed by slot in config(), so the order decides who plays what: slot 0 gets "aegis" and slot 9
// gets "bront". Its length has to cover the highest slot, because the lookup has no bounds check.
const char* const kHerois[] = { "aegis", "kaurvek", "nualis", "mirel", "torvak", "vex", "kiro", "nyra", "oryn", "bront" };

// Both local tests share this match. It takes the training setup for slots 0 to 9 and overwrites
// just the name and hero of each player; the rest stays as configTreinoAegis() gave it.
sim::ConfigPartida config()
{
    sim::ConfigPartida c = configTreinoAegis(11, { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9 });
    // The loop takes each player by reference; a copy here would leave the config unchanged.
    for (sim::JogadorCfg& j : c.jogadores) {
        j.nome = j.slot == 0 ? "Eu" : "Bot " + std::to_string(j.slot);
        j.heroi = kHerois[j.slot];
    }
    return c;
}

TEST(PaineisImagens, CarregamentoDoTreinoLocal)
{
    PreferenciasFalsas prefs;
    // The manual clock is declared before the window, so it outlives the window and the screen
    // inside it.
    RelogioManualEscopo relogio;
    QWidget janela;
    janela.setLocale(QLocale(QStringLiteral("pt")));
    janela.resize(1280, 720);
    // The window is the parent and deletes the screen, so the bare new needs no delete.
    auto* c = new CarregamentoTela(JogadorSala::lerLista(rosterDaConfig(config())), 0, QStringLiteral("vale"), std::nullopt, std::nullopt, &janela);
    // No player has reported yet, and the own preload stands at 0.62. That gives the own card,
    // slot 0, its 62 percent.
    c->atualizar({}, 0.62);
    c->resize(1280, 720);
    janela.show();
    processar();
    auto* tela = qobject_cast<CarregamentoTela*>(c);
    ASSERT_TRUE(tela);
    EXPECT_EQ(tela->percentual(0), 62);
    EXPECT_EQ(tela->percentual(5), 100) << "bots without a report are ready";
    // Only the ending is compared, because the line puts its own words in front of the quote.
    EXPECT_TRUE(tela->dica().endsWith(QStringLiteral("Onde resta luz, resta um caminho."))) << tela->dica().toStdString();
    const QImage img = janela.grab().toImage();
    EXPECT_EQ(img.size(), QSize(1280, 720));
    salvarPngTeste(img, QStringLiteral("partida"), QStringLiteral("paineis_carregamento_treino_pt"));
}

TEST(PaineisImagens, LojaEPlacarDoTreinoLocal)
{
    for (const QString& lingua : { QStringLiteral("pt"), QStringLiteral("ja") }) {
        TreinoNaTela tr(lingua, config());
        // The match has to run before the shop opens: the checks below need an own snapshot and
        // some gold.
        tr.jogar(90);
        ASSERT_TRUE(tr.estado.ultimoMeu());
        tr.tela->abrirLoja();
        tr.tela->reconstruir();
        processar();
        auto* loja = tr.tela->camada(QStringLiteral("camada-loja"))->findChild<LojaPartida*>();
        ASSERT_TRUE(loja);
        EXPECT_GT(tr.estado.ouro(), 0);
        salvarPngTeste(tr.foto(), QStringLiteral("partida"), QStringLiteral("paineis_loja_treino_") + lingua);
        if (lingua != QLatin1String("pt"))
            continue;
        // The shop closes before the scoreboard opens, so that the second picture does not hold
        // both panels.
        tr.tela->definirPainel(PainelPartida::loja, false);
        tr.tela->definirPainel(PainelPartida::placar, true);
        tr.jogar(30);
        ASSERT_TRUE(tr.estado.placar);
        ASSERT_TRUE(tr.tela->camada(QStringLiteral("camada-placar"))->findChild<PlacarCompleto*>());
        EXPECT_EQ(linhasPlacar(tr.estado.placar, 0).size(), 5u);
        EXPECT_EQ(linhasPlacar(tr.estado.placar, 1).size(), 5u);
        salvarPngTeste(tr.foto(), QStringLiteral("partida"), QStringLiteral("paineis_placar_treino_pt"));
    }
}

// JogoTelaBase supplies the window, the screen and its state; the messages the online match would
// send are written in the test.
class PaineisOnline : public ::testing::Test, public JogoTelaBase {
protected:
    void SetUp() override
    {
        // montar() comes first, because it creates the window and the screen that the next two
        // lines use.
        montar();
        janela->setLocale(QLocale(QStringLiteral("pt")));
        tela->reconstruir(); // the texts follow the window's language
    }
};

TEST_F(PaineisOnline, ChatEDerrotaDeUmaFonteRoteirizada)
{
    // Without free chat the panel has no text field, and campo() below would be null.
    estado->chat().chatLivre = true;
    const QString emoji = QStringLiteral("\U0001F525");
    // The order matters: the "chat_tr" entry finds its line through id "2", so that line has to
    // arrive first.
    const std::vector<Json> falas {
        Json { { "t", "chat" }, { "id", "1" }, { "slot", 3 }, { "time", 0 }, { "nome", "p3" }, { "frase", "vamos_juntos" } },
        Json { { "t", "chat" }, { "id", "2" }, { "slot", 6 }, { "time", 1 }, { "nome", "<b>Umbra</b>" }, { "canal", "todos" }, { "txt", "good luck!" } },
        Json { { "t", "chat_tr" }, { "id", "2" }, { "idioma", "en" }, { "traducoes", { { "pt", "boa sorte!" } } } },
        Json { { "t", "chat" }, { "id", "3" }, { "slot", 2 }, { "time", 0 }, { "nome", "p2" }, { "txt", ss(QStringLiteral("Dragão em 30s ") + emoji) } },
    };
    for (const Json& m : falas)
        estado->receber(m);
    tela->definirPainel(PainelPartida::chat, true);
    quadros(10, 1.0 / 60);
    tela->reconstruir();
    processar();
    auto* chat = tela->camada(QStringLiteral("camada-chat"))->findChild<PainelChatPartida*>();
    ASSERT_TRUE(chat);
    // The text is typed but not sent, so the picture shows a filled field.
    chat->campo()->definirTexto(QStringLiteral("Vou pro meio ") + emoji);
    processar();
    salvarPngTeste(janela->grab().toImage(), QStringLiteral("partida"), QStringLiteral("paineis_chat_online_pt"));

    tela->definirPainel(PainelPartida::chat, false);
    // The own team is 0, so a winner of 1 is a defeat.
    estado->receber(Json { { "t", "fim" }, { "vencedor", 1 }, { "fim", "nucleo" } });
    // 40 frames of 1/60 s are about 0.67 s, which moves the overlay on from the small, transparent
    // start of its entry.
    quadros(40, 1.0 / 60);
    tela->reconstruir();
    processar();
    auto* fim = tela->camada(QStringLiteral("camada-fim"))->findChild<TelaFim*>();
    ASSERT_TRUE(fim);
    EXPECT_FALSE(fim->resultado().vitoria);
    EXPECT_EQ(fim->titulo(), "DERROTA");
    salvarPngTeste(janela->grab().toImage(), QStringLiteral("partida"), QStringLiteral("paineis_derrota_online_pt"));
}

} // namespace
