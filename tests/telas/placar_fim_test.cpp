// The end board: seals, scores, team blocks, rows and the player actions.
#include "src/l10n/textos.h"
#include "src/telas/resultado/placar_fim.h"
#include "tests/telas/apoio_resultado.h"
#include "ui/kit/componentes.h"
#include "ui/tema/texto.h"

// Checks the end board on two levels. The rules come first, as plain calls on small JSON inputs:
// which seal an entry gets, the score, which team won and how tall the rows are. The PlacarFimTela
// tests then build the real board from a full result, push it on the navigator and look at its
// columns, rows, actions, tabs and header. Both levels read their input through the same document
// types, so odd server values are dealt with before a widget sees them.
TEST(PlacarFimRegras, Selos)
{
    // The cases fix an order of precedence. A remake gives no seal at all; otherwise a known
    // "selo" text wins over the flag; failing that, "mvp" gives "mvp" on the winning team and
    // "svp" on the losing one. The number 3 as "selo" is passed over, so the flag decides.
    struct Caso {
        Json entrada;
        bool venceu, refeita;
        std::optional<QString> selo;
    } casos[] = {
        { { { "mvp", true } }, true, false, QStringLiteral("mvp") },
        { { { "mvp", true } }, false, false, QStringLiteral("svp") },
        { { { "mvp", true }, { "selo", "svp" } }, true, false, QStringLiteral("svp") },
        { { { "selo", "mvp" } }, false, false, QStringLiteral("mvp") },
        { { { "selo", 3 }, { "mvp", true } }, true, false, QStringLiteral("mvp") },
        { { { "mvp", true }, { "selo", "mvp" } }, true, true, std::nullopt },
        { Json::object(), true, false, std::nullopt },
    };
    for (const Caso& c : casos)
        EXPECT_EQ(seloDaEntrada(EntradaResultado::ler(c.entrada), c.venceu, c.refeita), c.selo) << c.entrada.dump();
}

TEST(PlacarFimRegras, PlacarVencedorEAlturas)
{
    // The first team's kills of 3 and 4.7 come to 7, so the fraction is dropped and not rounded
    // up; the second team has 2.
    const Json times { { { { "k", 3 } }, { { "k", 4.7 } } }, { { { "k", 2 } } } };
    // "placar" is used when it is a list of two. With three entries, or as text, the score falls
    // back to the summed kills, 7 to 2, and an absent second team counts as 0. Huge values are
    // limited to a thousand million either way.
    struct CasoPlacar {
        Json r;
        std::pair<qint64, qint64> pontos;
    } placares[] = {
        { { { "placar", { 12, 9 } }, { "times", times } }, { 12, 9 } },
        { { { "placar", { 12, 9, 1 } }, { "times", times } }, { 7, 2 } },
        { { { "placar", "12x9" }, { "times", times } }, { 7, 2 } },
        { { { "times", { times[0] } } }, { 7, 0 } },
        { { { "placar", { 1e300, -1e300 } } }, { 1'000'000'000, -1'000'000'000 } },
    };
    for (const CasoPlacar& c : placares)
        EXPECT_EQ(DocumentoResultado::ler(c.r).pontos(), c.pontos) << c.r.dump();

    // When "vencedor" is given it decides, even though "vitoria" says that the player lost.
    EXPECT_TRUE(DocumentoResultado::ler({ { "vencedor", 1 }, { "vitoria", false } }).timeVenceu(1));
    // In a remake nobody wins, whatever the other two fields say.
    EXPECT_FALSE(DocumentoResultado::ler({ { "vencedor", 1 }, { "vitoria", true }, { "refeita", true } }).timeVenceu(1));
    // Without "vencedor": my team won when "vitoria" says so.
    EXPECT_TRUE(DocumentoResultado::ler({ { "vitoria", true }, { "eu_time", 1 } }).timeVenceu(1));
    // With no "vencedor", a defeat of my team 1 makes the other team, 0, the winner.
    EXPECT_TRUE(DocumentoResultado::ler({ { "vitoria", false }, { "eu_time", 1 } }).timeVenceu(0));

    // Rows stay between 44 and 76 high. Five rows in 500 could have 100 each but stop at 76; in
    // 200 they would get 40, so they keep 44 and the list scrolls, as 5 x 44 = 220 does not fit.
    // No rows at all gives 76, with no division by zero.
    struct CasoAltura {
        double h;
        int n, altura;
        bool rola;
    } alturas[] = { { 500, 5, 76, false }, { 300, 5, 58, false }, { 228, 5, 44, false }, { 200, 5, 44, true }, { 100, 0, 76, false } };
    for (const CasoAltura& c : alturas) {
        EXPECT_EQ(alturaLinhaFim(c.h, c.n), c.altura) << c.h << " " << c.n;
        EXPECT_EQ(linhasRolam(c.h, c.n), c.rola) << c.h << " " << c.n;
    }
    EXPECT_EQ(corNota(QStringLiteral("S")), QColor::fromRgba(0xFFFFC65C));
    EXPECT_EQ(corNota(QStringLiteral("Z")), QColor::fromRgba(0xFF9DB3C6));
    EXPECT_EQ(ArteFim::selo(ArteFim::nota(QStringLiteral("S"))), QStringLiteral("assets/art/ui/fim/nota_s.webp"));
}

// Shows a board directly on the navigator, without the result screen around it, so a test can hand
// in an altered document and pick the starting tab.
class PlacarFimTela : public ResultadoBase {
protected:
    // The route is pushed without animation, so positions are final once the events have run. The
    // returned board is valid until its route is popped.
    PlacarFim* mostrar(const Json& r, int aba = 0)
    {
        auto* p = new PlacarFim(DocumentoResultado::ler(r), jogo, QStringLiteral("p1"), aba);
        nav.empilhar(rota(p, { .animar = false }, QStringLiteral("placar")));
        processar(8);
        return p;
    }
};

TEST_F(PlacarFimTela, MeuTimeAEsquerdaLinhasEAcoes)
{
    Json r = resultadoVitoria();
    // Moves the player to the second team and turns the win into a defeat, so that the column
    // order cannot be right just by following the document's order.
    r["eu_slot"] = 3;
    r["eu_time"] = 1;
    r["vitoria"] = false;
    r["times"][1].push_back(entradaResultado(6, "Sem Conta", "oryn", true));
    // Erasing the id makes this last entry a human without an account; the flag passed above still
    // marks it as human.
    r["times"][1].back().erase("id");
    auto* p = mostrar(r);
    auto colunas = p->corpo()->findChildren<ColunaPlacar*>();
    ASSERT_EQ(colunas.size(), 2);
    EXPECT_EQ(colunas[0]->time(), 1);
    // The list order comes from the widget tree, so the position on screen is checked as well.
    EXPECT_LT(colunas[0]->x(), colunas[1]->x());
    EXPECT_EQ(p->findChild<RotuloTarvix*>(QStringLiteral("placar-pontos-meus"))->texto(), QStringLiteral("9"));

    // Own row and bots have no action; humans do, with or without an id.
    const auto linhas = colunas[0]->linhas();
    ASSERT_EQ(linhas.size(), 4);
    EXPECT_TRUE(linhas[0]->propria());
    EXPECT_FALSE(linhas[0]->temAcao());
    EXPECT_FALSE(linhas[1]->temAcao());
    EXPECT_TRUE(linhas[3]->temAcao());
    EXPECT_EQ(linhas[0]->selo(), QStringLiteral("svp")); // "mvp" on the losing team
    for (LinhaPlacarFim* l : colunas[1]->linhas()) {
        // Narrow rows are ruled out first, since the item strip is looked up without a null check.
        ASSERT_FALSE(l->estreita());
        // Only direct children are counted, so widgets nested inside a slot do not add to the six.
        EXPECT_EQ(l->findChild<QWidget*>(QStringLiteral("linha-fim-itens"))->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly).size(), 6);
    }

    // A human without an account: honour and report only.
    linhas[3]->tocar();
    ASSERT_TRUE(ate([&] { return nav.findChild<QWidget*>(QStringLiteral("acoes-jogador")) != nullptr; }));
    auto* acoes = nav.findChild<QWidget*>(QStringLiteral("acoes-jogador"));
    EXPECT_TRUE(acoes->findChild<QWidget*>(QStringLiteral("acao-honrar")));
    EXPECT_TRUE(acoes->findChild<QWidget*>(QStringLiteral("acao-denunciar")));
    EXPECT_FALSE(acoes->findChild<QWidget*>(QStringLiteral("acao-perfil")));
    EXPECT_FALSE(acoes->findChild<QWidget*>(QStringLiteral("acao-amigo")));
    nav.desempilhar();
    processar(8);
}

TEST_F(PlacarFimTela, RefeitaSemSelosNotasNemHonra)
{
    Json r = resultadoVitoria();
    r["refeita"] = true;
    auto* p = mostrar(r);
    // A remake takes away the honour button but keeps the friend one, which does not depend on how
    // the match ended.
    EXPECT_FALSE(p->findChild<QWidget*>(QStringLiteral("placar-honrar")));
    EXPECT_TRUE(p->findChild<QWidget*>(QStringLiteral("placar-amigo")));
    EXPECT_FALSE(p->findChild<QWidget*>(QStringLiteral("selo-fim")));
    EXPECT_FALSE(p->findChild<QWidget*>(QStringLiteral("medalha-nota")));
    EXPECT_FALSE(p->findChild<QWidget*>(QStringLiteral("placar-maestria")));
    EXPECT_EQ(p->findChild<RotuloTarvix*>(QStringLiteral("placar-nota-refeita"))->texto(), Textos(QStringLiteral("pt")).t(QStringLiteral("fm_refeita_x")));
    // The separator would join something more to the team's title; in a remake the title stands
    // alone.
    for (auto* t : p->findChildren<RotuloTarvix*>(QStringLiteral("coluna-time-titulo")))
        EXPECT_FALSE(t->texto().contains(QStringLiteral(" · ")));
}

TEST_F(PlacarFimTela, SeloDaAbaSoNoPlacarEAbaReconstroi)
{
    auto* p = mostrar(resultadoVitoria());
    EXPECT_EQ(p->seloRecompensas(), 3);
    // Changing the tab rebuilds the body, so corpo() is asked for again after each change; a
    // pointer kept from before may no longer be valid.
    p->definirAba(1);
    processar(8);
    EXPECT_EQ(p->corpo()->objectName(), QStringLiteral("placar-aba-recompensas"));
    EXPECT_EQ(p->seloRecompensas(), 0);
    p->definirAba(0);
    processar(8);
    EXPECT_EQ(p->corpo()->findChildren<ColunaPlacar*>().size(), 2);
}

TEST_F(PlacarFimTela, CabecalhoCabeEmJanelasEstreitas)
{
    // Maps each widget into the board's coordinates, because widgets with different parents could
    // not be compared by their own x. A name that is not found gives an empty rectangle.
    const auto caixa = [](QWidget* p, const char* nome) {
        auto* w = p->findChild<QWidget*>(QString::fromLatin1(nome));
        return w ? QRect(w->mapTo(p, QPoint(0, 0)), w->size()) : QRect();
    };
    for (const QSize tamanho : { QSize(1280, 720), QSize(1024, 640), QSize(900, 600) }) {
        nav.resize(tamanho);
        auto* p = mostrar(resultadoVitoria());
        processar(8);
        const QRect faixa = caixa(p, "placar-faixa"), meus = caixa(p, "placar-pontos-meus"), deles = caixa(p, "placar-pontos-deles");
        const QRect modo = caixa(p, "placar-modo"), primeiraAcao = caixa(p, "placar-compartilhar"), ultimaAcao = caixa(p, "placar-replay");
        ASSERT_FALSE(faixa.isEmpty()) << tamanho.width();
        // The header is checked from left to right: mode, my points, the band, their points, the
        // actions. QRect::right() is the last column inside the rectangle, so one at 0 with width
        // 100 ends at 99.
        EXPECT_LE(modo.right(), meus.left()) << tamanho.width();
        EXPECT_LT(meus.right(), faixa.left()) << tamanho.width();
        EXPECT_LT(faixa.right(), deles.left()) << tamanho.width();
        EXPECT_LE(deles.right(), primeiraAcao.left()) << tamanho.width();
        EXPECT_LE(ultimaAcao.right(), p->width()) << tamanho.width();
        // Drops this board before the next size, so each pass lays out a new one and not one
        // resized from the last.
        nav.desempilharAte([&](Rota* r) { return r->conteudo() == base; });
        processar(8);
    }
}
