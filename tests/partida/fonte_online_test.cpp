// The online match source against real sockets on 127.0.0.1, with waits on the manual clock.
#include "plataforma/relogio.h"
#include "src/partida/sessao/fonte_online.h"
#include "tests/apoio/avisos_qt.h"
#include "tests/apoio/esperar.h"
#include "tests/apoio/laco.h"
#include "tests/apoio/memoria_processo.h"
#include "tests/apoio/servidor_partida_falso.h"
#include "tests/apoio/servidor_tcp_falso.h"
#include "tests/apoio/servidor_ws_falso.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include <vector>

using std::chrono::milliseconds;

namespace {

// Everything the source emits, in order.
struct Coletor {
    // The listener captures this, so the collector must stay where it was built. Its QObject
    // member already rules out copying and moving.
    explicit Coletor(FontePartida& f)
    {
        f.mensagens().escutar(&dono, [this](const Json& m) { recebidas.push_back(m); });
    }
    // Filters afresh on each call, so a test can poll it while messages are still coming in.
    std::vector<Json> erros() const
    {
        std::vector<Json> r;
        for (const Json& m : recebidas)
            if (m.value("t", "") == "erro")
                r.push_back(m);
        return r;
    }
    QObject dono;
    std::vector<Json> recebidas;
};

// A port nobody listens on: connections are refused at once.
QString portaFechada()
{
    // Port 0 lets the system pick a free port, whose number is read before close() gives it up.
    QTcpServer s;
    s.listen(QHostAddress::LocalHost, 0);
    const quint16 p = s.serverPort();
    s.close();
    return QStringLiteral("ws://127.0.0.1:%1/p").arg(p);
}

} // namespace

TEST(FonteOnline, EnderecoEEsperas)
{
    // The ticket is form-encoded: a space becomes "+", so a real "+" must become %2B or it would
    // read back as a space. The é goes out as its two UTF-8 bytes, and "~" stays as it is.
    const QUrl u = FonteOnline::urlConexao(QStringLiteral("ws://h:1/partida/9"), QStringLiteral("a b/c+é~"));
    EXPECT_EQ(u.toEncoded(), QByteArray("ws://h:1/partida/9?ingresso=a+b%2Fc%2B%C3%A9~&v=1"));

    // The wait is 500 * (n + 1) ms up to a cap: n = 2 gives 1500, n = 7 reaches 4000 and later
    // ones stay there.
    const int esperas[] = { 500, 1000, 1500, 2000, 2500, 3000, 3500, 4000, 4000, 4000 };
    for (int n = 0; n < 10; ++n)
        EXPECT_EQ(FonteOnline::esperaMs(n), esperas[n]) << n;
    // Counts outside the table are clamped: a negative one gets the first wait, and INT_MAX the
    // cap, where n + 1 alone would overflow an int.
    EXPECT_EQ(FonteOnline::esperaMs(-3), 500);
    EXPECT_EQ(FonteOnline::esperaMs(INT_MAX), 4000);

    // The status is read out of the socket's error text. In the last row 401 is a port number, so
    // a search for any three digits would wrongly take it for a refusal.
    const std::pair<const char*, std::optional<int>> status[] = {
        { "QWebSocketPrivate::processHandshake: Unhandled http status code: 401 (Unauthorized).", 401 },
        { "Unhandled http status code: 410 (Gone).", 410 },
        { "Connection refused", std::nullopt },
        { "Host 127.0.0.1:401 not found", std::nullopt },
    };
    for (const auto& [texto, esperado] : status)
        EXPECT_EQ(FonteOnline::statusRecusa(QString::fromLatin1(texto)), esperado) << texto;
}

TEST(FonteOnline, ConectaRecebeQuadrosChecadosEEnvia)
{
    // Dropped frames and failed attempts are logged on purpose here.
    AvisoQtEsperado quadrosDescartados(QStringLiteral("match frame dropped"));
    RelogioManualEscopo relogio;
    ServidorWsFalso servidor;
    FonteOnline fonte(servidor.url(QStringLiteral("/m")).toString(), QStringLiteral("tk 1"));
    Coletor c(fonte);
    EXPECT_FALSE(fonte.conectado().valor());
    // The two ends learn of the connection at different moments, so both are waited for.
    ASSERT_TRUE(ate([&] { return fonte.conectado().valor() && servidor.clientes() == 1; }));
    EXPECT_EQ(QUrlQuery(servidor.conexoes.at(0)).query(QUrl::FullyEncoded), QStringLiteral("ingresso=tk+1&v=1"));

    // Hostile frames are dropped; the good ones around them arrive in order.
    servidor.enviar(QStringLiteral(R"({"t":"pong","c":1})"));
    // A million unclosed brackets: a parser that recursed once per level could run out of stack
    // here.
    servidor.enviar(QString(1'000'000, QLatin1Char('[')));
    // These brackets balance, so the text is well-formed JSON and a syntax error cannot be what
    // gets it dropped.
    servidor.enviar(QStringLiteral("{\"t\":\"sala\",\"x\":") + QString(100'000, QLatin1Char('[')) + QString(100'000, QLatin1Char(']')) + QLatin1Char('}'));
    // Valid JSON of a known type, but with a string where the slot number belongs.
    servidor.enviar(QStringLiteral(R"({"t":"ola","slot":"x"})"));
    servidor.enviar(QStringLiteral("not json"));
    // Valid JSON too, but an array and not an object, so it has no "t" to read.
    servidor.enviar(QStringLiteral("[1]"));
    // 1e300 does not fit an int. The frame is kept and the value held at INT_MAX, as checked
    // below.
    servidor.enviar(QStringLiteral(R"({"t":"fase","fase":"jogo","ate_ms":1e300})"));
    ASSERT_TRUE(ate([&] { return c.recebidas.size() >= 2; }));
    // One more turn gives a wrongly accepted frame the chance to show up before the exact count.
    processar();
    ASSERT_EQ(c.recebidas.size(), 2u);
    // Seven frames were sent: the pong and the fase pass, the five between them are counted here.
    EXPECT_EQ(fonte.descartados, 5);
    EXPECT_EQ(c.recebidas[0]["t"], "pong");
    EXPECT_EQ(c.recebidas[1]["ate_ms"], INT_MAX);

    fonte.enviar(Json { { "t", "ping" }, { "c", 1 } });
    ASSERT_TRUE(ate([&] { return !servidor.recebidas.isEmpty(); }));
    // The text is compact and the keys keep the order they were written in; sorted keys would put
    // "c" before "t".
    EXPECT_EQ(servidor.recebidas.at(0), QStringLiteral(R"({"t":"ping","c":1})"));

    esperar(fonte.fechar());
    EXPECT_FALSE(fonte.conectado().valor());
    EXPECT_TRUE(ate([&] { return servidor.clientes() == 0; }));
    esperar(fonte.fechar()); // twice is harmless
}

TEST(FonteOnline, QuedaReconecta500msDepoisEPerdeOQueFoiEnviado)
{
    RelogioManualEscopo relogio;
    ServidorWsFalso servidor;
    FonteOnline fonte(servidor.url().toString(), QStringLiteral("t"));
    ASSERT_TRUE(ate([&] { return fonte.conectado().valor(); }));

    // 1001 is an ordinary loss and leads to a retry, unlike the 4001 and 4003 of the next test.
    servidor.fecharTodos(1001);
    ASSERT_TRUE(ate([&] { return !fonte.conectado().valor(); }));
    // Sent while disconnected, so it is lost and not queued; the empty list after the reconnection
    // proves it.
    fonte.enviar(Json { { "t", "chat" }, { "txt", "perdida" } });
    // tentativas counts the first connection as well, so it stays at 1 until the full 500 ms have
    // passed.
    relogio.relogio.avancar(milliseconds(499));
    processar();
    EXPECT_EQ(fonte.tentativas, 1);
    relogio.relogio.avancar(milliseconds(1));
    // No event loop turn is needed before this check: the retry starts inside avancar().
    EXPECT_EQ(fonte.tentativas, 2);
    ASSERT_TRUE(ate([&] { return fonte.conectado().valor(); }));
    // A completed connection clears the failures, so the waits start again from 500 ms.
    EXPECT_EQ(fonte.falhas, 0);
    processar();
    EXPECT_TRUE(servidor.recebidas.isEmpty());

    // A server that accepts and drops at once is tried at most twice a second.
    for (int i = 0; i < 3; ++i) {
        servidor.fecharTodos(1000);
        ASSERT_TRUE(ate([&] { return !fonte.conectado().valor(); }));
        relogio.relogio.avancar(milliseconds(500));
        ASSERT_TRUE(ate([&] { return fonte.conectado().valor(); }));
    }
    // Two attempts before the loop and one for each of its three rounds.
    EXPECT_EQ(fonte.tentativas, 5);
    esperar(fonte.fechar());
}

TEST(FonteOnline, CodigosDeFechamentoParamComUmErro)
{
    // Both codes are final: the source reports one error and gives up, as a retry with the same
    // ticket could not help.
    const std::pair<int, const char*> casos[] = { { 4001, "session_replaced" }, { 4003, "ingresso_invalido" } };
    for (const auto& [codigo, esperado] : casos) {
        // Clock, server and source are new for each code, so the counters start over.
        RelogioManualEscopo relogio;
        ServidorWsFalso servidor;
        FonteOnline fonte(servidor.url().toString(), QStringLiteral("t"));
        Coletor c(fonte);
        ASSERT_TRUE(ate([&] { return fonte.conectado().valor(); }));
        servidor.fecharTodos(codigo);
        ASSERT_TRUE(ate([&] { return !c.erros().empty(); })) << codigo;
        // Five times the longest wait of 4 s, so a retry set by mistake would have started by now.
        relogio.relogio.avancar(milliseconds(20'000));
        servidor.enviar(QStringLiteral(R"({"t":"pong","c":1})"));
        processar();
        ASSERT_EQ(c.erros().size(), 1u);
        EXPECT_EQ(c.erros()[0]["codigo"], esperado);
        EXPECT_EQ(fonte.tentativas, 1) << codigo;
        EXPECT_FALSE(fonte.conectado().valor());
        fonte.enviar(Json { { "t", "ping" } }); // silent, no crash
        esperar(fonte.fechar());
    }
}

TEST(FonteOnline, UpgradeRecusado)
{
    // Dropped frames and failed attempts are logged on purpose here.
    AvisoQtEsperado quadrosDescartados(QStringLiteral("match frame dropped"));
    struct Caso {
        const char* resposta;
        std::optional<const char*> erro; // none: a plain failure, retried
    };
    // 401 and 403 both blame the ticket, 410 says the match is over, and 500 may pass, so it alone
    // is retried. The zero Content-Length completes each reply without a body.
    const Caso casos[] = {
        { "HTTP/1.1 401 Unauthorized\r\nContent-Length: 0\r\n\r\n", "ingresso_invalido" },
        { "HTTP/1.1 403 Forbidden\r\nContent-Length: 0\r\n\r\n", "ingresso_invalido" },
        { "HTTP/1.1 410 Gone\r\nContent-Length: 0\r\n\r\n", "partida_encerrada" },
        { "HTTP/1.1 500 Internal Server Error\r\nContent-Length: 0\r\n\r\n", std::nullopt },
    };
    for (const Caso& caso : casos) {
        RelogioManualEscopo relogio;
        FrenteTcpFalsa frente(caso.resposta);
        FonteOnline fonte(frente.url(), QStringLiteral("t"));
        Coletor c(fonte);
        // A final refusal must give exactly one error and no second attempt, even after 20 s.
        if (caso.erro) {
            ASSERT_TRUE(ate([&] { return !c.erros().empty(); })) << caso.resposta;
            relogio.relogio.avancar(milliseconds(20'000));
            processar();
            ASSERT_EQ(c.erros().size(), 1u);
            EXPECT_EQ(c.erros()[0]["codigo"], *caso.erro);
            EXPECT_EQ(fonte.tentativas, 1);
        } else {
            // A plain failure follows the usual waits and shows no error: one failure, 500 ms,
            // second attempt.
            ASSERT_TRUE(ate([&] { return fonte.falhas == 1; })) << caso.resposta;
            relogio.relogio.avancar(milliseconds(500));
            EXPECT_EQ(fonte.tentativas, 2);
            EXPECT_TRUE(c.erros().empty());
        }
        EXPECT_FALSE(fonte.conectado().valor());
        esperar(fonte.fechar());
    }
}

TEST(FonteOnline, DezFalhasEsperamAteQuatroSegundos)
{
    // Dropped frames and failed attempts are logged on purpose here.
    AvisoQtEsperado quadrosDescartados(QStringLiteral("match frame dropped"));
    RelogioManualEscopo relogio;
    FonteOnline fonte(portaFechada(), QStringLiteral("t"));
    const int esperas[] = { 500, 1000, 1500, 2000, 2500, 3000, 3500, 4000, 4000, 4000 };
    for (int i = 0; i < 10; ++i) {
        // The refusal comes through a real socket, and the wait starts only after it, so the clock
        // may not move before the failure is counted.
        ASSERT_TRUE(ate([&] { return fonte.falhas == i + 1; })) << i;
        // One millisecond short, then the last one, pins each wait exactly. For i = 7 the clock
        // moves 3999 ms with 8 attempts made, then 1 ms starts the ninth.
        relogio.relogio.avancar(milliseconds(esperas[i] - 1));
        EXPECT_EQ(fonte.tentativas, i + 1) << i;
        relogio.relogio.avancar(milliseconds(1));
        EXPECT_EQ(fonte.tentativas, i + 2) << i;
    }
    esperar(fonte.fechar());
    // Longer than the 4 s cap, so a retry that survived fechar() would show as a twelfth attempt.
    relogio.relogio.avancar(milliseconds(10'000));
    EXPECT_EQ(fonte.tentativas, 11);
}

TEST(FonteOnline, PrazoDeConexaoEFecharNoMeioDaTentativa)
{
    // Dropped frames and failed attempts are logged on purpose here.
    AvisoQtEsperado quadrosDescartados(QStringLiteral("match frame dropped"));
    RelogioManualEscopo relogio;
    FrenteTcpFalsa muda(QByteArray {}); // accepts TCP, never answers the upgrade
    {
        // The inner scope destroys this source before the second half reuses the clock.
        FonteOnline fonte(muda.url(), QStringLiteral("t"));
        // Waits until TCP is accepted, so that the deadline is tested on an attempt held up in the
        // upgrade.
        ASSERT_TRUE(ate([&] { return muda.conexoes == 1; }));
        // An unanswered attempt fails at exactly 10,000 ms and is then retried like any other
        // failure.
        relogio.relogio.avancar(milliseconds(9'999));
        EXPECT_EQ(fonte.falhas, 0);
        relogio.relogio.avancar(milliseconds(1));
        EXPECT_EQ(fonte.falhas, 1);
        relogio.relogio.avancar(milliseconds(500));
        EXPECT_EQ(fonte.tentativas, 2);
        esperar(fonte.fechar());
    }

    ServidorWsFalso servidor;
    FonteOnline fonte(servidor.url().toString(), QStringLiteral("t"));
    int mudancas = 0;
    QObject dono;
    // Counts changes and not just the final value, so a brief flip to connected would be caught.
    fonte.conectado().observar(&dono, [&] { ++mudancas; });
    esperar(fonte.fechar()); // before the upgrade completes
    processar();
    // Covers both the connection deadline and the first retry wait; neither may act on a closed
    // source.
    relogio.relogio.avancar(milliseconds(10'000));
    processar();
    EXPECT_EQ(mudancas, 0);
    EXPECT_FALSE(fonte.conectado().valor());
    EXPECT_EQ(fonte.tentativas, 1);
}

TEST(FonteOnline, ObservadorSoEnviaPing)
{
    RelogioManualEscopo relogio;
    ServidorWsFalso servidor;
    FonteObservacao fonte(servidor.url().toString(), QStringLiteral("t"));
    ASSERT_TRUE(ate([&] { return fonte.conectado().valor(); }));
    // The two forbidden messages go before the ping, so if they got through they would already be
    // in the list when the ping arrives.
    fonte.enviar(Json { { "t", "chat" }, { "txt", "oi" } });
    fonte.enviar(Json { { "t", "in" }, { "q", 1 } });
    fonte.enviar(Json { { "t", "ping" }, { "c", 7 } });
    ASSERT_TRUE(ate([&] { return !servidor.recebidas.isEmpty(); }));
    processar();
    EXPECT_EQ(servidor.recebidas, QStringList { QStringLiteral(R"({"t":"ping","c":7})") });
    esperar(fonte.fechar());
}

namespace {

// A match server that accepts the upgrade and then does only what `depois` does with the raw
// socket.
struct ServidorCru {
    explicit ServidorCru(std::function<void(QTcpSocket*)> depois)
    {
        // The handler keeps its own copy of depois, so the caller's function object may go away.
        tcp.aoPedir([depois](QTcpSocket* s, const QByteArray& pedido) {
            s->write(ServidorTcpFalso::aceitarWebSocket(pedido));
            if (depois)
                depois(s);
        });
    }
    // The fake server gives an http address; the same host and port are reached as a WebSocket by
    // changing the scheme.
    QString url() const { return QString(tcp.base()).replace(QStringLiteral("http:"), QStringLiteral("ws:")) + QStringLiteral("/p"); }
    ServidorTcpFalso tcp;
};

} // namespace

TEST(FonteOnline, QuadroAcimaDoLimiteCaiNoCabecalhoEReconecta)
{
    RelogioManualEscopo relogio;
    // One text frame announcing 256 MiB, its bytes written as fast as they are read.
    QByteArray cabecalho("\x81\x7f", 2);
    // The first two bytes mean a final text frame with a 64-bit length to follow, highest byte
    // first. 256 << 20 is 0x10000000, so the eight bytes are 00 00 00 00 10 00 00 00.
    for (int i = 7; i >= 0; --i)
        cabecalho.append(char((quint64(256) << 20) >> (8 * i) & 0xff));
    // Taken before server and source exist, so the growth measured later includes both.
    const long long antesKb = memoriaResidenteKb();
    // The true peak where the system can start it over; otherwise one sampled at every write.
    const bool picoExato = zerarPicoResidente();
    long long picoKb = antesKb;
    // The lambda refers to servidor inside its own initializer. That works because it runs only
    // when a request arrives, after construction has ended.
    ServidorCru servidor([&](QTcpSocket* s) {
        // Written in pieces of 64 KiB, so the sending side does not hold 256 MiB itself and spoil
        // the measurement.
        servidor.tcp.jorrar(s, cabecalho, qint64(256) << 20, QByteArray(64 * 1024, 'a'),
            [&] { picoKb = std::max(picoKb, memoriaResidenteKb()); });
    });
    FonteOnline fonte(servidor.url(), QStringLiteral("t"));
    Coletor c(fonte);
    int aberturas = 0;
    // Counts each rise to connected, because polling could miss one that is over within a single
    // turn.
    fonte.conectado().observar(&c.dono, [&] { aberturas += fonte.conectado().valor() ? 1 : 0; });
    // Opened, then closed as the header came (both may happen in one turn).
    ASSERT_TRUE(ate([&] { return aberturas == 1 && !fonte.conectado().valor(); }));
    EXPECT_EQ(fonte.falhas, 1);
    EXPECT_TRUE(c.recebidas.empty());
    // The limit is loose because bytes already in the socket buffers count as sent, yet a quarter
    // of the frame is enough to show that it was cut short.
    EXPECT_LT(servidor.tcp.jorrados(), qint64(64) << 20);
    if (picoExato)
        picoKb = picoResidenteKb();
    std::printf("256 MiB frame: RSS %lld KiB idle, peak %lld KiB (+%lld KiB), %lld bytes sent\n", antesKb, picoKb,
        picoKb - antesKb, servidor.tcp.jorrados());
    // 40 MiB of growth at most; holding the whole frame would take 256 MiB.
    EXPECT_LT(picoKb - antesKb, 40 * 1024);
    relogio.relogio.avancar(milliseconds(500));
    EXPECT_EQ(fonte.tentativas, 2);
    // The attempt counter rises when a retry starts; this waits until its request has reached the
    // server.
    ASSERT_TRUE(ate([&] { return servidor.tcp.pedidos().size() == 2; }));
    esperar(fonte.fechar());
}

TEST(FonteOnline, ServidorMudoPorTresPingsEDadoComoPerdido)
{
    RelogioManualEscopo relogio;
    ServidorCru servidor({}); // accepts, then never says a word, pongs included
    FonteOnline fonte(servidor.url(), QStringLiteral("t"));
    ASSERT_TRUE(ate([&] { return fonte.conectado().valor(); }));
    // Stops one second short of the silence limit, where the connection must still count as alive.
    relogio.relogio.avancar(milliseconds(FonteOnline::silencioMaximoMs - 1000));
    processar();
    EXPECT_TRUE(fonte.conectado().valor());
    relogio.relogio.avancar(milliseconds(1000));
    // The silence check runs on the manual clock, so the drop shows at once, without an event from
    // the socket.
    EXPECT_FALSE(fonte.conectado().valor());
    EXPECT_EQ(fonte.falhas, 1);
    relogio.relogio.avancar(milliseconds(500));
    EXPECT_EQ(fonte.tentativas, 2);
    ASSERT_TRUE(ate([&] { return fonte.conectado().valor(); }));
    esperar(fonte.fechar());
}
