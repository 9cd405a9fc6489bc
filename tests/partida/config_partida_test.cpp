// The in-match settings panel: network states, the stores it starts, restore, the actions it
// ends with, and a picture of every tab.
#include "plataforma/canais.h"
#include "plataforma/navegador.h"
#include "plataforma/nomes_canais.h"
#include "plataforma/preferencias.h"
#include "plataforma/relogio.h"
#include "sim/src/dados/arenas.h"
#include "src/partida/hud/config_partida.h"
#include "src/partida/sessao/config_controles.h"
#include "src/partida/sessao/estado_cliente.h"
#include "src/servicos/graficos.h"
#include "src/servicos/som.h"
#include "tests/apoio/esperar.h"
#include "tests/apoio/laco.h"
#include "tests/apoio/saida.h"
#include "ui/kit/botao.h"
#include "ui/kit/feedback.h"
#include "ui/tema/texto.h"

#include "ui/kit/animacao.h"
#include <QKeyEvent>
#include <qcoro/qcorotimer.h>

#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <set>

namespace {

// Preferences in memory whose writes of some keys fail.
class PrefsComFalha {
public:
    // Puts this object behind the preferences channel, then drops what earlier tests cached and
    // loads anew. The handler must be set first, or the load would ask whatever answered before.
    PrefsComFalha()
    {
        CanalMetodo(canais::preferencias).definirManipulador([this](QString metodo, QVariant args) -> QCoro::Task<QVariant> {
            const QVariantMap a = args.toMap();
            const QString chave = a.value(QStringLiteral("chave")).toString();
            if (metodo == QLatin1String("lerTudo")) {
                QVariantMap m;
                for (auto it = valores.cbegin(); it != valores.cend(); ++it)
                    m.insert(it.key(), it.value());
                co_return m;
            }
            if (metodo == QLatin1String("gravar")) {
                if (adiar) // the host answers on a later turn, as a real one does
                    co_await QCoro::sleepFor(std::chrono::milliseconds(0));
                // Looked up after the wait, so a change to falhar while a write is pending still
                // counts. A refused write answers false and leaves valores as it was.
                if (falhar.count(chave))
                    co_return false;
                valores.insert(chave, a.value(QStringLiteral("valor")));
                co_return true;
            }
            co_return true;
        });
        Preferencias::instancia().esquecer();
        esperar(Preferencias::instancia().carregar());
        PreferenciasGraficos::esquecer();
    }
    // The handler holds this, so it is taken off the channel before the object dies. The caches go
    // too, or later tests could read these values.
    ~PrefsComFalha()
    {
        CanalMetodo(canais::preferencias).definirManipulador({});
        Preferencias::instancia().esquecer();
        PreferenciasGraficos::esquecer();
    }
    QHash<QString, QVariant> valores;
    std::set<QString> falhar;
    // Off, a write is settled without giving up its turn; on, two saves can overlap.
    bool adiar = false;
};

// Reads through Preferencias, so it sees what the app would read back; with no stored controls it
// gives an empty object.
Json controlesGuardados()
{
    return Json::parse(Preferencias::instancia().texto(ConfigControles::chave).value_or(QStringLiteral("{}")).toStdString());
}

// Holds a window with one base page and opens the panel on top. abrir keeps the waiting coroutine
// in tarefa; closing the panel resumes it, which fills acao and then fechado. The preferences and
// the clock are declared ahead of the window and so outlive it.
class PainelTeste : public ::testing::Test {
protected:
    void SetUp() override
    {
        Som::reiniciar();
        definirAnimacoesDesligadas(true); // pictures of the settled panel
        estado = std::make_unique<EstadoCliente>(sim::arenaVale(), ConfigControles {}, 0, 0, std::vector<JogadorSala> {}, TP("pt"));
        auto* l = new QVBoxLayout(&janela);
        l->setContentsMargins(0, 0, 0, 0);
        nav = new Navegador;
        l->addWidget(nav);
        base = new QWidget;
        nav->empilhar(new Rota(QStringLiteral("base"), base));
        janela.resize(1280, 720);
    }
    void TearDown() override
    {
        // The predicate accepts no route, so a panel left open by a failed test goes too.
        // processar then lets the closing finish while estado and tarefa still exist.
        nav->desempilharAte([](Rota*) { return false; });
        processar();
        definirAnimacoesDesligadas(false);
        Som::reiniciar();
    }

    // Opens the panel; the task resumes with its action.
    PainelConfig* abrir(bool online, bool render = false, const QString& servidor = {})
    {
        // The lambda is a coroutine, so the test object comes in as a parameter: captures would
        // die with this temporary closure, while parameters stay in the coroutine's frame.
        tarefa = [](PainelTeste* t, bool online, bool render, QString servidor) -> QCoro::Task<> {
            auto a = abrirConfigPartida(
                t->base, t->controles, *t->estado, [t] { return t->fps; }, online, render, servidor);
            t->acao = co_await std::move(a);
            // Set last, so a test that has waited for fechado can read acao. abrir doesn't clear
            // it: a test sets it back to false before opening again.
            t->fechado = true;
        }(this, online, render, servidor);
        EXPECT_TRUE(ate([&] { return nav->profundidade() == 2; }));
        auto* p = nav->topo()->conteudo()->findChild<PainelConfig*>();
        // The graphics choice may arrive after the panel is built; tests compare and change it, so
        // it must be there first.
        EXPECT_TRUE(ate([&] { return p->graficos().has_value(); }));
        processar();
        return p;
    }

    void foto(PainelConfig* p, int aba, const QString& nome)
    {
        p->selecionarAba(aba);
        processar();
        salvarPngTeste(janela.grab().toImage(), QStringLiteral("partida"), nome);
    }

    PrefsComFalha prefs;
    RelogioManualEscopo relogio;
    QWidget janela;
    Navegador* nav = nullptr;
    QWidget* base = nullptr;
    ConfigControles controles;
    std::unique_ptr<EstadoCliente> estado;
    std::optional<QCoro::Task<>> tarefa;
    std::optional<AcaoPartida> acao;
    bool fechado = false;
    // Asked for through a lambda on this fixture, so a test can change it while the panel is open.
    double fps = 58.6;
};

} // namespace

TEST(EstadoRede, CoresBarrasETextos)
{
    const QColor cinza = QColor::fromRgba(0xFF9DB3C6), verde = QColor::fromRgba(0xFF58E08F), amarelo = QColor::fromRgba(0xFFFFC65C),
                 vermelho = QColor::fromRgba(0xFFFF5D5D);
    // Cases on the edges. Green needs a ping under 80 and a loss up to 0.02; a ping of 150 is red,
    // and the worse of the two decides, so 20 ms with a loss of 0.11 is red. Without a ping the
    // state is grey with no bars, and a local match says so even with a loss of 0.3.
    const struct {
        std::optional<int> ping;
        double perda;
        bool online;
        QColor cor;
        int barras;
        const char* status;
    } casos[] = {
        { 79, 0.02, true, verde, 3, "cp_conexao_boa" },
        { 80, 0.0, true, amarelo, 2, "cp_conexao_media" },
        { 20, 0.021, true, amarelo, 2, "cp_conexao_media" },
        { 150, 0.0, true, vermelho, 1, "cp_conexao_ruim" },
        { 20, 0.11, true, vermelho, 1, "cp_conexao_ruim" },
        { std::nullopt, 0.0, true, cinza, 0, "—" },
        { std::nullopt, 0.3, false, cinza, 0, "cp_conexao_local" },
    };
    for (const auto& c : casos) {
        const EstadoRede r = estadoRede(c.ping, c.perda, c.online);
        EXPECT_EQ(r.cor, c.cor) << c.ping.value_or(-1) << " " << c.perda;
        EXPECT_EQ(r.barras, c.barras);
        EXPECT_EQ(r.status, QString::fromUtf8(c.status));
    }
}

TEST_F(PainelTeste, AbasEmPortuguesEJapones)
{
    QLocale::setDefault(QLocale(QStringLiteral("pt_BR")));
    janela.setLocale(QLocale(QStringLiteral("pt_BR")));
    janela.show();
    estado->metricas.pingMs = 42;
    PainelConfig* p = abrir(true, true, QStringLiteral("br-1.tarvix.gg"));
    ASSERT_TRUE(p);
    // Local matches have neither surrender nor autopilot; this online one offers surrender.
    EXPECT_TRUE(p->findChild<BotaoTarvix*>(QStringLiteral("pt_render")));
    EXPECT_FALSE(p->findChild<BotaoTarvix*>(QStringLiteral("pt_piloto")));
    foto(p, 0, QStringLiteral("config-controles-pt"));
    foto(p, 1, QStringLiteral("config-graficos-pt"));
    foto(p, 2, QStringLiteral("config-som-pt"));
    foto(p, 3, QStringLiteral("config-interface-pt"));
    foto(p, 4, QStringLiteral("config-comunicacao-pt"));
    foto(p, 5, QStringLiteral("config-rede-boa-pt"));
    estado->metricas.pingMs = 190;
    foto(p, 5, QStringLiteral("config-rede-ruim-pt"));
    EXPECT_EQ(p->findChild<RotuloTarvix*>(QStringLiteral("cp_conexao_status"))->texto(), QStringLiteral("Ruim"));
    p->fechar(AcaoPartida::abandonar);
    ASSERT_TRUE(ate([&] { return fechado; }));
    EXPECT_EQ(acao, AcaoPartida::abandonar);

    fechado = false;
    p = abrir(false);
    EXPECT_FALSE(p->findChild<BotaoTarvix*>(QStringLiteral("pt_render")));
    foto(p, 5, QStringLiteral("config-rede-local-pt"));
    EXPECT_EQ(p->findChild<RotuloTarvix*>(QStringLiteral("cp_conexao_status"))->texto(), QStringLiteral("Tutorial local (sem rede)"));
    // The frame rate is green from 27 under a stored 30 cap, from 50 otherwise.
    const QColor verde = QColor::fromRgba(0xFF58E08F), amarelo = QColor::fromRgba(0xFFFFC65C);
    const struct {
        int fa;
        double fps;
        QColor cor;
    } quadros[] = { { 30, 27, verde }, { 30, 26, amarelo }, { 60, 50, verde }, { 60, 49.4, amarelo } };
    for (const auto& c : quadros) {
        controles.fpsAparelho = c.fa;
        fps = c.fps;
        // Tab 5 is selected again to show the new cap and rate. The single label expected below
        // also proves that the previous contents of the tab are gone.
        p->selecionarAba(5);
        processar();
        const auto rotulos = p->findChildren<RotuloTarvix*>(QStringLiteral("cp_fps_valor"));
        ASSERT_EQ(rotulos.size(), 1);
        EXPECT_EQ(rotulos[0]->estilo().cor, c.cor) << c.fa << " " << c.fps << rotulos[0]->texto().toStdString();
    }
    // Escape closes with no result; another key does nothing.
    QKeyEvent outra(QEvent::KeyPress, Qt::Key_Q, Qt::NoModifier);
    QCoreApplication::sendEvent(p, &outra);
    processar();
    EXPECT_FALSE(fechado);
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(p, &esc);
    ASSERT_TRUE(ate([&] { return fechado; }));
    // acao still held abandonar from the first panel, so an empty value proves that closing
    // without a result overwrote it.
    EXPECT_FALSE(acao);

    QLocale::setDefault(QLocale(QStringLiteral("ja_JP")));
    janela.setLocale(QLocale(QStringLiteral("ja_JP")));
    fechado = false;
    estado->pilotoAuto = true;
    p = abrir(false);
    EXPECT_TRUE(p->findChild<BotaoTarvix*>(QStringLiteral("pt_piloto")));
    foto(p, 0, QStringLiteral("config-controles-ja"));
    p->fechar();
    ASSERT_TRUE(ate([&] { return fechado; }));
    // The default locale is shared by the whole process and would carry over into later tests.
    QLocale::setDefault(QLocale::c());
}

TEST_F(PainelTeste, RestaurarGuardaOsControlesEMantemMusicaEMudo)
{
    janela.show();
    PainelConfig* p = abrir(false);
    controles.efeitos = 0;
    controles.volumeEfeitos = 0.2;
    controles.deslocamentos["s1"] = { 10, -5 };
    // Mute and music volume are set in Som and not in the controls object, and the restore must
    // leave them as they are.
    esperar(Som::definirMudo(true));
    Som::definirVolumeMusica(0.3);
    p->restaurar();
    // Lets the save finish; the stored copy is read further down.
    processar();
    EXPECT_EQ(controles.efeitos, 2);
    EXPECT_TRUE(controles.deslocamentos.empty());
    EXPECT_DOUBLE_EQ(Som::volumeEfeitos(), 1.0); // re-applied at once
    EXPECT_TRUE(Som::mudo());
    EXPECT_DOUBLE_EQ(Som::volumeMusica(), 0.3);
    // The defaults must be written too, not just applied: ef is back at 2 and d is empty.
    const Json guardado = controlesGuardados();
    EXPECT_EQ(guardado["ef"], 2);
    EXPECT_EQ(guardado["d"], Json::object());
    p->fechar();
    ASSERT_TRUE(ate([&] { return fechado; }));
}

TEST_F(PainelTeste, GraficosQueFalhamVoltamAoGuardado)
{
    janela.show();
    PainelConfig* p = abrir(false);
    const EscolhaGraficos antes = *p->graficos();
    prefs.falhar.insert(QStringLiteral("tx_graficos_v1"));
    const EscolhaGraficos nova = antes.alterar(GraphicsPreset::low, std::nullopt, 144);
    p->salvarGraficos(nova); // the refused write may come back before this returns
    EXPECT_EQ(controles.fpsDesktop, 144);
    // The panel takes the new choice at once, goes back to the old one when the write is refused,
    // and a toast tells the player.
    ASSERT_TRUE(ate([&] { return p->graficos() == antes; }));
    ASSERT_TRUE(ate([&] { return toastAtual() != nullptr; }));
    EXPECT_EQ(nav->profundidade(), 2); // the panel stays open

    // A success keeps the choice.
    prefs.falhar.clear();
    p->salvarGraficos(nova);
    EXPECT_EQ(p->graficos(), nova);
    // Gives a late answer time to arrive, which must not undo the choice.
    processar(20);
    EXPECT_TRUE(prefs.valores.contains(QStringLiteral("tx_graficos_v1")));
    EXPECT_EQ(p->graficos(), nova);
    EXPECT_EQ(PreferenciasGraficos::local().atual(), nova);
    p->fechar();
    ASSERT_TRUE(ate([&] { return fechado; }));
}

TEST_F(PainelTeste, GraficosEControlesSeguidosGuardamOsDois)
{
    // The graphics store rewrites three members of the controls object while a controls save
    // lands in between: both survive.
    prefs.adiar = true;
    ConfigControles c;
    c.efeitos = 0;
    c.tremor = false;
    EscolhaGraficos g;
    g = g.alterar(GraphicsPreset::high, std::nullopt, 120);
    // Both tasks are under way before either is waited for, and adiar makes each write give up its
    // turn midway. Waiting on the first right here would put the saves in sequence, and nothing
    // would overlap.
    auto graficos = PreferenciasGraficos::local().salvar(g);
    auto salvar = c.salvar();
    esperar(std::move(graficos));
    esperar(std::move(salvar));
    // One object has to hold both results: ef and tr from the controls save, fd 120 and qd 2 for
    // high from the graphics save.
    const Json j = controlesGuardados();
    EXPECT_EQ(j["ef"], 0);
    EXPECT_EQ(j["tr"], false);
    EXPECT_EQ(j["fd"], 120);
    EXPECT_EQ(j["qd"], 2);

    // And the other way round.
    ConfigControles d;
    // Fresh controls, saved first this time: nc comes from them, while fd 60 and qd 0 for low come
    // from the graphics save.
    d.nomes = 2;
    auto salvar2 = d.salvar();
    auto graficos2 = PreferenciasGraficos::local().salvar(g.alterar(GraphicsPreset::low, std::nullopt, 60));
    esperar(std::move(salvar2));
    esperar(std::move(graficos2));
    const Json k = controlesGuardados();
    EXPECT_EQ(k["nc"], 2);
    EXPECT_EQ(k["fd"], 60);
    EXPECT_EQ(k["qd"], 0);
}

TEST_F(PainelTeste, PreferenciasDeSomAQuemOuveOuDireto)
{
    // Sound, music and volume in that order; an empty value means that one was not chosen.
    std::vector<std::tuple<std::optional<bool>, std::optional<bool>, std::optional<double>>> vistas;
    {
        // Lives in an inner scope: its end disconnects the signal, which turns the later call into
        // a direct write.
        QObject ouvinte;
        QObject::connect(&EscolhasSom::instancia(), &EscolhasSom::mudaram, &ouvinte,
            [&](std::optional<bool> s, std::optional<bool> m, std::optional<double> v) { vistas.emplace_back(s, m, v); });
        PainelConfig::prefsSom(false, std::nullopt, std::nullopt);
        PainelConfig::prefsSom(std::nullopt, std::nullopt, 0.4);
    }
    ASSERT_EQ(vistas.size(), 2u);
    EXPECT_EQ(std::get<0>(vistas[0]), false);
    EXPECT_EQ(std::get<2>(vistas[1]), 0.4);
    EXPECT_FALSE(Preferencias::instancia().booleano(QStringLiteral("tx_som")));

    // The listener gone, the choice is stored on this device.
    PainelConfig::prefsSom(true, false, 1.7);
    processar();
    EXPECT_EQ(vistas.size(), 2u);
    EXPECT_EQ(Preferencias::instancia().booleano(QStringLiteral("tx_som")), true);
    EXPECT_EQ(Preferencias::instancia().booleano(QStringLiteral("tx_musica")), false);
    // 1.7 is cut to 1.0 when stored.
    EXPECT_EQ(Preferencias::instancia().real(QStringLiteral("tx_volume")), 1.0);
}
