// The service's executable as the client meets it: started as a process, read from its printed
// base, and driven by the client's own API, queue and live-event code. Holds are kept short
// (--espera-max-ms) so nothing here waits long for wall time.
#include "tests/servico_local/apoio_servico.h"

#include "src/estado/ao_vivo.h"
#include "src/estado/fila.h"
#include "src/rede/api.h"
#include "tests/apoio/pontes_falsas.h"

#include "plataforma/preferencias.h"

#include <QFile>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <algorithm>

#include <gmock/gmock.h>

namespace {

using namespace std::chrono_literals;
using ms = std::chrono::milliseconds;

// Lines the service logged so far that contain `trecho`.
int linhasCom(ProcessoServico& s, const QByteArray& trecho)
{
    // erros() returns everything read since the process started, so this is a running total and
    // not the lines added since the last call.
    int n = 0;
    for (const QByteArray& l : s.erros().split('\n'))
        n += l.contains(trecho) ? 1 : 0;
    return n;
}

TEST(ServicoExecutavel, ImprimeABaseGravaEmArquivoERegistraCadaPedidoSemToken)
{
    QTemporaryDir dir;
    const QString arquivo = dir.filePath(QStringLiteral("base.env"));
    // The arguments name no state file, so the helper starts the service empty and the request
    // count below begins from nothing.
    ProcessoServico s({ QStringLiteral("--base-em"), arquivo });
    ASSERT_FALSE(s.base().isEmpty()) << s.erros().constData();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^http://127\\.0\\.0\\.1:[0-9]+/tarvix/api/v1$")).match(s.base()).hasMatch()) << qPrintable(s.base());
    // Equality, not a search: the base line must be all there is on standard output, so a script
    // can read it whole.
    EXPECT_EQ(s.saida(), "TARVIX_API_BASE=" + s.base().toUtf8() + '\n');
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The file gets the same bytes as standard output, line end included.
    EXPECT_EQ(f.readAll(), s.saida());

    ClienteHttp cli(s.base());
    const QString token = cli.convidado();
    ASSERT_FALSE(token.isEmpty());
    EXPECT_EQ(cli.get(QStringLiteral("/estado"), token).status, 200);
    EXPECT_EQ(cli.get(QStringLiteral("/nada"), token).status, 404);
    // Log lines arrive through a pipe and may trail the replies, so they are waited for before
    // being counted.
    ASSERT_TRUE(ate([&] { return s.erros().count('\n') >= 3; }));
    const QList<QByteArray> linhas = s.erros().trimmed().split('\n');
    // One line for each of the three requests above, and nothing else on standard error: the guest
    // session, /estado and the unknown route.
    ASSERT_EQ(linhas.size(), 3) << s.erros().constData();
    EXPECT_TRUE(linhas[1].contains("GET /tarvix/api/v1/estado -> 200"));
    // The token travelled in a header of two requests and in the body of one reply, and must show
    // up in none of their log lines.
    EXPECT_FALSE(s.erros().contains(token.toLatin1()));
}

// The service's peak resident memory, in KiB.
qint64 picoKb(ProcessoServico& s)
{
    // Read from Linux's /proc; where that file does not exist the result is -1 and the callers'
    // ASSERT_GT stops the test.
    QFile f(QStringLiteral("/proc/%1/status").arg(s.processo().processId()));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& l : f.readAll().split('\n')) {
        // VmHWM is the high-water mark and does not fall when memory is released, so even a body
        // held briefly would show. "VmHWM:   5120 kB" loses its six-character label, is trimmed
        // and cut at the blank, and gives 5120.
        if (l.startsWith("VmHWM:"))
            return l.mid(6).trimmed().split(' ').first().toLongLong();
    }
    return -1;
}

TEST(ServicoExecutavel, Corpo100MbRecusadoSemGuardarOCorpo)
{
    ProcessoServico s;
    ASSERT_FALSE(s.base().isEmpty());
    const quint16 porta = quint16(QUrl(s.base()).port());
    // Measured once the service is up, so its start-up memory is not charged to the request.
    const qint64 antes = picoKb(s);
    ASSERT_GT(antes, 0);

    // A raw socket lets the test declare a length, feed the body bit by bit and notice when the
    // service hangs up in the middle.
    QTcpSocket sock;
    sock.connectToHost(QHostAddress::LocalHost, porta);
    ASSERT_TRUE(ate([&] { return sock.state() == QAbstractSocket::ConnectedState; }));
    constexpr qint64 total = 100 * 1024 * 1024;
    // The headers go out first and on their own, so the service knows the size before the body
    // arrives.
    sock.write("POST /tarvix/api/v1/conta/prefs HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(porta)
        + "\r\nContent-Type: application/json\r\nContent-Length: " + QByteArray::number(total) + "\r\n\r\n");
    // Sent as a client would, a block at a time, until the service has it all or hangs up.
    const QByteArray bloco(1024 * 1024, 'a');
    qint64 enviados = 0;
    QByteArray resposta;
    // The result of the wait is not used: the reply and the memory peak decide. The loop ends when
    // the connection closes or after a minute.
    ate([&] {
        // Read before the state is looked at, so a reply that comes together with the hang-up is
        // not missed.
        resposta += sock.readAll();
        if (sock.state() != QAbstractSocket::ConnectedState)
            return true;
        // A new block is queued when less than one is waiting, which keeps the test's own buffer
        // under 2 MiB instead of holding all 100.
        if (enviados < total && sock.bytesToWrite() < bloco.size()) {
            sock.write(bloco);
            enviados += bloco.size();
        }
        return false;
    }, 60'000);
    // Picks up bytes that arrived between the last read and the close.
    resposta += sock.readAll();
    EXPECT_TRUE(resposta.startsWith("HTTP/1.1 413")) << resposta.left(40).constData();
    const qint64 depois = picoKb(s);
    // The margin is 8 MiB (8 * 1024 KiB), far below the 100 MiB body, so storing it would break
    // the limit.
    EXPECT_LT(depois - antes, 8 * 1024) << "peak grew from " << antes << " KiB to " << depois << " KiB";
}

TEST(ServicoExecutavel, TrintaCorposDe20MbAoMesmoTempoRecusadosPeloTamanhoDeclarado)
{
    ProcessoServico s;
    ASSERT_FALSE(s.base().isEmpty());
    const quint16 porta = quint16(QUrl(s.base()).port());
    const qint64 antes = picoKb(s);
    ASSERT_GT(antes, 0);
    // Thirty clients announce 20 MiB each, on a 1 MiB route and on the report route: refused or
    // held back by their declared length alone, before a byte of any body is sent.
    const QByteArray rotas[] = { "/tarvix/api/v1/conta/prefs", "/tarvix/api/v1/qv/relato" };
    // The sockets belong to one turn of the loop and are closed at its end, so the first route's
    // connections do not take up room during the second.
    for (const QByteArray& rota : rotas) {
        std::vector<std::unique_ptr<QTcpSocket>> socks;
        for (int i = 0; i < 30; ++i) {
            auto sock = std::make_unique<QTcpSocket>();
            sock->connectToHost(QHostAddress::LocalHost, porta);
            socks.push_back(std::move(sock));
        }
        // All thirty must be connected before the first header is sent, otherwise the requests
        // would come one after another and not together.
        ASSERT_TRUE(ate([&] { return std::all_of(socks.begin(), socks.end(), [](const auto& k) { return k->state() == QAbstractSocket::ConnectedState; }); }));
        for (auto& sock : socks)
            sock->write("POST " + rota + " HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(porta)
                + "\r\nContent-Type: application/json\r\nContent-Length: " + QByteArray::number(20 * 1024 * 1024) + "\r\n\r\n");
        // Beyond the bodies in flight the service can hold (two of 20 MiB), every one is answered.
        const int esperadas = rota.endsWith("prefs") ? 30 : 28;
        int respondidas = 0;
        ASSERT_TRUE(ate([&] {
            // Counted from zero on every poll; adding to the old total would count the same socket
            // again.
            respondidas = 0;
            // peek leaves the bytes in the socket, so a reply already seen is found again on the
            // next poll. "HTTP/1.1 413" is exactly 12 characters long, hence the length asked for.
            for (auto& sock : socks)
                respondidas += sock->peek(12).startsWith(rota.endsWith("prefs") ? "HTTP/1.1 413" : "HTTP/1.1 503") ? 1 : 0;
            return respondidas >= esperadas;
        })) << rota.constData() << ": " << respondidas;
    }
    const qint64 depois = picoKb(s);
    // The declared bodies come to 600 MiB per route, so setting memory aside by declared length
    // would go far past these 8 MiB.
    EXPECT_LT(depois - antes, 8 * 1024) << "peak grew from " << antes << " KiB to " << depois << " KiB";
}

TEST(ServicoExecutavel, OpcoesRuinsEPortaOcupadaTerminamComErro)
{
    // Lives until the end of the test, which keeps its port taken while the first case tries to
    // use it.
    ProcessoServico primeiro;
    ASSERT_FALSE(primeiro.base().isEmpty());
    const QString porta = QUrl(primeiro.base()).port() > 0 ? QString::number(QUrl(primeiro.base()).port()) : QString();
    // Covers a taken port, ports out of range (0, and 70000 above 65535), negative waits, a word
    // where a number belongs, an empty password and a path whose directory is not there. Each case
    // must fail by itself, since one bad option is passed at a time.
    const QStringList casos[] = {
        { QStringLiteral("--porta"), porta },
        { QStringLiteral("--porta"), QStringLiteral("0") },
        { QStringLiteral("--porta"), QStringLiteral("70000") },
        { QStringLiteral("--espera-max-ms"), QStringLiteral("-1") },
        { QStringLiteral("--espera-fila-ms"), QStringLiteral("-5") },
        { QStringLiteral("--duracao-s"), QStringLiteral("dez") },
        { QStringLiteral("--ouro-inicial"), QStringLiteral("100001") },
        { QStringLiteral("--senha"), QString() },
        { QStringLiteral("--base-em"), QStringLiteral("/nao/existe/base.env") },
    };
    for (const QStringList& args : casos) {
        ProcessoServico s(args);
        EXPECT_TRUE(s.base().isEmpty()) << qPrintable(args.join(' '));
        // An empty base could also mean that the helper's wait ran out, so the end of the process
        // is confirmed before its exit code is read.
        ASSERT_TRUE(ate([&] { return s.processo().state() == QProcess::NotRunning; }));
        EXPECT_NE(s.processo().exitCode(), 0) << qPrintable(args.join(' '));
        // The program's name opens the message, which separates its own report from a crash that
        // also ends with a non-zero code.
        EXPECT_TRUE(s.erros().contains("tarvix-servico-local:")) << qPrintable(args.join(' '));
    }
}

// Puts the client's own Api in front of a real service process. A test calls ligar first, which
// starts the process and gives Api its base, then entrarComoConvidado, which gives it a token;
// requests before that have nowhere to go. The process is declared before Api, so Api is destroyed
// first.
class ClienteReal : public ::testing::Test {
protected:
    PreferenciasFalsas prefs;
    ChaveiroFalso chaveiro;
    std::unique_ptr<ProcessoServico> servicoP;
    Api api;

    ClienteReal()
    {
        // The preferences are reached through a shared instance, so they are told to forget before
        // and after each test to keep one test's values out of the next.
        Preferencias::instancia().esquecer();
        api.definirDispositivo(QStringLiteral("txteste00001"));
    }
    ~ClienteReal() override { Preferencias::instancia().esquecer(); }

    // Starts the service with the given limit on held requests, plus further options, and points
    // Api at it. If the service fails to start, the base is empty, which is why callers check it
    // before going on.
    ProcessoServico& ligar(int esperaMaxMs, const QStringList& mais = {})
    {
        servicoP = std::make_unique<ProcessoServico>(QStringList { QStringLiteral("--espera-max-ms"), QString::number(esperaMaxMs) } + mais);
        api.definirBase(servicoP->base());
        return *servicoP;
    }

    void entrarComoConvidado()
    {
        const Json r = esperar(api.post(QStringLiteral("/auth/convidado")));
        // Set before /estado is asked for, as that route answers for the token's player.
        api.definirToken(QString::fromStdString(json::texto(r, "token")));
        const Json estado = esperar(api.get(QStringLiteral("/estado")));
        // The service starts empty, so its first guest is number 1. Tests rely on this fixed id,
        // for instance to address a pushed event.
        ASSERT_EQ(json::texto(json::em(estado, "perfil"), "id"), "convidado-1");
    }
};

TEST_F(ClienteReal, FilaProcuraAteSairEModoIaChegaAPartidaPronta)
{
    // A queue wait of 3600000 ms is one hour, so no match can turn up during the test, while the
    // 40 ms limit on holds lets several polls go by quickly.
    ProcessoServico& servico = ligar(40, { QStringLiteral("--espera-fila-ms"), QStringLiteral("3600000") });
    ASSERT_FALSE(servico.base().isEmpty());
    entrarComoConvidado();
    Fila fila(api);
    // The first state is known once entering has completed; later changes come from the polls.
    esperar(fila.entrar(QStringLiteral("classica")));
    ASSERT_EQ(fila.estado(), EstadoFila::procurando);
    // The client keeps polling, each poll held by the service, and keeps searching.
    ASSERT_TRUE(ate([&] { return linhasCom(servico, "/fila/estado?esperar_ms=2500 -> 200") >= 3; }));
    EXPECT_EQ(fila.estado(), EstadoFila::procurando);
    EXPECT_EQ(fila.precisa(), 10);
    EXPECT_FALSE(fila.erro());

    // Leaving has to stop the client and tell the service; the log line and the direct question
    // below check the service's side.
    esperar(fila.sair());
    EXPECT_EQ(fila.estado(), EstadoFila::parada);
    EXPECT_FALSE(fila.erro());
    // The log reaches us through a pipe: wait for the line, then count.
    EXPECT_TRUE(ate([&] { return linhasCom(servico, "POST /tarvix/api/v1/fila/sair -> 200") == 1; }));
    // Asks the service directly, past the queue object, whose own "parada" says nothing about what
    // the service still holds.
    const RespostaApi depois = esperar(api.cru(QStringLiteral("GET"), QStringLiteral("/fila/estado")));
    EXPECT_EQ(json::texto(depois.corpo, "estado"), "nenhuma");

}

TEST_F(ClienteReal, ModoIaAceitoChegaAPartidaProntaEVoltaComoEmPartida)
{
    // With no queue wait and no preparation time, the match is limited by the client's polls
    // alone.
    ProcessoServico& servico = ligar(40, { QStringLiteral("--espera-fila-ms"), QStringLiteral("0"), QStringLiteral("--preparo-ms"), QStringLiteral("0") });
    ASSERT_FALSE(servico.base().isEmpty());
    entrarComoConvidado();
    Fila fila(api);
    esperar(fila.entrar(QStringLiteral("ia"), std::nullopt, Json(2)));
    // The offer arrives through a poll and not with the reply to entering, so it has to be waited
    // for before it can be accepted.
    ASSERT_TRUE(ate([&] { return fila.estado() == EstadoFila::aceitar; }));
    esperar(fila.aceitar(true));
    ASSERT_TRUE(ate([&] { return fila.estado() == EstadoFila::pronta; }));
    // pronta() can be empty, so its presence is checked before the address and ticket are read
    // through it.
    ASSERT_TRUE(fila.pronta());
    EXPECT_TRUE(fila.pronta()->ws.startsWith(QStringLiteral("ws://127.0.0.1:")));
    EXPECT_FALSE(fila.pronta()->ingresso.isEmpty());

    // A client that lost its state enters again and is handed the same match.
    const QString id = fila.pronta()->id;
    // A second queue object knows nothing of the match but shares Api and its token, so the
    // service recognises the player. It goes to "pronta" upon entering, with no new offer to
    // accept.
    Fila outra(api);
    esperar(outra.entrar(QStringLiteral("ia")));
    ASSERT_EQ(outra.estado(), EstadoFila::pronta);
    EXPECT_EQ(outra.pronta()->id, id);
}

TEST_F(ClienteReal, CanalAoVivoRetidoESoltoPorEventoEmpurrado)
{
    // Holds far longer than the wait below: only a pushed event can end them in time.
    ProcessoServico& servico = ligar(60'000);
    ASSERT_FALSE(servico.base().isEmpty());
    entrarComoConvidado();
    std::vector<AoVivoEvento> recebidos;
    // The channel gets its surroundings as functions: the first does nothing here, the second
    // gathers events, the third sends the request through Api and the last supplies the token.
    // recebidos is declared earlier, so it outlives the channel that writes to it.
    AoVivo canal {
        []() -> QCoro::Task<> { co_return; },
        [&](std::vector<AoVivoEvento> eventos) -> QCoro::Task<> {
            recebidos.insert(recebidos.end(), eventos.begin(), eventos.end());
            co_return;
        },
        [this](QString caminho, Json corpo, std::optional<QString>, ms prazo) -> QCoro::Task<AoVivoHttpResult> {
            // cru hands back the status together with the body, and the channel is given both.
            const RespostaApi r = co_await api.cru(QStringLiteral("POST"), caminho, std::move(corpo), prazo);
            co_return AoVivoHttpResult { r.status, r.corpo };
        },
        [this] { return api.token(); },
    };
    esperar(canal.iniciar(QStringLiteral("convidado-1")));

    // Events are pushed by a separate client, so the held request and the push use different
    // connections.
    ClienteHttp cli(servico.base());
    for (const char* titulo : { "Carta", "Presente" }) {
        const Json evento = { { "tipo", "correio" }, { "dados", { { "titulo", titulo } } }, { "jogador", "convidado-1" } };
        // Waiting for each event before pushing the next makes each one end a hold of its own;
        // pushed together, both could come back in a single reply.
        const std::size_t antes = recebidos.size();
        ASSERT_EQ(cli.post(QStringLiteral("/_local/aovivo"), evento).status, 200);
        ASSERT_TRUE(ate([&] { return recebidos.size() > antes; })) << titulo;
        EXPECT_EQ(canal.estado(), AoVivoEstado::conectado);
    }
    ASSERT_EQ(recebidos.size(), 2u);
    EXPECT_EQ(recebidos[0].texto(QStringLiteral("pt")), QStringLiteral("Carta"));
    EXPECT_EQ(recebidos[1].texto(QStringLiteral("pt")), QStringLiteral("Presente"));
    // Ids follow the order of the pushes, so the second event carries 2.
    EXPECT_EQ(recebidos[1].id, 2);
    // Two events ended two holds. A third log line would mean that a hold had ended without an
    // event.
    EXPECT_TRUE(ate([&] { return linhasCom(servico, "POST /tarvix/api/v1/aovivo/espera -> 200") == 2; }));
    // Stopped here, while Api and the service it talks to still exist.
    canal.parar();
}

} // namespace
