// The party-invitation card against the fake API: which invitation shows, "later", decline and
// join, when it hides, and a picture over a placeholder page.
#include "src/widgets/grupo_social.h"

#include "plataforma/navegador.h"
#include "src/estado/estado.h"
#include "src/estado/fila.h"
#include "tests/apoio/ambiente_api.h"
#include "tests/apoio/esperar.h"
#include "tests/apoio/fila_teste.h"
#include "tests/apoio/jogo_teste.h"
#include "tests/apoio/saida.h"
#include "tests/apoio/laco.h"
#include "ui/kit/animacao.h"
#include "ui/kit/botao.h"
#include "ui/kit/feedback.h"
#include "ui/kit/toque.h"
#include "ui/tema/texto.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

using R = ServidorHttpFalso;

// Goes through the real parser, so the tests get ids as the game would: a numeric 7 becomes the
// text "7". The id is taken as Json to allow both forms.
ConviteGrupo convite(Json id, const char* nome, const char* modo)
{
    return DocumentoGrupo::lerConvite({ { "id", std::move(id) }, { "lider", { { "id", std::string("l-") + nome }, { "nome", nome } } }, { "modo", modo } });
}

// The card is a child of the root window, next to the navigator rather than inside a page, so it
// floats above whatever screen is open. Tests put invitations straight into convitesGrupo, let the
// event loop run, and then read which one the card shows. The server answers by default with an
// empty invitation list and accepts every response.
class CartaoConvite : public ::testing::Test, public AmbienteApiTeste {
protected:
    Jogo jogo { nullptr, api };
    QWidget raiz;
    Navegador* nav = new Navegador(&raiz);
    QWidget* pagina = new QWidget;
    CartaoConviteGrupo* cartao = nullptr;

    CartaoConvite()
    {
        definirAnimacoesDesligadas(true);
        api.definirToken(QStringLiteral("tok"));
        AcessoTesteJogo::definirEstado(jogo, { { "perfil", { { "id", "eu" }, { "nome", "Eu" } } } });
        // Any re-read of the party therefore empties the invitation list, which the decline test
        // relies on.
        srv.responder("GET", QStringLiteral("/grupo"), R::json(200, { { "convites", Json::array() } }));
        srv.responder("POST", QStringLiteral("/grupo/responder"), R::json(200, { { "ok", true } }));
        raiz.resize(1280, 720);
        QPalette pal = pagina->palette();
        pal.setColor(QPalette::Window, QColor(0xFF0A1220));
        pagina->setPalette(pal);
        pagina->setAutoFillBackground(true);
        raiz.setLocale(QLocale(QStringLiteral("pt_BR")));
        nav->resize(1280, 720);
        nav->empilhar(rota(pagina, { .animar = false }));
        // The callback reads pagina at each call, so a test can take the screen away by making the
        // pointer null.
        cartao = new CartaoConviteGrupo(
            jogo, [this]() -> QWidget* { return pagina; }, &raiz);
        raiz.show();
    }
    ~CartaoConvite() override { definirAnimacoesDesligadas(false); }

    // An empty text means that no invitation is shown.
    QString mostrado() const
    {
        const auto c = cartao->conviteMostrado();
        return c ? c->id : QString();
    }
    template <class T>
    T* achar(const char* nome) const
    {
        return cartao->findChild<T*>(QString::fromLatin1(nome));
    }
};

TEST_F(CartaoConvite, DepoisMostraOProximoEQuandoSeEsconde)
{
    // With two waiting, the first in the list is shown and the second stays behind it.
    jogo.convitesGrupo().definir({ convite(7, "Bia", "caos"), convite("c2", "Kenji", "classica") });
    processar();
    EXPECT_EQ(mostrado(), QStringLiteral("7"));
    EXPECT_TRUE(cartao->isVisible());
    // The card sits 8 pixels from the right edge: x is 1280 - 8 - 380 = 892. Its height depends on
    // the content, so it is compared with itself, and the next check makes sure the last button
    // fits inside.
    EXPECT_EQ(cartao->geometry(), QRect(1280 - 8 - 380, 50, 380, cartao->height()));
    EXPECT_GE(cartao->height(), achar<BotaoTarvix>("convite-depois")->geometry().bottom()) << cartao->height();
    EXPECT_TRUE(achar<RotuloTarvix>("convite-texto")->texto().startsWith(QStringLiteral("Bia")));
    salvarPngTeste(raiz.grab().toImage(), QStringLiteral("widgets"), QStringLiteral("cartao_convite_pt"));
    salvarPngTeste(raiz.grab().toImage(), QStringLiteral("telas"), QStringLiteral("cartao-convite-pt"));

    // "Later" on a numeric id matches it as text; the next invitation shows at once.
    QTest::mouseClick(achar<BotaoTarvix>("convite-depois"), Qt::LeftButton);
    processar();
    EXPECT_EQ(mostrado(), QStringLiteral("c2"));
    // "Later" is a local choice: the server is not told.
    EXPECT_TRUE(srv.pedidos().isEmpty());

    // Hidden while signed out, in a match, in a party room or past the search.
    struct Caso {
        const char* nome;
        std::function<void()> aplicar, desfazer;
    };
    // Each case hides the card and then undoes its change, so the next one starts with "c2"
    // showing again. Its return also proves that hiding does not discard an invitation, and that
    // the postponed "7" stays away.
    for (const Caso& c : {
             Caso { "sem token", [&] { api.definirToken(std::nullopt); }, [&] { api.definirToken(QStringLiteral("tok")); } },
             Caso { "em partida", [&] { jogo.emPartida().definir(true); }, [&] { jogo.emPartida().definir(false); } },
             Caso { "sala aberta", [&] { salasAbertas().definir(1); }, [&] { salasAbertas().definir(0); } },
             Caso { "aceitar", [&] { AcessoTesteFila::estado(jogo.fila(), EstadoFila::aceitar); },
                 [&] { AcessoTesteFila::estado(jogo.fila(), EstadoFila::parada); } },
             Caso { "pronta", [&] { AcessoTesteFila::estado(jogo.fila(), EstadoFila::pronta); },
                 [&] { AcessoTesteFila::estado(jogo.fila(), EstadoFila::parada); } },
         }) {
        c.aplicar();
        // The card is given a game notification and a turn of the event loop after both the change
        // and its undoing.
        jogo.notificar();
        processar();
        EXPECT_TRUE(mostrado().isEmpty()) << c.nome;
        EXPECT_FALSE(cartao->isVisible()) << c.nome;
        c.desfazer();
        jogo.notificar();
        processar();
        EXPECT_EQ(mostrado(), QStringLiteral("c2")) << c.nome;
    }
}

TEST_F(CartaoConvite, RecusarEEntrarUmaVezCadaComContexto)
{
    jogo.convitesGrupo().definir({ convite(7, "Bia", "caos") });
    processar();
    // Replaces the fixture's answer with a held one, so the card stays busy while the second tap
    // is tried.
    srv.responder("POST", QStringLiteral("/grupo/responder"), R::json(200, { { "ok", true } }).reter());
    QTest::mouseClick(achar<AlvoToque>("convite-recusar"), Qt::LeftButton);
    ASSERT_TRUE(srv.esperarRetidas(1));
    processar();
    // Busy: every control is off and a second tap sends nothing.
    EXPECT_TRUE(cartao->ocupado());
    EXPECT_FALSE(achar<BotaoTarvix>("convite-entrar")->habilitado());
    EXPECT_FALSE(achar<BotaoTarvix>("convite-depois")->habilitado());
    QTest::mouseClick(achar<BotaoTarvix>("convite-entrar"), Qt::LeftButton);
    // Only after the release is the request log final; a second tap that got through would show up
    // as another response.
    srv.liberar();
    ASSERT_TRUE(ate([&] { return !cartao->ocupado(); }));
    const auto respostas = srv.pedidosPara("POST", QStringLiteral("/grupo/responder"));
    ASSERT_EQ(respostas.size(), 1);
    // The id is sent as text even though the invitation carried a number.
    EXPECT_EQ(respostas[0].json(), Json({ { "id", "7" }, { "aceitar", false } }));
    // Answering makes the card read the party again, and the empty list from the server clears the
    // invitation.
    EXPECT_EQ(srv.pedidosPara("GET", QStringLiteral("/grupo")).size(), 1);
    EXPECT_TRUE(jogo.convitesGrupo().valor().empty());

    // Joining runs on the topmost screen; without one nothing is sent.
    jogo.convitesGrupo().definir({ convite("c9", "Kenji", "classica") });
    processar();
    // Back to an immediate reply, or the join below would stay held.
    srv.responder("POST", QStringLiteral("/grupo/responder"), R::json(200, { { "ok", true } }));
    QWidget* semTela = nullptr;
    // Makes pagina null for one click while semTela keeps the page for the swap back.
    std::swap(pagina, semTela);
    QTest::mouseClick(achar<BotaoTarvix>("convite-entrar"), Qt::LeftButton);
    processar();
    // Still one, the earlier decline.
    EXPECT_EQ(srv.pedidosPara("POST", QStringLiteral("/grupo/responder")).size(), 1);
    std::swap(pagina, semTela);
    // The same button works once the screen is back, so the attempt without one did not leave the
    // card busy or drop the invitation.
    QTest::mouseClick(achar<BotaoTarvix>("convite-entrar"), Qt::LeftButton);
    ASSERT_TRUE(ate([&] { return srv.pedidosPara("POST", QStringLiteral("/grupo/responder")).size() == 2 && !cartao->ocupado(); }));
    EXPECT_EQ(srv.pedidosPara("POST", QStringLiteral("/grupo/responder")).last().json(), Json({ { "id", "c9" }, { "aceitar", true } }));
}

TEST_F(CartaoConvite, JaMembroRecusadoNaoReleConvites)
{
    // Already in another party: the question; declining it keeps everything as it was.
    nav->show();
    // This refusal code makes the join ask a question, seen below as a second route on the
    // navigator.
    srv.responder("POST", QStringLiteral("/grupo/responder"), R::json(409, { { "codigo", "grupo_ja_membro" } }));
    std::optional<bool> r;
    // The lambda captures nothing because it is a temporary and its captures would be gone once
    // the coroutine suspends. Parameters are kept in the coroutine's frame; what they point to
    // lives in the test and the fixture.
    auto t = [](QWidget* ctx, Jogo& j, std::optional<bool>* saida) -> QCoro::Task<> {
        *saida = co_await aceitarConviteGrupo(ctx, j, convite("c1", "Bia", "classica"), false);
    }(pagina, jogo, &r);
    ASSERT_TRUE(ate([&] { return nav->profundidade() == 2; }));
    // Popping the question without choosing an answer counts as declining it.
    nav->desempilhar();
    ASSERT_TRUE(ate([&] { return r.has_value(); }));
    EXPECT_FALSE(*r);
    // One response only, so the join was not retried, and no read of the party followed.
    EXPECT_EQ(srv.pedidosPara("POST", QStringLiteral("/grupo/responder")).size(), 1);
    EXPECT_TRUE(srv.pedidosPara("GET", QStringLiteral("/grupo")).isEmpty());
}

} // namespace
