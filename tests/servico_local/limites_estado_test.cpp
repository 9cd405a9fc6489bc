// The local service's own limits (test hooks only when asked, body caps by declared length,
// a budget for bodies in flight, slow and surplus connections) and its state file across
// restarts. Times are injected and run on the manual clock.
#include "ferramentas/servico_local/servico_local.h"
#include "tests/servico_local/apoio_servico.h"

#include "plataforma/relogio.h"

#include <QDate>
#include <QFile>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <gmock/gmock.h>

namespace {

using namespace std::chrono_literals;

// A raw connection to the service, for requests no well-behaved client sends.
class Bruto {
public:
    // Waits for either outcome, so a refused connection ends the wait too. Being connected on this
    // side does not mean the service has counted the connection yet, which is why tests also wait
    // on conexoes().
    explicit Bruto(quint16 porta)
        : porta_(porta)
    {
        s_.connectToHost(QHostAddress::LocalHost, porta);
        ate([&] { return s_.state() == QAbstractSocket::ConnectedState || s_.state() == QAbstractSocket::UnconnectedState; });
    }
    // Sends `bytes` and returns once the service has read them.
    void enviar(const QByteArray& bytes, ServicoLocal& servico)
    {
        // recebidos() is a running total, so it is read before writing and the wait is for that
        // value plus the size sent.
        const qint64 antes = servico.recebidos();
        s_.write(bytes);
        // A lost connection also ends the wait, since the service may close without reading the
        // rest.
        ate([&] { return servico.recebidos() >= antes + bytes.size() || s_.state() != QAbstractSocket::ConnectedState; });
    }
    // Builds the head alone. The length it declares is whatever the caller gives and need not
    // match the bytes sent later, which lets a test announce a body and hold it back.
    QByteArray cabeca(const QByteArray& metodo, const QByteArray& caminho, qint64 corpo) const
    {
        return metodo + ' ' + caminho + " HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(porta_) + "\r\nContent-Type: application/json\r\nContent-Length: "
            + QByteArray::number(corpo) + "\r\n\r\n";
    }
    // What the service answered, once it answered or closed.
    QByteArray resposta()
    {
        // Ends at the blank line after the headers or when the connection drops; the length of the
        // body is not counted. Bytes gather in lido_ across calls, so the text starts with the
        // first answer received.
        ate([&] {
            lido_ += s_.readAll();
            return lido_.contains("\r\n\r\n") || s_.state() != QAbstractSocket::ConnectedState;
        });
        // Picks up bytes that arrived together with the close.
        lido_ += s_.readAll();
        return lido_;
    }
    // Gives the connection a limited time to close and returns false if it is still open.
    bool fechada()
    {
        ate([&] { return s_.state() != QAbstractSocket::ConnectedState; }, 2000);
        return s_.state() != QAbstractSocket::ConnectedState;
    }
    QTcpSocket& socket() { return s_; }

private:
    quint16 porta_;
    QTcpSocket s_;
    QByteArray lido_;
};

// Nothing is started in the constructor, because the tests need different options: each one calls
// ligar() before it uses servico or cli.
class Limites : public ::testing::Test {
protected:
    RelogioManualEscopo tempo;
    std::unique_ptr<ServicoLocal> servico;
    std::unique_ptr<ClienteHttp> cli;

    // Returns void so that ASSERT_TRUE can be used inside. The client is rebuilt each time because
    // it is tied to the address of the service just started.
    void ligar(OpcoesServico o)
    {
        // The new service is built before the assignment destroys the old one. A test that
        // restarts on the same state file must therefore reset servico first, or the new one would
        // read the file before the old one is gone.
        servico = std::make_unique<ServicoLocal>(std::move(o));
        servico->registrarEm(nullptr);
        ASSERT_TRUE(servico->ouvir());
        cli = std::make_unique<ClienteHttp>(servico->base());
    }
    const std::string caminhoBase() const { return ServicoLocal::prefixo.toStdString(); }
};

TEST_F(Limites, RotasDeTesteSoRespondemComABandeira)
{
    // Each row is a path and the body to post. The bodies name "convidado-1", the id the first
    // guest of a fresh service gets, so a guest has to sign in before the loop.
    const Json ganhos[][2] = {
        { "/_local/admin", { { "conta", "convidado-1" }, { "papel", "gm" }, { "pode", { { "moedas", true } } } } },
        { "/_local/carteira", { { "conta", "convidado-1" }, { "lumens", 99999 } } },
        { "/_local/opcoes", { { "bloqueio", true } } },
        { "/_local/aovivo", { { "tipo", "correio" } } },
        { "/_local/roteiro", { { "caminho", "/estado" } } },
        { "/_local/conta", { { "conta", "convidado-1" }, { "menor", true } } },
        { "/_local/social", { { "conta", "convidado-1" }, { "vinculada", true } } },
    };
    for (const bool bandeira : { false, true }) {
        SCOPED_TRACE(bandeira);
        OpcoesServico o;
        o.rotasTeste = bandeira;
        ligar(o);
        const QString token = cli->convidado();
        for (const auto& [caminho, corpo] : ganhos) {
            const RespostaHttp r = cli->post(qs(caminho.get<std::string>()), corpo);
            // With the flag off a hook answers like a path that does not exist, 404 and not 403.
            EXPECT_EQ(r.status, bandeira ? 200 : 404) << caminho;
            if (!bandeira)
                EXPECT_EQ(json::texto(r.corpo, "codigo"), "nao_encontrado");
        }
        // Without the hooks the guest stays a player with its own wallet.
        if (!bandeira) {
            // The loop tried to make this guest a "gm" and to give it 99999 lumens; neither may
            // have taken effect.
            EXPECT_EQ(cli->get(QStringLiteral("/admin/eu"), token).status, 403);
            const RespostaHttp estado = cli->get(QStringLiteral("/estado"), token);
            EXPECT_EQ(json::inteiro(json::em(estado.corpo, "moedas"), "lumens"), 300);
        }
        servico.reset();
    }
}

// The same rule on the program itself, run as a separate process, where the flag comes from the
// command line instead of OpcoesServico.
TEST(LimitesExecutavel, RotasDeTesteSoComABandeiraNaLinhaDeComando)
{
    for (const bool bandeira : { false, true }) {
        ProcessoServico s({}, bandeira);
        ASSERT_FALSE(s.base().isEmpty());
        ClienteHttp cli(s.base());
        const QString token = cli.convidado();
        EXPECT_EQ(cli.post(QStringLiteral("/_local/admin"), { { "conta", "convidado-1" }, { "papel", "gm" } }).status, bandeira ? 200 : 404);
        // With the flag the hook has just raised this guest, so the admin route opens; without it
        // the guest is still refused.
        EXPECT_EQ(cli.get(QStringLiteral("/admin/eu"), token).status, bandeira ? 200 : 403);
    }
}

// The limit depends on the route and is applied to the declared length. Two cases are one byte
// over their limit, and "/nada" is refused by size as well.
TEST_F(Limites, CorpoDeclaradoAcimaDoLimiteDaRotaRecusadoAntesDeLido)
{
    ligar({});
    // Only the head goes out: the refusal cannot wait for a body that never comes.
    const struct {
        const char* caminho;
        qint64 corpo;
    } casos[] = {
        { "/conta/prefs", ServicoLocal::maxCorpo + 1 },
        { "/auth/login", 2 * 1024 * 1024 },
        { "/nada", 20 * 1024 * 1024 },
        { "/qv/relato", ServicoLocal::maxCorpoRelatos + 1 },
        { "/perfil/foto", 100LL * 1024 * 1024 },
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caminho);
        // A new connection for each case, so that one refusal cannot affect the next.
        Bruto b(servico->porta());
        b.enviar(b.cabeca("POST", ServicoLocal::prefixo.toLatin1() + c.caminho, c.corpo), *servico);
        const QByteArray r = b.resposta();
        EXPECT_TRUE(r.startsWith("HTTP/1.1 413")) << r.left(60).constData();
        EXPECT_TRUE(r.contains("corpo_grande"));
    }
    // A refused body must not keep any of the room shared by bodies in flight.
    EXPECT_EQ(servico->corposEmVoo(), 0);
}

TEST_F(Limites, CorposGrandesAoMesmoTempoDividemUmOrcamento)
{
    OpcoesServico o;
    // Room for one body of 3 MiB but not for two: 3 + 3 is 6, over 5.
    o.maxCorpoEmVoo = 5 * 1024 * 1024;
    ligar(o);
    const QByteArray relato = ServicoLocal::prefixo.toLatin1() + "/qv/relato";
    constexpr qint64 tres = 3 * 1024 * 1024;
    // The first takes its room while its body is on the way; the second does not fit.
    Bruto a(servico->porta());
    a.enviar(a.cabeca("POST", relato, tres), *servico);
    // The whole declared length is reserved from the head alone, before a byte of the body is
    // sent.
    EXPECT_EQ(servico->corposEmVoo(), tres);
    Bruto b(servico->porta());
    b.enviar(b.cabeca("POST", relato, tres), *servico);
    const QByteArray recusa = b.resposta();
    // 503 and not 413: the size is allowed on this route, as the first request shows, and only the
    // shared room is lacking.
    EXPECT_TRUE(recusa.startsWith("HTTP/1.1 503")) << recusa.left(60).constData();
    EXPECT_TRUE(recusa.contains("servico_ocupado"));

    // Once the first is answered, its room is free again.
    a.enviar(QByteArray(tres, ' '), *servico);
    // No token was sent, so 401 is the expected end. It shows that the request got past both size
    // checks.
    EXPECT_TRUE(a.resposta().startsWith("HTTP/1.1 401"));
    // Waits for the count instead of reading it once, since the room need not be free at the
    // moment the answer arrives.
    ASSERT_TRUE(ate([&] { return servico->corposEmVoo() == 0; }));
    Bruto c(servico->porta());
    c.enviar(c.cabeca("POST", relato, tres) + QByteArray(tres, ' '), *servico);
    EXPECT_TRUE(c.resposta().startsWith("HTTP/1.1 401"));
}

// Two timers are told apart: 1000 ms without traffic, and 1500 ms for a request to be complete.
// The gaps between sends are chosen so that it is clear which of them closes a connection.
TEST_F(Limites, PedidoQueChegaAosPoucosFechadoNoPrazoEOciosaTambem)
{
    OpcoesServico o;
    o.ociosidade = 1000ms;
    o.prazoPedido = 1500ms;
    ligar(o);
    RelogioManual& relogio = tempo.relogio;
    const QByteArray cabeca = "GET " + ServicoLocal::prefixo.toLatin1() + "/modos HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(servico->porta()) + "\r\n\r\n";

    // A byte every 600 ms keeps no connection: the request had 1.5 s to be whole. The gate closes
    // a connection in its timer, so the count shows it at once.
    Bruto lento(servico->porta());
    ASSERT_TRUE(ate([&] { return servico->conexoes() == 1; }));
    for (int i = 0; i < 2; ++i) {
        // enviar() returns once the service has read the byte, so the byte counts at the current
        // manual time, before the clock moves on.
        lento.enviar(cabeca.mid(i, 1), *servico);
        relogio.avancar(600ms);
    }
    // At 1200 ms the request is still within its 1500, and the 600 ms gaps never reach the idle
    // limit.
    EXPECT_EQ(servico->conexoes(), 1);
    lento.enviar(cabeca.mid(2, 1), *servico);
    // Now at 1600 ms in total but only 400 since the last byte, so it is the request deadline that
    // closes the connection, not idleness.
    relogio.avancar(400ms);
    EXPECT_EQ(servico->conexoes(), 0);
    EXPECT_TRUE(lento.fechada());

    // One that sends nothing goes after the idle time; one that sends whole requests stays.
    Bruto muda(servico->porta());
    Bruto viva(servico->porta());
    // Both connections must be known to the service before the clock moves, or their time would
    // not start here.
    ASSERT_TRUE(ate([&] { return servico->conexoes() == 2; }));
    // Three rounds of 700 ms make 2100. The silent connection passes 1000 in the second round. The
    // other lives longer than 1500 in all, but its requests are whole and its gaps stay under
    // 1000.
    for (int i = 0; i < 3; ++i) {
        viva.enviar(cabeca, *servico);
        relogio.avancar(700ms);
    }
    EXPECT_TRUE(muda.fechada());
    EXPECT_EQ(servico->conexoes(), 1);
    EXPECT_TRUE(viva.resposta().startsWith("HTTP/1.1 200"));
    EXPECT_EQ(viva.socket().state(), QAbstractSocket::ConnectedState);
}

TEST_F(Limites, ConexoesAlemDoLimiteRecusadasAteUmaFechar)
{
    OpcoesServico o;
    o.maxConexoes = 3;
    ligar(o);
    std::vector<std::unique_ptr<Bruto>> abertas;
    for (int i = 0; i < 3; ++i)
        abertas.push_back(std::make_unique<Bruto>(servico->porta()));
    // Without this wait the extra connection could be counted before one of the three and take its
    // place.
    ASSERT_TRUE(ate([&] { return servico->conexoes() == 3; }));
    Bruto demais(servico->porta());
    // Nothing was sent on this connection: the refusal comes for connecting, not for a request.
    const QByteArray r = demais.resposta();
    EXPECT_TRUE(r.startsWith("HTTP/1.1 503")) << r.left(60).constData();
    EXPECT_TRUE(r.contains("conexoes_demais"));
    EXPECT_TRUE(demais.fechada());

    // Destroying the Bruto closes its socket. Once the service counts two, the client's own
    // connection fits as the third.
    abertas.pop_back();
    ASSERT_TRUE(ate([&] { return servico->conexoes() == 2; }));
    EXPECT_EQ(cli->get(QStringLiteral("/modos")).status, 200);
}

// Adds a state file in a temporary directory. A restart in these tests is servico.reset() followed
// by ligar(comArquivo()).
class Arquivo : public Limites {
protected:
    QTemporaryDir dir;
    // Built from dir, so it has to be declared after it.
    QString arquivo = dir.filePath(QStringLiteral("estado.json"));

    OpcoesServico comArquivo() const
    {
        OpcoesServico o;
        o.arquivoEstado = arquivo;
        return o;
    }
    // Gives an empty array when the file cannot be opened, so callers that need content check for
    // that.
    QByteArray conteudo() const
    {
        QFile f(arquivo);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

TEST_F(Arquivo, ReinicioMantemContasSessoesEProgressoSemGuardarOToken)
{
    ligar(comArquivo());
    const QString convidado = cli->convidado();
    const Json login = cli->post(QStringLiteral("/auth/login"), { { "email", "piloto@tarvix.local" }, { "senha", "tarvix-local" } }).corpo;
    const QString piloto = qs(json::texto(login, "token"));
    ASSERT_EQ(cli->post(QStringLiteral("/conta/prefs"), { { "som", false } }, piloto).status, 200);
    ASSERT_EQ(cli->post(QStringLiteral("/missoes/coletar"), { { "id", "d_jogar_partida" } }, piloto).status, 200);
    ASSERT_EQ(cli->post(QStringLiteral("/auth/cadastro"), { { "email", "nova@tarvix.local" }, { "senha", "segredo-1" }, { "nome", "Nova" }, { "aceite", true } }).status, 200);
    const Json antes = cli->get(QStringLiteral("/estado"), piloto).corpo;
    // Stopping the service comes before reading the file, so that what is read is the final state.
    servico.reset();
    const QByteArray gravado = conteudo();
    ASSERT_FALSE(gravado.isEmpty());
    // Covers two tokens and two passwords, of the starter account and of the new one. The sessions
    // must survive the restart all the same.
    for (const QString& segredo : { convidado, piloto, QStringLiteral("tarvix-local"), QStringLiteral("segredo-1") })
        EXPECT_FALSE(gravado.contains(segredo.toLatin1())) << "the file holds a secret in the clear";
    // Neither the group nor others may read the file: the masked bits must come out as the empty
    // set.
    EXPECT_EQ(QFile(arquivo).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup), QFileDevice::Permissions());

    ligar(comArquivo());
    const RespostaHttp depois = cli->get(QStringLiteral("/estado"), piloto);
    ASSERT_EQ(depois.status, 200);
    EXPECT_EQ(json::em(depois.corpo, "moedas"), json::em(antes, "moedas"));
    EXPECT_EQ(json::texto(json::em(depois.corpo, "perfil"), "id"), "jogador-1");
    EXPECT_EQ(json::em(json::em(cli->get(QStringLiteral("/conta"), piloto).corpo, "prefs"), "som"), Json(false));
    // The reward was collected before the restart, so a second try must still be refused.
    EXPECT_EQ(cli->post(QStringLiteral("/missoes/coletar"), { { "id", "d_jogar_partida" } }, piloto).status, 409);
    EXPECT_EQ(json::texto(json::em(cli->get(QStringLiteral("/estado"), convidado).corpo, "perfil"), "id"), "convidado-1");
    EXPECT_EQ(cli->post(QStringLiteral("/auth/login"), { { "email", "nova@tarvix.local" }, { "senha", "segredo-1" } }).status, 200);
    // The wrong password right after the correct one shows that the stored form is still compared,
    // not just accepted.
    EXPECT_EQ(cli->post(QStringLiteral("/auth/login"), { { "email", "nova@tarvix.local" }, { "senha", "segredo-2" } }).status, 401);
    // New guests go on from the last number; a token the service never gave still signs out.
    EXPECT_EQ(json::texto(json::em(cli->post(QStringLiteral("/auth/convidado")).corpo, "jogador"), "id"), "convidado-2");
    const RespostaHttp estranho = cli->get(QStringLiteral("/estado"), QString(64, QLatin1Char('a')));
    EXPECT_EQ(estranho.status, 401);
    // This answer has its reason under "code", not under "codigo" as the refusals elsewhere do.
    EXPECT_EQ(json::texto(estranho.corpo, "code"), "session_ended");

    // A session ended before a restart stays ended after it.
    ASSERT_EQ(cli->post(QStringLiteral("/session/logout"), Json::object(), convidado).status, 200);
    servico.reset();
    ligar(comArquivo());
    EXPECT_EQ(cli->get(QStringLiteral("/estado"), convidado).status, 401);
    // Logging out ended the guest's session alone; the other account stays signed in.
    EXPECT_EQ(cli->get(QStringLiteral("/estado"), piloto).status, 200);
}

TEST_F(Arquivo, ArquivoIlegivelGuardadoAParteEOServicoComecaVazio)
{
    // In turn: JSON cut short, a root that is not an object, a format number other than 1, and 300
    // nested arrays left open.
    const QByteArray ruins[] = { "{\"formato\":1,", "[]", "{\"formato\":2}", QByteArray(300, '[') };
    for (const QByteArray& ruim : ruins) {
        SCOPED_TRACE(ruim.left(20).constData());
        // Removes the copy from the round before, so that the one checked below belongs to this
        // round.
        QFile::remove(arquivo + QStringLiteral(".ruim"));
        {
            QFile f(arquivo);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(ruim);
        }
        ligar(comArquivo());
        EXPECT_EQ(json::texto(json::em(cli->post(QStringLiteral("/auth/convidado")).corpo, "jogador"), "id"), "convidado-1");
        servico.reset();
        // The unreadable file is kept byte for byte under the new name, while the usual path holds
        // a fresh state with the new guest.
        QFile aparte(arquivo + QStringLiteral(".ruim"));
        ASSERT_TRUE(aparte.open(QIODevice::ReadOnly));
        EXPECT_EQ(aparte.readAll(), ruim);
        EXPECT_TRUE(conteudo().contains("convidado-1"));
    }
}

TEST_F(Arquivo, ValoresForaDeFormaNoArquivoSaoIgnoradosOuLimitados)
{
    // A readable document with wrong values inside: a negative balance, a huge level, a string
    // where a list belongs, a second account with the starter's email, entries without a usable id
    // and sessions that match nothing. The guest counter is "x", so the next number has to come
    // from the guest found: after "convidado-7" comes "convidado-8".
    const Json doc = { { "formato", 1 },
        { "estado",
            { { "contas",
                  Json::array({ { { "id", "jogador-1" }, { "email", "outro@x" }, { "senha", "" }, { "lumens", -5 }, { "nivel", 1e12 }, { "herois", "aegis" } },
                      { { "id", "convidado-7" }, { "convidado", true }, { "nome", 3 }, { "prismas", "muitos" }, { "prefs", Json::array() } },
                      { { "id", "jogador-9" }, { "email", "piloto@tarvix.local" }, { "senha", "" } }, { { "id", "" } }, 42 }) },
                { "sessoes", Json::array({ { { "sha256", "zz" }, { "conta", "jogador-1" } }, { { "sha256", std::string(64, 'a') }, { "conta", "ninguem" } } }) },
                { "convidados", "x" } } },
        { "loadouts", { { "contas", { { "jogador-1", { { "herois", { { "aegis", { { "conjuntos", Json::array({ 1, 2 }) } } } } } } } } } } } };
    {
        QFile f(arquivo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray::fromStdString(doc.dump()));
    }
    ligar(comArquivo());
    // The starter account keeps its credentials; its numbers are clamped.
    const Json login = cli->post(QStringLiteral("/auth/login"), { { "email", "piloto@tarvix.local" }, { "senha", "tarvix-local" } }).corpo;
    const QString token = qs(json::texto(login, "token"));
    ASSERT_FALSE(token.isEmpty());
    // The file gave this account another email and an empty password, and "jogador-9" claimed the
    // starter's email. The login still reaches "jogador-1".
    EXPECT_EQ(json::texto(json::em(login, "jogador"), "id"), "jogador-1");
    const Json estado = cli->get(QStringLiteral("/estado"), token).corpo;
    // Numbers out of range are brought to the nearest bound: -5 becomes 0 and, below, 1e12 becomes
    // 999.
    EXPECT_EQ(json::inteiro(json::em(estado, "moedas"), "lumens"), 0);
    EXPECT_EQ(json::inteiro(json::em(estado, "perfil"), "nivel"), 999);
    // "herois" was a string instead of a list, so the account keeps the three heroes it starts
    // with.
    EXPECT_EQ(json::em(estado, "herois").size(), 3u);
    // The stored sets were plain numbers, so nothing of that loadout is taken over.
    EXPECT_EQ(json::em(cli->get(QStringLiteral("/loadouts"), token).corpo, "herois"), Json::object());
    // The guest came back with its defaults where the file had the wrong type; the number goes on.
    EXPECT_EQ(json::texto(json::em(cli->post(QStringLiteral("/auth/convidado")).corpo, "jogador"), "id"), "convidado-8");
}

TEST(ArquivoExecutavel, SegundoInicioComOMesmoArquivoContinuaConectado)
{
    QTemporaryDir dir;
    const QString arquivo = dir.filePath(QStringLiteral("estado.json"));
    QString token;
    {
        ProcessoServico s({ QStringLiteral("--estado"), arquivo });
        ASSERT_FALSE(s.base().isEmpty());
        ClienteHttp cli(s.base());
        token = cli.convidado();
        ASSERT_EQ(cli.post(QStringLiteral("/calendario/coletar"), Json::object(), token).status, 200);
        // Stopped as `make run` stops it, without a chance to write anything more.
        const QByteArray hoje = QDate::currentDate().toString(Qt::ISODate).toLatin1();
        // Polls the file until today's date is in it, a sign that the collection was written while
        // the program was running. A failed open counts as not yet.
        ASSERT_TRUE(ate([&] {
            QFile f(arquivo);
            return f.open(QIODevice::ReadOnly) && f.readAll().contains(hoje);
        }));
        // A killed process runs no cleanup, so the next start has just what was already on disk.
        s.processo().kill();
    }
    ProcessoServico s({ QStringLiteral("--estado"), arquivo });
    ClienteHttp cli(s.base());
    EXPECT_EQ(cli.get(QStringLiteral("/estado"), token).status, 200);
    // The day was collected before the kill, so the second process must refuse it.
    EXPECT_EQ(cli.post(QStringLiteral("/calendario/coletar"), Json::object(), token).status, 409);
    // With this option the program starts without the saved accounts although the file is named,
    // so the token is unknown.
    ProcessoServico vazio({ QStringLiteral("--estado"), arquivo, QStringLiteral("--estado-vazio") });
    EXPECT_EQ(ClienteHttp(vazio.base()).get(QStringLiteral("/estado"), token).status, 401);
}

} // namespace
