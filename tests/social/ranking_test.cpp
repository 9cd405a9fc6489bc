// The ranking screen: the board's query and its loader, the hero board, the rows and the own row,
// the empty wordings, and the screen's pictures.
#include "src/estado/correio.h"
#include "src/telas/social/linha_ranking.h"
#include "src/telas/social/tela_ranking.h"
#include "tests/apoio/esperar.h"
#include "tests/apoio/saida.h"
#include "tests/social/apoio_social.h"
#include "ui/kit/carrega_api.h"
#include "src/l10n/textos.h"
#include "src/widgets/liga.h"
#include "ui/kit/formularios.h"
#include "ui/kit/lista_preguicosa.h"
#include "ui/tema/texto.h"

#include <QLocale>
#include <QScrollBar>

#include <gtest/gtest.h>

namespace {
using R = ServidorHttpFalso;

// Country, league and division are the same for each row made here, so rows differ only in
// position, id, name and points.
Json linhaTeste(int pos, const char* id, const char* nome, int pontos)
{
    return { { "pos", pos }, { "id", id }, { "nome", nome }, { "pais", "BR" }, { "liga", { { "id", "ouro" }, { "divisao", 2 } } }, { "pontos", pontos } };
}

// Four complete rows and one with nothing but an id, which shows what a row falls back to when its
// fields are missing. The "eu" part has no name or photo; linhaPropria takes those from the
// player's profile.
const Json quadro = { { "lista", Json::array({ linhaTeste(1, "jog-aurora", "Aurora", 2480), linhaTeste(2, "jog-kenta", "Kenta", 2310),
                                      linhaTeste(3, "jog-brisa", "Brisa", 1999), linhaTeste(4, "eu", "Eu", 1500), { { "id", "x" } } }) },
    { "eu", { { "pos", 4 }, { "pontos", 1500 }, { "liga", { { "id", "ouro" } } }, { "publico", true } } } };

// The screen over a server that answers every board with `resposta` and records the queries.
struct CenaRanking {
    SocialTeste t { { { "id", "eu" }, { "nome", "Eu" } } };
    TelaRanking* tela = nullptr;

    // Sets only the state and the answers. The screen is made later by abrir, so a test can still
    // replace an answer, resize the page or change the language in between.
    explicit CenaRanking(Json resposta = quadro, Json pre = { { "heroi", "kiro" } })
    {
        AcessoTesteJogo::definirEstado(t.jogo, { { "perfil", { { "id", "eu" }, { "nome", "Eu" } } }, { "pre", pre }, { "herois", Json::array({ "aegis", "kiro" }) } });
        t.amb.srv.responder("GET", "/ranking/modos", R::json(200, { { "arena_tatica", true } }));
        t.amb.srv.responder("GET", "/servidores", R::json(200, { { "mostrar_seletor", true } }));
        t.amb.srv.responder("GET", "/ranking", R::json(200, resposta));
    }
    // Pass false when the board's reply is held back: the loader cannot reach "mostrando" then,
    // and the wait would fail. The wait for four scopes stays in both modes, so a test starts with
    // the full scope list.
    void abrir(bool esperarQuadro = true)
    {
        // Made in the page's locale: joining the page is then no language change (which loads again).
        QLocale::setDefault(t.nav.locale());
        tela = new TelaRanking(t.jogo);
        t.nav.empilhar(new Rota(QStringLiteral("TelaRanking"), tela));
        EXPECT_TRUE(ate([&] { return (!esperarQuadro || tela->carga()->fase() == CarregaApiBase::Fase::mostrando) && tela->escopos().size() == 4; }));
    }
    // The query strings stand in the order the requests were logged, so a test can compare the
    // whole history at once and catch an extra or a missing load.
    QStringList consultas() const
    {
        QStringList r;
        for (const auto& p : t.pedidos("GET", QStringLiteral("/ranking")))
            r << p.consulta;
        return r;
    }
};
} // namespace

// Walks through the boards and then compares the full list of queries. Each change of type, hero
// or scope adds one query, and the hero chosen must survive a visit to a board that does not use
// it.
TEST(TelaRanking, ConsultaEQuadroDoHeroi)
{
    CenaRanking c;
    c.abrir();
    EXPECT_EQ(c.consultas(), QStringList { QStringLiteral("tipo=liga&escopo=global&periodo=temporada") });
    EXPECT_FALSE(c.t.achar(QStringLiteral("ranking_heroi")));
    c.tela->escolher(QStringLiteral("tipo"), QStringLiteral("heroi"));
    ASSERT_TRUE(c.t.achar<SeletorTarvix>(QStringLiteral("ranking_heroi")));
    // The selector starts on "kiro", the hero that the scene put under "pre" in the game state.
    EXPECT_EQ(c.t.achar<SeletorTarvix>(QStringLiteral("ranking_heroi"))->valor().toString(), QStringLiteral("kiro"));
    // "nyra" is not among the scene's heroes, aegis and kiro, yet it is sent as given.
    c.tela->escolher(QStringLiteral("heroi"), QStringLiteral("nyra"));
    c.tela->escolher(QStringLiteral("tipo"), QStringLiteral("honra"));
    EXPECT_FALSE(c.t.achar(QStringLiteral("ranking_heroi")));
    c.tela->escolher(QStringLiteral("tipo"), QStringLiteral("heroi"));
    // Follows the change of type with no wait between them. Both must still send their own query,
    // which is why the fifth and sixth entries below differ only in scope.
    c.tela->escolher(QStringLiteral("escopo"), QStringLiteral("servidor"));
    ASSERT_TRUE(c.t.amb.srv.esperarPedidos(7));
    processar(20);
    // The hero goes last and only with tipo=heroi: the "honra" query leaves it out, and the next
    // hero query brings back "nyra" instead of the initial "kiro".
    EXPECT_EQ(c.consultas(), (QStringList { QStringLiteral("tipo=liga&escopo=global&periodo=temporada"), QStringLiteral("tipo=heroi&escopo=global&periodo=temporada&heroi=kiro"),
                                 QStringLiteral("tipo=heroi&escopo=global&periodo=temporada&heroi=nyra"), QStringLiteral("tipo=honra&escopo=global&periodo=temporada"),
                                 QStringLiteral("tipo=heroi&escopo=global&periodo=temporada&heroi=nyra"), QStringLiteral("tipo=heroi&escopo=servidor&periodo=temporada&heroi=nyra") }));
    EXPECT_EQ(c.tela->escopos(), (QStringList { "global", "servidor", "amigos", "pais" }));
    // In a query value "&" would begin another parameter, so it becomes %26, while the space
    // becomes "+": "a&b c" is sent as a%26b+c.
    EXPECT_EQ(RankingOpcoes::consulta(QStringLiteral("heroi"), QStringLiteral("global"), QStringLiteral("semana"), QStringLiteral("a&b c")),
        QStringLiteral("/ranking?tipo=heroi&escopo=global&periodo=semana&heroi=a%26b+c"));
}

TEST(TelaRanking, UmaCargaPorConsultaEAsRespostasVelhasCaem)
{
    CenaRanking c;
    // Replaces the scene's answer before the screen exists, so the very first board request is
    // already held.
    c.t.amb.srv.responder("GET", "/ranking", R::json(200, quadro).reter());
    c.abrir(false);
    TelaRanking* tela = c.tela;
    // The first request must be waiting at the server before the choices change; otherwise there
    // would be no old reply to arrive late.
    ASSERT_TRUE(c.t.amb.srv.esperarRetidas(1));
    CarregaApiBase* primeira = tela->carga();
    // A rebuild with the same query (the optional boards arriving) keeps the loader.
    tela->escolher(QStringLiteral("periodo"), QStringLiteral("temporada"));
    EXPECT_EQ(tela->carga(), primeira);
    tela->escolher(QStringLiteral("escopo"), QStringLiteral("amigos"));
    ASSERT_NE(tela->carga(), primeira);
    ASSERT_TRUE(c.t.amb.srv.esperarRetidas(2));
    // The old board answers first with rows: it is dropped; the new one answers empty.
    c.t.amb.srv.responderRetida(R::json(200, quadro));
    c.t.amb.srv.responderRetida(R::json(200, { { "lista", Json::array() }, { "eu", Json::object() } }));
    ASSERT_TRUE(ate([&] { return tela->carga()->fase() == CarregaApiBase::Fase::mostrando; }));
    // Gives the dropped reply extra turns to do harm, so that the missing Aurora row below means
    // something.
    processar(20);
    EXPECT_TRUE(c.t.achar(QStringLiteral("ranking-vazio")));
    EXPECT_FALSE(c.t.achar(QStringLiteral("ranking_jogador_jog-aurora")));
    // One request for the global board and one for the friends' board. Choosing the period already
    // in place sent nothing.
    EXPECT_EQ(c.t.pedidos("GET", QStringLiteral("/ranking")).size(), 2);
}

// Checks a complete row, a row with nothing but an id, and the player's own row in both of its
// places. The request log read at the end shows whether a tap opened a player's card.
TEST(TelaRanking, LinhasEMinhaPosicao)
{
    CenaRanking c;
    c.abrir();
    auto* primeira = c.t.achar<LinhaRanking>(QStringLiteral("ranking_jogador_jog-aurora"));
    ASSERT_TRUE(primeira);
    EXPECT_EQ(primeira->corBorda(), estiloRanking().ouro);
    EXPECT_TRUE(primeira->temAcao());
    // The points are grouped in the Portuguese way, so 2480 reads "2.480". The league part comes
    // from textoLiga, so a change in its wording does not break this line.
    EXPECT_EQ(primeira->semantica(), QStringLiteral("1. Aurora, BR, ") + textoLiga(Textos(QStringLiteral("pt")), { { "id", "ouro" }, { "divisao", 2 } }) + QStringLiteral(", 2.480 pontos"));
    // Only the id was sent. A missing position shows a dash and takes the plain border, a missing
    // name becomes "você", and missing points count as 0.
    auto* sem = c.t.achar<LinhaRanking>(QStringLiteral("ranking_jogador_x"));
    ASSERT_TRUE(sem);
    EXPECT_EQ(sem->corBorda(), estiloRanking().outro);
    EXPECT_EQ(sem->findChild<RotuloTarvix*>(QStringLiteral("ranking-posicao"))->texto(), QStringLiteral("\u2014"));
    EXPECT_EQ(sem->findChild<RotuloTarvix*>(QStringLiteral("ranking-nome"))->texto(), QStringLiteral("voc\u00ea"));
    EXPECT_EQ(sem->findChild<RotuloTarvix*>(QStringLiteral("ranking-pontos"))->texto(), QStringLiteral("0"));
    // Own rows open nothing: the list's opens no card, the one under the list has no action.
    c.t.achar<LinhaRanking>(QStringLiteral("ranking_jogador_eu"))->tocar();
    // Searched inside the bar because the list holds a row of the same name, and a search over the
    // whole page could return that one.
    auto* minha = c.t.achar(QStringLiteral("ranking-minha-posicao"))->findChild<LinhaRanking*>(QStringLiteral("ranking_jogador_eu"));
    ASSERT_TRUE(minha);
    EXPECT_FALSE(minha->temAcao());
    // The player is fourth, which by position alone would give the plain "outro" colour; the
    // own-row border takes its place.
    EXPECT_EQ(minha->corBorda(), estiloRanking().bordaPropria);
    EXPECT_TRUE(minha->findChild<QWidget*>(QStringLiteral("ranking-liga")));
    EXPECT_FALSE(c.t.achar(QStringLiteral("ranking-convidado")));
    processar(20);
    // A card opened by the tap would have asked for a path under /jogadores/. The turns before
    // this loop leave time for such a request to show up.
    for (const auto& p : c.t.amb.srv.pedidos())
        EXPECT_FALSE(p.caminho.contains(QLatin1String("/jogadores/"))) << p.caminho.toStdString();
}

// Tests the functions behind the own row directly, with no server answers set: which fields it
// keeps for each board, when the notice appears, and then the position colours and selector
// widths.
TEST(TelaRanking, PropriaSegundoOQuadro)
{
    struct Caso {
        const char* tipo;
        Json eu;
        bool liga, aviso;
    };
    // The "honra" reply carries a league too, but the own row keeps it only on the league board.
    // The notice appears when convite_conta is true, and also when publico is false.
    const Caso casos[] = { { "liga", { { "pos", 3 }, { "pontos", 10 }, { "liga", { { "id", "ouro" } } }, { "publico", true } }, true, false },
        { "honra", { { "pos", 3 }, { "pontos", 10 }, { "liga", { { "id", "ouro" } } }, { "convite_conta", true } }, false, true },
        { "heroi", { { "publico", false } }, false, true } };
    for (const Caso& k : casos) {
        const Json perfil = { { "id", "eu" }, { "nome", "Eu" }, { "foto_url", "/f.jpg" } };
        const LinhaQuadro l = linhaPropria(PosicaoPropria::ler(k.eu), PessoaSocial::ler(perfil), QString::fromLatin1(k.tipo), QStringLiteral("pt"));
        EXPECT_EQ(l.liga.is_object(), k.liga) << k.tipo;
        EXPECT_TRUE(l.pais.isEmpty()) << k.tipo;
        EXPECT_EQ(l.nome, QStringLiteral("Eu (você)")) << k.tipo;
        EXPECT_EQ(l.foto, QStringLiteral("/f.jpg")) << k.tipo;
        // The hero case has no points in its reply, and its row must read 0.
        EXPECT_EQ(l.pontos, k.eu.contains("pontos") ? 10 : 0) << k.tipo;
        SocialTeste t;
        // Lives on the stack and is declared after t, so it is destroyed before the game it was
        // given.
        MinhaPosicao m(PosicaoPropria::ler(k.eu), t.jogo, QString::fromLatin1(k.tipo));
        EXPECT_EQ(m.findChild<QWidget*>(QStringLiteral("ranking-convidado")) != nullptr, k.aviso) << k.tipo;
    }
    // A missing position is coloured like fourth place, not like first.
    const std::pair<std::optional<qint64>, QColor> cores[] = { { 1, estiloRanking().ouro }, { 2, estiloRanking().prata }, { 3, estiloRanking().bronze },
        { 4, estiloRanking().outro }, { std::nullopt, estiloRanking().outro } };
    for (const auto& [pos, cor] : cores)
        EXPECT_EQ(corPosicao(pos), cor);
    // The flag changes the rule and not just the size: 600 without it gives 190, more than the 170
    // that 700 gives with it.
    EXPECT_EQ(larguraSeletorRanking(600, false), 190);
    EXPECT_EQ(larguraSeletorRanking(500, true), 130);
    EXPECT_EQ(larguraSeletorRanking(700, true), 170);
    // For "ko" the expected name is the Portuguese one.
    EXPECT_EQ(rotuloPonteCaos(QStringLiteral("ko")), QStringLiteral("Ponte do Caos"));
}

// Two languages by three cases make six pictures, named after the case and the language, such as
// ranking_liga_pt. A new scene for each keeps one case's choices out of the next.
TEST(TelaRanking, Imagens)
{
    struct Caso {
        const char* nome;
        const char* tipo;
        const char* escopo;
        Json resposta;
    };
    const Caso casos[] = { { "ranking_liga", "liga", "global", quadro }, { "ranking_heroi", "heroi", "global", quadro },
        { "ranking_amigos_vazio", "liga", "amigos", { { "lista", Json::array() }, { "eu", { { "convite_conta", true } } } } } };
    for (const char* lingua : { "pt", "ja" })
        for (const Caso& k : casos) {
            CenaRanking c(k.resposta);
            // Has to come before abrir, which copies the page's locale into the default one and
            // then makes the screen from it.
            AcessoTesteJogo::definirLingua(c.t.jogo, QString::fromLatin1(lingua));
            c.t.nav.resize(1280, 720);
            c.abrir();
            // A case may ask for the type or scope already in place. A repeated query keeps the
            // loader it has, so the wait below also works when nothing changed.
            c.tela->escolher(QStringLiteral("tipo"), QString::fromLatin1(k.tipo));
            c.tela->escolher(QStringLiteral("escopo"), QString::fromLatin1(k.escopo));
            ASSERT_TRUE(ate([&] { return c.tela->carga()->fase() == CarregaApiBase::Fase::mostrando; })) << k.nome;
            // Only the friends case serves an empty list, so the empty wording must show there and
            // be missing from the other two.
            EXPECT_EQ(c.t.achar(QStringLiteral("ranking-vazio")) != nullptr, QLatin1String(k.escopo) == QLatin1String("amigos")) << k.nome;
            salvarPngTeste(c.t.foto(), QStringLiteral("social"), QString::fromLatin1(k.nome) + QLatin1Char('_') + QString::fromLatin1(lingua));
        }
}

// A board of thousands of rows: cut to the cap when read, and rows (with their photo fetches)
// made only as the list scrolls.
TEST(TelaRanking, MilharesDeLinhasFazemSoAsRoladas)
{
    Json linhas = Json::array();
    // Points fall from 4999 to 1000 as positions rise from 1 to 4000, so the rows arrive in a
    // plausible order.
    for (int i = 1; i <= 4'000; ++i)
        linhas.push_back(linhaTeste(i, "jog", "Nome", 5'000 - i));
    CenaRanking c(Json { { "lista", linhas }, { "eu", Json::object() } });
    c.t.nav.resize(1280, 720);
    c.abrir();
    processar(5);
    auto* lista = c.t.achar<ListaPreguicosa>(QStringLiteral("ranking-lista"));
    ASSERT_TRUE(lista);
    // Checked before any scrolling: the list's total is already at the cap, so the surplus was cut
    // on reading and not while the rows were made.
    EXPECT_EQ(lista->total(), int(RankingOpcoes::maximoLinhas));
    // 60 is a loose ceiling for a page 720 high, not the exact number of rows in view.
    EXPECT_LE(int(lista->findChildren<LinhaRanking*>().size()), 60);
    // Each jump to the bottom makes more rows, which moves the bottom further down. The limit of
    // 100 turns makes a list that stops growing fail the count below instead of looping forever.
    for (int i = 0; i < 100 && lista->feitas() < lista->total(); ++i) {
        lista->verticalScrollBar()->setValue(lista->verticalScrollBar()->maximum());
        processar(2);
    }
    // Counts the row widgets themselves. Equality shows that none is made past the cap and that
    // rows scrolled out of view are kept.
    EXPECT_EQ(int(lista->findChildren<LinhaRanking*>().size()), int(RankingOpcoes::maximoLinhas));
}
