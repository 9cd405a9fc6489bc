// A whole online match against the fake match server: hero pick, loading to 100, play with the
// player's inputs acknowledged and pings answered, and the end that reaches the lobby.
#include "plataforma/navegador.h"
#include "plataforma/relogio.h"
#include "plataforma/ticker.h"
#include "sim/src/dados/herois.h"
#include "sim/src/partida.h"
#include "src/servicos/loadouts.h"
#include "src/telas/partida/escolha/grade_herois.h"
#include "src/telas/partida/escolha_tela.h"
#include "src/partida/sessao/estado_cliente.h"
#include "src/telas/partida/fluxo_partida.h"
#include "src/partida/sessao/fonte_online.h"
#include "src/telas/partida/entrada_partida.h"
#include "src/telas/partida/jogo_tela.h"
#include "src/telas/partida/partida_online_tela.h"
#include "src/partida/sessao/textos_partida.h"
#include "tests/apoio/esperar.h"
#include "tests/apoio/servidor_partida_falso.h"

#include "ui/kit/botao.h"

#include <QPointer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using std::chrono::milliseconds;

TEST(PartidaOnlineInteira, TerminaComOResultadoCerto)
{
    RelogioManualEscopo relogio;
    ServidorPartidaFalso::Config cfg;
    cfg.arena = "ruina";
    cfg.tempoLimiteS = 60; // ends on time, decided by the score
    ServidorPartidaFalso servidor(cfg);

    Loadouts loadouts; // outlives the window
    QWidget janela;
    auto* l = new QVBoxLayout(&janela);
    l->setContentsMargins(0, 0, 0, 0);
    auto* nav = new Navegador;
    l->addWidget(nav);
    auto* base = new QWidget;
    nav->empilhar(new Rota(QStringLiteral("base"), base));
    janela.resize(1280, 720);
    janela.show();
    TickerQuadros* ticker = TickerQuadros::de(&janela);
    ticker->definirManual(true);

    PartidaPronta pronta;
    pronta.id = QStringLiteral("m1");
    pronta.ws = servidor.endereco();
    pronta.ingresso = cfg.ingresso;
    pronta.arena = QStringLiteral("ruina");
    std::optional<std::optional<FimPartida>> fim;
    auto jogar = [&]() -> QCoro::Task<> {
        auto t = abrirPartidaOnline(base, pronta, loadouts);
        fim = co_await std::move(t);
    };
    auto tarefa = jogar();

    ASSERT_TRUE(ate([&] { return nav->profundidade() == 2; }));
    QPointer<PartidaOnlineTela> tela = qobject_cast<PartidaOnlineTela*>(nav->topo()->conteudo());
    ASSERT_TRUE(tela);
    int maiorA = 0;
    int retratosVistos = 0;
    tela->fonte()->mensagens().escutar(tela, [&](const Json& m) {
        if (m.value("t", "") == "s") {
            ++retratosVistos;
            maiorA = std::max(maiorA, m.value("a", 0));
        }
    });

    // Hero select: pick and lock in.
    ASSERT_TRUE(ate([&] { return tela->vista() == PartidaOnlineTela::Vista::escolha; }));
    auto* escolha = qobject_cast<EscolhaTela*>(tela->corpo());
    ASSERT_TRUE(escolha);
    const QString escolhido = QString::fromStdString(sim::herois()[2].id);
    auto* heroi = escolha->findChild<TileHeroi*>(QStringLiteral("retrato-") + escolhido);
    ASSERT_TRUE(heroi);
    EXPECT_TRUE(heroi->tocar());
    ASSERT_TRUE(escolha->botaoConfirmar()->tocar());

    // Loading until the client reports 100; then the server plays.
    ASSERT_TRUE(ate([&] { return servidor.fase == QLatin1String("jogo"); }, 60'000));
    ASSERT_FALSE(servidor.cargas.empty());
    EXPECT_EQ(servidor.cargas.back(), 100);
    ASSERT_TRUE(ate([&] { return tela->vista() == PartidaOnlineTela::Vista::jogo; }, 60'000));
    EXPECT_EQ(tela->roster()[0].heroiOuVazio(), escolhido);

    std::int64_t agoraUs = 0;
    int seqCliente = 0;
    int quadros = 0;
    while (!fim && quadros < 2000) {
        ++quadros;
        if (tela)
            if (auto* j = qobject_cast<JogoTela*>(tela->corpo())) {
                // Walk for a while, then stand still so every input gets acknowledged.
                j->entrada().definirAnalogicoEsq(quadros < 700 ? QPointF(quadros / 60 % 2 ? 1.0 : -1.0, 0.3) : QPointF());
                // The end overlay waits for the player's continue.
                if (j->estado().fim)
                    j->continuarAposFim();
            }
        relogio.relogio.avancar(milliseconds(67));
        agoraUs += 67'000;
        ticker->quadro(std::chrono::microseconds(agoraUs));
        if (tela && tela->estado())
            seqCliente = tela->estado()->predicao().seq;
        ASSERT_TRUE(ate([&] { return fim || retratosVistos >= servidor.retratos; }, 5000)) << quadros;
        // A frame of the real loop reads the socket too (pongs, the end screen's quiet server).
        QCoreApplication::processEvents();
    }
    ASSERT_TRUE(ate([&] { return fim.has_value(); }));
    esperar(std::move(tarefa));

    ASSERT_TRUE(servidor.fimEnviado);
    ASSERT_TRUE(*fim);
    const int vencedor = (*servidor.fimEnviado)["vencedor"].get<int>();
    EXPECT_EQ(**fim, (FimPartida { "m1", true, vencedor == 0, false }));
    EXPECT_GT(servidor.entradasAplicadas, 10);
    EXPECT_GT(seqCliente, 10);
    EXPECT_EQ(maiorA, seqCliente); // every move input acknowledged
    EXPECT_EQ(servidor.partida()->heroiDoSlot(0)->ultimaEntrada, seqCliente);
    EXPECT_GE(servidor.pings, 20); // one every 2 s of a 60-s match
    EXPECT_EQ(nav->profundidade(), 1);
}
