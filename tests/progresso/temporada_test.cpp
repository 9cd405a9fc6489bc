/*
 * Opens the season screen with one example reply and checks the summary, the ladder of leagues and
 * how the ladder scrolls. The example has gaps on purpose, such as a league without stars and one
 * without rewards, and the tests look at what the screen shows in their place. abrirTemporada
 * waits until the load has ended, whether well or badly, so a prepared reply must be there before
 * it is called.
 */
#include "src/l10n/textos.h"
#include "src/telas/loja/temporada.h"
#include "tests/progresso/apoio_progresso.h"
#include "ui/kit/carrega_api.h"
#include "ui/tema/texto.h"

#include <QScrollArea>
#include <QScrollBar>

namespace {

Json temporadaExemplo()
{
    // The seven leagues differ by their place n. The last one has 0 divisions, the fourth and the
    // last have no stars per division, and the fifth has no rewards. The best league is left out
    // of the reply.
    Json faixas = Json::array(), premios = Json::array();
    int n = 0;
    for (const char* l : { "brasa", "cobalto", "ambar", "prisma", "solar", "astral", "convergente" }) {
        ++n;
        Json f = { { "liga", l }, { "divisoes", n == 7 ? 0 : 3 } };
        if (n != 4 && n != 7)
            f["estrelas_por_div"] = n < 4 ? 3 : 4;
        faixas.push_back(f);
        // The amounts grow with the place, from 100 lumens for the first league to 700 prismas for
        // the last.
        if (n != 5)
            premios.push_back({ { "liga", l }, { "itens", Json::array({ { { "tipo", n < 4 ? "lumens" : "prismas" }, { "qtd", 100 * n } } }) } });
    }
    return { { "temporada", { { "nome", "Temporada 1: Convergência" }, { "dias_restantes", 24 } } },
        { "liga", { { "id", "ambar" }, { "divisao", 2 }, { "estrelas_div", 2 }, { "por_div", 3 } } }, { "partidas", 40 }, { "vitorias", 12 }, { "faixas", faixas },
        { "recompensas_fim", premios } };
}

class TemporadaTeste : public ProgressoBase {
protected:
    QWidget* abrirTemporada()
    {
        auto* t = new TelaTemporada(jogo);
        abrir(t, QStringLiteral("TelaTemporada"));
        auto* carga = t->findChild<CarregaApiBase*>(QStringLiteral("temporada-carga"));
        // The assertion needs a function that returns nothing, and this one returns a widget,
        // hence the lambda. After a timeout the test goes on with the screen as it is.
        [&] { ASSERT_TRUE(ate([&] { return carga->fase() != CarregaApiBase::Fase::carregando; })); }();
        processar(8);
        return t;
    }
    static QString texto(QWidget* w, const char* nome)
    {
        auto* r = w ? w->findChild<RotuloTarvix*>(QLatin1String(nome)) : nullptr;
        return r ? r->texto() : QStringLiteral("<none>");
    }
};

} // namespace

TEST_F(TemporadaTeste, ResumoEEscadaComALigaAtualMarcada)
{
    srv.responder("GET", "/temporada", ServidorHttpFalso::json(200, temporadaExemplo()));
    QWidget* t = abrirTemporada();
    foto(QStringLiteral("temporada"));
    const Textos tx(QStringLiteral("pt"));
    // 12 wins in 40 matches give the 30 percent, which the screen works out itself, as the reply
    // does not hold it.
    EXPECT_EQ(texto(t, "temporada-resumo"), tx.t(QStringLiteral("ranqueada_resumo"), { { "p", "40" }, { "v", "12" }, { "pct", "30" } }));
    EXPECT_EQ(texto(t, "temporada-dias"), tx.t(QStringLiteral("dias_restantes"), { { "n", "24" } }));
    // Without "maior_liga" the best league is the current one.
    EXPECT_EQ(texto(t, "temporada-maior"), tx.t(QStringLiteral("maior_liga_x"), { { "x", tx.t(QStringLiteral("liga_ambar")) } }));
    EXPECT_TRUE(texto(t, "temporada-maior").endsWith(tx.t(QStringLiteral("liga_ambar"))));
    QStringList marcadas;
    for (QWidget* f : t->findChildren<QWidget*>()) {
        // The name prefix alone is not enough, since parts inside a band, such as
        // "faixa-divisoes", begin with it too. A band counts when it contains the mark of the
        // current league.
        if (f->objectName().startsWith(QLatin1String("faixa-")) && f->findChild<QWidget*>(QStringLiteral("faixa-aqui")))
            marcadas << f->objectName();
    }
    EXPECT_EQ(marcadas, QStringList { QStringLiteral("faixa-ambar") });
    auto* prisma = t->findChild<QWidget*>(QStringLiteral("faixa-prisma"));
    // The reply gives no stars for this league, and the text shows them as 0.
    EXPECT_EQ(texto(prisma, "faixa-divisoes"), tx.t(QStringLiteral("divisoes_estrelas"), { { "d", "3" }, { "e", "0" } }));
    // A league with 0 divisions is shown as having no ceiling, not as "0 divisions".
    EXPECT_EQ(texto(t->findChild<QWidget*>(QStringLiteral("faixa-convergente")), "faixa-divisoes"), tx.t(QStringLiteral("sem_teto")));
    auto* solar = t->findChild<QWidget*>(QStringLiteral("faixa-solar"));
    ASSERT_TRUE(solar);
    // The part for the rewards exists even though this league has none in the reply.
    EXPECT_TRUE(solar->findChild<QWidget*>(QStringLiteral("faixa-premios")));
}

TEST_F(TemporadaTeste, FalhaMostraSoOErroDoCarregador)
{
    srv.responder("GET", "/temporada", ServidorHttpFalso::json(500, { { "ok", false }, { "codigo", "erro_interno" } }));
    QWidget* t = abrirTemporada();
    // The load fails with status 500, so the content is never built, and looking for it finds
    // nothing.
    EXPECT_EQ(t->findChild<CarregaApiBase*>()->fase(), CarregaApiBase::Fase::falhou);
    EXPECT_FALSE(t->findChild<QWidget*>(QStringLiteral("temporada-conteudo")));
}

TEST_F(TemporadaTeste, EscadaMostraSoCartoesInteiros)
{
    srv.responder("GET", "/temporada", ServidorHttpFalso::json(200, temporadaExemplo()));
    QWidget* t = abrirTemporada();
    auto* fila = t->findChild<QWidget*>(QStringLiteral("temporada-faixas"));
    ASSERT_TRUE(fila);
    // A scroll area puts its content inside a viewport, so the area itself is two parents up from
    // the row of cards.
    auto* area = qobject_cast<QScrollArea*>(fila->parentWidget()->parentWidget());
    ASSERT_TRUE(area);
    // Seven cards never fit these widths: the scroller shows whole cards and scrolls to the rest.
    for (int largura : { 1280, 1180, 1000, 860 }) {
        nav.resize(largura, 720);
        processar(4);
        const int vista = area->viewport()->width();
        int inteiros = 0;
        for (const QWidget* c : fila->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            // The position is taken relative to the visible part, by subtracting how far the row
            // has been scrolled.
            const int x = c->x() - area->horizontalScrollBar()->value();
            // A card must end inside the view or start beyond its right edge. A card from 300 to
            // 500 in a view of 450 would meet neither condition and fail.
            EXPECT_TRUE(x + c->width() <= vista || x >= vista) << largura << " cuts a card at " << x << " in " << vista;
            // Adds 1 for a card that ends inside the view. At least three are required, down to
            // the narrowest width of 860.
            inteiros += x + c->width() <= vista;
        }
        EXPECT_GE(inteiros, 3) << largura;
        EXPECT_TRUE(area->horizontalScrollBar()->isVisible()) << largura;
    }
}
