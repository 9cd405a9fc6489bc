// The friends screen: what a code is, the toast by the reply's status, overlapping searches, the
// buttons each list carries and their requests, the lists and the guest notice, with pictures.
#include "src/estado/documentos_sociais.h"
#include "src/l10n/textos.h"
#include "src/telas/social/linha_jogador.h"
#include "src/telas/social/tela_amigos.h"
#include "src/widgets/grupo_social.h"
#include "tests/apoio/clique.h"
#include "tests/apoio/esperar.h"
#include "tests/apoio/saida.h"
#include "tests/social/apoio_social.h"
#include "ui/kit/componentes.h"
#include "ui/kit/feedback.h"
#include "ui/kit/lista_preguicosa.h"
#include "ui/kit/toque.h"
#include "ui/tema/texto.h"

#include <QLineEdit>
#include <QScrollBar>

#include <string>

#include <gtest/gtest.h>

namespace {
using R = ServidorHttpFalso;

// The fields in extra are written last, so they add to the base ones or replace them: passing a
// "nivel" would override the 7.
Json jogadorJson(const char* id, const char* nome, Json extra = Json::object())
{
    Json j = { { "id", id }, { "nome", nome }, { "nivel", 7 }, { "pais", "BR" } };
    for (auto it = extra.begin(); it != extra.end(); ++it)
        j[it.key()] = it.value();
    return j;
}

// The ids begin with a different letter in each list, so a button name such as amigos-cancelar-e1
// also tells which list it came from. Only a1 has presente_hoje, so only its gift button should be
// off.
const Json listas = { { "codigo", "TX123456" },
    { "amigos", Json::array({ jogadorJson("a1", "Aurora", { { "presenca", "online" }, { "presente_hoje", true } }), jogadorJson("a2", "Brisa", { { "presenca", "em_partida" } }) }) },
    { "pedidos", Json::array({ jogadorJson("p1", "Kenta") }) }, { "enviados", Json::array({ jogadorJson("e1", "Sol") }) }, { "sugestoes", Json::array({ jogadorJson("s1", "Lua") }) } };

} // namespace

TEST(TelaAmigos, CodigoOuNome)
{
    // A code holds just capitals and digits: one lower-case letter, a space or a hyphen makes the
    // text a name. On length, 6 and 10 characters pass ("123456", "TX12345678") while 4 and 11
    // fail ("AB12", "ABCDEFGHIJK").
    const std::pair<const char*, bool> casos[] = { { "ABC123", true }, { "123456", true }, { "abc123", false }, { "ab12cd", false }, { "Abc123", false }, { "AB12", false },
        { "a", false }, { "a b", false }, { "ABCDEFGHIJK", false }, { "A-B123", false }, { "TX12345678", true } };
    for (const auto& [texto, codigo] : casos)
        EXPECT_EQ(ehCodigoAmigo(QString::fromLatin1(texto)), codigo) << texto;
}

TEST(TelaAmigos, LinhaDoJogadorNivelPaisEPresenca)
{
    SocialTeste t;
    const Textos tx(t.jogo.lingua());
    // Has neither level nor country, so it also exercises the defaults when its presence is shown.
    const Json offline = { { "id", "o1" }, { "nome", "Ana" }, { "presenca", "offline" } };
    const Json online = jogadorJson("a1", "Aurora", { { "presenca", "online" } });
    struct Caso {
        Json jogador;
        bool presenca;
        std::optional<QString> status;
        QString linha;
    };
    // The four rows cover the plain line, the defaults, the presence added after the level, and a
    // given status. That last one replaces the whole line, so player C's level and country
    // disappear from it.
    const Caso casos[] = {
        { jogadorJson("a", "A"), false, std::nullopt, QStringLiteral("Nv 7 · BR") },
        { { { "id", "b" } }, false, std::nullopt, QStringLiteral("Nv 1") }, // no level: 1; no country: no separator
        { offline, true, std::nullopt, QStringLiteral("Nv 1 · ") + rotuloPresenca(tx, offline) },
        { jogadorJson("c", "C"), false, tx.t(QStringLiteral("aguardando_resposta")), tx.t(QStringLiteral("aguardando_resposta")) },
    };
    for (const Caso& c : casos)
        EXPECT_EQ(linhaStatusJogador(t.jogo.lingua(), JogadorSocial::ler(c.jogador), c.presenca, c.status), c.linha) << c.jogador.dump();
    // An offline friend has no dot, yet its line keeps the presence colour.
    for (const Json& j : { offline, online }) {
        // The row is built by itself, outside any screen, and declared after t so that it is
        // destroyed before the game it was given.
        LinhaJogador linha(JogadorSocial::ler(j), t.jogo, {}, true);
        // The comparison is by content and holds only for the online player, so the dot is
        // expected there and must be missing for the offline one.
        EXPECT_EQ(linha.findChild<QWidget*>(QStringLiteral("linha-jogador-presenca")) != nullptr, j == online) << j.dump();
        EXPECT_EQ(linha.findChild<RotuloTarvix*>(QStringLiteral("linha-jogador-status"))->estilo().cor, corPresenca(j)) << j.dump();
    }
}

// Goes through the three tabs in both languages and saves a picture of each. Every tab is awaited
// by a button that only its own list has, so no picture shows the tab before it.
TEST(TelaAmigos, ListasAbasEImagens)
{
    for (const char* lingua : { "pt", "ja" }) {
        SocialTeste t;
        // Set before the screen is made, so that it is built in this language from the start.
        AcessoTesteJogo::definirLingua(t.jogo, QString::fromLatin1(lingua));
        t.amb.srv.responder("GET", "/amigos", R::json(200, listas));
        auto* tela = new TelaAmigos(t.jogo);
        t.nav.empilhar(new Rota(QStringLiteral("TelaAmigos"), tela));
        // a2 is the last of the two friends, so once its button is there the whole list has been
        // made.
        ASSERT_TRUE(ate([&] { return t.achar(QStringLiteral("amigos-remover-a2")) != nullptr; }));
        processar();
        EXPECT_FALSE(t.achar<AlvoToque>(QStringLiteral("amigos-presente-a1"))->temAcao()) << "a gift already sent today";
        EXPECT_TRUE(t.achar<AlvoToque>(QStringLiteral("amigos-presente-a2"))->temAcao());
        salvarPngTeste(t.nav.grab().toImage(), QStringLiteral("social"), QStringLiteral("amigos_lista_") + QLatin1String(lingua));
        auto* abas = t.achar<Abas>(QStringLiteral("amigos-abas"));
        clicarComMouse(abas->celulas()[1]);
        ASSERT_TRUE(ate([&] { return t.achar(QStringLiteral("amigos-aceitar-p1")) != nullptr; }));
        // The strip is looked up again instead of reusing abas, since changing the tab may have
        // replaced it. The new strip must still mark the tab that was clicked.
        EXPECT_EQ(t.achar<Abas>(QStringLiteral("amigos-abas"))->atual(), 1) << "the strip shows the tab chosen";
        // The second tab holds both directions: requests received, with accept, and requests sent,
        // with cancel.
        EXPECT_TRUE(t.achar(QStringLiteral("amigos-enviados")) && t.achar(QStringLiteral("amigos-cancelar-e1")));
        salvarPngTeste(t.nav.grab().toImage(), QStringLiteral("social"), QStringLiteral("amigos_pedidos_") + QLatin1String(lingua));
        clicarComMouse(t.achar<Abas>(QStringLiteral("amigos-abas"))->celulas()[2]);
        ASSERT_TRUE(ate([&] { return t.achar(QStringLiteral("amigos-sugestao-adicionar-s1")) != nullptr; }));
        salvarPngTeste(t.nav.grab().toImage(), QStringLiteral("social"), QStringLiteral("amigos_sugestoes_") + QLatin1String(lingua));
    }
}

// A reply of thousands of friends: those past the cap are dropped when the reply is read, and
// rows are made only as the list scrolls, never past the cap.
TEST(TelaAmigos, MilharesDeAmigosFazemSoAsLinhasRoladas)
{
    Json amigos = Json::array();
    // The temporary string lasts until the end of the whole statement, and jogadorJson copies the
    // characters into the Json before that, so the pointer from c_str() is valid long enough.
    for (int i = 0; i < 5'000; ++i)
        amigos.push_back(jogadorJson(("a" + std::to_string(i)).c_str(), "Aurora"));
    SocialTeste t;
    // The number of rows made depends on the height of the view, so the size is fixed to keep the
    // limit of 60 below meaningful.
    t.nav.resize(1280, 720);
    t.amb.srv.responder("GET", "/amigos", R::json(200, { { "codigo", "TX123456" }, { "amigos", amigos } }));
    t.nav.empilhar(new Rota(QStringLiteral("TelaAmigos"), new TelaAmigos(t.jogo)));
    // Found again each time: a reload of the screen makes a new list.
    const auto lista = [&] { return t.achar<ListaPreguicosa>(QStringLiteral("amigos-lista")); };
    // The list can exist before it has made a row, so the wait asks for both.
    ASSERT_TRUE(ate([&] { return lista() && lista()->feitas() > 0; }));
    processar();
    // Counts the widgets that really exist, as a check apart from the list's own feitas().
    const auto linhas = [&] { return int(lista()->findChildren<LinhaJogador*>().size()); };
    EXPECT_GT(linhas(), 0);
    EXPECT_LE(linhas(), 60);
    // Already at the cap with no scrolling done, which places the cut at the reading of the reply.
    EXPECT_EQ(lista()->total(), int(DocumentoAmigos::maxAmigos));
    // Going to the bottom makes the next rows and moves the bottom down. A list that stops growing
    // leaves the loop after 100 turns and fails the count that follows.
    for (int i = 0; i < 100 && lista()->feitas() < lista()->total(); ++i) {
        lista()->verticalScrollBar()->setValue(lista()->verticalScrollBar()->maximum());
        processar(2);
    }
    EXPECT_EQ(linhas(), int(DocumentoAmigos::maxAmigos));
}

// Adds a player by code and then looks at the three results: the body sent, a toast on the screen
// and a fresh load of the lists.
TEST(TelaAmigos, AceitarMostraAgoraAmigosPeloStatusERecarrega)
{
    SocialTeste t;
    t.amb.srv.responder("GET", "/amigos", R::json(200, listas));
    // The request is an add, but the reply says the two are already "amigos", as happens when the
    // other side had asked first.
    t.amb.srv.responder("POST", "/amigos/adicionar", R::json(200, { { "ok", true }, { "status", "amigos" } }));
    t.amb.srv.responder("GET", "/estado", R::json(200, { { "perfil", { { "id", "eu" } } } }));
    auto* tela = new TelaAmigos(t.jogo);
    t.nav.empilhar(new Rota(QStringLiteral("TelaAmigos"), tela));
    ASSERT_TRUE(ate([&] { return t.achar(QStringLiteral("amigos-busca")) != nullptr; }));
    // A code is sent as one; the reply's status picks the toast.
    t.achar<QLineEdit>(QStringLiteral("amigos-busca"))->setText(QStringLiteral("  TX654321 "));
    // Waits for the whole task, so the request is already in the log when it is read on the next
    // line.
    esperar(tela->buscar());
    const auto adicoes = t.pedidos("POST", QStringLiteral("/amigos/adicionar"));
    ASSERT_EQ(adicoes.size(), 1);
    EXPECT_EQ(adicoes[0].json(), (Json { { "codigo", "TX654321" } }));
    ASSERT_TRUE(toastAtual());
    // The opening load counts as one and the reload makes two. The check allows more, because only
    // the presence of a reload matters here.
    EXPECT_GE(t.pedidos("GET", QStringLiteral("/amigos")).size(), 2) << "the list reloads after a change";
}

// Two separate scenes: a search by name with its result, and then a guest who is shown the notice
// and no lists.
TEST(TelaAmigos, BuscaPorNomeVaiComMaisEConvidadoVeSoOAviso)
{
    SocialTeste t;
    t.amb.srv.responder("GET", "/amigos", R::json(200, listas));
    t.amb.srv.responder("GET", "/amigos/buscar", R::json(200, { { "resultados", Json::array({ jogadorJson("r1", "Ana Bela") }) } }));
    auto* tela = new TelaAmigos(t.jogo);
    t.nav.empilhar(new Rota(QStringLiteral("TelaAmigos"), tela));
    ASSERT_TRUE(ate([&] { return t.achar(QStringLiteral("amigos-busca")) != nullptr; }));
    // The space rules out a code, so the text is searched as a name and the space travels as "+".
    t.achar<QLineEdit>(QStringLiteral("amigos-busca"))->setText(QStringLiteral("a b"));
    esperar(tela->buscar());
    const auto buscas = t.pedidos("GET", QStringLiteral("/amigos/buscar"));
    ASSERT_EQ(buscas.size(), 1);
    EXPECT_EQ(buscas[0].consulta, QStringLiteral("q=a+b"));
    ASSERT_TRUE(ate([&] { return t.achar(QStringLiteral("amigos-resultado-adicionar-r1")) != nullptr; }));
    processar();
    salvarPngTeste(t.nav.grab().toImage(), QStringLiteral("social"), QStringLiteral("amigos_busca"));

    SocialTeste g;
    // The reply marks the guest but still carries friends. That makes the missing remove button
    // below proof that the screen hides them, and not just that there was nothing to show.
    g.amb.srv.responder("GET", "/amigos", R::json(200, { { "precisa_vincular", true }, { "amigos", listas["amigos"] } }));
    g.nav.empilhar(new Rota(QStringLiteral("TelaAmigos"), new TelaAmigos(g.jogo)));
    ASSERT_TRUE(ate([&] { return g.achar(QStringLiteral("amigos-vincular")) != nullptr; }));
    EXPECT_FALSE(g.achar(QStringLiteral("amigos-remover-a1")));
    salvarPngTeste(g.nav.grab().toImage(), QStringLiteral("social"), QStringLiteral("amigos_convidado"));
}

// Two searches overlap and are answered in reverse order. The results must belong to the search
// started last, whichever reply comes last.
TEST(TelaAmigos, BuscaMaisNovaVenceMesmoRespondidaAntes)
{
    SocialTeste t;
    t.amb.srv.responder("GET", "/amigos", R::json(200, listas));
    auto* tela = new TelaAmigos(t.jogo);
    t.nav.empilhar(new Rota(QStringLiteral("TelaAmigos"), tela));
    ASSERT_TRUE(ate([&] { return t.achar(QStringLiteral("amigos-busca")) != nullptr; }));
    // A baseline for the end of the test, where the number of list loads must be unchanged by the
    // two searches.
    const int listasAntes = int(t.pedidos("GET", QStringLiteral("/amigos")).size());
    auto* campo = t.achar<QLineEdit>(QStringLiteral("amigos-busca"));
    // The first search's reply is held; the second is answered at once.
    t.amb.srv.enfileirar("GET", "/amigos/buscar", R::json(200, { { "resultados", Json::array({ jogadorJson("velho", "Ana") }) } }).reter());
    t.amb.srv.enfileirar("GET", "/amigos/buscar", R::json(200, { { "resultados", Json::array({ jogadorJson("novo", "Anabel") }) } }));
    // Six letters and digits as a code would have, but in lower case, so it must take the search
    // route and send no add request.
    campo->setText(QStringLiteral("  ab12cd "));
    // Kept without waiting: its reply is held, so waiting here could not end until the test
    // releases it.
    auto primeira = tela->buscar();
    // The first search has to reach the server before the second starts, because queued answers
    // are handed out in order and the held one is meant for it.
    ASSERT_TRUE(t.amb.srv.esperarRetidas(1));
    campo->setText(QStringLiteral("Anab"));
    esperar(tela->buscar());
    ASSERT_TRUE(t.achar(QStringLiteral("amigos-resultado-adicionar-novo")));
    t.amb.srv.liberar();
    // Seeing the first search through to its end ensures that its late reply has been handled
    // before the test looks for the old result.
    esperar(std::move(primeira));
    processar();
    EXPECT_FALSE(t.achar(QStringLiteral("amigos-resultado-adicionar-velho"))) << "an older search's late reply is dropped";
    EXPECT_TRUE(t.achar(QStringLiteral("amigos-resultado-adicionar-novo")));
    const auto buscas = t.pedidos("GET", QStringLiteral("/amigos/buscar"));
    ASSERT_EQ(buscas.size(), 2);
    EXPECT_EQ(buscas[0].consulta, QStringLiteral("q=ab12cd")) << "trimmed, and searched as a name for its lower case";
    EXPECT_EQ(int(t.pedidos("GET", QStringLiteral("/amigos")).size()), listasAntes) << "a search does not reload the lists";
    EXPECT_TRUE(t.pedidos("POST", QStringLiteral("/amigos/adicionar")).isEmpty());
}

// Runs through the buttons from a table, checking label, state and request for each, and then
// covers what the table cannot: the text of the gift's toast and the question before a friend is
// removed.
TEST(TelaAmigos, BotoesDeCadaListaEPedidosQueMandam)
{
    SocialTeste t;
    // The answer stays the same however many changes are sent, so each reload brings back every
    // button and no row of the table depends on the one before it.
    t.amb.srv.responder("GET", "/amigos", R::json(200, listas));
    t.amb.srv.responder("GET", "/estado", R::json(200, { { "perfil", { { "id", "eu" } } } }));
    for (const char* rota : { "/amigos/presente", "/amigos/remover", "/amigos/responder", "/amigos/adicionar" })
        t.amb.srv.responder("POST", QString::fromLatin1(rota), R::json(200, { { "ok", true } }));
    auto* tela = new TelaAmigos(t.jogo);
    t.nav.empilhar(new Rota(QStringLiteral("TelaAmigos"), tela));
    ASSERT_TRUE(ate([&] { return t.achar(QStringLiteral("amigos-remover-a2")) != nullptr; }));
    processar();
    const Textos tx(t.jogo.lingua());
    struct Botao {
        // rotulo is a text key, not the wording itself; it is looked up in the scene's language
        // before the comparison.
        int aba;
        const char* nome;
        const char* rotulo;
        bool ativo;
        const char* rota; // empty: asks before sending
        Json corpo;
    };
    // Sorted by tab, so the tab changes only twice. Accepting and refusing share a route and
    // differ in the "aceitar" flag alone. A row with an empty route stops after its look has been
    // checked, so its null body is not used.
    const Botao botoes[] = {
        { 0, "amigos-presente-a1", "presente_enviado", false, "", nullptr },
        { 0, "amigos-presente-a2", "mandar_presente", true, "/amigos/presente", { { "id", "a2" } } },
        { 0, "amigos-remover-a2", "remover", true, "", nullptr },
        { 1, "amigos-aceitar-p1", "aceitar", true, "/amigos/responder", { { "id", "p1" }, { "aceitar", true } } },
        { 1, "amigos-recusar-p1", "recusar", true, "/amigos/responder", { { "id", "p1" }, { "aceitar", false } } },
        { 1, "amigos-cancelar-e1", "cancelar", true, "/amigos/remover", { { "id", "e1" } } },
        { 2, "amigos-sugestao-adicionar-s1", "adicionar", true, "/amigos/adicionar", { { "id", "s1" } } },
    };
    for (const Botao& b : botoes) {
        // On the tab already open the button is there from the previous wait, so a click and a new
        // wait are needed only when the tab changes.
        if (tela->aba() != b.aba) {
            clicarComMouse(t.achar<Abas>(QStringLiteral("amigos-abas"))->celulas()[b.aba]);
            ASSERT_TRUE(ate([&] { return t.achar(QString::fromLatin1(b.nome)) != nullptr; })) << b.nome;
        }
        auto* botao = t.achar<AlvoToque>(QString::fromLatin1(b.nome));
        ASSERT_TRUE(botao) << b.nome;
        EXPECT_EQ(botao->toolTip(), tx.t(QString::fromLatin1(b.rotulo))) << b.nome;
        EXPECT_EQ(botao->temAcao(), b.ativo) << b.nome;
        if (!b.ativo || !*b.rota)
            continue;
        // Two rows post to /amigos/responder, so the count is compared with its value before the
        // click: 0 to 1 for accepting, then 1 to 2 for refusing.
        const int antes = int(t.pedidos("POST", QString::fromLatin1(b.rota)).size());
        // Guarded before the click: the lists may be rebuilt while the request is still being
        // counted, and a bare pointer taken after that would dangle.
        QPointer<AlvoToque> velho(botao);
        clicarComMouse(botao);
        ASSERT_TRUE(ate([&] { return int(t.pedidos("POST", QString::fromLatin1(b.rota)).size()) == antes + 1; })) << b.nome;
        EXPECT_EQ(t.pedidos("POST", QString::fromLatin1(b.rota)).back().json(), b.corpo) << b.nome;
        // Each change reloads the lists; the next button is taken from the rebuilt ones.
        ASSERT_TRUE(ate([&] {
            processar();
            return !velho;
        })) << b.nome;
    }
    // The gift's toast.
    clicarComMouse(t.achar<Abas>(QStringLiteral("amigos-abas"))->celulas()[0]);
    ASSERT_TRUE(ate([&] { return t.achar(QStringLiteral("amigos-presente-a2")) != nullptr; }));
    clicarComMouse(t.achar(QStringLiteral("amigos-presente-a2")));
    // Waits for the text and not just for a toast, because one from an earlier change may still be
    // showing.
    ASSERT_TRUE(ate([&] { return toastAtual() && toastAtual()->findChild<RotuloTarvix*>() && toastAtual()->findChild<RotuloTarvix*>()->texto() == tx.t(QStringLiteral("presente_enviado")); }));

    // Removing a friend asks first: no, nothing sent; yes, one request.
    const int remocoes = int(t.pedidos("POST", QStringLiteral("/amigos/remover")).size());
    clicarComMouse(t.achar(QStringLiteral("amigos-remover-a2")));
    ASSERT_TRUE(ate([&] { return t.achar(QStringLiteral("confirmar-cancelar")) != nullptr; }));
    clicarComMouse(t.achar(QStringLiteral("confirmar-cancelar")));
    // Extra turns, so a request wrongly sent after "no" would be in the log before it is counted.
    processar(10);
    EXPECT_EQ(int(t.pedidos("POST", QStringLiteral("/amigos/remover")).size()), remocoes);
    // The question must be gone before the button is clicked again, or the mouse would hit the
    // dialog lying over it.
    ASSERT_TRUE(ate([&] { return t.achar(QStringLiteral("confirmar-cancelar")) == nullptr; }));
    clicarComMouse(t.achar(QStringLiteral("amigos-remover-a2")));
    ASSERT_TRUE(ate([&] { return t.achar(QStringLiteral("confirmar-sim")) != nullptr; }));
    clicarComMouse(t.achar(QStringLiteral("confirmar-sim")));
    ASSERT_TRUE(ate([&] { return int(t.pedidos("POST", QStringLiteral("/amigos/remover")).size()) == remocoes + 1; }));
    EXPECT_EQ(t.pedidos("POST", QStringLiteral("/amigos/remover")).back().json(), (Json { { "id", "a2" } }));
}
