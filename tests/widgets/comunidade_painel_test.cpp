// The community panel: blocked accounts, a bad invite from the caller, a refusing platform, and
// a looked-up invite that opens; pictures of the blocked and failed panels.
#include "src/widgets/comunidade_drevik.h"

#include "plataforma/navegador.h"
#include "plataforma/relogio.h"
#include "src/estado/comunidade.h"
#include "src/estado/estado.h"
#include "src/l10n/textos.h"
#include "tests/apoio/esperar.h"
#include "tests/apoio/jogo_teste.h"
#include "tests/apoio/laco.h"
#include "tests/apoio/saida.h"
#include "tests/apoio/servidor_http_falso.h"
#include "ui/kit/animacao.h"
#include "ui/kit/botao.h"
#include "ui/tema/texto.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

// Each test runs the real panel over a page in a navigator, with a fake HTTP server behind it and
// a manual clock. The platform's URL opener is replaced by one that records every address and
// answers with plataformaAceita. Tests start the panel with abrir, wait until painel() finds it,
// and then reach its widgets by object name.
class PainelComunidade : public ::testing::Test {
protected:
    RelogioManualEscopo tempo;
    ServidorHttpFalso srv;
    JogoDeTeste teste;
    Navegador nav;
    QWidget* pagina = new QWidget;
    QList<QUrl> abertas;
    bool plataformaAceita = true;

    PainelComunidade()
    {
        definirAnimacoesDesligadas(true);
        // The address is recorded before the answer, so refused openings count in abertas too. The
        // flag is read at each call, which lets a test change the answer between two clicks.
        definirAbridorExterno([this](QUrl u) -> QCoro::Task<bool> {
            abertas.append(u);
            co_return plataformaAceita;
        });
        nav.resize(1280, 720);
        nav.setLocale(QLocale(QStringLiteral("pt_BR")));
        nav.empilhar(new Rota(QStringLiteral("pagina"), pagina));
        nav.show();
        processar();
    }
    ~PainelComunidade() override
    {
        // The installed opener captures this fixture, so it has to go before the fixture does.
        definirAbridorExterno(nullptr);
        definirAnimacoesDesligadas(false);
    }
    // With no invite given, the panel looks one up in the server list, here pointed at the fake
    // server.
    QCoro::Task<> abrir(std::optional<QUrl> convite = std::nullopt)
    {
        return abrirComunidadeDrevik(pagina, &teste.jogo, std::move(convite), QUrl(srv.base() + QStringLiteral("/drevik/servidores.json")));
    }
    // Visibility decides, not existence: a hidden panel still in the widget tree counts as closed,
    // and null means none is open.
    QWidget* painel() const
    {
        for (QWidget* w : nav.findChildren<QWidget*>(QStringLiteral("comunidade-drevik")))
            if (w->isVisible())
                return w;
        return nullptr;
    }
    // Null when no panel is visible. The helpers below use the result unchecked, so wait for
    // painel() before calling them.
    template <class T = QWidget>
    T* achar(const char* nome) const { return painel() ? painel()->findChild<T*>(QString::fromLatin1(nome)) : nullptr; }
    void tocar(const char* nome) { QTest::mouseClick(achar(nome), Qt::LeftButton); }
    // A hidden label reads as empty, so waiting for a non-empty erro() waits for a message the
    // player can see.
    QString erro() const { return achar("comunidade-erro")->isVisible() ? achar<RotuloTarvix>("comunidade-erro")->texto() : QString(); }
    void foto(const char* nome)
    {
        processar();
        salvarPngTeste(nav.grab().toImage(), QStringLiteral("widgets"), QString::fromLatin1(nome));
    }
    QString texto(const char* chave) const { return Textos(QStringLiteral("pt")).t(QString::fromLatin1(chave)); }
};

TEST_F(PainelComunidade, BloqueadoSoAbreAPolitica)
{
    teste.definirEstado({ { "social_bloqueado_menor", true } });
    auto t = abrir(QUrl(QStringLiteral("https://drevik.gg/i/tarvix")));
    ASSERT_TRUE(ate([&] { return painel() != nullptr; }));
    EXPECT_TRUE(achar("comunidade-bloqueio")->isVisible());
    EXPECT_FALSE(achar<BotaoTarvix>("comunidade-continuar")->habilitado());
    foto("comunidade_bloqueada_pt");
    // The invite is valid, so only the block can stop it. The click must neither open anything nor
    // close the panel.
    tocar("comunidade-continuar");
    processar();
    ASSERT_TRUE(painel());
    EXPECT_TRUE(abertas.isEmpty());
    tocar("comunidade-politica");
    ASSERT_TRUE(ate([&] { return abertas.size() == 1; }));
    EXPECT_EQ(abertas[0], ComunidadeDrevik::politica());
}

TEST_F(PainelComunidade, ConviteRuimDoChamadorFalhaComoConsulta)
{
    // Only the scheme is wrong: http instead of https. The invite must fail before it reaches the
    // opener, with the lookup error, and the button then offers a retry.
    auto t = abrir(QUrl(QStringLiteral("http://drevik.gg/i/tarvix")));
    ASSERT_TRUE(ate([&] { return painel() != nullptr; }));
    tocar("comunidade-continuar");
    ASSERT_TRUE(ate([&] { return !erro().isEmpty(); }));
    EXPECT_EQ(erro(), texto("drevik_erro_consulta"));
    EXPECT_TRUE(abertas.isEmpty());
    EXPECT_EQ(achar<BotaoTarvix>("comunidade-continuar")->campos().rotulo, texto("drevik_tentar"));
}

TEST_F(PainelComunidade, PlataformaRecusaDepoisConsultaAbreEFecha)
{
    // This one scripted answer serves both lookups of the test.
    srv.responder("GET", "/drevik/servidores.json",
        ServidorHttpFalso::json(200, { { "schema_version", 1 }, { "servers", { { "tarvix", { { "invite_url", "https://drevik.gg/i/tarvix" } } } } } }));
    plataformaAceita = false;
    auto t = abrir();
    ASSERT_TRUE(ate([&] { return painel() != nullptr; }));
    tocar("comunidade-continuar");
    ASSERT_TRUE(ate([&] { return !erro().isEmpty(); }));
    EXPECT_EQ(erro(), texto("drevik_erro_abrir"));
    foto("comunidade_erro_pt");

    plataformaAceita = true;
    tocar("comunidade-continuar");
    // The task finishing is the sign that the flow ended after a successful opening.
    ASSERT_TRUE(ate([&] { return t.isReady(); }));
    // Two equal entries: the refused attempt and the accepted one. The retry also fetches the list
    // again, hence two requests.
    EXPECT_EQ(abertas, (QList<QUrl> { QUrl(QStringLiteral("https://drevik.gg/i/tarvix")), QUrl(QStringLiteral("https://drevik.gg/i/tarvix")) }));
    EXPECT_EQ(srv.pedidos().size(), 2);
}

} // namespace
