// The chat panel over the game's source against the fake API, under the manual clock: first
// fetch errors, drafts, the rules retry, hidden authors, ticks, overlapping fetches, read
// positions, document acceptance, the lobby entry's refreshes, and what the panel and the entry
// leave behind when they go.
#include "src/chat_slim/conversa_slim.h"
#include "src/chat_slim/painel_chat.h"
#include "src/chat_slim/tarvix/chat_social.h"
#include "src/l10n/textos.h"
#include "tests/apoio/clique.h"
#include "tests/apoio/esperar.h"
#include "tests/apoio/saida.h"
#include "tests/social/apoio_social.h"

#include <QBuffer>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using R = ServidorHttpFalso;

// Builds one message in the shape the fake server sends. The author's id doubles as the name, and
// the callers here leave the hour at its default, so two messages from one author differ by id and
// text alone.
Json falaJson(qint64 id, const char* autor, const char* texto, const char* hora = "2026-01-01T00:00:00Z")
{
    return { { "id", id }, { "texto", texto }, { "criadoEm", hora }, { "autor", { { "id", autor }, { "nome", autor }, { "nivel", 5 } } } };
}

// The member initializer builds the entry before the constructor body registers the channel
// replies. That order works because the entry's first channel request comes after the first frame.
struct Chat : SocialTeste {
    // A raw pointer that this struct does not delete. The test that removes the entry early
    // deletes it by hand and sets this to null.
    EntradaChatSocial* entrada = new EntradaChatSocial(jogo, pagina);

    Chat()
    {
        // The second channel leaves out its name and unread count, so the panel also has to cope
        // with a channel that lacks them. Geral is writable and starts with two unread; avisos is
        // read-only.
        amb.srv.responder("GET", "/chat-social/canais",
            R::json(200, { { "canais", Json::array({ { { "id", "geral" }, { "nome", "Geral" }, { "nao_lidas", 2 } }, { { "id", "avisos" }, { "somente_leitura", true } } }) } }));
        amb.srv.responder("POST", "/chat-social/lido", R::json(200, { { "ok", true } }));
    }
    // Registers the same list whatever channel the query names. A test that needs different
    // messages per channel answers through aoPedir instead.
    void mensagens(Json falas) { amb.srv.responder("GET", "/chat-social/mensagens", R::json(200, { { "falas", std::move(falas) } })); }
    // Starts the entry's opening without waiting for its end, because that task runs until the
    // panel closes. It returns null if the panel does not show up in time, so callers should
    // assert the result before relying on it.
    PainelChatSlim* abrir()
    {
        // A fresh flag for this opening; the coroutine holds its own reference to it, so the flag
        // stays valid however long the task runs.
        aberto = std::make_shared<bool>(false);
        // Dropping the Task object at the end of this method does not stop the work: a QCoro task
        // starts at once and its coroutine runs on after the handle is gone.
        [[maybe_unused]] auto t = marcarFim(entrada->abrir(), aberto);
        ate([this] { return achar<PainelChatSlim>(QStringLiteral("chat-slim-painel")) != nullptr; });
        processar();
        return achar<PainelChatSlim>(QStringLiteral("chat-slim-painel"));
    }
    // Static and with parameters taken by value, so everything it uses lives in the coroutine
    // frame and not in the caller's. A reference parameter would dangle once abrir returns.
    static QCoro::Task<> marcarFim(QCoro::Task<> t, std::shared_ptr<bool> fim)
    {
        // Exceptions are swallowed so that the flag is set on either outcome. A true flag
        // therefore means that the opening ended, not that it succeeded.
        try {
            co_await std::move(t);
        } catch (...) {
        }
        *fim = true;
    }
    // Null until abrir is called, false while the opening task runs, and true once it has ended,
    // which tests use to see that closing is complete.
    std::shared_ptr<bool> aberto;
};

// Gives the query strings of the message fetches in order of arrival, for every channel together.
// Its size is thus the number of fetches so far, and last() tells which id the newest one started
// from.
QStringList depoisPedidos(const Chat& c)
{
    QStringList r;
    for (const auto& p : c.pedidos("GET", QStringLiteral("/chat-social/mensagens")))
        r << p.consulta;
    return r;
}

} // namespace

// A failed first fetch has no list to fall back on, so the panel shows an error with a retry. Once
// a list is held, a failed refresh must leave it untouched.
TEST(ChatSocial, PrimeiraBuscaSemRedeMostraErroETentar)
{
    Chat c;
    c.amb.srv.responder("GET", "/chat-social/mensagens", R::queda());
    auto* painel = c.abrir();
    ASSERT_TRUE(painel);
    ASSERT_TRUE(ate([&] { return c.achar(QStringLiteral("chat-slim-tentar")) != nullptr; }));
    EXPECT_EQ(c.achar<QLabel>(QStringLiteral("chat-slim-erro"))->text(), Textos(c.jogo.lingua()).erro(QStringLiteral("sem_rede"))) << "the service's text of the code";
    salvarPngTeste(c.nav.grab().toImage(), QStringLiteral("social"), QStringLiteral("chat_erro"));
    // The good reply replaces the dropped connection before the click, so the retry is the request
    // that succeeds.
    c.mensagens(Json::array({ falaJson(1, "j1", "oi") }));
    processar(); // the retry control laid out before it is clicked
    clicarComMouse(c.achar(QStringLiteral("chat-slim-tentar")));
    ASSERT_TRUE(ate([&] { return painel->conversa() != nullptr; }));
    // Once held, later failures keep the list and show no error.
    c.amb.srv.responder("GET", "/chat-social/mensagens", R::json(500, { { "codigo", "erro" } }));
    // Six seconds on the manual clock are enough to reach the next refresh tick, which now meets
    // the 500.
    c.relogio.relogio.avancar(std::chrono::seconds(6));
    ASSERT_TRUE(c.amb.srv.esperarPedidos(int(c.amb.srv.pedidos().size()) + 1));
    processar();
    EXPECT_TRUE(painel->erros().empty());
    // The single message from the retry is still there, so the failed refresh neither cleared nor
    // replaced the list.
    EXPECT_EQ(painel->falas().at(QStringLiteral("geral")).size(), 1u);
}

// Drafts belong to a channel: text typed in geral must not show in avisos, and it must be back
// when geral is chosen again.
TEST(ChatSocial, RascunhoSobreviveTrocaDeCanalEVazioESoLeitura)
{
    Chat c;
    c.mensagens(Json::array());
    auto* painel = c.abrir();
    ASSERT_TRUE(ate([&] { return c.achar(QStringLiteral("chat-slim-vazio")) != nullptr; }));
    salvarPngTeste(c.nav.grab().toImage(), QStringLiteral("social"), QStringLiteral("chat_vazio"));
    painel->definirTextoComposto(QStringLiteral("meio escrito"));
    clicarComMouse(c.achar(QStringLiteral("chat-slim-tab-avisos")));
    EXPECT_EQ(painel->aba(), QStringLiteral("avisos"));
    // Checked right after the switch, before the empty or read-only state is waited for, so the
    // composer has to change together with the tab.
    EXPECT_TRUE(painel->textoComposto().isEmpty());
    ASSERT_TRUE(ate([&] { return c.achar(QStringLiteral("chat-slim-somente-leitura")) != nullptr; }));
    salvarPngTeste(c.nav.grab().toImage(), QStringLiteral("social"), QStringLiteral("chat_somente_leitura"));
    clicarComMouse(c.achar(QStringLiteral("chat-slim-tab-geral")));
    EXPECT_EQ(painel->textoComposto(), QStringLiteral("meio escrito"));
}

TEST(ChatSocial, RegrasComunidadeAceitasReenviaUmaVez)
{
    Chat c;
    c.mensagens(Json::array());
    // The queued 403 is used up by the first send; the reply registered below it then answers the
    // repeat.
    c.amb.srv.enfileirar("POST", "/chat-social/mensagens", R::json(403, { { "codigo", "regras_comunidade" } }));
    c.amb.srv.responder("POST", "/chat-social/mensagens", R::json(200, { { "fala", falaJson(9, "eu", "  oi  ") } }));
    c.amb.srv.responder("POST", "/chat-social/regras", R::json(200, { { "ok", true } }));
    auto* painel = c.abrir();
    ASSERT_TRUE(ate([&] { return c.achar(QStringLiteral("chat-slim-vazio")) != nullptr; }));
    // The spaces around the text test trimming: "  oi  " in the composer must leave as "oi".
    painel->definirTextoComposto(QStringLiteral("  oi  "));
    clicarComMouse(c.achar(QStringLiteral("chat-slim-enviar")));
    ASSERT_TRUE(ate([&] { return c.achar(QStringLiteral("confirmar-sim")) != nullptr; }));
    salvarPngTeste(c.nav.grab().toImage(), QStringLiteral("social"), QStringLiteral("chat_regras"));
    clicarComMouse(c.achar(QStringLiteral("confirmar-sim")));
    ASSERT_TRUE(ate([&] { return painel->conversa() != nullptr; }));
    const auto envios = c.pedidos("POST", QStringLiteral("/chat-social/mensagens"));
    // Two sends are the refused one and its single repeat. A third would mean that the retry
    // loops.
    ASSERT_EQ(envios.size(), 2);
    EXPECT_EQ(envios[1].json(), (Json { { "canal", "geral" }, { "texto", "oi" } }));
    const auto regras = c.pedidos("POST", QStringLiteral("/chat-social/regras"));
    ASSERT_EQ(regras.size(), 1);
    EXPECT_EQ(regras[0].json(), (Json { { "aceito", true } }));
    // The composer is emptied after the repeat succeeds, though the first attempt was refused.
    EXPECT_TRUE(painel->textoComposto().isEmpty());
}

// The 428 code must lead to the document acceptance. The test sees this through the request for
// the documents, which the panel's ordinary send does not make.
TEST(ChatSocial, AceiteDeDocumentosAbreEmVezDeAviso)
{
    Chat c;
    c.mensagens(Json::array());
    c.amb.srv.responder("POST", "/chat-social/mensagens", R::json(428, { { "codigo", "acceptance_required" } }));
    c.amb.srv.responder("GET", "/conta/jogos-v1", R::json(200, { { "documentos", Json::object() } }));
    auto* painel = c.abrir();
    ASSERT_TRUE(ate([&] { return c.achar(QStringLiteral("chat-slim-vazio")) != nullptr; }));
    painel->definirTextoComposto(QStringLiteral("oi"));
    clicarComMouse(c.achar(QStringLiteral("chat-slim-enviar")));
    ASSERT_TRUE(ate([&] { return !c.pedidos("GET", QStringLiteral("/conta/jogos-v1")).isEmpty(); }));
    EXPECT_EQ(painel->textoComposto(), QStringLiteral("oi")) << "the text stays on a failure";
}

TEST(ChatSocial, AutorEscondidoSaiDeTodosOsCanais)
{
    Chat c;
    // The handler reads the query to give each channel its own messages, with the author chato in
    // both. Returning nullopt leaves other requests to the registered replies.
    c.amb.srv.aoPedir([](const R::Pedido& p) -> std::optional<R::Resposta> {
        if (p.caminho.endsWith(QLatin1String("/chat-social/mensagens")) && p.metodo == "GET")
            return R::json(200, { { "falas", p.consulta.contains(QLatin1String("canal=geral")) ? Json::array({ falaJson(1, "chato", "a"), falaJson(2, "j2", "b") }) : Json::array({ falaJson(3, "chato", "c") }) } });
        return std::nullopt;
    });
    c.amb.srv.responder("POST", "/amigos/bloquear", R::json(200, { { "ok", true } }));
    auto* painel = c.abrir();
    ASSERT_TRUE(ate([&] { return painel->conversa() != nullptr; }));
    // Avisos is visited first so that its messages are held too. Without this, the later check
    // could not show that blocking reaches a channel that is not on screen.
    clicarComMouse(c.achar(QStringLiteral("chat-slim-tab-avisos")));
    ASSERT_TRUE(ate([&] { return painel->falas().count(QStringLiteral("avisos")) > 0; }));
    clicarComMouse(c.achar(QStringLiteral("chat-slim-tab-geral")));
    ASSERT_TRUE(ate([&] { return painel->conversa() != nullptr; }));
    processar();
    // The long press is a right-click on the bubble.
    const QRect balao = painel->conversa()->areaDe(QStringLiteral("chat-slim-balao-1"));
    ASSERT_FALSE(balao.isEmpty());
    QTest::mouseClick(painel->conversa()->corpo(), Qt::RightButton, {}, balao.center());
    ASSERT_TRUE(ate([&] { return c.achar(QStringLiteral("chat-slim-acao-bloquear")) != nullptr; }));
    salvarPngTeste(c.nav.grab().toImage(), QStringLiteral("social"), QStringLiteral("chat_acoes_rapidas"));
    clicarComMouse(c.achar(QStringLiteral("chat-slim-acao-bloquear")));
    ASSERT_TRUE(ate([&] { return c.achar(QStringLiteral("confirmar-sim")) != nullptr; }));
    clicarComMouse(c.achar(QStringLiteral("confirmar-sim")));
    // Geral drops from two messages to one, keeping j2's, and avisos drops from one to none.
    ASSERT_TRUE(ate([&] { return painel->falas().at(QStringLiteral("geral")).size() == 1; }));
    EXPECT_TRUE(painel->falas().at(QStringLiteral("avisos")).empty());
    EXPECT_EQ(c.pedidos("POST", QStringLiteral("/amigos/bloquear"))[0].json(), (Json { { "id", "chato" } }));
    EXPECT_TRUE(c.entrada->fonte().bloqueados().contains(QStringLiteral("chato")));
}

// Refreshes ask for what follows the highest id held, and they stop while a send runs or the app
// is inactive.
TEST(ChatSocial, TiquesPedemDepoisDoUltimoEPausam)
{
    Chat c;
    c.mensagens(Json::array({ falaJson(4, "j1", "a"), falaJson(7, "j1", "b") }));
    auto* painel = c.abrir();
    ASSERT_TRUE(ate([&] { return painel->conversa() != nullptr; }));
    // With nothing held yet, the first fetch starts from 0. The reply brings ids 4 and 7, so the
    // next tick must ask from 7.
    EXPECT_EQ(depoisPedidos(c).last(), QStringLiteral("canal=geral&depois=0"));
    c.relogio.relogio.avancar(std::chrono::seconds(6));
    ASSERT_TRUE(ate([&] { return depoisPedidos(c).size() == 2; }));
    EXPECT_EQ(depoisPedidos(c).last(), QStringLiteral("canal=geral&depois=7"));
    processar();

    // A send under way pauses the ticks.
    c.amb.srv.responder("POST", "/chat-social/mensagens", R::json(200, { { "fala", falaJson(8, "eu", "x") } }).reter());
    painel->definirTextoComposto(QStringLiteral("x"));
    clicarComMouse(c.achar(QStringLiteral("chat-slim-enviar")));
    ASSERT_TRUE(c.amb.srv.esperarRetidas(1));
    EXPECT_TRUE(painel->enviando());
    // The same six seconds that caused a fetch before must cause none now, so the count stays at
    // 2.
    c.relogio.relogio.avancar(std::chrono::seconds(6));
    processar();
    EXPECT_EQ(depoisPedidos(c).size(), 2);
    c.amb.srv.liberar();
    ASSERT_TRUE(ate([&] { return !painel->enviando(); }));

    // An inactive app stops them.
    emit qApp->applicationStateChanged(Qt::ApplicationInactive);
    // Twelve seconds cover two of the earlier waits, so a tick that was merely delayed would show
    // up as a third fetch.
    c.relogio.relogio.avancar(std::chrono::seconds(12));
    processar();
    EXPECT_EQ(depoisPedidos(c).size(), 2);
}

// A fetch that started before a send may end after it. Its older reply must be merged into the
// list, not put in place of it.
TEST(ChatSocial, BuscaSobrepostaGuardaAFalaEnviada)
{
    Chat c;
    c.mensagens(Json::array({ falaJson(1, "j1", "a") }));
    auto* painel = c.abrir();
    ASSERT_TRUE(ate([&] { return painel->conversa() != nullptr; }));
    // A pull holds its reply while a send completes.
    c.amb.srv.responder("GET", "/chat-social/mensagens", R::json(200, { { "falas", Json::array({ falaJson(2, "j1", "b") }) } }).reter());
    // Kept on the heap so that the fetch can stay pending while the send runs to its end; it is
    // deleted at the end of the test, after its result has been seen.
    auto* busca = new QCoro::Task<>(painel->buscar(QStringLiteral("geral"), true));
    ASSERT_TRUE(c.amb.srv.esperarRetidas(1));
    c.amb.srv.responder("POST", "/chat-social/mensagens", R::json(200, { { "fala", falaJson(3, "eu", "minha") } }));
    painel->definirTextoComposto(QStringLiteral("minha"));
    // Runs the whole send while the fetch is still held, so message 3 enters the list before
    // message 2 arrives.
    esperar(painel->enviar());
    c.amb.srv.liberar();
    ASSERT_TRUE(ate([&] { return painel->falas().at(QStringLiteral("geral")).size() == 3; }));
    // The ids arrived as 1, 3, 2, yet 3 must be last: the merge orders by id and not by arrival.
    EXPECT_EQ(painel->falas().at(QStringLiteral("geral")).back().id, 3);
    delete busca;
}

// A read marker is posted once while the panel stays open, and once more with the same value when
// it closes.
TEST(ChatSocial, LidoAte42PostaUmaVezEDeNovoAoFechar)
{
    Chat c;
    c.mensagens(Json::array({ falaJson(42, "j1", "a") }));
    auto* painel = c.abrir();
    ASSERT_TRUE(ate([&] { return painel->conversa() != nullptr; }));
    ASSERT_TRUE(ate([&] { return c.pedidos("POST", QStringLiteral("/chat-social/lido")).size() == 1; }));
    EXPECT_EQ(c.pedidos("POST", QStringLiteral("/chat-social/lido"))[0].json(), (Json { { "canal", "geral" }, { "ate", 42 } }));
    // From here the server reports zero unread too, so a refresh of the channels cannot bring back
    // the 2 from the fixture.
    c.amb.srv.responder("GET", "/chat-social/canais", R::json(200, { { "canais", Json::array({ { { "id", "geral" }, { "nao_lidas", 0 } } }) } }));
    EXPECT_EQ(c.entrada->fonte().contador(QStringLiteral("geral")).valor(), 0) << "the badge clears when read";
    // The tick brings message 42 again, so the read position has not moved and there is nothing
    // new to post.
    c.relogio.relogio.avancar(std::chrono::seconds(6));
    processar(20);
    EXPECT_EQ(c.pedidos("POST", QStringLiteral("/chat-social/lido")).size(), 1) << "the same marker is not posted twice";
    // Counted just before closing, so that the last check sees a channel refresh caused by the
    // close and not an earlier one.
    const int canaisAntes = int(c.pedidos("GET", QStringLiteral("/chat-social/canais")).size());
    clicarComMouse(c.achar(QStringLiteral("chat-slim-recolher")));
    ASSERT_TRUE(ate([&] { return *c.aberto; }));
    const auto lidos = c.pedidos("POST", QStringLiteral("/chat-social/lido"));
    // Closing posts 42 again even though it was already sent; the rule against repeats holds for
    // the open panel alone.
    ASSERT_EQ(lidos.size(), 2);
    EXPECT_EQ(lidos[1].json(), (Json { { "canal", "geral" }, { "ate", 42 } }));
    EXPECT_GT(int(c.pedidos("GET", QStringLiteral("/chat-social/canais")).size()), canaisAntes);
}

// The lobby entry refreshes its channels while it is in view, not under another route, and a guest
// cannot open the panel from it.
TEST(ChatSocial, EntradaNaoPedeCobertaNemSemVinculo)
{
    Chat c;
    // The refresh after the first frame.
    ASSERT_TRUE(ate([&] { return c.pedidos("GET", QStringLiteral("/chat-social/canais")).size() == 1; }));
    processar();
    const int antes = 1;
    // Another route on top covers the entry, so the twenty seconds that follow must pass without a
    // request.
    c.nav.empilhar(new Rota(QStringLiteral("outra"), new QWidget));
    processar();
    c.relogio.relogio.avancar(std::chrono::seconds(20));
    processar();
    EXPECT_EQ(int(c.pedidos("GET", QStringLiteral("/chat-social/canais")).size()), antes);
    c.nav.desempilhar();
    processar();
    // Uncovered once the route has left (its exit may still run on a busy machine): the next
    // tick asks again.
    ASSERT_TRUE(ate([&] {
        // Looks for the request before moving the clock again, so time stops advancing once the
        // request is seen. That lets the next check demand exactly one more.
        if (int(c.pedidos("GET", QStringLiteral("/chat-social/canais")).size()) > antes)
            return true;
        c.relogio.relogio.avancar(std::chrono::seconds(20));
        return false;
    }));
    EXPECT_EQ(int(c.pedidos("GET", QStringLiteral("/chat-social/canais")).size()), antes + 1);

    // A guest gets the link toast and no request.
    AcessoTesteJogo::definirEstado(c.jogo, Json { { "perfil", { { "id", "eu" }, { "convidado", true } } } });
    // Awaited directly instead of through the fixture's abrir, which would wait for a panel that a
    // guest does not get. The task ends by itself here.
    esperar(c.entrada->abrir());
    EXPECT_EQ(int(c.pedidos("GET", QStringLiteral("/chat-social/canais")).size()), antes + 1);
    EXPECT_FALSE(c.achar(QStringLiteral("chat-slim-painel")));
}

// Session headers go with photos from the game's own server but must not reach another origin,
// even though the same code loads both.
TEST(ChatSocial, FotoDeOutraOrigemSemCabecalhosDeSessao)
{
    Chat c;
    // Another port is another origin.
    ServidorHttpFalso fotos;
    QImage png(8, 8, QImage::Format_ARGB32);
    png.fill(Qt::red);
    QByteArray bytes;
    QBuffer buf(&bytes);
    png.save(&buf, "PNG");
    fotos.responder("GET", "/j1.png", R::bruta(200, bytes, "image/png"));
    c.amb.srv.responder("GET", "/fotos/j1.png", R::bruta(200, bytes, "image/png"));
    // The first address is absolute and points to the second server; the other is a bare path,
    // which resolves against the game's server.
    for (const QString& endereco : { fotos.base() + QStringLiteral("/j1.png"), QStringLiteral("/fotos/j1.png") }) {
        AutorChat a;
        a.id = QStringLiteral("j1");
        a.nome = QStringLiteral("Lia");
        a.fotoUrl = endereco;
        auto* retrato = c.entrada->fonte().retrato(c.pagina, a, 32);
        retrato->setParent(c.pagina);
        retrato->show();
        processar();
    }
    // Both requests have to arrive before the headers are compared, since the portraits load in
    // the background.
    ASSERT_TRUE(fotos.esperarPedidos(1));
    ASSERT_TRUE(ate([&] { return !c.pedidos("GET", QStringLiteral("/fotos/j1.png")).isEmpty(); }));
    EXPECT_FALSE(fotos.pedidos()[0].temCabecalho("authorization"));
    EXPECT_TRUE(c.pedidos("GET", QStringLiteral("/fotos/j1.png"))[0].temCabecalho("authorization"));
}

// Closes the panel while its first fetch is unanswered, then compares listeners and timers with
// the counts from before it opened.
TEST(ChatSocial, PainelFechadoNoMeioDaBuscaNaoDeixaRelogioNemOuvinte)
{
    Chat c;
    ASSERT_TRUE(ate([&] { return c.pedidos("GET", QStringLiteral("/chat-social/canais")).size() == 1; }));
    processar();
    // The baselines are taken after the entry's first refresh, so the entry's own listener and
    // timer are already counted and a later difference comes from the panel.
    LidoDoChat& lido = c.entrada->fonte().lido();
    const int ouvintes = lido.ouvintes();
    const int pendentes = c.relogio.relogio.pendentes();
    c.amb.srv.responder("GET", "/chat-social/mensagens", R::json(200, { { "falas", Json::array({ falaJson(1, "j1", "a") }) } }).reter());
    // The QPointer turns null when the panel is deleted, which lets the test wait for the real end
    // of the widget and not just for the task.
    QPointer<PainelChatSlim> painel = c.abrir();
    ASSERT_TRUE(painel);
    ASSERT_TRUE(c.amb.srv.esperarRetidas(1));
    EXPECT_GT(lido.ouvintes(), ouvintes);
    clicarComMouse(c.achar(QStringLiteral("chat-slim-recolher")));
    ASSERT_TRUE(ate([&] { return *c.aberto && !painel; }));
    EXPECT_EQ(lido.ouvintes(), ouvintes) << "no listener left on the read markers";
    // No refresh timer: six seconds later nothing more is asked.
    const int buscas = int(c.pedidos("GET", QStringLiteral("/chat-social/mensagens")).size());
    c.relogio.relogio.avancar(std::chrono::seconds(6));
    processar();
    EXPECT_EQ(int(c.pedidos("GET", QStringLiteral("/chat-social/mensagens")).size()), buscas);
    // The late reply lands on nothing, and only the entry's own timer stays.
    c.amb.srv.liberar();
    // Waits until at most one extra timer is left, then lets events run before the exact baseline
    // is required.
    ASSERT_TRUE(ate([&] { return c.relogio.relogio.pendentes() <= pendentes + 1; }));
    processar(10);
    EXPECT_EQ(c.relogio.relogio.pendentes(), pendentes);
    EXPECT_EQ(lido.ouvintes(), ouvintes);
}

// Deletes the entry, and with it the source, under an open panel. The panel must let go of what it
// borrowed at that moment and close afterwards.
TEST(ChatSocial, EntradaRemovidaComPainelAbertoLiberaCadaPecaUmaVez)
{
    Chat c;
    c.mensagens(Json::array({ falaJson(1, "j1", "a") }));
    QPointer<PainelChatSlim> painel = c.abrir();
    ASSERT_TRUE(ate([&] { return painel && painel->conversa() != nullptr; }));
    // These two QPointers watch objects owned by the source, so they turn null when the source is
    // destroyed.
    QPointer<LidoDoChat> lido(&c.entrada->fonte().lido());
    QPointer<Observavel<int>> contador(&c.entrada->fonte().contador(QStringLiteral("geral")));
    // The panel keeps the markers' notices and the counter's until the entry goes.
    EXPECT_GT(lido->ouvintes(), 1);
    delete c.entrada;
    // Cleared so that nothing reaches the deleted entry through the fixture.
    c.entrada = nullptr;
    // The panel let go of its pieces before the source went; the source took its own with it.
    ASSERT_TRUE(painel);
    // Right after the delete the panel still exists but has already released its pieces; the
    // widget itself goes later, as events are processed.
    EXPECT_TRUE(painel->liberado());
    EXPECT_FALSE(lido);
    EXPECT_FALSE(contador);
    ASSERT_TRUE(ate([&] {
        processar();
        return !painel;
    })) << "the panel closes";
    const int buscas = int(c.pedidos("GET", QStringLiteral("/chat-social/mensagens")).size());
    c.relogio.relogio.avancar(std::chrono::seconds(30));
    processar();
    EXPECT_EQ(int(c.pedidos("GET", QStringLiteral("/chat-social/mensagens")).size()), buscas);
    // Zero and not a baseline, because here the entry is gone too and its timer with it.
    EXPECT_EQ(c.relogio.relogio.pendentes(), 0) << "no timer of the panel or the entry";
}

// The composer holds 160 characters whether text is set by code or typed, and it allows one send
// at a time.
TEST(ChatSocial, CampoDeVariasLinhasAte160EUmEnvioPorVez)
{
    Chat c;
    c.mensagens(Json::array());
    c.amb.srv.responder("POST", "/chat-social/mensagens", R::json(200, { { "fala", falaJson(9, "eu", "a\nb") } }).reter());
    auto* painel = c.abrir();
    ASSERT_TRUE(ate([&] { return c.achar(QStringLiteral("chat-slim-vazio")) != nullptr; }));
    auto* campo = c.achar<QPlainTextEdit>(QStringLiteral("chat-slim-campo"));
    ASSERT_TRUE(campo);
    // Setting 200 characters at once must be cut to 160, not refused.
    painel->definirTextoComposto(QString(200, QLatin1Char('x')));
    EXPECT_EQ(painel->textoComposto().size(), 160);
    // The selection makes the first keystroke replace the old text. Of the 170 typed, the last 10
    // are dropped.
    campo->selectAll();
    QTest::keyClicks(campo, QString(170, QLatin1Char('y')));
    EXPECT_EQ(painel->textoComposto(), QString(160, QLatin1Char('y'))) << "typing stops at the limit";
    // Shift+Enter breaks the line; Enter sends, once while the send runs.
    painel->definirTextoComposto(QStringLiteral("a"));
    QTest::keyClick(campo, Qt::Key_Return, Qt::ShiftModifier);
    QTest::keyClicks(campo, QStringLiteral("b"));
    EXPECT_EQ(painel->textoComposto(), QStringLiteral("a\nb"));
    QTest::keyClick(campo, Qt::Key_Return);
    ASSERT_TRUE(c.amb.srv.esperarRetidas(1));
    EXPECT_TRUE(painel->enviando());
    // A second Enter and a click on the button both come while the reply is held, and neither may
    // add a request.
    QTest::keyClick(campo, Qt::Key_Return);
    clicarComMouse(c.achar(QStringLiteral("chat-slim-enviar")));
    processar();
    const auto envios = c.pedidos("POST", QStringLiteral("/chat-social/mensagens"));
    ASSERT_EQ(envios.size(), 1);
    EXPECT_EQ(envios[0].json()["texto"], "a\nb");
    c.amb.srv.liberar();
    // The text is cleared after the reply arrives, so it was still in the composer while the send
    // ran.
    ASSERT_TRUE(ate([&] { return !painel->enviando() && painel->textoComposto().isEmpty(); }));
}
