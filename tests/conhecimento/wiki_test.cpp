/*
 * Checks the wiki's text helpers and item ordering as plain functions, then the wiki screen itself
 * against a fixed guide document and the game's own tables of champions and items. The fixture
 * puts that document in the shared guide content and also serves it from the fake server, so a
 * page reads the same text from either place. Tests open the wiki at a section, tap or choose
 * entries, let the event loop turn, and read the labels that are visible. The guide content is
 * shared beyond one test, so it is forgotten both before and after each.
 */
#include "sim/src/dados/herois.h"
#include "sim/src/dados/itens.h"
#include "src/estado/novidades.h"
#include "src/telas/conhecimento/wiki.h"
#include "src/telas/social/registro_social.h"
#include "src/widgets/comunidade_drevik.h"
#include "tests/conhecimento/apoio_conhecimento.h"
#include "tests/apoio/esperar.h"
#include "ui/kit/feedback.h"
#include "ui/kit/toque.h"
#include "ui/tema/texto.h"

#include <QScopeGuard>

namespace {

// Holds the cases the pages must tell apart: a block with a title, blocks with an empty title, and
// a links list where one of three addresses uses plain http.
Json documentoGuia()
{
    // Both languages get the same text, so the expected headings do not depend on which of the two
    // is active.
    const auto bloco = [](const char* t, const char* x) { return Json { { "t", { { "pt", t }, { "en", t } } }, { "x", { { "pt", x }, { "en", x } } } }; };
    return Json { { "versao", 3 },
        { "secoes",
            { { "conduta", { { "blocos", { bloco("Respeito", "Jogue limpo e com respeito."), bloco("", "Só texto, sem título.") } } } },
                { "ranqueada", { { "blocos", { bloco("Temporadas", "Cada temporada dura dez semanas.") } } } },
                { "politicas",
                    { { "blocos", { bloco("", "Nossas políticas ficam no site.") } },
                        { "links",
                            { { { "id", "termos" }, { "rotulo", { { "pt", "Termos de uso" } } }, { "url", "https://tarvix.gg/termos" } },
                                { { "id", "velho" }, { "rotulo", { { "pt", "Endereço inseguro" } } }, { "url", "http://tarvix.gg/velho" } },
                                { { "id", "privacidade" }, { "rotulo", { { "pt", "Privacidade" } } }, { "url", "https://tarvix.gg/privacidade" } } } } } } } } };
}

class WikiTeste : public ConhecimentoBase {
protected:
    WikiTeste()
    {
        // The pictures show settled rails; the blend has its own test.
        definirAnimacoesDesligadas(true);
        // Forgetting comes first, so nothing left in the shared content mixes with the document
        // defined next.
        GuiaConteudo::esquecer();
        GuiaConteudo::atual().definir(documentoGuia());
        srv.responder("GET", "/guia", ServidorHttpFalso::json(200, documentoGuia()));
    }
    ~WikiTeste() override { GuiaConteudo::esquecer(); }
    // The navigator is resized before the screen is built, so the column widths are worked out for
    // the requested size from the start. No section means the screen picks its own.
    TelaWiki* abrirWiki(std::optional<QString> secao, int largura = 1280)
    {
        nav.resize(largura, 720);
        auto* w = new TelaWiki(jogo, secao);
        abrir(w, QStringLiteral("TelaWiki"));
        processar(8);
        return w;
    }
    // Hidden labels are skipped. When nothing matches the list is empty, and callers use value(0),
    // which then gives an empty string where an index would be out of range.
    static QStringList rotulos(QWidget* w, const char* nome)
    {
        QStringList r;
        for (auto* l : w->findChildren<RotuloTarvix*>(QLatin1String(nome)))
            if (l->isVisible())
                r << l->texto();
        return r;
    }
};

} // namespace

TEST(TextosWiki, DiamantesESegundos)
{
    // Filled diamonds equal the difficulty, and hollow ones pad the row up to three: 1 gives one
    // filled and two hollow, 0 gives three hollow, and 5 grows to five with no padding.
    struct {
        int dificuldade;
        QString texto;
    } diamantes[] = { { 1, "◆◇◇" }, { 2, "◆◆◇" }, { 3, "◆◆◆" }, { 5, "◆◆◆◆◆" }, { 0, "◇◇◇" } };
    for (const auto& d : diamantes)
        EXPECT_EQ(diamantesDificuldade(d.dificuldade), d.texto) << d.dificuldade;
    // Seconds round to the nearest whole, halves upwards: 7.5 gives 8 and 0.4 gives 0.
    // Not-a-number becomes 0, so a label does not show it.
    struct {
        double s;
        const char* texto;
    } segundos[] = { { 7.6, "8" }, { 12.0, "12" }, { 7.5, "8" }, { 0.4, "0" }, { std::nan(""), "0" } };
    for (const auto& s : segundos)
        EXPECT_EQ(segundosInteiros(s.s), QLatin1String(s.texto)) << s.s;
}

TEST(TextosWiki, ItensPorCategoriaEPreco)
{
    const auto itens = itensDaWiki();
    ASSERT_EQ(itens.size(), sim::itens().size());
    for (size_t i = 1; i < itens.size(); ++i) {
        const int ca = int(itens[i - 1]->categoria), cb = int(itens[i]->categoria);
        EXPECT_LE(ca, cb) << "one category together, in shop order";
        // Prices are compared inside one category alone, because the first item of a category may
        // cost less than the last of the one before.
        if (ca == cb)
            EXPECT_LE(itens[i - 1]->preco, itens[i]->preco) << itens[i]->id;
    }
}

TEST_F(WikiTeste, SecaoInicialEColunas)
{
    // Neither a missing section nor an unknown name is an error; both open the first section, on
    // its first entry.
    struct {
        std::optional<QString> pedida;
        const char* aberta;
    } inicios[] = { { std::nullopt, "como_jogar" }, { QStringLiteral("nada"), "como_jogar" }, { QStringLiteral("campeoes"), "campeoes" } };
    for (const auto& c : inicios) {
        auto* w = abrirWiki(c.pedida);
        EXPECT_EQ(w->secao(), QLatin1String(c.aberta));
        EXPECT_EQ(w->selecionada(), 0);
    }
    auto* w = abrirWiki(QStringLiteral("campeoes"));
    EXPECT_EQ(rotulos(w, "wiki-titulo").value(0), maiusculas(QString::fromStdString(sim::herois()[0].nome.pt)));
    foto(QStringLiteral("wiki_heroi"));

    // The breakpoint: under 760 the narrow columns.
    for (auto [largura, trilho, lista] : { std::tuple { 759, 158, 170 }, std::tuple { 760, 190, 210 } }) {
        // 759 and 760 are the two sides of the breakpoint, so a comparison that is off by one
        // fails in one of the rows.
        auto* x = abrirWiki(QStringLiteral("itens"), largura);
        EXPECT_EQ(x->findChild<QWidget*>(QStringLiteral("wiki-trilho"))->width(), trilho) << largura;
        EXPECT_EQ(x->findChild<QWidget*>(QStringLiteral("wiki-lista"))->width(), lista) << largura;
        x->escolherSecao(QStringLiteral("politicas"));
        processar(8);
        foto(QStringLiteral("wiki_politicas_%1").arg(largura));
    }
}

TEST_F(WikiTeste, ItensTrocaDeSecaoEPaginaChaveada)
{
    auto* w = abrirWiki(QStringLiteral("itens"));
    w->findChild<AlvoToque*>(QStringLiteral("wiki-entrada-3"))->tocar();
    processar(8);
    EXPECT_EQ(w->selecionada(), 3);
    // The first item sits at entry 3, so three other entries come ahead of the items in this
    // section's list.
    const sim::ItemDef* primeiro = itensDaWiki().front();
    EXPECT_EQ(rotulos(w, "wiki-titulo").value(0), maiusculas(QString::fromStdString(primeiro->nome.pt)));
    // The page's object name is built from section and entry, which shows that the page was
    // rebuilt for the new choice.
    EXPECT_TRUE(w->findChild<QWidget*>(QStringLiteral("itens:3")));
    foto(QStringLiteral("wiki_item"));
    w->escolherEntrada(1);
    processar(8);
    // Entry 1 draws one icon row for each spark in the game's table, so the expected number
    // follows the data.
    EXPECT_EQ(w->findChildren<QWidget*>(QStringLiteral("wiki-linha-icone")).size(), int(sim::centelhas().size()));

    // Another section starts on its first entry; "mapa" 1 is the first arena.
    w->findChild<AlvoToque*>(QStringLiteral("wiki-secao-mapa"))->tocar();
    processar(8);
    EXPECT_EQ(w->secao(), QStringLiteral("mapa"));
    EXPECT_EQ(w->selecionada(), 0);
    EXPECT_TRUE(w->findChild<QWidget*>(QStringLiteral("mapa:0")));
    w->escolherEntrada(1);
    processar(8);
    foto(QStringLiteral("wiki_arena"));
    w->escolherSecao(QStringLiteral("ranqueada"));
    processar(8);
    EXPECT_EQ(w->findChildren<QWidget*>(QStringLiteral("wiki-liga")).size(), 7);
    // The first heading comes from the page itself and the second from the guide document, which
    // fixes their order too.
    EXPECT_EQ(rotulos(w, "wiki-sub"), (QStringList { "Patentes", "Temporadas" }));
    foto(QStringLiteral("wiki_ranqueada"));
}

TEST_F(WikiTeste, CondutaDeConvidadoELinksSeguros)
{
    for (bool convidado : { false, true }) {
        teste.definirEstado(estadoJogador(convidado));
        auto* w = abrirWiki(QStringLiteral("conduta"));
        // The conduct entry must exist for a linked player and be absent for a guest: the
        // existence test is compared with the negated flag.
        EXPECT_EQ(w->findChild<QWidget*>(QStringLiteral("wiki-minha-conduta")) != nullptr, !convidado) << convidado;
        EXPECT_EQ(rotulos(w, "wiki-sub"), QStringList { "Respeito" }) << "a block with only a text has no heading";
    }
    // A linked player's "my conduct" opens the conduct page (the profile's, by name) over the wiki.
    registrarTelasSocial();
    // The loop above ended on a guest, who has no conduct entry, so the linked state has to be set
    // again.
    teste.definirEstado(estadoJogador(false));
    srv.responder("GET", "/conduta", ServidorHttpFalso::json(200, { { "faixa", "boa" }, { "nota", 77 } }));
    auto* minha = abrirWiki(QStringLiteral("conduta"))->findChild<AlvoToque*>(QStringLiteral("wiki-minha-conduta"));
    ASSERT_TRUE(minha);
    minha->tocar();
    ASSERT_TRUE(ate([&] { return nav.findChild<QWidget*>(QStringLiteral("conduta-pagina")) != nullptr; }));
    fecharRota(nav.findChild<QWidget*>(QStringLiteral("conduta-pagina")));
    processar(8);

    QList<QUrl> abertos;
    // Replaces the system's link opener with one that records the address and reports success, so
    // no browser starts.
    definirAbridorExterno([&abertos](QUrl u) -> QCoro::Task<bool> {
        abertos << u;
        co_return true;
    });
    // The recorder refers to the local list, so it must be removed before that list goes away,
    // even after a failed ASSERT.
    auto limpar = qScopeGuard([] { definirAbridorExterno(nullptr); });
    auto* w = abrirWiki(QStringLiteral("politicas"));
    const auto links = w->findChildren<AlvoToque*>(QStringLiteral("wiki-link"));
    ASSERT_EQ(links.size(), 2) << "the plain-http link is not listed";
    for (auto* l : links)
        l->tocar();
    processar(8);
    // The addresses also have to arrive in the document's order.
    EXPECT_EQ(abertos, (QList<QUrl> { QUrl("https://tarvix.gg/termos"), QUrl("https://tarvix.gg/privacidade") }));
}

TEST_F(WikiTeste, PaginaDoHeroi)
{
    auto* w = abrirWiki(QStringLiteral("campeoes"));
    const sim::HeroiDef& h = sim::herois()[0];
    EXPECT_EQ(rotulos(w, "wiki-dificuldade").value(0), QStringLiteral("Dificuldade ") + diamantesDificuldade(h.dificuldade));
    const QStringList nomes = rotulos(w, "wiki-skill-nome");
    // Three skills and the ultimate, in that order; the size is asserted because the entries are
    // indexed below.
    ASSERT_EQ(nomes.size(), 4);
    EXPECT_TRUE(nomes[0].startsWith(QStringLiteral("S1 — ")));
    EXPECT_TRUE(nomes[2].startsWith(QStringLiteral("S3 — ")));
    EXPECT_TRUE(nomes[3].startsWith(QStringLiteral("ULT — ")));
    EXPECT_EQ(rotulos(w, "wiki-skill-recarga").value(3), QStringLiteral("Recarga ") + segundosInteiros(h.ult.recarga) + QStringLiteral(" s"));
    w->escolherEntrada(999);
    EXPECT_EQ(w->selecionada(), int(sim::herois().size()) - 1) << "clamped to the table";

    lingua("ja");
    idioma("ja");
    abrirWiki(QStringLiteral("campeoes"));
    foto(QStringLiteral("wiki_heroi_ja"));
}

TEST_F(WikiTeste, TrilhoMisturaOVisualEm160ms)
{
    using std::chrono::milliseconds;
    definirAnimacoesDesligadas(false);
    quadrosManuais();
    auto* w = abrirWiki(QStringLiteral("campeoes"));
    // Looks the row up again on every call, so no pointer is held across a section change.
    auto item = [w](const char* chave) { return w->findChild<AlvoToque*>(QStringLiteral("wiki-secao-") + QLatin1String(chave)); };
    QWidget* trilho = w->findChild<QWidget*>(QStringLiteral("wiki-trilho"));
    item("modos")->tocar();
    processar(4);
    EXPECT_EQ(w->findChild<QWidget*>(QStringLiteral("wiki-trilho")), trilho) << "the rail stays, so its rows can blend";
    // The blend is linear over 160 ms. At 80 ms both rows stand at 0.5, and the old row's value is
    // 1 minus the new one's throughout.
    for (auto [passo, novo] : { std::pair { 0, 0.0 }, { 80, 0.5 }, { 80, 1.0 } }) {
        quadro(milliseconds(passo));
        EXPECT_NEAR(realceSecaoWiki(item("modos")), novo, 1e-9) << passo;
        EXPECT_NEAR(realceSecaoWiki(item("campeoes")), 1 - novo, 1e-9) << passo;
    }

    // Reduced motion: the new look at once.
    definirAnimacoesDesligadas(true);
    item("faq")->tocar();
    processar(4);
    // No frame has been run since the tap, so an exact 1 and 0 can come only from skipping the
    // blend.
    EXPECT_EQ(realceSecaoWiki(item("faq")), 1);
    EXPECT_EQ(realceSecaoWiki(item("modos")), 0);
}
