// The profile screen: own or public view and its tabs, the public summary's request, error and
// retry, the own header following the central state, the numbers of the tabs, and pictures.
#include "src/telas/social/perfil_abas.h"
#include "src/telas/social/perfil_visao.h"
#include "src/telas/social/tela_perfil.h"

#include "src/conta_jogo/textos_conta.h"
#include "src/l10n/textos.h"
#include "src/telas/conta/conta_perfil.h"
#include "tests/apoio/esperar.h"
#include "tests/apoio/saida.h"
#include "tests/apoio/tela_provisoria.h"
#include "tests/social/apoio_social.h"
#include "ui/kit/botao.h"
#include "ui/kit/carrega_api.h"
#include "ui/kit/componentes.h"
#include "ui/kit/estados.h"
#include "ui/kit/feedback.h"
#include "ui/kit/toque.h"
#include "ui/tema/texto.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTest>

#include <gtest/gtest.h>

namespace {
using R = ServidorHttpFalso;

// Builds the full reply to the summary request, with values the tests below count on. Its twelve
// recent results are eight wins and four losses, the five heroes go from 9 matches and 7 wins for
// the first to 21 and 11 for the last, and the honours lack "gentil" on purpose. The honours total
// of 77 is not the sum of the two kinds (21 + 42 = 63), so a tile showing 77 must have taken the
// total as sent. Changing a number here means changing the expectations too.
Json resumoCheio()
{
    Json mais = Json::array();
    const char* herois[] = { "kiro", "nyra", "aegis", "heroi_novo", "vex" };
    // Only the first hero's kda is a JSON 7.0, while the statistics send a plain integer 7; the
    // two show whether the decimal form survives from the reply to the label.
    for (int i = 0; i < 5; ++i)
        mais.push_back({ { "heroi", herois[i] }, { "partidas", 9 + 3 * i }, { "vitorias", 7 + i }, { "kda", i == 0 ? Json(7.0) : Json(3.5) }, { "maestria", 5 - i } });
    return { { "jogador", { { "nome", "Aurora" }, { "nivel", 24 }, { "avatar", "av_aurora" } } },
        { "liga", { { "id", "astral" }, { "divisao", 2 }, { "pontos", 40 }, { "por_div", 100 }, { "estrelas_div", 3 } } }, { "conduta", { { "faixa", "exemplar" } } },
        { "estatisticas",
            { { "recentes", { true, false, true, true, false, true, true, true, false, true, true, false } }, { "taxa_vitoria", 55.2 }, { "kda", 7 }, { "mvps", 42 },
                { "partidas", 310 }, { "vitorias", 171 }, { "abates", 12500 }, { "mortes", 900 }, { "assistencias", 3100 }, { "dano_medio", 14250 },
                { "ouro_medio", 9800 }, { "tropas_medio", 61.5 }, { "partidas_ia", 62 } } },
        { "mais_jogados", mais }, { "honras", { { "por_tipo", { { "craque", 21 }, { "parceiro", 42 } } }, { "total", 77 } } } };
}

// Three achievements covering the states of a card: just reached (1/1), under way (7/10) and
// beyond its goal (12/10). The bare 5 at the end is not an object and must be dropped, so a reader
// of this list ends up with two done and one open.
Json conquistasTeste()
{
    return { { "lista",
        { { { "titulo", "Primeira vitória" }, { "meta", 1 }, { "feito", 1 } }, { { "titulo", "Dez abates" }, { "meta", 10 }, { "feito", 7 } },
            { { "titulo", "Colecionador de heróis com um título bem comprido" }, { "meta", 10 }, { "feito", 12 } }, 5 } } };
}

// Fixture for the profile screen: it prepares the central state and the server replies first, and
// a test then calls abrir(). A test that needs another reply registers it again for the same path,
// which takes the place of the one set here.
struct PerfilTeste : SocialTeste {
    // The default player has the id "eu", which the table of own and public views relies on, along
    // with XP at half and a friend code. The same profile goes to the base fixture and into the
    // central state below.
    explicit PerfilTeste(Json perfil = { { "id", "eu" }, { "nome", "Eu Mesmo" }, { "nivel", 7 }, { "xp", { 150, 300 } }, { "codigo_amigo", "AB12CD" } })
        : SocialTeste(perfil)
    {
        // The app gives the account views the game's dark look at start-up; so does the test.
        ContaJogoEscopo::definirPadroes(TemaConta::escuro(), {});
        // The central state carries the league "cobalto", while the summary reply carries
        // "astral", so the two sources stay distinguishable on screen.
        AcessoTesteJogo::definirEstado(jogo, Json { { "perfil", perfil }, { "liga", { { "id", "cobalto" }, { "divisao", 3 }, { "estrelas_div", 3 } } } });
        amb.srv.responder("GET", "/perfil/resumo", R::json(200, resumoCheio()));
        amb.srv.responder("GET", "/conquistas", R::json(200, conquistasTeste()));
        amb.srv.responder("GET", "/perfil/historico", R::json(200, { { "partidas", Json::array() }, { "mais", false } }));
    }
    // The look is set through a static call and would outlive the fixture, so it is put back to
    // light here for tests that come later. It does not bring back whatever was set before: when
    // one fixture lives inside another, the inner one leaves light defaults behind.
    ~PerfilTeste() { ContaJogoEscopo::definirPadroes(TemaConta::claro(), {}); }
    // Opens the screen at a tab; without an id it is the player's own view. The last argument is a
    // factory for the account part, and the tests look for the ContaPerfil it makes to tell the
    // own view from a public one. Replies and language have to be set before this call, since the
    // screen starts loading as it opens.
    TelaPerfil* abrir(int aba = 0, std::optional<QString> id = std::nullopt)
    {
        auto* tela = new TelaPerfil(jogo, aba, std::move(id), [](Jogo& j) -> QWidget* { return new ContaPerfil(j); });
        nav.empilhar(new Rota(QStringLiteral("TelaPerfil"), tela));
        return tela;
    }
    // The query string of each summary request so far, in the order given by pedidos(). A request
    // for the own profile has no query and gives an empty string, so the size of the list still
    // counts it.
    QStringList consultasResumo() const
    {
        QStringList r;
        for (const auto& p : pedidos("GET", QStringLiteral("/perfil/resumo")))
            r << p.consulta;
        return r;
    }
};

// Runs each way of opening the screen with a fresh fixture, so the requests counted belong to that
// case alone. The own view has five tabs and the public one four, the achievements being the one
// left out.
TEST(TelaPerfil, PropriaOuPublicaEAbas)
{
    struct Caso {
        const char* nome;
        std::optional<QString> id;
        int aba;
        bool publico;
        // Number of tabs expected, then the index of the marked one. The marked index can differ
        // from the one asked for: a public view opened at 4 has tabs 0 to 3 and marks 3.
        int abas, marcada;
        TelaPerfil::Vista vista;
        QString consulta; // of the first summary request
    };
    const Caso casos[] = {
        { "own, no id", std::nullopt, 0, false, 5, 0, TelaPerfil::Vista::visao, QString() },
        { "the own id opens the own view", QStringLiteral("eu"), 4, false, 5, 4, TelaPerfil::Vista::conquistas, QString() },
        { "public at tab 4 marks 3 and shows the statistics", QStringLiteral("jog-1"), 4, true, 4, 3, TelaPerfil::Vista::estatisticas, QStringLiteral("id=jog-1") },
        { "an id with & stays one value", QStringLiteral("a&b"), 0, true, 4, 0, TelaPerfil::Vista::visao, QStringLiteral("id=a%26b") },
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        PerfilTeste t;
        auto* tela = t.abrir(c.aba, c.id);
        EXPECT_EQ(tela->publico(), c.publico);
        // A public view has its tabs only once the summary has arrived, hence the wait. The own
        // view must have them at once, which the next check tests without waiting.
        if (c.publico)
            ASSERT_TRUE(ate([&] { return tela->abas() != nullptr; }));
        ASSERT_TRUE(tela->abas());
        EXPECT_EQ(tela->abas()->celulas().size(), c.abas);
        EXPECT_EQ(tela->abas()->atual(), c.marcada);
        EXPECT_EQ(TelaPerfil::vistaDe(tela->aba(), c.publico), c.vista);
        EXPECT_EQ(t.achar(QStringLiteral("perfil-trocar-nome")) != nullptr, !c.publico);
        EXPECT_EQ(tela->findChild<ContaPerfil*>() != nullptr, !c.publico);
        // The row that opens on the achievements is left out, because this test does not expect a
        // summary request from that tab and would wait for it in vain.
        if (c.vista != TelaPerfil::Vista::conquistas) {
            ASSERT_TRUE(ate([&] { return !t.consultasResumo().isEmpty(); }));
            // With the id "a&b", a raw "&" would end the value and start a second parameter; sent
            // as %26 it stays a single id.
            EXPECT_EQ(t.consultasResumo().first(), c.consulta);
        }
        if (c.publico) {
            // Switching tabs reuses the loaded summary.
            processar();
            // The count is taken after the pending work has run, and compared again after another
            // processar(), so that a request caused by the tab change would be seen.
            const auto n = t.consultasResumo().size();
            tela->escolherAba(2);
            // There is no wait here: the tab must be built directly from the summary already held.
            // In the own view, a tab change loads again instead.
            ASSERT_TRUE(tela->findChild<MaisJogadosPerfil*>());
            EXPECT_EQ(tela->findChildren<QWidget*>(QStringLiteral("mais-jogado")).size(), 5);
            processar();
            EXPECT_EQ(t.consultasResumo().size(), n);
        }
    }
}

// Follows the public view through loading, failure and a retry that works. The retry gets a
// summary without league and conduct, so the same run also covers the header with those parts
// absent.
TEST(TelaPerfil, ResumoPublicoFalhaETentaDeNovo)
{
    PerfilTeste t;
    // Replaces the good reply set by the fixture, and must come before abrir(), which sends the
    // first request.
    t.amb.srv.responder("GET", "/perfil/resumo", R::json(500, { { "codigo", "erro_interno" } }));
    Json sem = resumoCheio();
    sem.erase("liga");
    sem.erase("conduta");
    auto* tela = t.abrir(0, QStringLiteral("jog-1"));
    auto* carga = tela->findChild<CarregaApiBase*>(QStringLiteral("perfil-publico-carga"));
    ASSERT_TRUE(carga);
    // Read straight after opening, before anything waits, so the reply cannot have been handled
    // yet. A wait placed above this line could let the phase move on to failure.
    EXPECT_EQ(carga->fase(), CarregaApiBase::Fase::carregando);
    salvarPngTeste(t.foto(), QStringLiteral("social"), QStringLiteral("perfil_publico_carregando"));
    ASSERT_TRUE(ate([&] { return carga->fase() == CarregaApiBase::Fase::falhou; }));
    auto* erro = tela->findChild<EstadoErro*>();
    ASSERT_TRUE(erro && erro->acao());
    salvarPngTeste(t.foto(), QStringLiteral("social"), QStringLiteral("perfil_publico_erro"));
    // The good reply has to be in place before the click, or the retry would meet the 500 again.
    t.amb.srv.responder("GET", "/perfil/resumo", R::json(200, sem));
    QTest::mouseClick(erro->acao(), Qt::LeftButton);
    ASSERT_TRUE(ate([&] { return t.achar<RotuloTarvix>(QStringLiteral("perfil-nome")) != nullptr; }));
    EXPECT_EQ(t.achar<RotuloTarvix>(QStringLiteral("perfil-nome"))->texto(), QStringLiteral("Aurora"));
    const QStringList consultas = t.consultasResumo();
    // At least the first request and the retry. The exact number is left open, but the next check
    // demands that every one of them names the player, so a retry that lost the id would fail.
    EXPECT_GE(consultas.size(), 2);
    EXPECT_EQ(consultas.count(QStringLiteral("id=jog-1")), consultas.size());
    // No league: no league row; no conduct: the "boa" strip.
    EXPECT_FALSE(t.achar(QStringLiteral("perfil-liga")));
    EXPECT_TRUE(t.achar(QStringLiteral("perfil-faixa")));
}

// Covers the own header in three parts: how it reads the XP and the friend code from the central
// state, what a click on the code does, and how it follows a change of that state while the screen
// is open.
TEST(TelaPerfil, CabecalhoProprioSegueOJogo)
{
    struct Caso {
        const char* nome;
        Json perfil;
        double barra;
        QString xp;
        bool codigo;
    };
    // The bar is the first XP number over the second: 150/300 gives 0.5. A goal of 0 must give an
    // empty bar and not a division by zero, and an "xp" that is no list, such as 40, counts as [0,
    // 1]. The guest does have a code in the data, so its absence on screen comes from being a
    // guest.
    const Caso casos[] = {
        { "XP [0, 0]: an empty bar", { { "id", "eu" }, { "xp", { 0, 0 } }, { "codigo_amigo", "AB12CD" } }, 0.0, QStringLiteral("0/0 XP"), true },
        { "XP [150, 300]: half", { { "id", "eu" }, { "xp", { 150, 300 } }, { "codigo_amigo", "AB12CD" } }, 0.5, QStringLiteral("150/300 XP"), true },
        { "no XP list: [0, 1]; no code", { { "id", "eu" }, { "xp", 40 } }, 0.0, QStringLiteral("0/1 XP"), false },
        { "a guest shows no code", { { "id", "eu" }, { "convidado", true }, { "codigo_amigo", "AB12CD" } }, 0.0, QStringLiteral("0/1 XP"), false },
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        PerfilTeste t(c.perfil);
        t.abrir();
        // The header is read without waiting, because it draws from the central state and not from
        // a server reply.
        EXPECT_DOUBLE_EQ(t.achar<BarraProgresso>(QStringLiteral("perfil-xp"))->fracao(), c.barra);
        EXPECT_EQ(t.achar<RotuloTarvix>(QStringLiteral("perfil-xp-texto"))->texto(), c.xp);
        EXPECT_EQ(t.achar(QStringLiteral("perfil-codigo")) != nullptr, c.codigo);
    }
    PerfilTeste t;
    auto* tela = t.abrir();
    // The code alone goes on the clipboard.
    QGuiApplication::clipboard()->clear();
    // The clipboard was emptied just before, so text left by an earlier copy cannot make the next
    // check pass.
    QTest::mouseClick(t.achar(QStringLiteral("perfil-codigo")), Qt::LeftButton);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("AB12CD"));
    ASSERT_TRUE(toastAtual());
    // A notice of the central state shows the new name and level; the tab view stays.
    QWidget* vista = tela->vista();
    // Sets a profile with a new name, level and XP and no friend code. The open screen is expected
    // to take it up with the notice on the next line, and the code shown until now must then
    // disappear.
    AcessoTesteJogo::definirEstado(t.jogo, Json { { "perfil", { { "id", "eu" }, { "nome", "Novo Nome" }, { "nivel", 8 }, { "xp", { 10, 400 } } } } });
    t.jogo.notificar();
    EXPECT_EQ(t.achar<RotuloTarvix>(QStringLiteral("perfil-nome"))->texto(), QStringLiteral("Novo Nome"));
    EXPECT_EQ(t.achar<RotuloTarvix>(QStringLiteral("perfil-nivel"))->texto(), QStringLiteral("Nível 8"));
    EXPECT_EQ(t.achar<RotuloTarvix>(QStringLiteral("perfil-xp-texto"))->texto(), QStringLiteral("10/400 XP"));
    EXPECT_FALSE(t.achar(QStringLiteral("perfil-codigo")));
    // Compares the pointers: the header may be refreshed, but the tab's widget must be the same
    // one, since building it anew would lose what the tab had loaded.
    EXPECT_EQ(tela->vista(), vista);
    // The conduct link opens the player's own conduct cases (their screen lives in another suite).
    TelasProvisorias conduta({ QStringLiteral("TelaCondutaAuto") });
    QTest::mouseClick(t.achar<AlvoToque>(QStringLiteral("perfil-conduta")), Qt::LeftButton);
    ASSERT_TRUE(ate([&] { return t.nav.topo()->nome() == QStringLiteral("TelaCondutaAuto"); }));
}

// Checks the pure functions that turn JSON into the texts and fractions of the tabs, without
// opening a screen or using the server.
TEST(TelaPerfil, NumerosDasAbas)
{
    // As sent: 7 and 7.0 are told apart; texts as written; anything else 0.
    EXPECT_EQ(comoEnviado(Json(7)), QStringLiteral("7"));
    EXPECT_EQ(comoEnviado(Json(7.0)), QStringLiteral("7.0"));
    EXPECT_EQ(comoEnviado(Json(2.35)), QStringLiteral("2.35"));
    EXPECT_EQ(comoEnviado(Json("3,1")), QStringLiteral("3,1"));
    EXPECT_EQ(comoEnviado(Json()), QStringLiteral("0"));
    struct Taxa {
        Json partidas, vitorias;
        int p;
    };
    // The rate is wins over matches as a rounded whole percentage: 7 of 9 is 77.8 and gives 78,
    // and 1 of 8 is 12.5 and gives 13, so halves go up. No matches gives 0 even with 5 wins, and
    // null counts as 0.
    for (const Taxa& c : { Taxa { 9, 7, 78 }, Taxa { 0, 5, 0 }, Taxa { 8, 1, 13 }, Taxa { 3, Json(), 0 }, Taxa { Json(), Json(), 0 }, Taxa { 2, 1, 50 } })
        EXPECT_EQ(taxaVitoria(c.partidas, c.vitorias), c.p) << c.partidas.dump() << " " << c.vitorias.dump();
    const Textos pt(QStringLiteral("pt")), en(QStringLiteral("en"));
    EXPECT_EQ(MaisJogadosPerfil::linhaPartidas(pt, HeroiJogadoPerfil::ler({ { "partidas", 9 }, { "vitorias", 7 } })), QStringLiteral("Partidas 9 · 78%"));
    EXPECT_EQ(MaisJogadosPerfil::linhaPartidas(en, HeroiJogadoPerfil::ler(Json::object())), QStringLiteral("Matches 0 · 0%"));
    struct Conquista {
        Json c;
        bool feita;
        double fracao;
        QString texto;
    };
    // An achievement is done once the count reaches the goal. The fraction stops at 1.0 for 12 of
    // 10, but the text still says "12/10". A missing goal counts as 1, so an empty object is open
    // at "0/1", whereas a goal sent as 0 is already met and gives a full bar instead of a division
    // by zero.
    const Conquista cs[] = {
        { { { "feito", 7 }, { "meta", 10 } }, false, 0.7, QStringLiteral("7/10") },
        { { { "feito", 12 }, { "meta", 10 } }, true, 1.0, QStringLiteral("12/10") },
        { Json::object(), false, 0.0, QStringLiteral("0/1") },
        { { { "feito", 0 }, { "meta", 0 } }, true, 1.0, QStringLiteral("0/0") },
        { { { "feito", 2500 }, { "meta", 10000 } }, false, 0.25, QStringLiteral("2.500/10.000") },
    };
    for (const Conquista& c : cs) {
        const auto p = ConquistasPerfil::progresso(pt, ConquistaPerfil::ler(c.c));
        EXPECT_EQ(p.feita, c.feita) << c.c.dump();
        EXPECT_DOUBLE_EQ(p.fracao, c.fracao) << c.c.dump();
        EXPECT_EQ(p.texto, c.texto) << c.c.dump();
    }
    // Thirteen tiles always; thousands by language; the win rate with "%".
    const auto cheio = EstatisticasPerfil::blocos(pt, ResumoPerfil::ler(resumoCheio()));
    // Stops the test if the number differs, because the lines below index the list up to 12.
    ASSERT_EQ(cheio.size(), 13u);
    EXPECT_EQ(cheio[5].valor, QStringLiteral("12.500"));
    EXPECT_EQ(EstatisticasPerfil::blocos(en, ResumoPerfil::ler(resumoCheio()))[5].valor, QStringLiteral("12,500"));
    // The rate is the 55.2 from the reply with "%" added. It keeps its point even in Portuguese,
    // unlike the kills above, whose thousands are grouped by language.
    EXPECT_EQ(cheio[2].valor, QStringLiteral("55.2%"));
    EXPECT_EQ(cheio[4].valor, QStringLiteral("7"));
    EXPECT_EQ(cheio[12].valor, QStringLiteral("77"));
    const auto vazio = EstatisticasPerfil::blocos(pt, ResumoPerfil::ler(Json::object()));
    ASSERT_EQ(vazio.size(), 13u);
    for (std::size_t i = 0; i < vazio.size(); ++i)
        EXPECT_EQ(vazio[i].valor, i == 2 ? QStringLiteral("0%") : QStringLiteral("0")) << i;
}

// Walks through the tabs of the own view with full data, then checks when a tab loads again, and
// last gives it empty and oversized replies. The order matters: each new reply is picked up only
// because a later tab change causes a fresh load.
TEST(TelaPerfil, ConteudoDasAbas)
{
    PerfilTeste t;
    auto* tela = t.abrir();
    ASSERT_TRUE(ate([&] { return t.achar(QStringLiteral("visao-recentes")) != nullptr; }));
    // Twelve results, twelve squares; three most played of five; the missing honour shows 0.
    EXPECT_EQ(t.achar(QStringLiteral("visao-recentes"))->findChildren<QWidget*>(QStringLiteral("recente-vitoria")).size(), 8);
    EXPECT_EQ(t.achar(QStringLiteral("visao-recentes"))->findChildren<QWidget*>(QStringLiteral("recente-derrota")).size(), 4);
    EXPECT_EQ(tela->findChildren<QWidget*>(QStringLiteral("visao-heroi")).size(), 3);
    // Built from the first hero of the summary: 9 matches, 7 wins rounded to 78%, and the kda
    // still written 7.0.
    EXPECT_EQ(t.achar<RotuloTarvix>(QStringLiteral("visao-heroi-numeros"))->texto(), QStringLiteral("9 · 78% · 7.0"));
    EXPECT_EQ(t.achar<RotuloTarvix>(QStringLiteral("honra-gentil"))->texto(), QStringLiteral("0"));
    // No "maior_liga": the card says so.
    EXPECT_EQ(tela->findChildren<QWidget*>(QStringLiteral("cartao-liga-sem")).size(), 1);
    // The light astral tier tints its card without drawing a pale frame in the dark page.
    for (QWidget* c : tela->findChildren<QWidget*>(QStringLiteral("cartao-liga"))) {
        // The card without a league has no name label and no tier colour to judge, so it is passed
        // over.
        if (!c->findChild<QWidget*>(QStringLiteral("cartao-liga-nome")))
            continue;
        // Renders the card and keeps the lightest pixel of its three leftmost columns, leaving out
        // 16 rows at the top and at the bottom. Qt lightness runs from 0 to 255, so a pale frame
        // along the left edge would push the value over the limit.
        const QImage img = c->grab().toImage();
        int maisClaro = 0;
        for (int y = 16; y < img.height() - 16; ++y)
            for (int x = 0; x < 3; ++x)
                maisClaro = std::max(maisClaro, img.pixelColor(x, y).lightness());
        EXPECT_LT(maisClaro, 170);
    }
    tela->escolherAba(3);
    ASSERT_TRUE(ate([&] { return tela->findChildren<QWidget*>(QStringLiteral("estatistica")).size() == 13; }));
    tela->escolherAba(4);
    ASSERT_TRUE(ate([&] { return t.achar(QStringLiteral("conquistas-grade")) != nullptr; }));
    // "Primeira vitória" at 1/1 and the one at 12/10 are done; the one at 7/10 is the single open
    // card, and the stray number in the list makes no card.
    EXPECT_EQ(tela->findChildren<QWidget*>(QStringLiteral("conquista-feita")).size(), 2);
    EXPECT_EQ(tela->findChildren<QWidget*>(QStringLiteral("conquista")).size(), 1);
    // Leaving a tab and coming back loads it anew; picking the same tab does not.
    processar();
    // Counted once pending work has run, so that a late request from the first load is not
    // mistaken for a second one.
    const auto antes = t.pedidos("GET", QStringLiteral("/conquistas")).size();
    QWidget* vista = tela->vista();
    tela->escolherAba(4);
    processar();
    EXPECT_EQ(t.pedidos("GET", QStringLiteral("/conquistas")).size(), antes);
    EXPECT_EQ(tela->vista(), vista);
    tela->escolherAba(0);
    tela->escolherAba(4);
    ASSERT_TRUE(ate([&] { return t.pedidos("GET", QStringLiteral("/conquistas")).size() > antes; }));
    // Empty lists show their empty states.
    t.amb.srv.responder("GET", "/perfil/resumo", R::json(200, Json::object()));
    // Both entries are of the wrong type, so the list is not empty as sent but has nothing left to
    // show, and must lead to the same empty state.
    t.amb.srv.responder("GET", "/conquistas", R::json(200, { { "lista", { 1, "x" } } }));
    tela->escolherAba(2);
    ASSERT_TRUE(ate([&] { return tela->findChild<EstadoVazio*>() != nullptr; }));
    EXPECT_EQ(tela->findChild<EstadoVazio*>()->rotulo()->texto(), Textos(QStringLiteral("pt")).t(QStringLiteral("estatisticas_vazio")));
    tela->escolherAba(4);
    // The text is part of the condition because the most-played tab has just shown an empty state
    // of its own; finding any EstadoVazio could match that one.
    ASSERT_TRUE(ate([&] { return tela->findChild<EstadoVazio*>() != nullptr && tela->findChild<EstadoVazio*>()->rotulo()->texto() == Textos(QStringLiteral("pt")).t(QStringLiteral("sem_conquistas")); }));
    // A hostile list of results is drawn up to its cap.
    t.amb.srv.responder("GET", "/perfil/resumo", R::json(200, { { "estatisticas", { { "recentes", Json(std::vector<bool>(5000, true)) } } } }));
    // Coming back to the overview loads the summary again and so gets the list of 5000 wins just
    // registered. Without the cap, each would become a widget.
    tela->escolherAba(0);
    ASSERT_TRUE(ate([&] { return t.achar(QStringLiteral("visao-recentes")) != nullptr; }));
    // The limit is read from the style, so changing it there needs no change here.
    EXPECT_EQ(t.achar(QStringLiteral("visao-recentes"))->findChildren<QWidget*>(QStringLiteral("recente-vitoria")).size(), estiloPerfil().maxRecentes);
}

// Saves pictures of the screen for people to look at; nothing compares them. What can fail here is
// the waiting, which makes sure that a picture shows loaded content.
TEST(TelaPerfil, Imagens)
{
    // In the order of the own view's tabs, as the loop below uses the same index for the tab and
    // for the file name.
    const char* nomes[] = { "visao", "historico", "mais_jogados", "estatisticas", "conquistas" };
    {
        PerfilTeste t;
        // Two matches in place of the fixture's empty history. The second leaves out "mvp",
        // "honras" and "itens", so the picture also shows a row without the optional parts.
        t.amb.srv.responder("GET", "/perfil/historico",
            R::json(200, { { "partidas", { { { "id", "m1" }, { "vitoria", true }, { "mvp", true }, { "heroi", "kiro" }, { "k", 9 }, { "d", 1 }, { "a", 12 }, { "em", "2026-03-05T14:07:00" }, { "modo", "ranqueada" }, { "ouro", 12400 }, { "duracao_s", 1500 }, { "honras", 3 }, { "itens", { "passos_eter", "lamina_fendida", "adaga_vento" } } },
                                 { { "id", "m2" }, { "vitoria", false }, { "heroi", "nyra" }, { "k", 2 }, { "d", 6 }, { "a", 4 }, { "em", "2026-03-04T21:30:00" }, { "modo", "classica" }, { "ouro", 7300 }, { "duracao_s", 1820 } } } },
                { "mais", true } }));
        auto* tela = t.abrir();
        for (int i = 0; i < 5; ++i) {
            tela->escolherAba(i);
            // A tab is ready when its loader, if it has one, is showing content and no Carregando
            // is left inside the view. The second condition also covers parts that load on their
            // own; without it a picture could catch a spinner.
            ASSERT_TRUE(ate([&] {
                auto* c = tela->vista()->findChild<CarregaApiBase*>();
                return (!c || c->fase() == CarregaApiBase::Fase::mostrando) && !tela->vista()->findChild<Carregando*>();
            })) << nomes[i];
            salvarPngTeste(t.foto(), QStringLiteral("social"), QStringLiteral("perfil_proprio_") + QLatin1String(nomes[i]));
        }
    }
    {
        // A guest's profile without XP or friend code, to picture the header with little data.
        PerfilTeste t({ { "id", "eu" }, { "nome", "Convidado 4821" }, { "convidado", true }, { "nivel", 2 } });
        t.abrir();
        ASSERT_TRUE(ate([&] { return t.achar(QStringLiteral("visao-recentes")) != nullptr; }));
        salvarPngTeste(t.foto(), QStringLiteral("social"), QStringLiteral("perfil_convidado"));
    }
    for (const char* lingua : { "pt", "ja" }) {
        PerfilTeste t;
        // The language is set in two places, the game for the texts and the navigator's locale for
        // the widgets under it, and both before the screen is built.
        AcessoTesteJogo::definirLingua(t.jogo, QString::fromLatin1(lingua));
        t.nav.setLocale(QLocale(QString::fromLatin1(lingua)));
        t.abrir(0, QStringLiteral("jog-1"));
        ASSERT_TRUE(ate([&] { return t.achar(QStringLiteral("visao-recentes")) != nullptr; }));
        salvarPngTeste(t.foto(), QStringLiteral("social"), QStringLiteral("perfil_publico_") + QLatin1String(lingua));
        if (QLatin1String(lingua) == QLatin1String("ja")) {
            // A second fixture for the own view, made while the first still exists. The public
            // picture is already saved by then, so the light defaults left when this one ends do
            // not affect it.
            PerfilTeste p;
            AcessoTesteJogo::definirLingua(p.jogo, QStringLiteral("ja"));
            p.nav.setLocale(QLocale(QStringLiteral("ja")));
            auto* tela = p.abrir(3);
            ASSERT_TRUE(ate([&] { return tela->findChildren<QWidget*>(QStringLiteral("estatistica")).size() == 13; }));
            salvarPngTeste(p.foto(), QStringLiteral("social"), QStringLiteral("perfil_proprio_estatisticas_ja"));
        }
    }
}

} // namespace
