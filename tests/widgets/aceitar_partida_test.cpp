// The match-found panel with the real queue against the fake API: one panel for many calls, the
// countdown colours at the 3-second line, the accepted squares capped at the humans, decline,
// the error footer, the self-removal and the back-to-front toast; pictures.
#include "src/widgets/aceitar_partida.h"

#include "plataforma/navegador.h"
#include "plataforma/relogio.h"
#include "src/estado/fila.h"
#include "src/l10n/textos.h"
#include "tests/apoio/ambiente_api.h"
#include "tests/apoio/esperar.h"
#include "tests/apoio/saida.h"
#include "ui/kit/animacao.h"
#include "ui/kit/botao.h"
#include "ui/kit/feedback.h"
#include "ui/tema/texto.h"

#include <QKeyEvent>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;
using R = ServidorHttpFalso;

const QString caminhoEstado = QStringLiteral("/fila/estado");
const QColor ciano = QColor::fromRgba(0xFF27E8D2);
const QColor vermelho = QColor::fromRgba(0xFFFF5D5D);
const QColor verde = QColor::fromRgba(0xFF58E08F);

class AceitarPartida : public ::testing::Test, public AmbienteApiTeste {
protected:
    RelogioManualEscopo tempo;
    RelogioManual& relogio = tempo.relogio;
    Fila fila { api };
    Navegador nav;
    QWidget* base = new QWidget;
    QPointer<QWidget> contexto = base; // the screen that asks for the panel

    AceitarPartida()
    {
        definirAnimacoesDesligadas(true);
        api.definirToken(QStringLiteral("tok"));
        srv.responder("GET", QStringLiteral("/modos"), R::json(200, { { "ok", true }, { "fila_por_entrada", true } }));
        srv.responder("POST", QStringLiteral("/fila/entrar"), R::json(200, { { "ok", true } }));
        srv.responder("POST", QStringLiteral("/fila/aceitar"), R::json(200, { { "ok", true } }));
        srv.responder("GET", caminhoEstado, R::json(200, { { "estado", "procurando" } }).reter());
        nav.resize(1280, 720);
        nav.setLocale(QLocale(QStringLiteral("pt_BR")));
        nav.empilhar(rota(base, { .animar = false }));
        nav.show();
        // The lobby asks on every change of the queue.
        fila.observar(base, [this] {
            if (fila.estado() == EstadoFila::aceitar && contexto)
                mostrarAceitarPartida(contexto, fila);
        });
    }
    ~AceitarPartida() override
    {
        fila.dispose();
        definirAnimacoesDesligadas(false);
    }

    void girar()
    {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }
    void proximoPoll()
    {
        ASSERT_TRUE(ate([&] { return srv.retidas() > 0 || relogio.pendentes() > 0; }));
        if (srv.retidas() == 0)
            relogio.avancar(Fila::intervaloMinimo);
        ASSERT_TRUE(srv.esperarRetidas(1));
    }
    void responder(const Json& corpo)
    {
        ASSERT_TRUE(srv.esperarRetidas(1));
        srv.responderRetida(R::json(200, corpo));
        proximoPoll();
        girar();
    }
    static Json prompt(const char* id, int restante, int humanos = 2, int aceitos = 0, int total = 10)
    {
        return { { "estado", "aceitar" },
            { "aceitar", { { "id", id }, { "restante_ms", restante }, { "total_s", total }, { "humanos", humanos }, { "aceitos", aceitos } } } };
    }
    void entrarAceitando(const Json& primeiro)
    {
        esperar(fila.entrar(QStringLiteral("classica")));
        ASSERT_EQ(fila.estado(), EstadoFila::procurando) << (fila.erro() ? fila.erro()->toStdString() : "") << srv.pedidos().size();
        proximoPoll();
        responder(primeiro);
        ASSERT_EQ(fila.estado(), EstadoFila::aceitar);
    }
    PainelAceitarPartida* painel() const { return nav.findChild<PainelAceitarPartida*>(QStringLiteral("aceitar-partida")); }
    BotaoTarvix* botao(const char* nome) const { return painel()->findChild<BotaoTarvix*>(QString::fromLatin1(nome)); }
    QString rodape() const { return painel()->findChild<RotuloTarvix*>(QStringLiteral("aceitar-rodape"))->texto(); }
    int aceites() const { return int(srv.pedidosPara("POST", QStringLiteral("/fila/aceitar")).size()); }
};

TEST_F(AceitarPartida, UmPainelContagemEFechamento)
{
    entrarAceitando(prompt("a1", 10'000));
    // The lobby and the party room both ask: one panel.
    mostrarAceitarPartida(base, fila);
    mostrarAceitarPartida(&nav, fila);
    girar();
    EXPECT_EQ(nav.profundidade(), 2);
    ASSERT_TRUE(painel());
    EXPECT_TRUE(aceitarPartidaAberto());

    // The 3-second line: 3001 ms left shows 4 in cyan and white, 3000 ms shows 3 in red.
    const auto resta = [&] { return fila.aceite()->limiteMs - relogio.agoraMs(); };
    relogio.avancar(std::chrono::milliseconds(resta() - 3'001));
    painel()->atualizar();
    EXPECT_EQ(painel()->segundos(), 4);
    EXPECT_EQ(painel()->corAnel(), ciano);
    EXPECT_TRUE(botao("aceitar_partida")->habilitado());
    relogio.avancar(1ms);
    painel()->atualizar();
    EXPECT_EQ(painel()->segundos(), 3);
    EXPECT_EQ(painel()->corAnel(), vermelho);
    // The countdown moves on the panel's own redraw, without any queue notice.
    relogio.avancar(1'200ms);
    EXPECT_EQ(painel()->segundos(), 2);

    // Escape and the barrier do not close it.
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(&nav, &esc);
    EXPECT_EQ(nav.profundidade(), 2);

    // A page pushed above stays when the panel removes itself.
    nav.empilhar(rota(new QWidget, { .animar = false }));
    responder({ { "estado", "procurando" }, { "voltou_topo", true } });
    ASSERT_TRUE(ate([&] { return !aceitarPartidaAberto(); }));
    girar();
    EXPECT_EQ(nav.profundidade(), 2);
    EXPECT_FALSE(painel());
    ASSERT_TRUE(toastAtual());
    EXPECT_EQ(toastAtual()->findChild<RotuloTarvix*>()->texto(), Textos::de(base).t(QStringLiteral("aceitar_voltou_topo")));
    EXPECT_FALSE(fila.voltouTopo());
    EXPECT_EQ(aceites(), 0);
}

TEST_F(AceitarPartida, AceitarAteOTetoRecusarEErro)
{
    entrarAceitando(prompt("a1", 10'000, 6, 5));
    girar();
    ASSERT_TRUE(painel());
    EXPECT_EQ(painel()->quadrados(), 6);
    EXPECT_EQ(painel()->verdes(), 5);

    QTest::mouseClick(botao("aceitar_partida"), Qt::LeftButton);
    ASSERT_TRUE(ate([&] { return fila.aceite() && fila.aceite()->euAceitei; }));
    girar();
    EXPECT_EQ(aceites(), 1);
    EXPECT_EQ(painel()->verdes(), 6);
    EXPECT_EQ(painel()->corAnel(), verde);
    const auto* aguardando = painel()->findChild<RotuloTarvix*>(QStringLiteral("aceitar-aguardando"));
    EXPECT_TRUE(aguardando->isVisibleTo(painel()));
    EXPECT_TRUE(aguardando->texto().endsWith(QStringLiteral("6/6")));
    salvarPngTeste(nav.grab().toImage(), QStringLiteral("widgets"), QStringLiteral("aceitar_partida_aceito_pt"));

    // A server count above the humans is shown capped.
    responder(prompt("a1", 9'000, 6, 9));
    EXPECT_EQ(painel()->verdes(), 6);

    // A new prompt; a failed answer shows its error in the footer and frees the buttons.
    srv.enfileirar("POST", QStringLiteral("/fila/aceitar"), R::json(409, { { "codigo", "aceite_fechado" } }));
    responder(prompt("b1", 10'000, 2, 0));
    QTest::mouseClick(botao("aceitar_partida"), Qt::LeftButton);
    ASSERT_TRUE(ate([&] { return fila.erroAceite().has_value(); }));
    girar();
    EXPECT_EQ(rodape(), Textos::de(base).erro(QStringLiteral("aceite_fechado")));
    EXPECT_TRUE(botao("aceitar_partida")->habilitado());

    // Decline: both buttons off at once; the panel stays until the queue moves on.
    srv.responder("POST", QStringLiteral("/fila/aceitar"), R::json(200, { { "ok", true } }).reter());
    QTest::mouseClick(botao("recusar_partida"), Qt::LeftButton);
    ASSERT_TRUE(srv.esperarRetidas(2));
    girar();
    EXPECT_FALSE(botao("aceitar_partida")->habilitado());
    EXPECT_FALSE(botao("recusar_partida")->habilitado());
    EXPECT_EQ(srv.pedidosPara("POST", QStringLiteral("/fila/aceitar")).last().json(), Json({ { "aceitar", false } }));
    EXPECT_EQ(rodape(), Textos::de(base).t(QStringLiteral("aceitar_aviso_recusa")));
    salvarPngTeste(nav.grab().toImage(), QStringLiteral("widgets"), QStringLiteral("aceitar_partida_recusando_pt"));
}

TEST_F(AceitarPartida, TempoZeroEContextoPerdido)
{
    auto* tela = new QWidget;
    nav.empilhar(rota(tela, { .animar = false }));
    contexto = tela;
    entrarAceitando(prompt("a1", 5'000, 4, 1, 0)); // total 0: nothing left to answer with
    girar();
    ASSERT_TRUE(painel());
    EXPECT_EQ(painel()->fracao(), 0);
    EXPECT_FALSE(botao("aceitar_partida")->habilitado());
    EXPECT_FALSE(botao("recusar_partida")->habilitado());
    salvarPngTeste(nav.grab().toImage(), QStringLiteral("widgets"), QStringLiteral("aceitar_partida_tempo_zero_pt"));

    // The calling screen is gone before the panel closes: no toast, and a later prompt opens again.
    QPointer<QWidget> antiga = tela;
    nav.remover(nav.rotas()[1]);
    ASSERT_TRUE(ate([&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return antiga.isNull();
    }));
    EXPECT_TRUE(painel());
    responder({ { "estado", "procurando" }, { "voltou_topo", true } });
    ASSERT_TRUE(ate([&] { return !aceitarPartidaAberto(); }));
    girar();
    EXPECT_FALSE(toastAtual());
    EXPECT_TRUE(fila.voltouTopo());
    responder(prompt("c1", 10'000));
    mostrarAceitarPartida(base, fila);
    girar();
    EXPECT_TRUE(painel());
}

TEST_F(AceitarPartida, Imagem)
{
    entrarAceitando(prompt("a1", 7'400, 10, 6));
    girar();
    ASSERT_TRUE(painel());
    salvarPngTeste(nav.grab().toImage(), QStringLiteral("widgets"), QStringLiteral("aceitar_partida_pt"));
    salvarPngTeste(nav.grab().toImage(), QStringLiteral("telas"), QStringLiteral("aceitar-partida-pt"));

    // Every text follows the screen's language, also when it changes while shown.
    for (const char* lingua : { "pt", "en" }) {
        SCOPED_TRACE(lingua);
        nav.setLocale(QLocale(QString::fromLatin1(lingua)));
        girar();
        const Textos tx(QString::fromLatin1(lingua));
        EXPECT_EQ(botao("aceitar_partida")->campos().rotulo, tx.t(QStringLiteral("aceitar_partida_btn")));
        EXPECT_EQ(botao("recusar_partida")->campos().rotulo, tx.t(QStringLiteral("recusar_partida_btn")));
        EXPECT_EQ(rodape(), tx.t(QStringLiteral("aceitar_aviso_recusa")));
        EXPECT_EQ(painel()->findChild<RotuloTarvix*>(QStringLiteral("aceitar-titulo"))->texto(), maiusculas(tx.t(QStringLiteral("partida_encontrada"))));
    }
}

} // namespace
