// The hero roster: reading "/herois" leniently, the cards each entry gives, the role filter and
// the mastery order, and the reload when the hero page closes.
#include "sim/src/dados/herois.h"
#include "src/telas/herois/tela_heroi.h"
#include "src/telas/herois/tela_herois.h"
#include "tests/herois/apoio_herois.h"
#include "ui/kit/botao.h"
#include "ui/kit/carrega_api.h"
#include "ui/kit/toque.h"

namespace {

// Good and damaged entries side by side: two ids outside the hero table, a bare string in place of
// an object, points given as text, a mastery at level 0, and an entry whose price, mastery and
// ownership all have the wrong type. Reading has to drop the bad part and keep the rest.
Json listaRoster()
{
    return Json::array({
        entradaHeroi("aegis", { { "possui", true }, { "maestria", { { "nivel", 3 }, { "pontos", 12345 } } } }),
        entradaHeroi("vex", { { "rotacao", true }, { "preco", { { "lumens", 4800 }, { "prismas", 490 } } } }),
        entradaHeroi("kiro", { { "possui", true }, { "maestria", { { "nivel", 2 }, { "pontos", "12" } } } }),
        entradaHeroi("nyra", { { "possui", true }, { "maestria", { { "nivel", 0 }, { "pontos", 50 } } } }),
        entradaHeroi("x_fora_1", { { "possui", true } }),
        entradaHeroi("x_fora_2", { { "possui", true } }),
        "lixo",
        entradaHeroi("astrel", { { "preco", "caro" }, { "maestria", Json::array({ 1 }) }, { "possui", "true" } }),
    });
}

} // namespace

TEST(HeroisConta, LeituraTolerante)
{
    const HeroisConta c = HeroisConta::de(Json { { "herois", listaRoster() } });
    // The five are aegis, kiro, nyra and the two ids outside the table. vex is in the rotation but
    // not owned, and astrel has its ownership as text.
    EXPECT_EQ(c.possuidos(), 5) << "ids beyond the table count; a text \"true\" does not";
    EXPECT_FALSE(c.de(QStringLiteral("bront")));
    const EntradaHeroi* aegis = c.de(QStringLiteral("aegis"));
    ASSERT_TRUE(aegis && aegis->maestria);
    EXPECT_EQ(aegis->maestria->nivel, 3);
    EXPECT_EQ(aegis->maestria->pontos, 12345);
    EXPECT_FALSE(c.de(QStringLiteral("kiro"))->maestria) << "points as text: no record";
    const EntradaHeroi* astrel = c.de(QStringLiteral("astrel"));
    EXPECT_FALSE(astrel->temPreco || astrel->maestria || astrel->possui) << "mistyped price and mastery are absent";

    // Mistyped lists, repeated and numeric ids, clamped numbers.
    EXPECT_TRUE(HeroisConta::de(Json { { "herois", "muitos" } }).entradas.empty());
    EXPECT_TRUE(HeroisConta::de(Json::array()).entradas.empty());
    // The number 7 and the text "7" are the same id, so the two entries become one. The later one
    // does not mention ownership, and nothing is carried over from the earlier one.
    const HeroisConta d = HeroisConta::de(Json { { "herois",
        { { { "id", 7 }, { "possui", true } }, { { "id", "7" }, { "rotacao", true }, { "preco", { { "lumens", 1e300 }, { "prismas", -5 } } }, { "maestria", { { "nivel", 1e18 }, { "pontos", -1 } } } } } } });
    ASSERT_EQ(d.entradas.size(), 1u);
    EXPECT_FALSE(d.entradas[0].possui) << "a later entry with the same id replaces the earlier";
    // Amounts are held between 0 and 10 to the power 12: 1e300 comes down to the upper end, while
    // -5 and the -1 points rise to 0.
    EXPECT_EQ(d.entradas[0].lumens, 1'000'000'000'000);
    EXPECT_EQ(d.entradas[0].prismas, 0);
    EXPECT_EQ(d.entradas[0].maestria->pontos, 0);
}

TEST(HeroisConta, OrdemPorMaestriaEEmpatesPorNome)
{
    // With no entries the heroes all tie at 0 points, so the mastery order is decided by name
    // alone.
    const HeroisConta vazia;
    std::map<QString, QStringList> ordens;
    for (const char* lingua : { "pt", "en", "ja" }) {
        const auto lista = heroisListados(vazia, std::nullopt, true, QString::fromLatin1(lingua));
        ASSERT_EQ(lista.size(), sim::herois().size());
        // Neighbours are compared as plain strings, independent of the system's locale. Equal
        // names are allowed, hence "less or equal".
        for (std::size_t i = 1; i < lista.size(); ++i)
            EXPECT_LE(QString::compare(qs(lista[i - 1]->nome.em(lingua)), qs(lista[i]->nome.em(lingua))), 0) << lingua << " " << i;
        for (const sim::HeroiDef* h : lista)
            ordens[QString::fromLatin1(lingua)] << qs(h->id);
    }
    // If the sort ignored the language passed in, these two orders would be the same.
    EXPECT_NE(ordens[QStringLiteral("pt")], ordens[QStringLiteral("ja")]);

    // Points first; a record-less hero counts 0; a role narrows the table in its order.
    const HeroisConta c = HeroisConta::de(Json { { "herois", listaRoster() } });
    // aegis has 12345 points and nyra 50, which count although her level is 0. kiro's points are
    // text, so he has no record and sorts with the heroes at 0.
    const auto porMaestria = heroisListados(c, std::nullopt, true, QStringLiteral("pt"));
    EXPECT_EQ(porMaestria[0]->id, "aegis");
    EXPECT_EQ(porMaestria[1]->id, "nyra");
    for (const sim::HeroiDef* h : heroisListados(c, sim::Papel::atirador, false, QStringLiteral("pt")))
        EXPECT_EQ(h->papel, sim::Papel::atirador);
}

class RosterTeste : public HeroisBase {
protected:
    // The list is served before the roster opens, since opening it starts the request. On return
    // the spinner is gone and the cards can be looked up.
    TelaHerois* abrirRoster()
    {
        servirHerois(listaRoster());
        auto* t = abrir(new TelaHerois(jogo), "TelaHerois");
        EXPECT_TRUE(ate([&] { return t->carregador()->dados().has_value(); }));
        // The first build makes its cards over several turns under the spinner.
        EXPECT_TRUE(ate([&] { return !qobject_cast<Carregando*>(t->carregador()->atual()); }));
        processar();
        return t;
    }
    // Null when the hero has no card in the grid, which the filter test uses to show that a card
    // is gone.
    static CartaoHeroi* cartao(QWidget* t, const char* id)
    {
        auto* toque = t->findChild<ToqueTarvix*>(QStringLiteral("heroi-") + QLatin1String(id));
        return toque ? toque->findChild<CartaoHeroi*>() : nullptr;
    }
};

TEST_F(RosterTeste, CartoesContadorEFiltro)
{
    // The flags state what the card shows, with pips for the difficulty marks. An empty maestriaPt
    // means no mastery line, and in these cases that line and the pips never appear together.
    struct Caso {
        const char* id;
        bool veu, gratis, preco, pips;
        const char* maestriaPt;
    };
    const Caso casos[] = {
        { "bront", true, false, false, true, "" }, // no entry: veiled, pips
        { "vex", false, true, true, false, "" }, // rotation with a price
        { "aegis", false, false, false, false, "Maestria 3 · 12.345 pts" },
        { "kiro", false, false, false, true, "" }, // points as text: pips
        { "nyra", false, false, false, true, "" }, // level 0: pips
    };
    TelaHerois* t = abrirRoster();
    for (const Caso& c : casos) {
        CartaoHeroi* k = cartao(t, c.id);
        ASSERT_TRUE(k) << c.id;
        EXPECT_EQ(k->veu(), c.veu) << c.id;
        EXPECT_EQ(k->tagGratis(), c.gratis) << c.id;
        EXPECT_EQ(k->mostraPreco(), c.preco) << c.id;
        EXPECT_EQ(bool(k->findChild<QWidget*>(QStringLiteral("cartao-dificuldade"))), c.pips) << c.id;
        EXPECT_EQ(k->linhaMaestria(), QString::fromUtf8(c.maestriaPt)) << c.id;
    }
    EXPECT_TRUE(cartao(t, "vex")->accessibleName().endsWith(QStringLiteral(", Grátis esta semana")));
    // The count is the five owned entries, including two ids that have no card, against the 50
    // heroes of the table.
    EXPECT_EQ(t->findChild<RotuloTarvix*>(QStringLiteral("herois-contador"))->texto(), QStringLiteral("5 de 50"));
    fotoHerois("roster_todos");

    t->filtrar(sim::Papel::atirador);
    processar();
    EXPECT_FALSE(cartao(t, "aegis"));
    EXPECT_EQ(t->findChild<RotuloTarvix*>(QStringLiteral("herois-contador"))->texto(), QStringLiteral("5 de 50")) << "the filter does not change the count";
    t->filtrar(std::nullopt);
    // The filter is lifted first, so the picture shows the whole table in mastery order.
    t->alternarOrdem();
    processar();
    fotoHerois("roster_ordenado");

    lingua("en");
    // The roster is opened again in English and t now points to the new page. The line changes in
    // its words and in its digit grouping, from 12.345 to 12,345.
    t = abrirRoster();
    EXPECT_EQ(cartao(t, "aegis")->linhaMaestria(), QStringLiteral("Mastery 3 · 12,345 pts"));
}

TEST_F(RosterTeste, PrimeiraVisitaMostraTodosOsCartoesDeUmaVez)
{
    // Which cards were already made is remembered statically, beyond a single page. Forgetting it
    // makes this a first visit, whichever tests ran before.
    TelaHerois::esquecerCartoesFeitos();
    servirHerois(listaRoster());
    auto* t = abrir(new TelaHerois(jogo), "TelaHerois");
    ASSERT_TRUE(ate([&] { return t->carregador()->dados().has_value(); }));
    QWidget* grade = nullptr;
    ASSERT_TRUE(ate([&] { return !qobject_cast<Carregando*>(t->carregador()->atual()); })) << "the spinner gives way once the cards are made";
    // The assignment inside the check is meant: it keeps the grid and fails the test if there is
    // none.
    ASSERT_TRUE(grade = t->findChild<QWidget*>(QStringLiteral("herois-grade")));
    EXPECT_TRUE(grade->isVisible());
    QStringList ids;
    // Direct children alone, in the order they were added, so that a toggle nested inside a card
    // is not counted and the comparison with the table covers order and duplicates.
    for (QWidget* w : grade->findChildren<ToqueTarvix*>(QString(), Qt::FindDirectChildrenOnly))
        ids << w->objectName();
    QStringList tabela;
    for (const sim::HeroiDef& h : sim::herois())
        tabela << QStringLiteral("heroi-") + qs(h.id);
    EXPECT_EQ(ids, tabela) << "every card, once, in table order";

    // A rebuild while the cards may still be being made keeps its own and shows them.
    TelaHerois::esquecerCartoesFeitos();
    auto* u = abrir(new TelaHerois(jogo), "TelaHerois");
    ASSERT_TRUE(ate([&] { return u->carregador()->dados().has_value(); }));
    // The filter comes as soon as the data is there, when the first cards may not be finished. The
    // grid must end with the filtered cards and none left from the unfiltered build.
    u->filtrar(sim::Papel::atirador);
    ASSERT_TRUE(ate([&] { return !qobject_cast<Carregando*>(u->carregador()->atual()); }));
    processar();
    auto* g = u->findChild<QWidget*>(QStringLiteral("herois-grade"));
    ASSERT_TRUE(g);
    // The expected number comes from an empty account, because the role filter depends on the
    // table and not on what is owned.
    EXPECT_EQ(g->findChildren<ToqueTarvix*>(QString(), Qt::FindDirectChildrenOnly).size(),
        qsizetype(heroisListados(HeroisConta(), sim::Papel::atirador, false, QStringLiteral("pt")).size()));
}

TEST_F(RosterTeste, FalhaEVoltaDaPaginaRecarrega)
{
    srv.responder("GET", "/herois", ServidorHttpFalso::json(503, { { "codigo", "manutencao" } }));
    auto* falhou = abrir(new TelaHerois(jogo), "TelaHerois");
    // Waits for the failed phase and not for data, which a 503 never brings.
    ASSERT_TRUE(ate([&] { return falhou->carregador()->fase() == CarregaApiBase::Fase::falhou; }));
    fotoHerois("roster_falhou");
    nav.desempilhar();
    processar();

    TelaHerois* t = abrirRoster();
    // Counted after the failed visit and the first good load, so the checks below see just what
    // the hero page and its closing add.
    const int antes = pedidos("GET", "/herois");
    auto* toque = t->findChild<ToqueTarvix*>(QStringLiteral("heroi-vex"));
    ASSERT_TRUE(toque);
    toque->tocar();
    TelaHeroi* pagina = nullptr;
    // The predicate stores the page as it tests for it, so pagina is set once the wait succeeds.
    ASSERT_TRUE(ate([&] { return (pagina = aberta<TelaHeroi>()) != nullptr; }));
    EXPECT_EQ(pagina->id(), QStringLiteral("vex"));
    ASSERT_TRUE(ate([&] { return pagina->carregador()->dados().has_value(); }));
    const int comPagina = pedidos("GET", "/herois");
    // The hero page fetches the list itself, which is one request. Closing it makes the roster
    // fetch once more, so the total ends at antes + 2.
    EXPECT_EQ(comPagina, antes + 1);
    nav.desempilhar();
    ASSERT_TRUE(ate([&] { return pedidos("GET", "/herois") == comPagina + 1; })) << "the roster reloads when the page closes";
}
