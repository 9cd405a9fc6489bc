// The sign-in queue of a full server: its ticket, the retries and every way out.
#include "src/telas/entrada/fila_servidor.h"
#include "src/l10n/textos.h"
#include "tests/apoio/clique.h"
#include "tests/apoio/quadro.h"
#include "tests/lobby/apoio_lobby.h"

#include "ui/kit/botao.h"

// Checks how the wait data in a server-full error body is parsed, then drives the queue page
// against a fake HTTP server on a clock moved by hand. The parsing table pins defaults, clamps and
// refused tickets; the later tests hand an already built FilaInfo to the page. In most of them the
// path is the same: the page opens with a ticket, the clock moves to the retry, the entry action
// runs, and its outcome either renews the wait or ends the task. A finished task leaves no ticket
// on the API client. Replies come in asynchronously, so each clock step has to wait for the effect
// of the previous one.
TEST(FilaInfo, LeOBilheteDoCorpoDeErro)
{
    // The wait is held between 5 and 60 seconds and is 10 when missing or not a number: 2 becomes
    // 5, 300 becomes 60, and the string "30" gives 10. Fractions are cut, so 7.9 gives 7. Position
    // and estimate fall back to 1, and a position of 1e300 stops at 1'000'000'000 instead of
    // overflowing the integer.
    struct Caso {
        Json fila;
        // Empty when the ticket is missing, not a string, blank, too long or holds line breaks.
        // The ticket travels in a request header, where a line break would start another header.
        std::optional<FilaInfo> esperado;
    } casos[] = {
        { { { "ticket", "t1" }, { "posicao", 4 }, { "estimativa_min", 2 }, { "tentar_em_s", 2 } }, FilaInfo { "t1", 4, 2, 5 } },
        { { { "ticket", "t1" }, { "tentar_em_s", 300 } }, FilaInfo { "t1", 1, 1, 60 } },
        { { { "ticket", "t1" }, { "tentar_em_s", 7.9 }, { "posicao", 12.7 } }, FilaInfo { "t1", 12, 1, 7 } },
        { { { "ticket", "t1" }, { "tentar_em_s", "30" }, { "posicao", nullptr } }, FilaInfo { "t1", 1, 1, 10 } },
        { { { "ticket", "t1" }, { "posicao", 1e300 } }, FilaInfo { "t1", 1'000'000'000, 1, 10 } },
        { { { "posicao", 3 } }, std::nullopt },
        { { { "ticket", 42 } }, std::nullopt },
        { { { "ticket", "" } }, std::nullopt },
        { { { "ticket", "a\r\nx-admin: 1" } }, std::nullopt },
        { { { "ticket", std::string(257, 'a') } }, std::nullopt },
        { Json::array({ "t1" }), std::nullopt },
    };
    for (const auto& c : casos)
        EXPECT_EQ(FilaInfo::ler(c.fila), c.esperado) << c.fila.dump();
    // 256 characters is the longest ticket accepted; the table refuses 257.
    EXPECT_TRUE(FilaInfo::ler({ { "ticket", std::string(256, 'a') } }));
}

namespace {

class FilaServidorTeste : public LobbyBase {
protected:
    // Counted before the request is sent, so an attempt that fails counts too.
    int tentativas = 0;
    AcaoEntrada acao()
    {
        return [this]() -> QCoro::Task<> {
            ++tentativas;
            co_await teste.api.post(QStringLiteral("/conta/convidado"), Json::object());
        };
    }
    // Checking this first is what makes the later cast of topo() to TelaFilaServidor valid.
    bool aberta() const { return topo() && topo()->objectName() == QLatin1String("TelaFilaServidor"); }
    QCoro::Task<> abrir(FilaInfo info) { return abrirFilaServidor(base, jogo, std::move(info), acao()); }

    // The 503 body that keeps the player in line: a fresh ticket, place and wait, with the
    // estimate fixed at 3.
    static ServidorHttpFalso::Resposta cheio(const char* ticket, int pos, int espera)
    {
        return ServidorHttpFalso::json(503,
            { { "codigo", "servidor_cheio" }, { "fila", { { "ticket", ticket }, { "posicao", pos }, { "estimativa_min", 3 }, { "tentar_em_s", espera } } } });
    }
};

} // namespace

TEST_F(FilaServidorTeste, TentaComOBilheteAteEntrarESemPedidoDeSaida)
{
    // The queued reply serves the first attempt; the standing 200 below answers the second.
    srv.enfileirar("POST", "/conta/convidado", cheio("t2", 3, 20));
    srv.responder("POST", "/conta/convidado", ServidorHttpFalso::json(200, { { "token", "novo" } }));
    bool fim = false;
    auto t = marcarFim(abrir(FilaInfo { "t1", 9, 5, 10 }), &fim);
    processar(8);
    ASSERT_TRUE(aberta());
    // Nine seconds and then one bracket the 10-second wait: no attempt at 9, the first at 10.
    avancar(std::chrono::seconds(9));
    EXPECT_EQ(tentativas, 0);
    avancar(std::chrono::seconds(1));
    ASSERT_TRUE(srv.esperarPedidos(1));
    EXPECT_EQ(srv.pedidos()[0].cabecalho("x-fila-ticket"), QByteArray("t1"));
    // The new ticket must have reached the page before the clock moves again, or the 20 seconds
    // would pass before the new wait had begun.
    ASSERT_TRUE(ate([&] { return static_cast<TelaFilaServidor*>(topo())->info().ticket == QLatin1String("t2"); }));
    EXPECT_EQ(static_cast<TelaFilaServidor*>(topo())->info().posicao, 3);
    avancar(std::chrono::seconds(20));
    ASSERT_TRUE(srv.esperarPedidos(2));
    EXPECT_EQ(srv.pedidos()[1].cabecalho("x-fila-ticket"), QByteArray("t2"));
    ASSERT_TRUE(ate([&] { return fim; }));
    EXPECT_FALSE(teste.api.ticketFila());
    processar(8);
    // Getting in uses the ticket up, so leaving the queue must not be announced as well.
    EXPECT_TRUE(srv.pedidosPara("POST", "/fila-servidor/sair").isEmpty());
}

TEST_F(FilaServidorTeste, SairAvisaOServidorENenhumPedidoDepoisLevaOBilhete)
{
    srv.responder("POST", "/fila-servidor/sair", ServidorHttpFalso::json(200, Json::object()));
    srv.responder("GET", "/noticias", ServidorHttpFalso::json(200, Json::object()));
    bool fim = false;
    auto t = marcarFim(abrir(FilaInfo { "t1", 9, 5, 10 }), &fim);
    processar(8);
    auto* sair = topo()->findChild<BotaoTarvix*>(QStringLiteral("sair_da_fila"));
    ASSERT_TRUE(sair);
    clicarComMouse(sair); // through the window: the backdrop under the button must let it pass
    ASSERT_TRUE(ate([&] { return fim; }));
    processar(8);
    ASSERT_TRUE(srv.esperarPedidos(1));
    const auto saidas = srv.pedidosPara("POST", "/fila-servidor/sair");
    ASSERT_EQ(saidas.size(), 1);
    // The ticket goes in the body here; the loop below also covers this request and expects no
    // ticket header on it.
    EXPECT_EQ(saidas[0].json()["ticket"], "t1");
    // The timer died with the page: no retry later, and no request carries the ticket.
    avancar(std::chrono::seconds(60));
    // An unrelated request shows whether the client still attaches the ticket after the page is
    // gone.
    esperar([&]() -> QCoro::Task<> { co_await teste.api.get(QStringLiteral("/noticias")); }());
    EXPECT_EQ(tentativas, 0);
    for (const auto& p : srv.pedidos())
        EXPECT_FALSE(p.temCabecalho("x-fila-ticket")) << p.caminho.toStdString();
}

TEST_F(FilaServidorTeste, OutroErroOuFalhaSemRespostaFechaELimpaOBilhete)
{
    // A refusal, a full server without a usable ticket and a dropped connection must all end the
    // wait in the same way.
    const ServidorHttpFalso::Resposta respostas[] = {
        ServidorHttpFalso::json(403, { { "codigo", "banido" } }),
        // Still full, but the ticket object is unusable.
        ServidorHttpFalso::json(503, { { "codigo", "servidor_cheio" }, { "fila", { { "ticket", "a\nb" } } } }),
        ServidorHttpFalso::queda(),
    };
    srv.responder("POST", "/fila-servidor/sair", ServidorHttpFalso::json(200, Json::object()));
    for (const auto& r : respostas) {
        srv.responder("POST", "/conta/convidado", r);
        // Without this, the exit request of the previous round would satisfy the last check of
        // this one.
        srv.esquecerPedidos();
        bool fim = false;
        auto t = marcarFim(abrir(FilaInfo { "t1", 2, 1, 5 }), &fim);
        processar(8);
        avancar(std::chrono::seconds(5));
        ASSERT_TRUE(ate([&] { return fim; }));
        processar(8);
        EXPECT_FALSE(teste.api.ticketFila());
        EXPECT_TRUE(toastAtual()) << "the error is shown";
        // The exit request may reach the server after the task has ended, so it is waited for.
        ASSERT_TRUE(ate([&] { return !srv.pedidosPara("POST", "/fila-servidor/sair").isEmpty(); }));
    }
}

TEST_F(FilaServidorTeste, Imagem)
{
    srv.responder("POST", "/fila-servidor/sair", ServidorHttpFalso::json(200, Json::object()));
    // The page is pushed directly, without abrirFilaServidor, and the clock stays still, so the
    // retry never fires while the picture is taken.
    nav.empilhar(rota(new TelaFilaServidor(jogo, { "t1", 1284, 7, 10 }, acao()), { .animar = false }, QStringLiteral("TelaFilaServidor")));
    processar(20);
    const QImage img = nav.grab().toImage();
    salvarPngLobby(img, QStringLiteral("fila_servidor_pt"));
    EXPECT_GT(coresEm(img), 40) << "the screen is drawn";
    // The place in the line above the estimate above the way out, each whole and inked.
    const Textos tx(jogo.lingua());
    const auto* posicao = nav.findChild<RotuloTarvix*>(QStringLiteral("fila-posicao"));
    const auto* estimativa = nav.findChild<RotuloTarvix*>(QStringLiteral("fila-estimativa"));
    const auto* sair = nav.findChild<QWidget*>(QStringLiteral("sair_da_fila"));
    // The casts give the list a single element type; the two label pointers and the plain widget
    // pointer would not deduce one.
    for (const QWidget* w : { static_cast<const QWidget*>(posicao), static_cast<const QWidget*>(estimativa), sair }) {
        ASSERT_EQ(problemaNoQuadro(&nav, w), "");
        EXPECT_GT(coresEm(img, lugarEm(&nav, w)), 2) << w->objectName().toStdString();
    }
    EXPECT_TRUE(posicao->texto().contains(tx.n(1284))) << posicao->texto().toStdString();
    EXPECT_TRUE(estimativa->texto().contains(tx.n(7))) << estimativa->texto().toStdString();
    // Strictly less: the rows may not share even one pixel line.
    EXPECT_LT(lugarEm(&nav, posicao).bottom(), lugarEm(&nav, estimativa).top());
    EXPECT_LT(lugarEm(&nav, estimativa).bottom(), lugarEm(&nav, sair).top());
    nav.desempilhar();
    processar(8);
}

TEST_F(FilaServidorTeste, FalhaQueNaoEDaApiTambemEncerra)
{
    srv.responder("POST", "/fila-servidor/sair", ServidorHttpFalso::json(200, Json::object()));
    bool fim = false;
    // The co_return is never reached, but it makes the lambda a coroutine: the exception is kept
    // in the task and surfaces where the task is awaited, instead of escaping from the call
    // itself.
    auto t = marcarFim(abrirFilaServidor(base, jogo, FilaInfo { "t1", 2, 1, 5 }, []() -> QCoro::Task<> {
        throw std::runtime_error("armazenamento");
        co_return;
    }),
        &fim);
    processar(8);
    avancar(std::chrono::seconds(5));
    ASSERT_TRUE(ate([&] { return fim; }));
    EXPECT_FALSE(teste.api.ticketFila());
    EXPECT_TRUE(toastAtual());
    ASSERT_TRUE(ate([&] { return srv.pedidosPara("POST", "/fila-servidor/sair").size() == 1; }));
}
