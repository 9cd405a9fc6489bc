// The account block: one action at a time, a cancelled sign-out, a session change that sends
// the navigation home, what the card shows a guest and a linked player, and pictures.
#include "src/widgets/conta_perfil.h"

#include "plataforma/navegador.h"
#include "src/conta_jogo/cartao_conta.h"
#include "src/conta_jogo/fluxo_conta.h"
#include "src/estado/estado.h"
#include "tests/apoio/ambiente_api.h"
#include "tests/apoio/esperar.h"
#include "tests/apoio/jogo_teste.h"
#include "tests/apoio/saida.h"
#include "ui/kit/animacao.h"
#include "ui/kit/feedback.h"

#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

using R = ServidorHttpFalso;

// Links through the fake API; "entrar" signs in elsewhere (a new token); a saved guest.
class FluxoFalso : public FluxoContaJogo {
public:
    using FluxoContaJogo::FluxoContaJogo;
    // Counts runs of entrarExistente, so a test can prove that a blocked click never reached it.
    int entradas = 0;
    QCoro::Task<std::optional<ResumoConta>> convidadoGuardado() override
    {
        co_return ResumoConta { .nome = QStringLiteral("Convidado 7"), .nivel = 3 };
    }
    QCoro::Task<> vincular(QString provedor) override
    {
        // Linking goes through the fake server so a test can hold the reply or refuse it. Nothing
        // is caught here, so an error thrown by the request goes on to the caller.
        auto t = ponte_.jogo().api().post(QStringLiteral("/auth/social"), Json { { "provedor", ss(provedor) } });
        co_await std::move(t);
    }
    QCoro::Task<> entrarExistente() override
    {
        ++entradas;
        // Only the token changes and no request is sent. That alone must be enough for the card to
        // treat the session as replaced and send the navigation home.
        ponte_.jogo().api().definirToken(QStringLiteral("outra"));
        co_return;
    }
};

// The guest is level 7 and the linked player level 23; both share the id "p1", so the guest flag,
// name and level are what differ.
Json perfil(bool convidado)
{
    return { { "perfil", { { "id", "p1" }, { "nome", convidado ? "Convidado 42" : "Lia Duarte" }, { "nivel", convidado ? 7 : 23 }, { "convidado", convidado } } } };
}

// The card runs against a fake server with FluxoFalso in place of the real account flow. The
// navigator starts with a home page at depth 1 and abrir pushes the card's page at depth 2, so a
// test can tell "sent home" from "stayed" by the depth. The API base class is constructed before
// the members, which is why jogo can take api in its initializer.
class ContaPerfilTeste : public ::testing::Test, public AmbienteApiTeste {
protected:
    Jogo jogo { nullptr, api };
    Navegador nav;
    QWidget* pagina = nullptr;
    ContaPerfil* conta = nullptr;

    ContaPerfilTeste()
    {
        definirAnimacoesDesligadas(true);
        // Set before abrir builds a card, so that the card gets the fake flow. The destructor
        // clears it, since the hook is shared beyond this fixture.
        ganchoFluxoConta() = [](Jogo& j) { return std::make_shared<FluxoFalso>(j, QStringList { QStringLiteral("google"), QStringLiteral("email") }); };
        api.definirToken(QStringLiteral("tok"));
        // The provider list deliberately mixes a name with a number; the number must not turn into
        // a link on the card.
        srv.responder("GET", QStringLiteral("/conta"), R::json(200, { { "email", "lia@exemplo.com" }, { "provedores", { "google", 7 } } }));
        srv.responder("POST", QStringLiteral("/session/logout"), R::json(200, { { "ok", true } }));
        nav.resize(1280, 720);
        nav.setLocale(QLocale(QStringLiteral("pt_BR")));
        nav.empilhar(rota(pagina_(), { .animar = false }));
        nav.show();
    }
    ~ContaPerfilTeste() override
    {
        ganchoFluxoConta() = {};
        definirAnimacoesDesligadas(false);
    }
    static QWidget* pagina_()
    {
        auto* w = new QWidget;
        w->setObjectName(QStringLiteral("inicio"));
        return w;
    }
    // The card on a second page, the way the profile screen shows it.
    void abrir(bool convidado)
    {
        // The state goes in before the card is built, so the card starts from the right kind of
        // player.
        AcessoTesteJogo::definirEstado(jogo, perfil(convidado));
        // Tests may open more than one card, so the wait below counts from here: exactly one
        // further read of "/conta", the new card's own.
        const auto antes = srv.pedidosPara("GET", QStringLiteral("/conta")).size();
        pagina = new QWidget;
        QPalette pal = pagina->palette();
        pal.setColor(QPalette::Window, QColor(0xFF0A1220));
        pagina->setPalette(pal);
        pagina->setAutoFillBackground(true);
        auto* l = new QVBoxLayout(pagina);
        l->setContentsMargins(40, 40, 40, 40);
        conta = new ContaPerfil(jogo);
        conta->setFixedWidth(420);
        l->addWidget(conta);
        l->addStretch();
        nav.empilhar(rota(pagina, { .animar = false }));
        // A failed assertion here leaves only this helper, not the test that called it.
        ASSERT_TRUE(ate([&] { return srv.pedidosPara("GET", QStringLiteral("/conta")).size() == antes + 1; }));
        QCoreApplication::processEvents();
    }
    // Searches the card made by the latest abrir; earlier cards still on the stack are not looked
    // at.
    template <class T = BotaoConta>
    T* achar(const QString& nome) const { return conta->findChild<T*>(nome); }
};

TEST_F(ContaPerfilTeste, UmaAcaoPorVezEConfiguracoesDesligadas)
{
    abrir(true);
    // The reply is held, which keeps the link action running while the other actions are tried.
    srv.responder("POST", QStringLiteral("/auth/social"), R::json(200, { { "ok", true } }).reter());
    QTest::mouseClick(achar(QStringLiteral("conta-vincular-google")), Qt::LeftButton);
    ASSERT_TRUE(srv.esperarRetidas(1));
    EXPECT_EQ(conta->acaoEmCurso(), QStringLiteral("google"));
    EXPECT_TRUE(achar(QStringLiteral("conta-vincular-google"))->carregando());
    EXPECT_FALSE(conta->configuracoes()->habilitado());
    QTest::mouseClick(achar(QStringLiteral("conta-entrar")), Qt::LeftButton);
    QTest::mouseClick(achar(QStringLiteral("conta-vincular-email")), Qt::LeftButton);
    bool correu = false;
    // Calling fazer directly goes past the buttons, so this shows that the guard is in the action
    // runner as well as in the disabled controls.
    conta->fazer(QStringLiteral("entrar"), [&correu]() -> QCoro::Task<> {
        correu = true;
        co_return;
    });
    EXPECT_FALSE(correu);
    // The cast holds because the fixture's hook makes every flow a FluxoFalso.
    EXPECT_EQ(static_cast<FluxoFalso&>(conta->fluxo()).entradas, 0);
    srv.liberar();
    ASSERT_TRUE(ate([&] { return !conta->acaoEmCurso(); }));
    EXPECT_EQ(srv.pedidosPara("POST", QStringLiteral("/auth/social")).size(), 1);
    EXPECT_TRUE(conta->configuracoes()->habilitado());
    // The first read came from opening the card, the second from the reload after linking. The
    // token did not change, so the navigation stays at depth 2.
    ASSERT_TRUE(ate([&] { return srv.pedidosPara("GET", QStringLiteral("/conta")).size() == 2; }));
    EXPECT_EQ(nav.profundidade(), 2);
}

TEST_F(ContaPerfilTeste, SaidaTrocaEFalhaTerminamOcupado)
{
    struct Caso {
        const char* nome;
        bool convidado;
        QString botao;
        std::optional<bool> confirma; // the sign-out question's answer
        int logouts;
        int profundidade; // 1: back at the first route
        int leiturasConta; // GET "/conta" in all: 2 when the card reloaded
        bool erro;
    };
    // Trace of the first two rows: cancelling sends no logout, stays at depth 2 and reloads the
    // card, so "/conta" is read twice. Confirming sends one logout and goes back to depth 1,
    // leaving only the opening read.
    for (const Caso& c : {
             Caso { "sign-out cancelled", false, QStringLiteral("conta-sair"), false, 0, 2, 2, false },
             Caso { "sign-out confirmed", false, QStringLiteral("conta-sair"), true, 1, 1, 1, false },
             Caso { "guest signs out unasked", true, QStringLiteral("conta-sair"), std::nullopt, 1, 1, 1, false },
             Caso { "switch account", false, QStringLiteral("conta-trocar"), std::nullopt, 0, 1, 1, false },
             Caso { "link refused", true, QStringLiteral("conta-vincular-google"), std::nullopt, 0, 2, 2, true },
         }) {
        SCOPED_TRACE(c.nome);
        // The script and the request log are cleared for each case so the counts below are exact;
        // the answers then have to be set again.
        srv.limparRoteiro();
        srv.esquecerPedidos();
        srv.responder("GET", QStringLiteral("/conta"), R::json(200, { { "email", "lia@exemplo.com" } }));
        srv.responder("POST", QStringLiteral("/session/logout"), R::json(200, { { "ok", true } }));
        srv.responder("POST", QStringLiteral("/auth/social"), R::json(409, { { "codigo", "ja_vinculada" } }));
        // An earlier case may have changed the token, as switching accounts does.
        api.definirToken(QStringLiteral("tok"));
        // The predicate accepts no route, so whatever page the last case left is popped down to
        // the first one.
        nav.desempilharAte([](Rota*) { return false; });
        QCoreApplication::processEvents();
        abrir(c.convidado);
        QTest::mouseClick(achar(c.botao), Qt::LeftButton);
        // No value means that no question is expected and the click acts at once.
        if (c.confirma) {
            BotaoTarvix* resposta = nullptr;
            ASSERT_TRUE(ate([&] { return (resposta = nav.topo()->conteudo()->findChild<BotaoTarvix*>(*c.confirma ? QStringLiteral("confirmar-sim") : QStringLiteral("confirmar-cancelar"))); }));
            QTest::mouseClick(resposta, Qt::LeftButton);
        }
        // Going home removes the card's page, so this wait asks only the navigator and does not
        // touch conta.
        if (c.profundidade == 1) {
            ASSERT_TRUE(ate([&] { return nav.profundidade() == 1; }));
        } else {
            ASSERT_TRUE(ate([&] { return !conta->acaoEmCurso() && srv.pedidosPara("GET", QStringLiteral("/conta")).size() == c.leiturasConta; }));
        }
        QCoreApplication::processEvents();
        EXPECT_EQ(nav.profundidade(), c.profundidade);
        EXPECT_EQ(srv.pedidosPara("POST", QStringLiteral("/session/logout")).size(), c.logouts);
        EXPECT_EQ(srv.pedidosPara("GET", QStringLiteral("/conta")).size(), c.leiturasConta);
        // Only the refused link may leave a toast. It is deleted afterwards, or the next case
        // would see it as its own error.
        EXPECT_EQ(toastAtual() != nullptr, c.erro);
        if (toastAtual())
            delete toastAtual();
    }
}

TEST_F(ContaPerfilTeste, ConvidadoELigadaMostramOQueCabe)
{
    abrir(false);
    // The saved-guest row and the links arrive after the card is shown, so both are awaited before
    // anything is checked.
    ASSERT_TRUE(ate([&] { return conta->findChild<QWidget*>(QStringLiteral("conta-guardado")) && !conta->cartao()->campos().estado.resumo.vinculos.isEmpty(); }));
    EXPECT_TRUE(achar(QStringLiteral("conta-trocar")));
    EXPECT_FALSE(achar(QStringLiteral("conta-entrar")));
    // Email and google are expected; the number in the provider list leaves no entry.
    EXPECT_EQ(conta->cartao()->campos().estado.resumo.vinculos, QStringList({ QStringLiteral("email"), QStringLiteral("google") }));
    salvarPngTeste(pagina->grab().toImage(), QStringLiteral("widgets"), QStringLiteral("conta_vinculada_pt"));

    // This pushes a second card above the first, and conta now points to the guest's.
    abrir(true);
    QCoreApplication::processEvents();
    // The fake flow still offers a saved guest here, so the missing row is the card's own choice.
    EXPECT_FALSE(conta->findChild<QWidget*>(QStringLiteral("conta-guardado"))); // a guest never sees it
    EXPECT_TRUE(achar(QStringLiteral("conta-vincular-google")));
    EXPECT_TRUE(achar(QStringLiteral("conta-entrar")));
    EXPECT_TRUE(conta->cartao()->campos().estado.progressoRelevante); // level 7 guest
    salvarPngTeste(pagina->grab().toImage(), QStringLiteral("widgets"), QStringLiteral("conta_convidado_pt"));
}

} // namespace
