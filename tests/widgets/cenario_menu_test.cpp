// The living menu scenery: the latest graphics load wins, the moving flag follows the wish, the
// page stack and reduced motion, and the scenery route follows the same rule.
#include "src/cenario/cenario_menu.h"

#include "plataforma/navegador.h"
#include "src/cenario/rota_cenario.h"
#include "src/servicos/politica_grafica.h"
#include "tests/apoio/esperar.h"
#include "tests/apoio/laco.h"
#include "tests/apoio/saida.h"
#include "ui/kit/animacao.h"
#include "ui/kit/feedback.h"

#include <QEnterEvent>
#include <QPromise>
#include <qcoro/qcorofuture.h>

#include <gtest/gtest.h>

#include <deque>

namespace {

EscolhaGraficos perfil(GraphicsPreset p)
{
    EscolhaGraficos e;
    e.preset = p;
    return e;
}

// Loads that complete only when the test says, in any order.
struct CargasManuais {
    std::deque<std::shared_ptr<QPromise<EscolhaGraficos>>> pendentes;
    int pedidas = 0;
    ControladorCenario::Carregador carregador()
    {
        return [this]() -> QCoro::Task<EscolhaGraficos> {
            auto p = std::make_shared<QPromise<EscolhaGraficos>>();
            p->start();
            pendentes.push_back(p);
            ++pedidas;
            co_return co_await p->future();
        };
    }
    static void concluir(const std::shared_ptr<QPromise<EscolhaGraficos>>& p, EscolhaGraficos e)
    {
        p->addResult(e);
        p->finish();
    }
};

// Loads that answer at once with a fixed choice.
ControladorCenario::Carregador fixo(GraphicsPreset p)
{
    return [p]() -> QCoro::Task<EscolhaGraficos> { co_return perfil(p); };
}

TEST(ControladorCenario, UltimaCargaVence)
{
    CargasManuais cargas;
    ControladorCenario c(GraphicsDevice {}, cargas.carregador());
    int avisos = 0;
    c.observar(&c, [&] { ++avisos; });
    c.load();
    c.load();
    ASSERT_EQ(cargas.pendentes.size(), 2u);
    // The later save lands first; the earlier one, finishing last, is dropped.
    CargasManuais::concluir(cargas.pendentes[1], perfil(GraphicsPreset::high));
    processar();
    CargasManuais::concluir(cargas.pendentes[0], perfil(GraphicsPreset::low));
    processar();
    EXPECT_EQ(c.escolha().preset, GraphicsPreset::high);
    EXPECT_EQ(c.effective(), perfil(GraphicsPreset::high).efetivo(c.aparelho()));
    EXPECT_EQ(avisos, 1);

    // A device change re-resolves the same choice.
    GraphicsDevice outro;
    outro.pressure = GraphicsPressure::critical;
    c.updateDevice(outro);
    EXPECT_EQ(c.effective(), perfil(GraphicsPreset::high).efetivo(outro));
    EXPECT_EQ(avisos, 2);

    // Disposed: a load that finishes later and a device change do nothing.
    c.load();
    c.descartar();
    CargasManuais::concluir(cargas.pendentes[2], perfil(GraphicsPreset::low));
    processar();
    c.updateDevice(GraphicsDevice {});
    EXPECT_EQ(c.escolha().preset, GraphicsPreset::high);
    EXPECT_EQ(avisos, 2);
}

class Cenario : public ::testing::Test {
protected:
    void TearDown() override { definirAnimacoesDesligadas(false); }
};

TEST_F(Cenario, MovimentoSegueDesejoPilhaEMovimentoReduzido)
{
    Navegador nav;
    nav.resize(1280, 720);
    auto* deco = new QWidget;
    auto* conteudo = new QWidget;
    deco->setParent(conteudo);
    auto* cenario = new CenarioMenu(QStringLiteral("assets/art/telas/fundo_sala.webp"), 0.6, conteudo, true, nullptr, fixo(GraphicsPreset::high));
    nav.empilhar(rota(cenario, { .animar = false }));
    nav.show();
    processar();
    int avisos = 0;
    cenario->avisoAnimado().observar(cenario, [&] { ++avisos; });
    EXPECT_TRUE(cenario->movendo());
    EXPECT_TRUE(CenarioMenu::animado(deco));

    // Another page on top stops it; back on top it moves again.
    nav.empilhar(rota(new QWidget, { .animar = false }));
    processar();
    EXPECT_FALSE(cenario->movendo());
    EXPECT_FALSE(CenarioMenu::animado(deco));
    nav.desempilhar();
    processar();
    EXPECT_TRUE(CenarioMenu::animado(deco));
    EXPECT_EQ(avisos, 2);

    // The screen takes its wish back and gives it again: announced each time.
    cenario->definirAnimar(false);
    EXPECT_FALSE(cenario->movendo());
    EXPECT_FALSE(CenarioMenu::animado(deco));
    cenario->definirAnimar(true);
    EXPECT_TRUE(cenario->movendo());
    EXPECT_EQ(avisos, 4);

    // Reduced motion: nothing moves, transitions take no time.
    definirAnimacoesDesligadas(true);
    EXPECT_FALSE(CenarioMenu::animado(deco));
    EXPECT_FALSE(CenarioMenu::animado(&nav));
    EXPECT_FALSE(animarTransicaoCenario(deco));
    std::unique_ptr<Rota> r(rotaCenario(deco, new QWidget));
    EXPECT_EQ(r->property("kitTransicao").toInt(), 0);
    EXPECT_FALSE(cenario->cena()->animando());
    definirAnimacoesDesligadas(false);
    EXPECT_TRUE(CenarioMenu::animado(&nav)); // no scenery above: moves
}

TEST_F(Cenario, QuietoSemRotaESemFilho)
{
    struct Caso {
        bool animar;
        GraphicsPreset preset;
        bool movendo;
    };
    for (const Caso& c : { Caso { false, GraphicsPreset::high, false }, Caso { true, GraphicsPreset::high, true },
             Caso { true, GraphicsPreset::low, false } }) {
        auto* filho = new QWidget;
        CenarioMenu cenario(QStringLiteral("assets/art/nada.webp"), 0.5, filho, c.animar, nullptr, fixo(c.preset));
        cenario.resize(200, 100);
        cenario.show();
        processar();
        EXPECT_EQ(cenario.movendo(), c.movendo) << c.animar << " " << nomeDe(c.preset).toStdString();
        EXPECT_EQ(CenarioMenu::animado(filho), c.movendo);
        EXPECT_FALSE(cenario.temCamadaImagem()); // missing art: the painted backdrop alone
        EXPECT_EQ(filho->geometry(), cenario.rect());
    }
    CenarioMenu vazio(QStringLiteral("assets/art/nada.webp"), 0.5, nullptr, true, nullptr, fixo(GraphicsPreset::high));
    EXPECT_TRUE(vazio.testAttribute(Qt::WA_TransparentForMouseEvents));
}

TEST_F(Cenario, SalvarGraficosRecarrega)
{
    int cargas = 0;
    auto carregador = [&cargas]() -> QCoro::Task<EscolhaGraficos> {
        ++cargas;
        co_return perfil(cargas > 1 ? GraphicsPreset::high : GraphicsPreset::low);
    };
    CenarioMenu cenario(QStringLiteral("assets/art/nada.webp"), 0.5, new QWidget, true, nullptr, carregador);
    cenario.resize(1280, 720);
    cenario.show();
    processar();
    EXPECT_EQ(cargas, 1);
    EXPECT_FALSE(cenario.movendo());
    PoliticaGrafica::preferencias().notificar();
    processar();
    EXPECT_EQ(cargas, 2);
    EXPECT_TRUE(cenario.movendo());
    salvarPngTeste(cenario.grab().toImage(), QStringLiteral("widgets"), QStringLiteral("cenario_menu"));
}

TEST_F(Cenario, SuperficieRespiraComACenaEAcendeSobOPonteiro)
{
    // Outside a scene: the child alone, no border.
    SuperficieCenario solta(QColor(0xFF27E8D2), 12, true, new QWidget);
    EXPECT_EQ(solta.superficie()->alfaBorda(), 0);

    auto* conteudo = new QWidget;
    auto* calma = new SuperficieCenario(QColor(0xFF27E8D2), 12, false, new QWidget, conteudo);
    auto* viva = new SuperficieCenario(QColor(0xFFFFC65C), 12, true, new QWidget, conteudo);
    calma->setGeometry(20, 20, 200, 80);
    viva->setGeometry(20, 120, 200, 80);
    CenarioMenu cenario(QStringLiteral("assets/art/nada.webp"), 0.5, conteudo, true, nullptr, fixo(GraphicsPreset::high));
    cenario.resize(400, 240);
    cenario.show();
    processar();
    ASSERT_TRUE(cenario.cena()->animando());
    EXPECT_DOUBLE_EQ(calma->superficie()->alfaBorda(), 0.18); // no pulse: still border
    // With the pulse, the border follows the scene's breath within its band.
    double maior = 0;
    for (double t : { 0.0, 0.4, 1.1, 2.0 }) {
        cenario.cena()->tick(t * 1e6);
        cenario.cena()->tick(t * 1e6 + 50'000);
        const double a = viva->superficie()->alfaBorda();
        EXPECT_GE(a, 0.18);
        EXPECT_LE(a, 0.32);
        maior = std::max(maior, a);
    }
    EXPECT_GT(maior, 0.19);
    viva->definirPulso(false);
    EXPECT_DOUBLE_EQ(viva->superficie()->alfaBorda(), 0.18);

    QEnterEvent entrar(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QCoreApplication::sendEvent(viva, &entrar);
    EXPECT_TRUE(viva->sobre());
    QEvent sair(QEvent::Leave);
    QCoreApplication::sendEvent(viva, &sair);
    EXPECT_FALSE(viva->sobre());
    EXPECT_EQ(viva->filho()->parentWidget()->parentWidget(), viva->superficie());
}

} // namespace
