// Every screen opens by name with its sound context and route kind.
#include "plataforma/navegador.h"
#include "plataforma/preferencias.h"
#include "src/cenario/rota_cenario.h"
#include "src/estado/estado.h"
#include "src/navegacao/navegacao.h"
#include "src/servicos/contexto_sonoro.h"
#include "src/servicos/graficos.h"
#include "src/servicos/som.h"
#include "src/suporte/zyr.h"
#include "tests/apoio/avisos_qt.h"
#include "tests/apoio/esperar.h"
#include "tests/apoio/jogo_teste.h"
#include "tests/apoio/laco.h"
#include "tests/apoio/pontes_falsas.h"
#include "tests/apoio/tela_provisoria.h"
#include "ui/kit/feedback.h"

#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gmock/gmock.h>

namespace {

// Starts every test with one root route, so the depth is 1 before a test acts and 2 once a screen
// is open. Screens are the named doubles unless a test registers its own builder or removes one,
// and the helpers below look only at the top route.
class NavTeste : public ::testing::Test {
protected:
    // This suite links no screens: every name an operation opens gets the double.
    TelasProvisorias provisorias { { QStringLiteral("TelaTemporada"), QStringLiteral("TelaLoja"), QStringLiteral("TelaPasse"),
        QStringLiteral("TelaMissoes"), QStringLiteral("TelaResgatarCodigo"), QStringLiteral("TelaColecao"), QStringLiteral("TelaHerois"),
        QStringLiteral("TelaHeroi"), QStringLiteral("TelaLoadouts"), QStringLiteral("TelaPerfil"), QStringLiteral("TelaAmigos"),
        QStringLiteral("TelaCorreio"), QStringLiteral("TelaClubes"), QStringLiteral("TelaRanking"), QStringLiteral("TelaTutorial"),
        QStringLiteral("TelaCronicas"), QStringLiteral("TelaWiki"), QStringLiteral("TelaNovidades"), QStringLiteral("TelaTreino"),
        QStringLiteral("TelaSelecionarModo"), QStringLiteral("TelaSalaPartida"), QStringLiteral("TelaGrupo"), QStringLiteral("TelaPreparo"),
        QStringLiteral("TelaSala"), QStringLiteral("TelaResultado"), QStringLiteral("TelaEspectador"), QStringLiteral("TelaReplay"),
        QStringLiteral("TelaConfiguracoes"), QStringLiteral("TelaCondutaAuto"), QStringLiteral("TelaAdmin") } };
    // Declared before jogo, because the reference binds to teste.jogo, and before nav, because
    // members are destroyed in reverse order: the game must still exist while the navigator goes
    // away.
    JogoDeTeste teste;
    Jogo& jogo = teste.jogo;
    Navegador nav;
    // Handed to the root route in the constructor and not deleted by this class. Tests pass it as
    // the calling widget and compare it with topo() to tell that they are back at the bottom.
    QWidget* raiz = new QWidget;

    // The observer is attached before the root is pushed, so no route enters the stack without it.
    // The closing processar() lets pending events run before a test reads the depth or the sound
    // context.
    NavTeste()
    {
        nav.resize(1280, 720);
        nav.adicionarObservador(&ObservadorSom::instancia());
        nav.empilhar(rota(raiz, { .animar = false }, QStringLiteral("raiz")));
        nav.show();
        processar();
    }
    // This body runs before the members are destroyed, so the observer is detached while nav still
    // exists. The observer is one shared instance, so it also has to forget this test's routes or
    // they would carry over to the next.
    ~NavTeste() override
    {
        nav.removerObservador(&ObservadorSom::instancia());
        ObservadorSom::instancia().esquecer();
    }

    QWidget* topo() const { return nav.topo() ? nav.topo()->conteudo() : nullptr; }
    // Checks the top content itself first, because findChild looks at descendants only. A screen
    // under the top route is not searched: with TelaPerfil over TelaLoja, asking for the shop does
    // not reach the shop's route.
    QWidget* tela(const QString& nome) const
    {
        if (!topo())
            return nullptr;
        return topo()->objectName() == nome ? topo() : topo()->findChild<QWidget*>(nome);
    }
    // Returns a marker instead of an empty string when the screen or its label is missing.
    // Otherwise the rows that expect no arguments, written as "", would pass on a screen that
    // never showed up.
    QString argumentos(const QString& nome) const
    {
        auto* t = tela(nome);
        auto* l = t ? t->findChild<QLabel*>(QStringLiteral("provisoria-argumentos")) : nullptr;
        return l ? l->text() : QStringLiteral("<none>");
    }
};

// One expected opening. An empty som means the screen brings no context of its own, so the one
// already playing must stay. In argumentos each argument is a "name: value" pair on its own line.
struct Linha {
    const char* operacao;
    // A std::function, not a plain function pointer, because the espectador row captures the match
    // it opens.
    std::function<QCoro::Task<>(QWidget*, Jogo&)> abrir;
    const char* tela;
    std::optional<ContextoSom> som;
    bool cenario;
    const char* argumentos;
};

// Drops the chosen mode so that the mode operations fit the same column as the others. The task is
// taken by value, which moves it into the coroutine frame and keeps it alive across the
// suspension.
QCoro::Task<> semValor(QCoro::Task<std::optional<QString>> t) { co_await std::move(t); }

TEST_F(NavTeste, CadaOperacaoAbreSuaTelaComSomERota)
{
    using C = ContextoSom;
    // The espectador row expects only the arena, mode and match id. The whole label text is
    // compared, so the socket address and "segredo" must not appear in the screen's arguments.
    const PartidaPronta pronta { QStringLiteral("m1"), QStringLiteral("wss://x"), QStringLiteral("segredo"), QStringLiteral("classica"), QStringLiteral("vale") };
    // The rows also pin defaults: the shop without a tab opens on prismas, loadouts without a hero
    // shows a dash, and grupo and ranqueada share TelaSalaPartida and differ only in the mode.
    // Several operation names differ from their screen's name, so both are spelled out.
    const Linha linhas[] = {
        { "temporada", [](QWidget* c, Jogo& j) { return Nav::temporada(c, j); }, "TelaTemporada", C::competitivo, false, "" },
        { "loja", [](QWidget* c, Jogo& j) { return Nav::loja(c, j); }, "TelaLoja", C::loja, false, "aba: prismas" },
        { "loja skins", [](QWidget* c, Jogo& j) { return Nav::loja(c, j, QStringLiteral("skins")); }, "TelaLoja", C::loja, false, "aba: skins" },
        { "passe", [](QWidget* c, Jogo& j) { return Nav::passe(c, j); }, "TelaPasse", std::nullopt, false, "" },
        { "missoes", [](QWidget* c, Jogo& j) { return Nav::missoes(c, j); }, "TelaMissoes", std::nullopt, false, "" },
        { "resgatarCodigo", [](QWidget* c, Jogo& j) { return Nav::resgatarCodigo(c, j); }, "TelaResgatarCodigo", std::nullopt, false, "" },
        { "colecao", [](QWidget* c, Jogo& j) { return Nav::colecao(c, j); }, "TelaColecao", C::herois, false, "" },
        { "herois", [](QWidget* c, Jogo& j) { return Nav::herois(c, j); }, "TelaHerois", C::herois, false, "" },
        { "heroi", [](QWidget* c, Jogo& j) { return Nav::heroi(c, j, QStringLiteral("kael")); }, "TelaHeroi", C::herois, false, "heroi: kael" },
        { "loadouts", [](QWidget* c, Jogo& j) { return Nav::loadouts(c, j); }, "TelaLoadouts", C::herois, false, "heroi: —" },
        { "perfil", [](QWidget* c, Jogo& j) { return Nav::perfil(c, j); }, "TelaPerfil", std::nullopt, false, "" },
        { "perfilDe", [](QWidget* c, Jogo& j) { return Nav::perfilDe(c, j, QStringLiteral("p7")); }, "TelaPerfil", std::nullopt, false, "jogador: p7" },
        { "amigos", [](QWidget* c, Jogo& j) { return Nav::amigos(c, j); }, "TelaAmigos", std::nullopt, false, "" },
        { "correio", [](QWidget* c, Jogo& j) { return Nav::correio(c, j, QStringLiteral("m9")); }, "TelaCorreio", std::nullopt, false, "mailId: m9" },
        { "clubes", [](QWidget* c, Jogo& j) { return Nav::clubes(c, j); }, "TelaClubes", C::competitivo, false, "" },
        { "ranking", [](QWidget* c, Jogo& j) { return Nav::ranking(c, j); }, "TelaRanking", C::competitivo, false, "" },
        { "tutorial", [](QWidget* c, Jogo& j) { return Nav::tutorial(c, j); }, "TelaTutorial", C::historia, false, "" },
        { "cronicas", [](QWidget* c, Jogo& j) { return Nav::cronicas(c, j); }, "TelaCronicas", C::historia, false, "" },
        { "conheca", [](QWidget* c, Jogo& j) { return Nav::conheca(c, j); }, "TelaWiki", C::historia, false, "secao: campeoes" },
        { "novidades", [](QWidget* c, Jogo&) { return Nav::novidades(c); }, "TelaNovidades", std::nullopt, false, "" },
        { "treino", [](QWidget* c, Jogo& j) { return Nav::treino(c, j); }, "TelaTreino", C::competitivo, true, "" },
        { "modos", [](QWidget* c, Jogo& j) { return semValor(Nav::modos(c, j)); }, "TelaSelecionarModo", C::competitivo, true, "escolher: false" },
        { "escolherModo", [](QWidget* c, Jogo& j) { return semValor(Nav::escolherModo(c, j)); }, "TelaSelecionarModo", C::competitivo, true, "escolher: true" },
        { "salaPartida", [](QWidget* c, Jogo& j) { return Nav::salaPartida(c, j, QStringLiteral("arena")); }, "TelaSalaPartida", C::competitivo, true, "modo: arena" },
        { "grupo", [](QWidget* c, Jogo& j) { return Nav::grupo(c, j); }, "TelaSalaPartida", C::competitivo, true, "modo: classica" },
        { "ranqueada", [](QWidget* c, Jogo& j) { return Nav::ranqueada(c, j); }, "TelaSalaPartida", C::competitivo, true, "modo: ranqueada" },
        { "grupoLista", [](QWidget* c, Jogo& j) { return Nav::grupoLista(c, j); }, "TelaGrupo", C::competitivo, true, "abrirPartidaOnline: false" },
        { "preparo", [](QWidget* c, Jogo& j) { return Nav::preparo(c, j, QStringLiteral("classica")); }, "TelaPreparo", C::herois, false, "modo: classica" },
        { "sala", [](QWidget* c, Jogo& j) { return Nav::sala(c, j); }, "TelaSala", C::competitivo, false, "abrirPartidaOnline: false" },
        { "resultado", [](QWidget* c, Jogo& j) { return Nav::resultado(c, j, QStringLiteral("m1")); }, "TelaResultado", std::nullopt, true, "partida: m1" },
        { "espectador", [pronta](QWidget* c, Jogo& j) { return Nav::espectador(c, j, pronta); }, "TelaEspectador", std::nullopt, false, "arena: vale\nmodo: classica\npartida: m1" },
        { "replay", [](QWidget* c, Jogo& j) { return Nav::replay(c, j, QStringLiteral("r5")); }, "TelaReplay", std::nullopt, false, "partida: r5" },
        { "configuracoes", [](QWidget* c, Jogo& j) { return Nav::configuracoes(c, j, 2); }, "TelaConfiguracoes", std::nullopt, false, "secao: 2" },
        { "condutaAuto", [](QWidget* c, Jogo& j) { return Nav::condutaAuto(c, j); }, "TelaCondutaAuto", std::nullopt, false, "bloqueante: false" },
        { "admin", [](QWidget* c, Jogo& j) { return Nav::admin(c, j); }, "TelaAdmin", std::nullopt, false, "aba: resumo" },
    };
    // With treino as the chosen mode, the grupo row still has to open with classica, so the choice
    // made here must not leak into that screen's argument.
    esperar(jogo.escolherModo(QStringLiteral("treino")));
    // The baseline for the whole table: rows without a context compare against lobby, and each row
    // must bring lobby back before the next one starts.
    Som::trocarContexto(ContextoSom::lobby);
    for (const auto& l : linhas) {
        SCOPED_TRACE(l.operacao);
        const int profundidade = nav.profundidade();
        std::optional<bool> fechou;
        // The operation and the flag's address go in as parameters, not captures. The closure is a
        // temporary that is gone at the end of the statement, while parameters live in the
        // coroutine frame until the screen closes. The flag is set only once the operation has
        // returned without throwing.
        auto t = [](QCoro::Task<> op, std::optional<bool>* f) -> QCoro::Task<> {
            co_await std::move(op);
            *f = true;
        }(l.abrir(raiz, jogo), &fechou);
        processar();
        // An assertion, since the checks below dereference the top route and would otherwise read
        // the root's properties.
        ASSERT_EQ(nav.profundidade(), profundidade + 1);
        auto* aberta = tela(QString::fromLatin1(l.tela));
        ASSERT_TRUE(aberta);
        // The route carries its own name, apart from the object name that tela() searched for, so
        // both are checked.
        EXPECT_EQ(nav.topo()->nome(), QString::fromLatin1(l.tela));
        EXPECT_EQ(nav.topo()->property("rotaCenario").toBool(), l.cenario);
        EXPECT_EQ(Som::contexto(), l.som.value_or(ContextoSom::lobby));
        // Read as UTF-8 because the loadouts row expects a dash outside ASCII; Latin-1 would turn
        // it into several wrong characters.
        EXPECT_EQ(argumentos(QString::fromLatin1(l.tela)), QString::fromUtf8(l.argumentos));
        // Its close button ends the operation.
        QTest::mouseClick(aberta->findChild<QPushButton*>(QStringLiteral("provisoria-fechar")), Qt::LeftButton);
        // Closing must resume whoever awaited the operation, not just remove the route. Stopping
        // here on failure keeps the next row from starting on top of a leftover screen.
        ASSERT_TRUE(ate([&] { return fechou.has_value(); }));
        EXPECT_EQ(nav.profundidade(), profundidade);
        EXPECT_EQ(Som::contexto(), ContextoSom::lobby);
    }
}

// The shop sets the loja context and the profile, opened from the shop, sets none. The shop's
// context must survive under it rather than fall back to the lobby.
TEST_F(NavTeste, TelaSemContextoMantemOContextoDeBaixo)
{
    auto loja = Nav::loja(raiz, jogo);
    processar();
    auto perfil = Nav::perfil(topo(), jogo);
    processar();
    EXPECT_TRUE(tela(QStringLiteral("TelaPerfil")));
    EXPECT_EQ(Som::contexto(), ContextoSom::loja);
    // The environment variable gives the output root. mkpath also creates missing parent folders,
    // which saving the image would not do.
    const QString pasta = qEnvironmentVariable("TARVIX_SAIDA_TESTES") + QStringLiteral("/core");
    QDir().mkpath(pasta);
    // The screen itself: the page transition's overlay waits for frames that tests do not run.
    auto* correio = new TelaProvisoria(QStringLiteral("TelaCorreio"), { { QStringLiteral("mailId"), QStringLiteral("m9") } });
    // The widget is never shown, so no layout or window gives it a size; it gets the navigator's
    // own 1280 by 720 before being grabbed.
    correio->resize(1280, 720);
    // The picture is for looking at. No expectation depends on it.
    correio->grab().save(pasta + QStringLiteral("/tela-provisoria.png"));
    delete correio;
}

// The depth goes 1, 2 for the first room, still 2 after the replacement, and one pop lands on the
// root. A plain push would have reached 3 and left the first room to go back to.
TEST_F(NavTeste, SubstituirNaoDeixaVolta)
{
    std::optional<bool> primeira;
    auto a = [](QCoro::Task<> op, std::optional<bool>* f) -> QCoro::Task<> {
        co_await std::move(op);
        *f = true;
    }(Nav::salaPartida(raiz, jogo, QStringLiteral("classica")), &primeira);
    processar();
    ASSERT_EQ(nav.profundidade(), 2);
    // The last argument asks for replacement instead of a push. The call comes from the screen
    // that is about to be replaced.
    auto b = Nav::salaPartida(topo(), jogo, QStringLiteral("ranqueada"), true);
    processar();
    EXPECT_EQ(nav.profundidade(), 2);
    // Both rooms have the same screen name, so only the mode argument shows which one is on top.
    EXPECT_EQ(argumentos(QStringLiteral("TelaSalaPartida")), QStringLiteral("modo: ranqueada"));
    ASSERT_TRUE(ate([&] { return primeira.has_value(); })); // the replaced screen's caller is done
    nav.desempilhar();
    processar();
    EXPECT_EQ(topo(), raiz);
}

TEST_F(NavTeste, ModosDevolveOModoEscolhido)
{
    // The outer optional tells whether the operation ended, the inner one whether a mode was
    // chosen. With a single optional, closing without a choice would look like still waiting.
    std::optional<std::optional<QString>> escolhido;
    auto t = [](QCoro::Task<std::optional<QString>> op, std::optional<std::optional<QString>>* f) -> QCoro::Task<> {
        *f = co_await std::move(op);
    }(Nav::escolherModo(raiz, jogo), &escolhido);
    processar();
    // Closes the route with a value, as a picker does on selection, because the double has no mode
    // buttons.
    fecharRota(tela(QStringLiteral("TelaSelecionarModo")), QStringLiteral("ranqueada"));
    ASSERT_TRUE(ate([&] { return escolhido.has_value(); }));
    // Compares the inner optional with the text, so an operation that ended without a choice fails
    // here too.
    EXPECT_EQ(*escolhido, QStringLiteral("ranqueada"));
}

// The match mark must be up while the screen is open and come down on both ways out: a normal
// close and an exception.
TEST_F(NavTeste, MarcaDePartidaDuraATelaESaiMesmoComErro)
{
    std::optional<bool> fechou;
    auto t = [](QCoro::Task<> op, std::optional<bool>* f) -> QCoro::Task<> {
        co_await std::move(op);
        *f = true;
    }(Nav::replay(raiz, jogo, QStringLiteral("r1")), &fechou);
    processar();
    EXPECT_TRUE(jogo.emPartida().valor());
    nav.desempilhar();
    ASSERT_TRUE(ate([&] { return fechou.has_value(); }));
    EXPECT_FALSE(jogo.emPartida().valor());

    // No navigator around the caller: the operation fails, and the mark is cleared anyway.
    QWidget solta;
    // The loose widget sits inside no navigator. esperar passes on the exception thrown within the
    // coroutine, so the clearing has to happen during unwinding, not only after a normal return.
    EXPECT_THROW(esperar(Nav::espectador(&solta, jogo, PartidaPronta {})), std::exception);
    EXPECT_FALSE(jogo.emPartida().valor());
}

// The last result is cleared twice. "derrota" is set before the call and must be gone while the
// screen is open; "vitoria" is set while it is open and must be gone once it closes.
TEST_F(NavTeste, ResultadoConsomeOUltimoResultado)
{
    jogo.definirUltimoResultado(QStringLiteral("derrota"));
    std::optional<bool> fechou;
    auto t = [](QCoro::Task<> op, std::optional<bool>* f) -> QCoro::Task<> {
        co_await std::move(op);
        *f = true;
    }(Nav::resultado(raiz, jogo, QStringLiteral("m2")), &fechou);
    processar();
    EXPECT_EQ(jogo.ultimoResultado(), std::nullopt); // cleared before the screen opens
    // Without this second value the final check would pass on the first clearing alone.
    jogo.definirUltimoResultado(QStringLiteral("vitoria"));
    nav.desempilhar();
    ASSERT_TRUE(ate([&] { return fechou.has_value(); }));
    EXPECT_EQ(jogo.ultimoResultado(), std::nullopt);
}

TEST_F(NavTeste, RelatosAbremOAssistenteUmaVezSo)
{
    // A guest: the capability comes from the keychain; the host answers nothing here.
    ChaveiroFalso chaveiro;
    // The variable belongs to the whole process, so it is set before the assistant opens and
    // removed at the end of the test.
    qputenv("TARVIX_ZYR_BASE", "http://127.0.0.1:1");
    std::optional<bool> fechou;
    auto t = [](QCoro::Task<> op, std::optional<bool>* f) -> QCoro::Task<> {
        co_await std::move(op);
        *f = true;
    }(ZyrTarvix::abrir(raiz, jogo, true), &fechou);
    // Waits on the depth instead of a single pass of events, so the test does not depend on how
    // many turns the opening takes.
    ASSERT_TRUE(ate([&] { return nav.profundidade() == 2; }));
    EXPECT_TRUE(nav.topo()->conteudo()->objectName() == QLatin1String("zyr-chat"));
    // Awaiting this call to its end while the first is still open shows that it does not wait for
    // that screen, and the unchanged depth shows that it pushed nothing.
    esperar(ZyrTarvix::abrir(raiz, jogo, false)); // one is open: the second ends at once
    EXPECT_EQ(nav.profundidade(), 2);
    nav.desempilhar();
    ASSERT_TRUE(ate([&] { return fechou.has_value(); }));
    qunsetenv("TARVIX_ZYR_BASE");
}

// A builder registered under a name already held by a double takes its place, and the operation
// needs no change to open the new widget.
TEST_F(NavTeste, TelaRegistradaSubstituiAProvisoria)
{
    registroTelas::registrar(QStringLiteral("TelaMissoes"), [](const PedidoTela& p) {
        auto* w = new QWidget;
        w->setObjectName(QStringLiteral("missoes-reais"));
        // Records whether the request carried the game, so that it can be checked after the
        // builder has returned.
        w->setProperty("temJogo", p.jogo != nullptr);
        return w;
    });
    auto t = Nav::missoes(raiz, jogo);
    processar();
    auto* w = tela(QStringLiteral("missoes-reais"));
    // Removed before the assertion, which may leave the test early and would otherwise leave this
    // builder registered. The widget already built stays open.
    registroTelas::remover(QStringLiteral("TelaMissoes"));
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->property("temJogo").toBool());
    EXPECT_FALSE(tela(QStringLiteral("TelaMissoes")));
    nav.desempilhar();
    processar();
}

// Each case opens from the same shop screen and must end in TelaNaoRegistrada with the stack as it
// was: depth 2 and the same widget on top.
TEST_F(NavTeste, NomeSemTelaERecusadoEANavegacaoFicaOndeEstava)
{
    struct Caso {
        const char* caso;
        const char* tela;
        // Breaks the name's registration just before the call: two cases remove the builder, and
        // one puts in a builder that returns null, which must be refused like a missing one.
        std::function<void()> preparar;
        std::function<QCoro::Task<>(QWidget*, Jogo&)> abrir;
    };
    const Caso casos[] = {
        { "never registered", "TelaNovidades", [] { registroTelas::remover(QStringLiteral("TelaNovidades")); },
            [](QWidget* c, Jogo&) { return Nav::novidades(c); } },
        { "builder builds nothing", "TelaPasse",
            [] { registroTelas::registrar(QStringLiteral("TelaPasse"), [](const PedidoTela&) -> QWidget* { return nullptr; }); },
            [](QWidget* c, Jogo& j) { return Nav::passe(c, j); } },
        { "replacing the top", "TelaSalaPartida", [] { registroTelas::remover(QStringLiteral("TelaSalaPartida")); },
            [](QWidget* c, Jogo& j) { return Nav::salaPartida(c, j, QStringLiteral("classica"), true); } },
    };
    auto loja = Nav::loja(raiz, jogo); // a screen over the root: a refusal leaves it on top
    processar();
    QWidget* antes = topo();
    ASSERT_EQ(nav.profundidade(), 2);
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        c.preparar();
        AvisoQtEsperado aviso(QStringLiteral("no screen registered as"));
        avisosQtVistos();
        // A call that returns normally reaches ADD_FAILURE, so a silent refusal cannot pass. An
        // exception of another type leaves the loop and fails the test.
        try {
            esperar(c.abrir(antes, jogo));
            ADD_FAILURE() << "a screen opened";
        } catch (const TelaNaoRegistrada& e) {
            EXPECT_EQ(e.nome(), QString::fromLatin1(c.tela));
        }
        // The expected phrase is the same for all cases, so the screen's name is looked for
        // separately: the warning must say which one was missing.
        EXPECT_TRUE(avisosQtVistos().join(QLatin1Char('\n')).contains(QString::fromLatin1(c.tela)));
        processar();
        EXPECT_EQ(nav.profundidade(), 2);
        // Compared by address, not by name. This matters most when replacing the top: the old
        // screen may go only after the new one has been built.
        EXPECT_EQ(topo(), antes);
    }
    nav.desempilhar();
    processar();
}

// Panels go through their own registry of openers, coroutines that return a value, and add no
// route. Each row is run twice, once with an opener and once without.
TEST_F(NavTeste, PainelAbrePeloNomeDevolveOResultadoESemAbridorERecusado)
{
    struct Caso {
        const char* painel;
        // A common bool result. Confirming the email returns what the opener answered, while the
        // other two rows are wrapped and their true only says that the operation finished.
        std::function<QCoro::Task<bool>(QWidget*, Jogo&)> abrir;
        QVariantMap argumentos;
    };
    const Caso casos[] = {
        { "PainelConfirmarEmail", [](QWidget* c, Jogo& j) { return Nav::confirmarEmail(c, j); }, {} },
        { "PainelRecuperarSenha", [](QWidget* c, Jogo& j) -> QCoro::Task<bool> { co_await Nav::trocarSenha(c, j, QStringLiteral("Trocar")); co_return true; },
            { { QStringLiteral("titulo"), QStringLiteral("Trocar") } } },
        { "PainelConduta", [](QWidget* c, Jogo& j) -> QCoro::Task<bool> { co_await Nav::conduta(c, j); co_return true; }, {} },
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.painel);
        const QString nome = QString::fromLatin1(c.painel);
        // Stays empty if the opener is never called, which the assertion tells apart from a
        // request with empty fields.
        std::optional<PedidoTela> pedido;
        QWidget* contexto = nullptr;
        // The opener captures this iteration's locals by reference, so it must not outlive the
        // iteration; registering an empty one below replaces it.
        registroTelas::registrarPainel(nome, [&](QWidget* ctx, const PedidoTela& p) -> QCoro::Task<QVariant> {
            contexto = ctx;
            pedido = p;
            co_return true;
        });
        EXPECT_TRUE(esperar(c.abrir(raiz, jogo)));
        ASSERT_TRUE(pedido);
        EXPECT_EQ(contexto, raiz);
        EXPECT_EQ(pedido->nome, nome);
        EXPECT_EQ(pedido->jogo, &jogo);
        EXPECT_EQ(pedido->argumentos, c.argumentos);

        // Without its opener the panel is refused by name and nothing is pushed.
        registroTelas::registrarPainel(nome, {});
        // Registering an empty opener counts as removing it, so the name must not be reported as
        // registered.
        EXPECT_FALSE(registroTelas::painelRegistrado(nome));
        try {
            esperar(c.abrir(raiz, jogo));
            ADD_FAILURE() << "a panel opened";
        } catch (const TelaNaoRegistrada& e) {
            EXPECT_EQ(e.nome(), nome);
        }
        EXPECT_EQ(nav.profundidade(), 1);
    }
}

} // namespace

namespace {

// The same route is built under two graphics presets: low must give a route without animation,
// high one with it. The other route properties hold in both.
TEST(RotaCenario, AnimaSoQuandoOCenarioAnima)
{
    PreferenciasFalsas prefs;
    // Cached preferences are dropped once the fake store is in place, so that the values read
    // afterwards come from it and not from an earlier test.
    Preferencias::instancia().esquecer();
    PreferenciasGraficos::esquecer();
    for (const auto& [perfil, anima] : { std::pair(GraphicsPreset::low, false), std::pair(GraphicsPreset::high, true) }) {
        // The save is awaited before the route is built, because the preset has to be in force
        // when the route decides whether to animate.
        esperar(PreferenciasGraficos::local().salvar(PreferenciasGraficos::local().atual().alterar(perfil)));
        QWidget contexto;
        // The route is never pushed to a navigator, so the test owns it and frees it at the end of
        // each turn.
        std::unique_ptr<Rota> r(rotaCenario(&contexto, new QWidget, true));
        EXPECT_TRUE(r->property("rotaCenario").toBool());
        EXPECT_TRUE(r->property("fullscreenDialog").toBool());
        // The kit's page route marks the routes it animates.
        EXPECT_EQ(r->property("kitTransicao").toInt() != 0, anima) << nomeDe(perfil).toStdString();
    }
    // The last preset saved was high; forgetting it keeps it from reaching tests that run later in
    // the process.
    PreferenciasGraficos::esquecer();
    Preferencias::instancia().esquecer();
}

} // namespace
