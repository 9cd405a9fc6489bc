// The mode selection reads "/modos" once and leads on from the chosen mode.
#include "src/cenario/cenario_menu.h"
#include "src/navegacao/navegacao.h"
#include "src/telas/lobby/registro.h"
#include "src/telas/lobby/selecionar_modo.h"
#include "tests/lobby/apoio_lobby.h"
#include "ui/kit/animacao.h"
#include "ui/kit/toque.h"
#include "ui/tema/tema.h"

#include <QScrollArea>
#include <QScrollBar>

#include <cmath>

namespace {

// The list mixes open and closed modes, with and without a reason or a minimum level, and an event
// with its own rules. "treino" and "tatica" are not entries here: training is offered without one,
// and the tactical card depends on the "arena_tatica" flag.
const Json respostaModos = {
    { "modos", { { { "id", "ranqueada" }, { "aberto", true } }, { { "id", "classica" }, { "aberto", true } }, { { "id", "alternada" }, { "aberto", true }, { "nivel_min", 8 } }, { { "id", "caos" }, { "aberto", false }, { "motivo", "nivel" }, { "nivel_min", 15 } }, { { "id", "ponte" }, { "aberto", true } }, { { "id", "gelo" }, { "aberto", false } }, { { "id", "captura" }, { "aberto", true } }, { { "id", "evento" }, { "aberto", true }, { "regras", { { "evento_ouro", 1.25 }, { "evento_recarga", 0.8 } } } }, { { "id", "ponte_caos" }, { "aberto", false } }, { { "id", "ia" }, { "aberto", true } } } },
    { "servidores", { { "lotado", true } } },
    { "arena_tatica", true },
};

class ModosTeste : public LobbyBase {
protected:
    // With "escolher" true the screen hands the chosen mode back as the route's result; with false
    // it leads on to the next screen itself.
    TelaSelecionarModo* abrir(bool escolher)
    {
        auto* t = new TelaSelecionarModo(jogo, escolher);
        nav.empilhar(rota(t, { .animar = false }, QStringLiteral("TelaSelecionarModo")));
        processar(8);
        return t;
    }
};

} // namespace

TEST_F(ModosTeste, AbasCartasEDoisToques)
{
    srv.responder("GET", "/modos", ServidorHttpFalso::json(200, respostaModos));
    auto* t = abrir(true);
    ASSERT_TRUE(ate([&] { return t->carregado(); }));
    EXPECT_EQ(t->aba(), 1);
    // Ten entries less "ranqueada" and "ia", which belong to other tabs, leave eight, and the
    // tactical card makes nine. Closed modes stay in the list.
    EXPECT_EQ(t->modosDaAba(1), (QStringList { "classica", "alternada", "caos", "ponte", "gelo", "captura", "evento", "ponte_caos", "tatica" }));
    EXPECT_EQ(t->selecionado(), QStringLiteral("classica"));
    // Selected only as the current mode: still two taps.
    t->tocar(QStringLiteral("classica"));
    EXPECT_EQ(nav.topo()->conteudo(), t);
    t->tocar(QStringLiteral("caos"));
    t->tocar(QStringLiteral("caos")); // closed: a toast, no result
    EXPECT_EQ(nav.topo()->conteudo(), t);
    t->definirAba(2);
    // Changing the tab moves the selection to a mode of that tab, so "treino" again needs one tap
    // to select and one to confirm.
    EXPECT_EQ(t->selecionado(), QStringLiteral("ia"));
    t->tocar(QStringLiteral("treino"));
    EXPECT_EQ(t->selecionado(), QStringLiteral("treino"));
    // The route is kept before the confirming tap, because afterwards the top of the stack may be
    // another one. The result is a list with the mode's id in first place.
    Rota* r = nav.topo();
    t->tocar(QStringLiteral("treino"));
    ASSERT_TRUE(r->concluida());
    EXPECT_EQ(r->resultado().toList().value(0).toString(), QStringLiteral("treino"));
}

TEST_F(ModosTeste, MolduraDouradaSoNaCartaEscolhida)
{
    srv.responder("GET", "/modos", ServidorHttpFalso::json(200, respostaModos));
    auto* t = abrir(true);
    ASSERT_TRUE(ate([&] { return t->carregado(); }));
    // The frame belongs to a surface around the named widget, so the search climbs through the
    // parents until it meets one. If none is found, the invalid colour equals neither gold nor
    // teal and the check fails.
    auto cor = [t](const char* modo) {
        for (QWidget* w = t->findChild<QWidget*>(QStringLiteral("modo_") + QLatin1String(modo)); w; w = w->parentWidget())
            if (auto* s = dynamic_cast<SuperficieCenario*>(w))
                return s->superficie()->cor();
        return QColor();
    };
    EXPECT_EQ(cor("classica"), paleta().ouro);
    EXPECT_EQ(cor("ponte"), paleta().teal);
    t->tocar(QStringLiteral("ponte"));
    processar(8);
    EXPECT_EQ(cor("ponte"), paleta().ouro) << "the frame follows the selection";
    EXPECT_EQ(cor("classica"), paleta().teal);
}

TEST_F(ModosTeste, SemArteCadaCartaDesenhaSuaArena)
{
    // No arena art ships: a card's picture is its arena drawn in its own light, never a dark
    // box, and cards of different arenas do not look alike.
    srv.responder("GET", "/modos", ServidorHttpFalso::json(200, respostaModos));
    auto* t = abrir(true);
    ASSERT_TRUE(ate([&] { return t->carregado(); }));
    processar(20);
    struct Figura {
        double luzMedia = 0, variacao = 0;
        QColor media;
    };
    const auto figura = [t](const char* modo) {
        // A missing card returns the zeroed figure, whose variation of 0 fails the first check
        // below.
        Figura f;
        auto* w = t->findChild<QWidget*>(QStringLiteral("modo_") + QLatin1String(modo));
        if (!w)
            return f;
        const QImage img = w->grab().toImage();
        // Only the upper half is measured, 8 pixels in from the edges, so the frame does not
        // count. A card of 200 by 300 gives x from 8 to 191 and y from 8 to 149.
        const QRect topo(8, 8, img.width() - 16, img.height() / 2 - 8);
        double soma = 0, soma2 = 0, r = 0, g = 0, b = 0;
        int n = 0;
        for (int y = topo.top(); y <= topo.bottom(); ++y)
            for (int x = topo.left(); x <= topo.right(); ++x) {
                const QColor c = img.pixelColor(x, y);
                soma += c.lightness();
                soma2 += double(c.lightness()) * c.lightness();
                r += c.red(), g += c.green(), b += c.blue();
                ++n;
            }
        if (n == 0)
            return f;
        f.luzMedia = soma / n;
        // Standard deviation as the root of the mean square less the squared mean. Pixels of
        // lightness 40 and 60 give 2600 - 2500 = 100, so 10. A flat area can come out slightly
        // below zero by rounding, and max() keeps the root valid.
        f.variacao = std::sqrt(std::max(0.0, soma2 / n - f.luzMedia * f.luzMedia));
        f.media = QColor(int(r / n), int(g / n), int(b / n));
        return f;
    };
    const Figura classica = figura("classica"), ponte = figura("ponte"), caos = figura("caos");
    // A box in one colour has a variation of 0, so this demands a real drawing. "caos" is closed
    // in the answer and must still pass.
    for (const Figura& f : { classica, ponte, caos })
        EXPECT_GT(f.variacao, 10);
    // Sums the differences of the three channels, from 0 for equal colours to 765 for black
    // against white.
    const auto distancia = [](QColor a, QColor b) { return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()); };
    EXPECT_GT(distancia(classica.media, ponte.media), 30);
    EXPECT_GT(distancia(ponte.media, caos.media), 20);
    salvarPngLobby(nav.grab().toImage(), QStringLiteral("modos_cartas_pt"));
}

TEST_F(ModosTeste, FalhaDeCargaFechaOsModosDoServidor)
{
    srv.responder("GET", "/modos", ServidorHttpFalso::json(500, { { "codigo", "interno" } }));
    auto* t = abrir(false);
    // A failed read also counts as loaded, so the screen does not wait for ever.
    ASSERT_TRUE(ate([&] { return t->carregado(); }));
    // Without an answer the event, "ponte_caos" and the tactical card are gone, and six of the
    // nine cards remain.
    EXPECT_EQ(t->modosDaAba(1), (QStringList { "classica", "alternada", "caos", "ponte", "gelo", "captura" }));
    processar(20); // the strip's layout settles before the picture
    salvarPngLobby(nav.grab().toImage(), QStringLiteral("modos_falhou_pt"));
    // In the lobby form a single tap on training opens its lobby.
    registrarTelasLobby();
    t->definirAba(2);
    t->tocar(QStringLiteral("treino"));
    processar(8);
    EXPECT_EQ(nav.topo()->nome(), QStringLiteral("TelaTreino"));
}

TEST_F(ModosTeste, Imagens)
{
    srv.responder("GET", "/modos", ServidorHttpFalso::json(200, respostaModos));
    for (const char* l : { "pt", "ja" }) {
        // The language is set before the screen is built, and each round opens a new screen, so
        // its texts are all made in that language.
        lingua(l);
        auto* t = abrir(false);
        ASSERT_TRUE(ate([&] { return t->carregado(); }));
        t->tocar(QStringLiteral("evento"));
        processar(20);
        salvarPngLobby(nav.grab().toImage(), QStringLiteral("modos_evento_") + QLatin1String(l));
        nav.desempilhar();
        processar(8);
    }
}

TEST_F(ModosTeste, SetasSoQuandoAsCartasTransbordam)
{
    // With animations off the scroll bar reaches its target at once, so its value can be read
    // straight after a tap.
    definirAnimacoesDesligadas(true);
    srv.responder("GET", "/modos", ServidorHttpFalso::json(200, respostaModos));
    auto* t = abrir(false);
    ASSERT_TRUE(ate([&] { return t->carregado(); }));
    processar(20);
    auto* anterior = t->findChild<IconeToque*>(QStringLiteral("modos-anterior"));
    auto* proxima = t->findChild<IconeToque*>(QStringLiteral("modos-proximo"));
    auto* barra = t->findChild<QScrollArea*>()->horizontalScrollBar();
    ASSERT_TRUE(anterior && proxima);
    // Nine cards do not fit in 1280.
    EXPECT_TRUE(anterior->isVisibleTo(t));
    // At the very start the back arrow is shown but disabled. The arrows are hidden only when the
    // cards fit.
    EXPECT_FALSE(anterior->isEnabled());
    EXPECT_TRUE(proxima->isEnabled());
    proxima->tocar();
    EXPECT_EQ(barra->value(), 295) << "one card step";
    EXPECT_TRUE(anterior->isEnabled());
    // Twenty steps of 295 would be 5900, far beyond nine cards, so the value must stop at the
    // maximum and the forward arrow switch off.
    for (int i = 0; i < 20; ++i)
        proxima->tocar();
    EXPECT_EQ(barra->value(), barra->maximum()) << "never past the end";
    EXPECT_FALSE(proxima->isEnabled());
    // The cards of this tab fit, so both arrows disappear, and the position left at the far end of
    // the other tab must not carry over.
    t->definirAba(0);
    processar(20);
    EXPECT_EQ(barra->value(), 0) << "a new tab starts at the beginning";
    EXPECT_FALSE(anterior->isVisibleTo(t));
    EXPECT_FALSE(proxima->isVisibleTo(t));
    definirAnimacoesDesligadas(false);
}
