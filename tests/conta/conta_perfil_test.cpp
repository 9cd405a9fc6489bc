// The account block: one action at a time, a cancelled sign-out, a session change that sends
// the navigation home, what the card shows a guest and a linked player, and pictures.
#include "src/telas/conta/conta_perfil.h"

#include "plataforma/navegador.h"
#include "src/conta_jogo/cartao_conta.h"
#include "src/conta_jogo/fluxo_conta.h"
#include "src/conta_jogo/marcas_provedor.h"
#include "src/conta_jogo/tarvix/ponte_tarvix.h"
#include "src/estado/estado.h"
#include "tests/apoio/ambiente_api.h"
#include "tests/apoio/esperar.h"
#include "tests/apoio/jogo_teste.h"
#include "tests/apoio/laco.h"
#include "tests/apoio/saida.h"
#include "ui/kit/animacao.h"
#include "ui/kit/feedback.h"
#include "ui/tema/texto.h"

#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

using R = ServidorHttpFalso;

// The saved guest's record in memory, in place of the keychain.
ArmazenamentoConta memoriaConta(std::shared_ptr<QHash<QString, QString>> m)
{
    // The three functions hold the map by shared_ptr, so it lives as long as a copy of one of
    // them. A missing key reads as nullopt, which is not the same as a stored empty string.
    return { [m](QString c) -> QCoro::Task<std::optional<QString>> { co_return m->contains(c) ? std::optional<QString>(m->value(c)) : std::nullopt; },
        [m](QString c, QString v) -> QCoro::Task<bool> { m->insert(c, v); co_return true; },
        [m](QString c) -> QCoro::Task<bool> { m->remove(c); co_return true; } };
}

// Links through the fake API; "entrar" signs in elsewhere (a new token); a saved guest.
class FluxoFalso : public FluxoContaJogo {
public:
    // Each flow gets a new, empty record map, so nothing saved through one card can show up in the
    // next one.
    FluxoFalso(Jogo& jogo, Json conta, QStringList provedores)
        : FluxoContaJogo(std::make_shared<PonteContaTarvix>(jogo, std::move(conta)), QStringLiteral("tarvix"), std::move(provedores), memoriaConta(std::make_shared<QHash<QString, QString>>()))
        , jogo_(jogo)
    {
    }
    // Counts the sign-ins started; the busy test reads it to prove that a click was dropped.
    int entradas = 0;
    // Answers with a saved guest whatever the record map holds. A card that leaves the saved-guest
    // row out therefore does so by its own rule, not because there was nothing to show.
    QCoro::Task<std::optional<ResumoConta>> convidadoGuardado() override
    {
        co_return ResumoConta { .nome = QStringLiteral("Convidado 7"), .nivel = 3, .convidado = true };
    }
    // Sends the request itself, without the real flow's sheets and toasts. Nothing is caught here,
    // so a thrown refusal passes on to whoever awaits the link.
    QCoro::Task<> vincular(QWidget*, QString provedor) override
    {
        auto t = jogo_.api().post(QStringLiteral("/auth/social"), Json { { "provedor", ss(provedor) } });
        co_await std::move(t);
    }
    QCoro::Task<> entrarExistente(QWidget*) override
    {
        ++entradas;
        // Swaps the token and sends no request, which is why the "switch account" case counts no
        // logout and still expects to end at the first route.
        jogo_.api().definirToken(QStringLiteral("outra"));
        co_return;
    }

private:
    // Held by reference, so the game must outlive the flow. The fixture declares jogo before nav,
    // and members are destroyed in reverse order, so the navigator goes first.
    Jogo& jogo_;
};

Json perfil(bool convidado)
{
    // Level 7 for the guest matters: the guest card is later expected to treat that much progress
    // as worth keeping.
    return { { "perfil", { { "id", "p1" }, { "nome", convidado ? "Convidado 42" : "Lia Duarte" }, { "nivel", convidado ? 7 : 23 }, { "convidado", convidado } } } };
}

class ContaPerfilTeste : public ::testing::Test, public AmbienteApiTeste {
protected:
    // api comes from a base class, so it is built before this member can take it.
    Jogo jogo { nullptr, api };
    Navegador nav;
    QWidget* pagina = nullptr;
    // Like pagina, this points at the card of the latest abrir. It is of no use once that page has
    // been popped, until abrir sets it again.
    ContaPerfil* conta = nullptr;

    ContaPerfilTeste()
    {
        // Set through a free function and not on the fixture, so the destructor has to turn it
        // back for the tests that follow.
        definirAnimacoesDesligadas(true);
        api.definirToken(QStringLiteral("tok"));
        // The list has a repeated "google" and a number on purpose. Reading it must give "google"
        // once, and "email" comes from temSenha.
        srv.responder("GET", QStringLiteral("/conta"), R::json(200, { { "logins", { "google", 7, "google" } }, { "temSenha", true }, { "emailMascarado", "l**@exemplo.com" } }));
        srv.responder("POST", QStringLiteral("/session/logout"), R::json(200, { { "ok", true } }));
        nav.resize(1280, 720);
        nav.setLocale(QLocale(QStringLiteral("pt_BR")));
        nav.empilhar(rota(pagina_(), { .animar = false }));
        nav.show();
    }
    ~ContaPerfilTeste() override
    {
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
        // The state goes in before the card is built, so its first drawing already knows whether
        // the player is a guest.
        AcessoTesteJogo::definirEstado(jogo, perfil(convidado));
        // The request log grows through the test, so the wait below compares with the count before
        // this card. If one read was logged already, it waits for the second.
        const auto antes = srv.pedidosPara("GET", QStringLiteral("/conta")).size();
        pagina = new QWidget;
        QPalette pal = pagina->palette();
        pal.setColor(QPalette::Window, QColor(0xFF0A1220));
        pagina->setPalette(pal);
        // Without this the palette's window colour would not be painted behind the card in the
        // pictures.
        pagina->setAutoFillBackground(true);
        auto* l = new QVBoxLayout(pagina);
        l->setContentsMargins(40, 40, 40, 40);
        // A pointer copied into the factory, so the factory keeps no reference to anything on
        // abrir's stack.
        Jogo* j = &jogo;
        conta = new ContaPerfil(jogo, [j](Json mapa) { return std::make_shared<FluxoFalso>(*j, std::move(mapa), QStringList { QStringLiteral("google") }); });
        conta->setFixedWidth(420);
        l->addWidget(conta);
        l->addStretch();
        nav.empilhar(rota(pagina, { .animar = false }));
        ASSERT_TRUE(ate([&] { return srv.pedidosPara("GET", QStringLiteral("/conta")).size() == antes + 1; }));
        // The wait above sees the request, not what the card does with the reply, so queued events
        // get a turn here.
        QCoreApplication::processEvents();
    }
    // Searches inside the current card and gives null when there is no such child. The checks for
    // absent buttons rely on that null.
    template <class T = AlvoToque>
    T* achar(const QString& nome) const { return conta->findChild<T*>(nome); }
};

// The reply to the link is held back, which keeps the action open for as long as the test needs.
// Everything pressed meanwhile must be dropped, not queued for later.
TEST_F(ContaPerfilTeste, UmaAcaoPorVezEConfiguracoesDesligadas)
{
    abrir(true);
    srv.responder("POST", QStringLiteral("/auth/social"), R::json(200, { { "ok", true } }).reter());
    QTest::mouseClick(achar(QStringLiteral("conta-provedor-google")), Qt::LeftButton);
    // The request must have arrived before the busy state is read; otherwise the checks could run
    // ahead of the click's work.
    ASSERT_TRUE(srv.esperarRetidas(1));
    EXPECT_EQ(conta->acaoEmCurso(), QStringLiteral("google"));
    EXPECT_TRUE(achar<BotaoProvedor>(QStringLiteral("conta-provedor-google"))->ocupado());
    EXPECT_FALSE(achar<BotaoProvedor>(QStringLiteral("conta-provedor-email"))->ocupado()); // e-mail never spins
    EXPECT_FALSE(conta->configuracoes()->habilitado());
    salvarPngTeste(pagina->grab().toImage(), QStringLiteral("conta_jogo"), QStringLiteral("cartao_ocupado_pt"));
    // Two clicks and a direct call to fazer, all while "google" is running. None may start:
    // entradas stays 0, correu stays false, and one link request is logged in the end.
    QTest::mouseClick(achar(QStringLiteral("conta-ja-tenho")), Qt::LeftButton);
    QTest::mouseClick(achar(QStringLiteral("conta-provedor-email")), Qt::LeftButton);
    bool correu = false;
    conta->fazer(QStringLiteral("entrar"), [&correu]() -> QCoro::Task<> {
        correu = true;
        co_return;
    });
    // Checked before the held reply is released, so a late start could not be mistaken for one
    // allowed after the action ended.
    EXPECT_FALSE(correu);
    EXPECT_EQ(static_cast<FluxoFalso&>(conta->fluxo()).entradas, 0);
    srv.liberar();
    ASSERT_TRUE(ate([&] { return !conta->acaoEmCurso(); }));
    EXPECT_EQ(srv.pedidosPara("POST", QStringLiteral("/auth/social")).size(), 1);
    EXPECT_TRUE(conta->configuracoes()->habilitado());
    // Two reads: the one abrir waited for and one more after the link, by which the card shows the
    // new login.
    ASSERT_TRUE(ate([&] { return srv.pedidosPara("GET", QStringLiteral("/conta")).size() == 2; }));
    EXPECT_EQ(nav.profundidade(), 2);
}

// Each row presses one button, answers the question if one opens, and checks where the action
// ends. Whatever the outcome, the card must not stay busy or leave an unexpected toast.
TEST_F(ContaPerfilTeste, SaidaTrocaEFalhaTerminamOcupado)
{
    struct Caso {
        const char* nome;
        bool convidado;
        QString botao;
        // nullopt means that the button acts without asking first.
        std::optional<QString> resposta; // the button pressed in the question or panel that opens
        int logouts;
        int profundidade; // 1: back at the first route
        int leiturasConta; // GET "/conta" in all: 2 when the card reloaded
        // Whether a toast must be on screen at the end; its text is not compared.
        bool erro;
    };
    // In "link refused" the guest presses Google and the server answers 409. The page stays (depth
    // 2), the card reads the account again (2 reads), no logout is sent and a toast appears.
    for (const Caso& c : {
             Caso { "sign-out cancelled", false, QStringLiteral("conta-sair"), QStringLiteral("confirmar-cancelar"), 0, 2, 2, false },
             Caso { "sign-out confirmed", false, QStringLiteral("conta-sair"), QStringLiteral("confirmar-sim"), 1, 1, 1, false },
             Caso { "guest keeps a ticket and signs out", true, QStringLiteral("conta-sair"), QStringLiteral("conta-sair-mesmo"), 1, 1, 1, false },
             Caso { "guest without a ticket stays", true, QStringLiteral("conta-sair"), QStringLiteral("conta-sair-mesmo"), 0, 2, 2, true },
             Caso { "switch account", false, QStringLiteral("conta-trocar"), std::nullopt, 0, 1, 1, false },
             Caso { "link refused", true, QStringLiteral("conta-provedor-google"), std::nullopt, 0, 2, 2, true },
         }) {
        SCOPED_TRACE(c.nome);
        srv.limparRoteiro();
        // Counts start from zero in each row, so the numbers in the table are totals for that row
        // alone.
        srv.esquecerPedidos();
        srv.responder("GET", QStringLiteral("/conta"), R::json(200, { { "email", "lia@exemplo.com" } }));
        srv.responder("POST", QStringLiteral("/session/logout"), R::json(200, { { "ok", true } }));
        srv.responder("POST", QStringLiteral("/auth/social"), R::json(409, { { "codigo", "ja_vinculada" } }));
        // The logouts column also decides this reply. A guest row with 1 gets the ticket "v-1" and
        // may leave; one with 0 gets an empty object, so there is no ticket and the guest must
        // stay.
        srv.responder("POST", QStringLiteral("/auth/convidado/guardar"), R::json(200, c.logouts ? Json { { "volta", "v-1" } } : Json::object()));
        // An earlier row may have signed out or changed the token to "outra".
        api.definirToken(QStringLiteral("tok"));
        // The test never accepts a route, so all pages above the first are popped. The first one
        // stays, which makes the depth 2 after abrir.
        nav.desempilharAte([](Rota*) { return false; });
        QCoreApplication::processEvents();
        abrir(c.convidado);
        QTest::mouseClick(achar(c.botao), Qt::LeftButton);
        if (c.resposta) {
            AlvoToque* resposta = nullptr;
            // The question opens some time after the click, so the button is looked up again on
            // each poll and kept when found.
            ASSERT_TRUE(ate([&] { return (resposta = nav.topo()->conteudo()->findChild<AlvoToque*>(*c.resposta)); }));
            QTest::mouseClick(resposta, Qt::LeftButton);
        }
        // When the navigation goes home the card leaves with its page, so this branch asks the
        // navigator alone. In the other branch the card is still there, and both the end of the
        // action and the reload are awaited.
        if (c.profundidade == 1) {
            ASSERT_TRUE(ate([&] { return nav.profundidade() == 1; }));
        } else {
            ASSERT_TRUE(ate([&] { return !conta->acaoEmCurso() && srv.pedidosPara("GET", QStringLiteral("/conta")).size() == c.leiturasConta; }));
        }
        // One more turn of the loop, so that a surplus request or toast has a chance to appear
        // before the counts are compared.
        QCoreApplication::processEvents();
        EXPECT_EQ(nav.profundidade(), c.profundidade);
        EXPECT_EQ(srv.pedidosPara("POST", QStringLiteral("/session/logout")).size(), c.logouts);
        EXPECT_EQ(srv.pedidosPara("GET", QStringLiteral("/conta")).size(), c.leiturasConta);
        EXPECT_EQ(toastAtual() != nullptr, c.erro);
        // A toast left over here would be taken for the next row's.
        if (toastAtual())
            delete toastAtual();
    }
}

TEST_F(ContaPerfilTeste, ConvidadoELigadaMostramOQueCabe)
{
    abrir(false);
    // The saved-guest row and the logins come from different sources, the flow and the account
    // reply, so both are awaited.
    ASSERT_TRUE(ate([&] { return conta->findChild<QWidget*>(QStringLiteral("conta-convidado-guardado")) && !conta->cartao()->campos().estado.resumo.provedores.isEmpty(); }));
    EXPECT_TRUE(achar(QStringLiteral("conta-trocar")));
    EXPECT_FALSE(achar(QStringLiteral("conta-ja-tenho")));
    // Logins in order without repeats, non-texts skipped, then the password's e-mail.
    EXPECT_EQ(conta->cartao()->campos().estado.resumo.provedores, QStringList({ QStringLiteral("google"), QStringLiteral("email") }));
    // The label joins the provider's name with the masked address, not a full one.
    EXPECT_EQ(conta->findChild<RotuloTarvix*>(QStringLiteral("conta-login-google"))->texto(), QStringLiteral("Entra com Google · l**@exemplo.com"));
    salvarPngTeste(pagina->grab().toImage(), QStringLiteral("conta_jogo"), QStringLiteral("cartao_vinculada_guardado_pt"));

    abrir(true);
    QCoreApplication::processEvents();
    EXPECT_FALSE(conta->findChild<QWidget*>(QStringLiteral("conta-convidado-guardado"))); // a guest never sees it
    EXPECT_TRUE(achar(QStringLiteral("conta-provedor-google")));
    EXPECT_TRUE(achar(QStringLiteral("conta-ja-tenho")));
    EXPECT_TRUE(conta->cartao()->campos().estado.progressoRelevante); // level 7 guest
    salvarPngTeste(pagina->grab().toImage(), QStringLiteral("conta_jogo"), QStringLiteral("cartao_convidado_pt"));

    // Changed before abrir, so the card is built with Japanese texts from the start.
    nav.setLocale(QLocale(QStringLiteral("ja_JP")));
    abrir(false);
    ASSERT_TRUE(ate([&] { return conta->findChild<QWidget*>(QStringLiteral("conta-convidado-guardado")); }));
    salvarPngTeste(pagina->grab().toImage(), QStringLiteral("conta_jogo"), QStringLiteral("cartao_vinculada_ja"));
    nav.setLocale(QLocale(QStringLiteral("pt_BR")));
}


// The card at the profile's width (its column is 224 wide at the least window, 1280 x 720), at a
// middle one and at its widest, in three languages: no button is squeezed below its label, none
// overlaps another, and the saved guest's text keeps its own width when the row has it.
TEST_F(ContaPerfilTeste, CartaoCabeNaLarguraDoPerfil)
{
    // Returns an empty string when all fits, else the first problem in words, so a failed
    // comparison prints which button is wrong and by how much.
    const auto naoApertado = [](QWidget* cartao) -> QString {
        // The most a button can be asked to fill. At a card width of 204 this is 180, so a button
        // that would like 210 needs 180; at 300 it is 276 and the same button needs its full 210.
        const int livre = cartao->width() - 24;
        QList<QWidget*> botoes;
        for (BotaoConta* b : cartao->findChildren<BotaoConta*>())
            if (b->isVisibleTo(cartao))
                botoes << b;
        for (QWidget* b : cartao->findChildren<BotaoProvedor*>())
            if (b->isVisibleTo(cartao))
                botoes << b;
        for (QWidget* b : botoes)
            if (b->width() < std::min(b->sizeHint().width(), livre))
                return QStringLiteral("%1 is %2 wide, needs %3").arg(b->objectName()).arg(b->width()).arg(b->sizeHint().width());
        // The buttons may have different parents, so both rectangles are mapped to the card first.
        // Buttons that merely touch pass: one at x 0 with width 100 ends at pixel 99, and its
        // neighbour begins at 100.
        for (QWidget* a : botoes)
            for (QWidget* b : botoes)
                if (a != b && QRect(a->mapTo(cartao, QPoint()), a->size()).intersects(QRect(b->mapTo(cartao, QPoint()), b->size())))
                    return a->objectName() + QStringLiteral(" overlaps ") + b->objectName();
        if (auto* t = cartao->findChild<RotuloTarvix*>(QStringLiteral("conta-guardado-texto"))) {
            // The room the row leaves for its text. In a row 180 wide that is 146, so a longer
            // text may wrap there, and the height check below then asks for all its lines.
            const int caixa = cartao->findChild<QWidget*>(QStringLiteral("conta-convidado-guardado"))->width() - 14 - 20;
            if (t->width() < std::min(t->sizeHint().width(), caixa))
                return QStringLiteral("saved guest text %1 wide, needs %2").arg(t->width()).arg(t->sizeHint().width());
            if (t->height() < t->heightForWidth(t->width()))
                return QStringLiteral("saved guest text %1 high, needs %2").arg(t->height()).arg(t->heightForWidth(t->width()));
        }
        return {};
    };
    struct Lingua {
        const char* locale;
        const char* nome;
    };
    for (const Lingua& l : { Lingua { "pt_BR", "pt" }, Lingua { "en_US", "en" }, Lingua { "ja_JP", "ja" } }) {
        nav.setLocale(QLocale(QString::fromLatin1(l.locale)));
        for (bool convidado : { true, false }) {
            abrir(convidado);
            // Only the linked card has the saved-guest row, and it comes late; measuring before it
            // is there would skip the text checks.
            if (!convidado)
                ASSERT_TRUE(ate([&] { return conta->findChild<QWidget*>(QStringLiteral("conta-convidado-guardado")); }));
            for (int largura : { 204, 300, 560 }) {
                conta->setFixedWidth(largura);
                // The new width reaches the children through the layouts, which need the loop to
                // run before anything is measured.
                processar();
                SCOPED_TRACE(QStringLiteral("%1 %2 %3").arg(QLatin1String(l.nome)).arg(convidado ? "guest" : "linked").arg(largura).toStdString());
                EXPECT_EQ(naoApertado(conta->cartao()), QString());
                // One picture per language and kind, at the narrowest width. The 300-pixel crop
                // holds the whole card: 40 of margin plus 204 ends at 244.
                if (largura == 204)
                    salvarPngTeste(pagina->grab(QRect(0, 0, 300, pagina->height())).toImage(), QStringLiteral("conta_jogo"),
                        QStringLiteral("cartao_perfil_%1_%2").arg(convidado ? QStringLiteral("convidado") : QStringLiteral("vinculada"), QLatin1String(l.nome)));
            }
        }
    }
    nav.setLocale(QLocale(QStringLiteral("pt_BR")));
}

} // namespace
