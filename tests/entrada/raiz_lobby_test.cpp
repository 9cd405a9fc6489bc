// The lobby through the real root and every real screen: the chat panel and its draft outlive the
// state notices and the event refresh; Escape pops the lobby's inner pages and never dismisses the
// mandatory name screen; the match has the keyboard again after each of its panels closes; and a
// language switch changes every shown text at once, as a fresh start in that language shows it.
#include "src/app/raiz.h"

#include "tests/entrada/apoio_raiz.h"

#include "plataforma/navegador.h"
#include "plataforma/preferencias.h"
#include "plataforma/relogio.h"
#include "sim/src/simulacao.h"
#include "src/app/registro_telas.h"
#include "src/casa/vinheta.h"
#include "src/chat_slim/tarvix/chat_social.h"
#include "src/estado/estado.h"
#include "src/l10n/i18n_central.h"
#include "src/partida/sessao/estado_cliente.h"
#include "src/partida/sessao/fonte_local.h"
#include "src/rede/api.h"
#include "src/telas/entrada/jogo_limpo.h"
#include "src/telas/lobby/desktop_lobby.h"
#include "src/telas/partida/camadas/loja_partida.h"
#include "src/telas/partida/jogo_tela.h"
#include "tests/apoio/esperar.h"
#include "tests/apoio/laco.h"
#include "tests/apoio/pontes_falsas.h"
#include "tests/apoio/servidor_http_falso.h"
#include "tests/partida/config_treino.h"
#include "ui/kit/animacao.h"
#include "ui/kit/feedback.h"
#include "ui/kit/formularios.h"
#include "ui/kit/toque.h"
#include "ui/tema/texto.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace {

using namespace std::chrono_literals;
using R = ServidorHttpFalso;

// Builds the smallest signed-in state that the lobby tests share. Top-level keys of extra are
// added or replace the whole value: passing "perfil" would drop the id, name and level given here,
// not merge with them.
Json estadoLobby(Json extra = Json::object())
{
    Json e = Json::object();
    e["perfil"] = { { "id", "p1" }, { "nome", "Ana" }, { "nivel", 7 } };
    e["moedas"] = { { "prismas", 120 }, { "lumens", 3400 } };
    for (auto it = extra.begin(); it != extra.end(); ++it)
        e[it.key()] = it.value();
    return e;
}

// Mounts the real root over a fake server, with a manual clock. Two navigators matter in these
// tests: nav() is the root's stack, with the lobby at the bottom, and paginas() is the one inside
// the lobby, so an inner page deepens the second and leaves the first at 1.
class RaizLobbyTeste : public ::testing::Test, protected RaizBase {
protected:
    RaizLobbyTeste()
        : RaizBase(estadoLobby())
    {
        definirAnimacoesDesligadas(true);
        // Carries a server time and no event; the root asks for it again periodically, which the
        // chat test relies on.
        srv.responder("GET", "/evento-atual", R::json(200, { { "agora", "2030-01-01T00:00:00Z" } }));
        srv.responder("POST", "/conta/prefs", R::json(200, { { "ok", true } }));
        srv.responder("GET", "/amigos", R::json(200, { { "amigos", Json::array() } }));
        srv.responder("GET", "/chat-social/canais", R::json(200, { { "canais", Json::array({ { { "id", "servidor" }, { "nome", "Servidor" } } }) } }));
        srv.responder("GET", "/chat-social/mensagens", R::json(200, { { "falas", Json::array() } }));
        srv.responder("POST", "/chat-social/lido", R::json(200, { { "ok", true } }));
        srv.responder("GET", "/nome/sugestao", R::json(200, { { "nome", "Vento Leste" } }));
        registrarTelas();
        // Called on the class and not on an object, so what it resets belongs to the process and
        // could carry over from an earlier test.
        VinhetaDaCasa::reiniciarExecucao();
        montarRaiz();
        // QApplication::focusWidget() reports focus in the active window only, and the key helpers
        // below depend on it.
        QApplication::setActiveWindow(raiz.get());
    }
    ~RaizLobbyTeste() override
    {
        if (toastAtual())
            delete toastAtual();
        // The root was built on the game, so it is destroyed here, before the base class releases
        // what it owns.
        raiz.reset();
        definirAnimacoesDesligadas(false);
    }
    // Has to run before lobby(), desktop() and paginas() are used. A failed assertion leaves this
    // helper but not the test.
    void entrar()
    {
        entrarComoConvidado(10);
        ASSERT_EQ(raiz->base(), QStringLiteral("Lobby"));
    }
    Navegador* nav() const { return raiz->navegador(); }
    // The lobby is the bottom route, so this stays right while other screens lie over it.
    QWidget* lobby() const { return nav()->rotas().first()->conteudo(); }
    LobbyDesktop* desktop() const { return lobby()->findChild<LobbyDesktop*>(); }
    Navegador* paginas() const { return desktop()->paginas(); }
    void escape()
    {
        // Sends the key where a real press would go, to the focused widget, from which an
        // unhandled key passes up to its parents. With no focus inside the root, the content of
        // the top route gets it instead.
        QWidget* alvo = QApplication::focusWidget();
        if (!alvo || !raiz->isAncestorOf(alvo))
            alvo = nav()->topo()->conteudo();
        QKeyEvent e(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(alvo, &e);
        processar(6);
    }
    void tocar(QWidget* w)
    {
        // Accepts null on purpose: callers pass the result of findChild straight in, and a missing
        // widget fails here with no crash.
        ASSERT_TRUE(w);
        // The searches by name return plain widgets; the cast makes sure that the one found is a
        // touch target.
        auto* a = qobject_cast<AlvoToque*>(w);
        ASSERT_TRUE(a);
        QTest::mouseClick(a, Qt::LeftButton);
        processar(6);
    }
    // One state notice: a refresh of the central state.
    void aviso()
    {
        // Waits for the refresh to finish, so the notice has been delivered when this returns.
        esperar(jogo->atualizar());
        processar(6);
    }
};

// Every text a screen shows, sorted: labels, button and control labels, accessible names and
// tool tips of its visible widgets.
QStringList textos(QWidget* tela)
{
    QStringList r;
    if (!tela)
        return r;
    for (QWidget* w : tela->findChildren<QWidget*>()) {
        // Asks whether the widget would show if the screen did. isVisible() would depend on the
        // screen's own ancestors, and screens lower in the stack have to be readable too.
        if (!w->isVisibleTo(tela))
            continue;
        if (auto* l = dynamic_cast<RotuloTarvix*>(w); l && !l->texto().isEmpty())
            r << l->texto();
        if (auto* l = qobject_cast<QLabel*>(w); l && !l->text().isEmpty())
            r << l->text();
        if (auto* b = qobject_cast<QAbstractButton*>(w); b && !b->text().isEmpty())
            r << b->text();
        // One widget can add both its label and its accessible name. Repeated texts are kept, so
        // the comparisons also notice a text shown twice or missing once.
        if (!w->accessibleName().isEmpty())
            r << w->accessibleName();
    }
    // Sorted because the order of the children may differ between a screen that was switched and
    // one built afresh.
    r.sort();
    return r;
}

TEST_F(RaizLobbyTeste, PainelDoChatSobreviveAAvisosEAoEventoComORascunho)
{
    entrar();
    auto* entrada = lobby()->findChild<EntradaChatSocial*>(QStringLiteral("entrada-chat-social"));
    ASSERT_TRUE(entrada);
    // Becomes null if the widget is destroyed. Comparing addresses alone could be fooled by a
    // rebuilt widget placed at the same address.
    QPointer<EntradaChatSocial> guarda(entrada);
    QPointer<QWidget> missoes = lobby()->findChild<QWidget*>(QStringLiteral("guia_missoes"));
    ASSERT_TRUE(missoes);
    tocar(entrada);
    ASSERT_TRUE(ate([&] { return nav()->topo()->nome() == QStringLiteral("chat-slim"); }));
    auto* campo = nav()->topo()->conteudo()->findChild<QPlainTextEdit*>(QStringLiteral("chat-slim-campo"));
    ASSERT_TRUE(campo);
    campo->setFocus();
    QTest::keyClicks(campo, QStringLiteral("Oi, pessoal"));
    processar(4);
    ASSERT_EQ(campo->toPlainText(), QStringLiteral("Oi, pessoal"));
    // The route itself is remembered, so a panel that was closed and opened again would not pass
    // for the same one.
    Rota* painel = nav()->topo();

    for (int i = 0; i < 3; ++i)
        aviso();
    // The event refresh (every 180 s) is one more notice.
    const auto eventos = srv.pedidosPara("GET", QStringLiteral("/evento-atual")).size();
    // One second past the 180 s period on the manual clock, so the refresh falls due without any
    // real waiting.
    tempo.relogio.avancar(181s);
    // Compared with the count taken just before, since earlier requests are in the record as well.
    ASSERT_TRUE(ate([&] { return srv.pedidosPara("GET", QStringLiteral("/evento-atual")).size() > eventos; }));
    processar(10);

    EXPECT_TRUE(guarda);
    EXPECT_EQ(lobby()->findChild<EntradaChatSocial*>(QStringLiteral("entrada-chat-social")), entrada);
    EXPECT_EQ(lobby()->findChild<QWidget*>(QStringLiteral("guia_missoes")), missoes.data());
    // The same route is still on top, so the field pointer taken from it can be used on the next
    // line.
    ASSERT_EQ(nav()->topo(), painel);
    EXPECT_EQ(campo->toPlainText(), QStringLiteral("Oi, pessoal"));
    EXPECT_FALSE(campo->isReadOnly());
    // Searched from the root, so a rebuild that left the old entry behind would show as two.
    EXPECT_EQ(raiz->findChildren<EntradaChatSocial*>().size(), 1);
}

TEST_F(RaizLobbyTeste, MissoesDoLobbyAbremDepoisDeAvisos)
{
    entrar();
    QPointer<QWidget> missoes = lobby()->findChild<QWidget*>(QStringLiteral("guia_missoes"));
    aviso();
    aviso();
    // The widget found before the notices must still be alive, because it is the one tapped next.
    ASSERT_TRUE(missoes);
    tocar(missoes);
    // The missions screen opens (a first visit may show its story scene over it).
    ASSERT_TRUE(ate([&] {
        // Looks through the whole stack and not just at the top, where the story scene may be.
        for (Rota* r : nav()->rotas())
            if (r->nome() == QStringLiteral("TelaMissoes"))
                return true;
        return false;
    }));
}

TEST_F(RaizLobbyTeste, EscapeFechaCadaPaginaInterna)
{
    entrar();
    // How to open an inner page, and the name its route must have. The ways differ, by a tap or by
    // mostrar(), but the way back is the same for all.
    struct Caso {
        const char* nome;
        std::function<void()> abrir;
        const char* rota;
    };
    const Caso casos[] = {
        { "herois", [&] { tocar(lobby()->findChild<QWidget*>(QStringLiteral("guia_herois"))); }, "TelaHerois" },
        { "perfil", [&] { desktop()->mostrar(LobbyDesktop::Pagina::perfil); }, "TelaPerfil" },
        { "preparo", [&] { tocar(lobby()->findChild<QWidget*>(QStringLiteral("guia_preparar"))); }, "TelaPreparo" },
        { "passe", [&] {
             // This control is recognised by its icon. If none matched, nothing would be tapped
             // and the wait for depth 2 would fail.
             for (auto* c : lobby()->findChildren<ComandoHome*>())
                 if (c->campos().icone == Gx::passe)
                     tocar(c);
         },
            "TelaPasse" },
        { "novidades", [&] { tocar(lobby()->findChild<QWidget*>(QStringLiteral("novidades-mais"))); }, "TelaNovidades" },
        { "temporada", [&] { desktop()->mostrar(LobbyDesktop::Pagina::temporada); }, "TelaTemporada" },
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        c.abrir();
        // The start page plus the one just opened.
        ASSERT_TRUE(ate([&] { return paginas()->profundidade() == 2; }));
        EXPECT_EQ(paginas()->topo()->nome(), QString::fromLatin1(c.rota));
        escape();
        ASSERT_TRUE(ate([&] { return paginas()->profundidade() == 1; }));
        // Escape was used up by the inner page: the root's own stack is as it was.
        EXPECT_EQ(nav()->profundidade(), 1);
        EXPECT_EQ(raiz->base(), QStringLiteral("Lobby"));
        processar(6);
        // pagina() is checked apart from the depth, since the lobby's idea of the current page has
        // to follow a pop that did not go through mostrar().
        EXPECT_EQ(desktop()->pagina(), LobbyDesktop::Pagina::inicio);
    }
    // With no inner page, Escape does nothing to the lobby.
    escape();
    EXPECT_EQ(nav()->profundidade(), 1);
    EXPECT_EQ(raiz->base(), QStringLiteral("Lobby"));
}

TEST_F(RaizLobbyTeste, EscapeNuncaFechaATelaDoNome)
{
    // Set before signing in, so the first state that the lobby reads already demands a name.
    srv.responder("GET", "/estado", R::json(200, estadoLobby({ { "nome", { { "precisa_escolher", true } } } })));
    entrar();
    ASSERT_TRUE(ate([&] { return nav()->topo()->nome() == QStringLiteral("TelaEscolherNome"); }));
    for (int i = 0; i < 3; ++i)
        escape();
    EXPECT_EQ(nav()->topo()->nome(), QStringLiteral("TelaEscolherNome"));
    // Only a confirmed name closes it.
    srv.responder("POST", "/nome", R::json(200, { { "ok", true } }));
    // From here on the state no longer asks for a name; otherwise the prompt would still be due
    // after the save.
    srv.responder("GET", "/estado", R::json(200, estadoLobby()));
    auto* campo = nav()->topo()->conteudo()->findChild<CampoTarvix*>(QStringLiteral("jogo_limpo_nome_campo"));
    ASSERT_TRUE(campo);
    campo->definirTexto(QStringLiteral("Lia Duarte"));
    tocar(nav()->topo()->conteudo()->findChild<QWidget*>(QStringLiteral("jogo_limpo_nome_ok")));
    ASSERT_TRUE(ate([&] { return nav()->topo()->conteudo()->findChild<QWidget*>(QStringLiteral("confirmar-sim")); }));
    // Escape on the confirmation declines it; the name screen stays.
    escape();
    // Just the confirmation was popped. The text typed before is still in the field, so the name
    // can be confirmed again without retyping.
    EXPECT_EQ(nav()->topo()->nome(), QStringLiteral("TelaEscolherNome"));
    tocar(nav()->topo()->conteudo()->findChild<QWidget*>(QStringLiteral("jogo_limpo_nome_ok")));
    QWidget* sim = nullptr;
    // The pointer is assigned inside the wait, so the button tapped is the one that ended it, from
    // the second confirmation and not from the declined one.
    ASSERT_TRUE(ate([&] { return (sim = nav()->topo()->conteudo()->findChild<QWidget*>(QStringLiteral("confirmar-sim"))); }));
    tocar(sim);
    ASSERT_TRUE(ate([&] { return nav()->profundidade() == 1; }));
    // The declined confirmation sent nothing; the single request is from the accepted one.
    EXPECT_EQ(srv.pedidosPara("POST", QStringLiteral("/nome")).size(), 1);
}

// P (the shop), C (the scoreboard) and Escape (the menu) reach the match after each of its
// panels closed, however it closed.
TEST_F(RaizLobbyTeste, TeclasDaPartidaDepoisDeCadaPainel)
{
    entrar();
    const sim::ConfigPartida cfg = configTreinoAegis(7, { 0, 5 });
    // Made from the same configuration as the simulation, so the source and the client state
    // describe the same players.
    const Json roster = rosterDaConfig(cfg);
    sim::Simulacao partida(cfg);
    FonteLocal fonte(partida, roster);
    EstadoCliente estado(sim::arenaVale(), ConfigControles {}, 0, 0, JogadorSala::lerLista(roster), TP(QStringLiteral("pt")));
    auto* tela = new JogoTela(fonte, estado, false, QStringLiteral("treino"), QStringLiteral("aegis"), false, nullptr, true);
    nav()->empilhar(new Rota(QStringLiteral("TreinoTela"), tela));
    // Paired with saiuDaPartida() at the end of the test.
    jogo->entrouEmPartida();
    processar(8);
    // The keys below go to whatever has the focus, so the match must have it before the first one.
    ASSERT_TRUE(ate([&] { return QApplication::focusWidget() == tela; }));
    // Unlike escape(), it has no fallback: when nothing has the focus the key is not sent and the
    // test fails, which is what this test is about.
    const auto tecla = [&](int k) {
        QWidget* alvo = QApplication::focusWidget();
        ASSERT_TRUE(alvo);
        QKeyEvent e(QEvent::KeyPress, k, Qt::NoModifier);
        QApplication::sendEvent(alvo, &e);
        processar(6);
    };
    // Rebuilds the match screen at each look, because focus has to come back and stay through
    // rebuilds, and accepts only the screen itself, not one of its children.
    const auto temTeclado = [&] { return ate([&] { tela->reconstruir(); return QApplication::focusWidget() == tela; }, 3000); };

    // The settings panel, closed with Escape.
    tecla(Qt::Key_Escape);
    ASSERT_TRUE(ate([&] { return nav()->topo()->nome() == QStringLiteral("config-partida"); }));
    tecla(Qt::Key_Escape);
    // The flag in the match and the route on the stack are cleared separately, so both are
    // awaited.
    ASSERT_TRUE(ate([&] { return !tela->menuAberto() && nav()->topo()->conteudo() == tela; }));
    EXPECT_TRUE(temTeclado());
    tecla(Qt::Key_P);
    EXPECT_TRUE(tela->aberto(PainelPartida::loja));

    // The shop, closed with its own close control.
    auto* loja = tela->findChild<LojaPartida*>();
    ASSERT_TRUE(loja);
    // Takes the focus away from the match first, so that closing the shop has to give it back.
    loja->setFocus();
    // The close control is an area that the shop reports, not a widget of its own, so the click is
    // aimed at its centre in the shop's coordinates.
    QTest::mouseClick(loja, Qt::LeftButton, {}, loja->retanguloFechar().center().toPoint());
    processar(6);
    EXPECT_FALSE(tela->aberto(PainelPartida::loja));
    EXPECT_TRUE(temTeclado());
    tecla(Qt::Key_C);
    EXPECT_TRUE(tela->aberto(PainelPartida::placar));
    // The same key closes the scoreboard.
    tecla(Qt::Key_C);
    EXPECT_FALSE(tela->aberto(PainelPartida::placar));
    EXPECT_TRUE(temTeclado());
    tecla(Qt::Key_Escape);
    ASSERT_TRUE(ate([&] { return nav()->topo()->nome() == QStringLiteral("config-partida"); }));
    tecla(Qt::Key_Escape);
    ASSERT_TRUE(ate([&] { return !tela->menuAberto(); }));
    EXPECT_TRUE(temTeclado());

    // Watches the screen until it is gone, because the simulation, source and client state it was
    // built with are locals that end with this test.
    QPointer<JogoTela> guarda(tela);
    nav()->desempilhar();
    ASSERT_TRUE(ate([&] {
        // Deferred deletions normally wait for control to return to an outer event loop, so they
        // are delivered by hand while polling.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return !guarda;
    }));
    jogo->saiuDaPartida();
}

// pt -> ja -> en with the lobby, a page inside it (the season) and the settings over it: after each
// switch every screen in the stack shows the texts that a fresh start in that language shows.
TEST_F(RaizLobbyTeste, TrocaDeLinguaAlcancaCadaTelaDaPilha)
{
    entrar();
    // Fixes the starting language, so the first switch below is a real change.
    esperar(jogo->trocarLingua(QStringLiteral("pt")));
    processar(10);
    desktop()->mostrar(LobbyDesktop::Pagina::temporada);
    ASSERT_TRUE(ate([&] { return paginas()->profundidade() == 2; }));

    // The texts of the three layers of the stack, kept apart so that a difference points at one
    // layer.
    struct Vista {
        QStringList lobby, pagina, config;
    };
    const auto ver = [&] {
        // Until what the screens show settles (a page's first read answered).
        ate([&] {
            // Two readings with a second of the manual clock between them must agree, and none may
            // contain an ellipsis, the mark of a text still loading. After 5 s the texts are taken
            // as they are, since the wait's result is not used.
            const QStringList a = textos(raiz.get());
            tempo.relogio.avancar(1s);
            processar(10);
            return a == textos(raiz.get()) && !a.join(QLatin1Char('|')).contains(QChar(0x2026));
        },
            5000);
        Vista v;
        // The lobby's own texts, without the page inside it.
        QStringList todos = textos(lobby());
        // Takes away one occurrence for each text of the page. A text that both the page and the
        // lobby show appears twice in the list, and the lobby's copy remains.
        for (const QString& t : textos(paginas()->topo()->conteudo()))
            todos.removeOne(t);
        v.lobby = todos;
        v.pagina = textos(paginas()->topo()->conteudo());
        // Reads the top route, so the settings must be open when ver() is called.
        v.config = textos(nav()->topo()->conteudo());
        return v;
    };
    // The hero block (name, title, heroes and loadout) lies whole inside the hero area once the
    // lobby shows again.
    const auto heroiInteiro = [&] {
        processar(12);
        auto* nome = lobby()->findChild<RotuloTarvix*>(QStringLiteral("heroi-nome"));
        auto* area = lobby()->findChild<QWidget*>(QStringLiteral("heroi-pc"));
        auto* herois = lobby()->findChild<QWidget*>(QStringLiteral("guia_herois"));
        if (!nome || !area || !herois || nome->texto().isEmpty() || !nome->isVisible() || !herois->isVisible()) {
            return false;
        }

        // Everything is measured in the area's own coordinates: its rectangle starts at 0,0 and
        // the other two are mapped into it.
        const QRect caixa = area->rect();
        const QRect rNome(nome->mapTo(area, QPoint(0, 0)), nome->size());
        const QRect rHerois(herois->mapTo(area, QPoint(0, 0)), herois->size());
        // The centre of a collapsed widget can still lie inside the area, so the heights are
        // checked as well.
        return rNome.height() > 0 && caixa.contains(rNome.center()) && caixa.contains(rHerois.center()) && rHerois.height() >= 40;
    };
    const auto abrirConfiguracoes = [&] {
        for (auto* c : lobby()->findChildren<ComandoHome*>())
            if (c->campos().icone == Gx::configuracoes && c->isVisibleTo(lobby())) {
                tocar(c);
                // Stops at the first visible one, because by then the settings are already open
                // over the lobby.
                break;
            }
        // Depth 2 on the root's stack means that the settings lie directly over the lobby, with
        // the season page still open inside it.
        return ate([&] { return nav()->topo()->nome() == QStringLiteral("TelaConfiguracoes"); }) && nav()->profundidade() == 2;
    };
    ASSERT_TRUE(abrirConfiguracoes());
    std::map<QString, Vista> trocada;
    // What the lobby shows after the settings and the page have been closed, in contrast to the
    // texts read while it was covered.
    std::map<QString, QStringList> lobbyDeVolta;
    // The steps follow each other, so English is reached from Japanese and not from Portuguese.
    for (const char* l : { "ja", "en" }) {
        SCOPED_TRACE(l);
        esperar(jogo->trocarLingua(QString::fromLatin1(l)));
        // Taken with all three layers open, before anything is closed: screens that are covered
        // must have changed too.
        trocada[QString::fromLatin1(l)] = ver();
        // The first Escape closes the settings and the second the season page. Each pop is
        // awaited, so the next key does not reach a screen that is on its way out.
        escape();
        ASSERT_TRUE(ate([&] { return nav()->profundidade() == 1; }, 3000));
        escape();
        ASSERT_TRUE(ate([&] { return paginas()->profundidade() == 1; }, 3000));
        EXPECT_TRUE(heroiInteiro());
        lobbyDeVolta[QString::fromLatin1(l)] = textos(lobby());
        // Builds the same stack again for the next language, in the same order: the page first,
        // then the settings over it.
        desktop()->mostrar(LobbyDesktop::Pagina::temporada);
        ASSERT_TRUE(ate([&] { return paginas()->profundidade() == 2; }));
        ASSERT_TRUE(abrirConfiguracoes());
    }

    // Fresh starts in each language, with the same stack.
    for (const char* l : { "ja", "en" }) {
        SCOPED_TRACE(l);
        // The old root goes before the language changes, so that the new one is created in that
        // language and has never been switched.
        raiz.reset();
        esperar(jogo->trocarLingua(QString::fromLatin1(l)));
        // Uses the same game, still signed in, so the root starts at the lobby without a new
        // sign-in.
        raiz = std::make_unique<TarvixApp>(*jogo);
        raiz->resize(1280, 720);
        raiz->show();
        processar(12);
        ASSERT_EQ(raiz->base(), QStringLiteral("Lobby"));
        desktop()->mostrar(LobbyDesktop::Pagina::temporada);
        ASSERT_TRUE(ate([&] { return paginas()->profundidade() == 2; }));
        ASSERT_TRUE(abrirConfiguracoes());
        const Vista& t = trocada[QString::fromLatin1(l)];
        // The page's frame and whatever its load shows are in the new language. The two loads
        // against this fake server end in their own time: the switched page may still be loading
        // where the fresh one already failed, or have failed where the fresh one still loads.
        const auto mesmaPagina = [&](const Vista& v) {
            // Goes one way only: each text of the switched page must be on the fresh one, apart
            // from those with an ellipsis. Extra texts on the fresh page are allowed, as its load
            // may have got further.
            for (const QString& texto : t.pagina)
                if (!v.pagina.contains(texto) && !texto.contains(QChar(0x2026)))
                    return false;
            return true;
        };
        // Gives the fresh page time to catch up. The result is not used, because the expectations
        // below name the text that differs.
        ate([&] { return mesmaPagina(ver()); }, 3000);
        const Vista nova = ver();
        // The lobby and the settings must match exactly, repeated texts included; the looser rule
        // is for the page alone.
        EXPECT_EQ(t.lobby, nova.lobby);
        for (const QString& texto : t.pagina)
            EXPECT_TRUE(nova.pagina.contains(texto) || texto.contains(QChar(0x2026))) << texto.toStdString();
        EXPECT_EQ(t.config, nova.config);
        escape();
        ASSERT_TRUE(ate([&] { return nav()->profundidade() == 1; }));
        escape();
        ASSERT_TRUE(ate([&] { return paginas()->profundidade() == 1; }, 3000));
        EXPECT_TRUE(heroiInteiro());
        // The fresh lobby has now opened and closed the same screens as the switched one, so the
        // two lists are compared after the same path.
        EXPECT_EQ(lobbyDeVolta[QString::fromLatin1(l)], textos(lobby()));
    }
}

} // namespace
